/*
 * Estimates a saturation setting for a 24-bit display image. It applies the current correction,
 * converts the result to hue, saturation and Y, and sets saturation from the peak saturation
 * compared with the peak of its 3×3 box mean. Hue and lightness are reset to 0.
 */
#include "correct/hsl_auto.h"

#include "correct/correction_apply.h"
#include "correct/display_bitmap.h"
#include "correct/hsl_apply.h"

#include <algorithm>
#include <vector>

namespace {

// Largest value of the 3 x 3 box mean (outside pixels count as 0, sum / 9 truncated).
int maxBoxMean(const std::vector<uint8_t>& plane, int width, int height)
{
    int best = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= height)
                    continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx;
                    if (xx >= 0 && xx < width)
                        sum += plane[static_cast<size_t>(yy) * width + xx];
                }
            }
            best = std::max(best, std::min(sum / 9, 255));
        }
    }
    return best;
}

bool hasColour(const DisplayBitmap& bitmap)
{
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* p = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 3)
            if (p[0] != p[1] || p[1] != p[2])
                return true;
    }
    return false;
}

} // namespace

bool autoSaturation(const DisplayBitmap& display, int pivot, CorrectionSettings& settings)
{
    if (!display.isValid() || display.bitsPerPixel() != 24)
        return false;
    // The correction runs on a copy, so the display bitmap is left untouched.
    DisplayBitmap corrected(display);
    applyTableToBitmap(corrected, corrected, buildCorrectionTable(true, settings, pivot), false);
    // Grey pixels still carry a saturation of 1 in the integer model; they hold no colour to judge.
    if (!hasColour(corrected))
        return false;
    DisplayBitmap hsl;
    if (!hsl.create(display.width(), display.height(), 24) || !toHueSatLum(corrected, hsl))
        return false;

    const int width = display.width();
    const int height = display.height();
    std::vector<uint8_t> saturation(static_cast<size_t>(width) * height);
    int peak = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = hsl.row(y);
        for (int x = 0; x < width; ++x) {
            saturation[static_cast<size_t>(y) * width + x] = p[3 * x + 1];
            peak = std::max<int>(peak, p[3 * x + 1]);
        }
    }
    const int blurredPeak = maxBoxMean(saturation, width, height);
    // A zero blurred peak means every pixel has zero saturation; returning here also avoids
    // dividing by zero.
    if (blurredPeak == 0)
        return false;
    // The box mean never exceeds the peak, so the result lies between 0 and 100. Example: peak 200
    // and blurred peak 160 give 125 - 100 = 25.
    settings.saturation = std::clamp(peak * 100 / blurredPeak - 100, -100, 100);
    settings.hue = 0;
    settings.lightness = 0;
    return true;
}
