// Correction-job bodies: whatever a file holds, reading gives settings that every table
// and pixel step can use without leaving its tables, and reading is stable.
#include "correct/correction_settings_io.h"
#include "correct/correction_table.h"
#include "correct/hsl_model.h"
#include "correct/table_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Aborting makes the fuzzer record the input as a failure.
void require(bool ok)
{
    if (!ok)
        std::abort();
}

// The invariants reading must establish, for every channel and the hue; balance, contrast,
// brightness, saturation and lightness are passed on unchecked to the steps below.
void checkValid(const CorrectionSettings& s)
{
    for (int c = 0; c < 4; ++c) {
        const LevelsRange& l = s.levels[c];
        require(l.inLow >= 0 && l.inLow + 2 <= l.inHigh && l.inHigh <= 255);
        require(l.outLow >= 0 && l.outLow < l.outHigh && l.outHigh <= 255);
        require(l.gamma >= 0 && l.gamma <= 400);
        for (int x = 0; x < 256; ++x)
            require(s.finalCurve[c][x] >= 0 && s.finalCurve[c][x] <= 255 && s.shapeCurve[c][x] >= 0 && s.shapeCurve[c][x] <= 255);
        const CurvePoints& p = s.curvePoints[c];
        require(p.pointCount >= 2 && p.pointCount <= CurvePoints::kMaxCount);
        for (int i = 0; i < p.pointCount; ++i) {
            require(CurvePoints::pointX(p.points[i]) <= 255 && CurvePoints::pointY(p.points[i]) <= 255);
            require(i == 0 || CurvePoints::pointX(p.points[i - 1]) < CurvePoints::pointX(p.points[i]));
        }
    }
    require(s.hue >= -180 && s.hue <= 180);
}

} // namespace

// Reads arbitrary bytes, checks them, then requires that writing and rereading gives the same
// record, so a second read never changes what the first produced.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CorrectionSettings settings;
    readCorrectionSettings(data, size, settings);
    checkValid(settings);

    const CorrectionSettingsBytes stored = serializeCorrectionSettings(settings);
    CorrectionSettings again;
    readCorrectionSettings(stored.data(), stored.size(), again);
    require(again == settings);

    // The last input byte picks the pivot so the fuzzer also varies it; empty input falls back to
    // 128.
    const int pivot = size > 0 ? data[size - 1] : 128;
    uint8_t row[3 * 8] = {0, 0, 0, 255, 255, 255, 10, 200, 90, 255, 0, 0, 1, 2, 3, 128, 128, 128, 40, 40, 250, 77, 0, 255};
    for (bool colour : {true, false}) {
        const CorrectionTable table = buildCorrectionTable(colour, settings, pivot);
        for (int c = 0; c < 4; ++c)
            for (int x = 0; x < 256; ++x)
                require(table[c][x] >= 0 && table[c][x] <= 255);
        // The same row buffer is corrected in place and carried through every later step, so each
        // step also sees the output of the ones before it.
        applyTablesToRow8(row, row, sizeof row, makeByteTables(table, 2, false));
        // Interpolated green must not fall below the lower of the two neighbouring entries times
        // 256, and at 0xFFFF must equal the top entry exactly.
        for (uint16_t sample : {uint16_t{0}, uint16_t{0x7F80}, uint16_t{0xFFFF}})
            require(interpolateWord(table[ChannelGreen], sample) >= std::min(table[ChannelGreen][sample >> 8], table[ChannelGreen][std::min(255, (sample >> 8) + 1)]) * 256);
        require(interpolateWord(table[ChannelGreen], 0xFFFF) == table[ChannelGreen][255] * 256);
    }
    const CorrectionTable palette = buildBalanceContrastTable(settings.balanceRed, settings.balanceGreen, settings.balanceBlue,
                                                              settings.contrast, settings.brightness, pivot);
    // The palette table is unclamped, so the 245 marking mode is used; the HSL steps then read the
    // same 24 bytes as eight BGR byte pixels and as four RGB word pixels, with reserved0 bits
    // choosing the mark flags.
    applyTablesToRow8(row, row, sizeof row, makeByteTables(palette, 0, true));
    adjustHSL8(row, row, sizeof row, 2, 1, 0, settings.hue, settings.saturation, settings.lightness, settings.reserved0 & 1);
    adjustHSL16(row, row, sizeof row, 0, 1, 2, settings.hue, settings.saturation, settings.lightness, settings.reserved0 & 2);
    return 0;
}
