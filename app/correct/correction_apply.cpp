/*
 * Applies a correction's table and its hue, saturation and lightness step to display bitmaps and
 * full images. Each entry point builds a CorrectionTable from the settings, turns it into byte or
 * word lookup tables, and hands a per-row closure to forEachBitmapRow or forEachImageRow, which
 * fetch and store the rows. For images, ruleForType first decides from the colour type whether
 * pixels are corrected, whether they are colour, whether samples are 8 or 16 bits and where red
 * sits. That choice then selects rowPass8 or rowPass16.
 */
#include "correct/correction_apply.h"

#include "correct/correction_rows.h"
#include "correct/display_bitmap.h"
#include "correct/hsl_model.h"
#include "correct/image_buffer.h"
#include "correct/table_rows.h"

#include <array>
#include <memory>
#include <vector>

namespace {

// How the pipeline treats each working-image type.
struct TypeRule {
    bool corrected;   // false: passed through untouched
    bool colour;
    bool wordSamples; // 16-bit samples
    int rOffset;      // sample position of red in a colour pixel
};

// Fills rule for a listed type and returns true; any other type returns false, which applyToImage
// turns into failure. BGR types put red at sample 2, RGB types at sample 0.
bool ruleForType(int colorType, TypeRule& rule)
{
    switch (colorType) {
    case ColorGrey16: rule = {true, false, true, 0}; return true;
    case ColorBgr24: rule = {true, true, false, 2}; return true;
    case ColorBgr48: rule = {true, true, true, 2}; return true;
    case ColorGrey8: rule = {true, false, false, 0}; return true;
    case ColorRgb24: rule = {true, true, false, 0}; return true;
    case ColorRgb48: rule = {true, true, true, 0}; return true;
    case ColorInk32:
    case ColorRgb15Alt:
    case ColorInk24: rule = {false, false, false, 0}; return true;
    default: return false;
    }
}

struct HslStep {
    bool active;
    int hue, saturation, lightness;
};

HslStep hslStepFor(bool isColour, const CorrectionSettings& settings)
{
    // Active only for colour images with a nonzero hue, saturation or lightness, so grey images
    // never get the step.
    return {isColour && settings.hasHueSatLum(), settings.hue, settings.saturation, settings.lightness};
}

void runHsl8(const HslStep& hsl, uint8_t* row, int width, int rOffset)
{
    // The three offsets are the red, green and blue sample positions: rOffset 0 gives 0, 1, 2 and
    // rOffset 2 gives 2, 1, 0.
    if (hsl.active)
        adjustHSL8(row, row, static_cast<size_t>(width) * 3, rOffset, 1, 2 - rOffset, hsl.hue, hsl.saturation, hsl.lightness, false);
}

std::function<void(uint8_t*)> rowPass8(const TypeRule& rule, const CorrectionTable& table, const HslStep& hsl, const ImageBuffer& image)
{
    const size_t rowBytes = static_cast<size_t>(image.rowBytes());
    const int width = image.width();
    if (!rule.colour) {
        // Grey pixels use the table for sample position 0 on every byte of the row.
        const std::array<uint8_t, 256> grey = makeByteTables(table, 0, false).position[0];
        // The table is captured by value, so the returned pass stays usable after this function
        // returns.
        return [grey, rowBytes](uint8_t* row) { applyTableToSamples8(row, row, rowBytes, grey); };
    }
    const ByteTables tables = makeByteTables(table, rule.rOffset, false);
    return [tables, rowBytes, width, rule, hsl](uint8_t* row) {
        applyTablesToRow8(row, row, rowBytes, tables);
        runHsl8(hsl, row, width, rule.rOffset);
    };
}

std::function<void(uint8_t*)> rowPass16(const TypeRule& rule, const CorrectionTable& table, const HslStep& hsl, const ImageBuffer& image)
{
    const size_t rowBytes = static_cast<size_t>(image.rowBytes());
    const int width = image.width();
    if (!rule.colour) {
        // The red table serves grey samples; for a grey image buildCorrectionTable resets the
        // colour parts, so it carries only brightness, contrast and the master settings.
        auto grey = std::make_shared<std::vector<uint16_t>>(makeWordTable(table[ChannelRed]));
        return [grey, rowBytes](uint8_t* row) { applyWordTableToSamples16(row, rowBytes, grey->data()); };
    }
    // Tables by sample position in the pixel.
    auto words = std::make_shared<std::array<std::vector<uint16_t>, 3>>();
    for (int c = ChannelRed; c <= ChannelBlue; ++c)
        (*words)[rule.rOffset == 0 ? c : 2 - c] = makeWordTable(table[c]);
    return [words, rowBytes, width, rule, hsl](uint8_t* row) {
        applyWordTablesToRow16(row, rowBytes, {(*words)[0].data(), (*words)[1].data(), (*words)[2].data()});
        if (hsl.active)
            adjustHSL16(row, row, static_cast<size_t>(width) * 6, rule.rOffset, 1, 2 - rule.rOffset, hsl.hue, hsl.saturation, hsl.lightness, false);
    };
}

} // namespace

int meanLuminance(const DisplayBitmap& bitmap)
{
    if (!bitmap.isValid() || bitmap.bitsPerPixel() != 24)
        return 0;
    uint64_t sum = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* p = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x, p += 3)
            sum += static_cast<uint32_t>(307 * p[0] + 604 * p[1] + 113 * p[2]) >> 10;
    }
    return static_cast<int>(sum / (static_cast<uint64_t>(bitmap.width()) * static_cast<uint64_t>(bitmap.height())));
}

bool applyTableToBitmap(const DisplayBitmap& source, DisplayBitmap& target, const CorrectionTable& table, bool markClipping)
{
    // Offset 2 matches the B, G, R byte order of display bitmaps.
    const ByteTables tables = makeByteTables(table, 2, markClipping);
    // Only the pixel bytes of a row are mapped, not its padding.
    const size_t bytes = static_cast<size_t>(source.width()) * 3;
    return forEachBitmapRow(source, target, [&](const uint8_t* in, uint8_t* out) { applyTablesToRow8(in, out, bytes, tables); });
}

bool applyToBitmap(bool isColour, const DisplayBitmap& source, DisplayBitmap& target, int pivot, const CorrectionSettings& settings)
{
    const CorrectionTable table = buildCorrectionTable(isColour, settings, pivot);
    const ByteTables tables = makeByteTables(table, 2, false);
    const HslStep hsl = hslStepFor(isColour, settings);
    const int width = source.width();
    return forEachBitmapRow(source, target, [&](const uint8_t* in, uint8_t* out) {
        applyTablesToRow8(in, out, static_cast<size_t>(width) * 3, tables);
        runHsl8(hsl, out, width, 2);
    });
}

bool applyToImage(const ImageBuffer& source, ImageBuffer& target, int pivot, const CorrectionSettings& settings)
{
    TypeRule rule;
    if (!source.isValid() || !ruleForType(source.colorType(), rule))
        return false;
    const CorrectionTable table = rule.corrected ? buildCorrectionTable(rule.colour, settings, pivot) : CorrectionTable::identity();
    const HslStep hsl = hslStepFor(rule.colour, settings);
    // Types that are passed through get an identity table, so both cases skip the row passes.
    const bool changesNothing = !rule.corrected || (table.isIdentity() && !hsl.active);
    if (changesNothing)
        return &source == &target || forEachImageRow(source, target, [](uint8_t*) {});
    const auto pass = rule.wordSamples ? rowPass16(rule, table, hsl, source) : rowPass8(rule, table, hsl, source);
    return forEachImageRow(source, target, pass);
}
