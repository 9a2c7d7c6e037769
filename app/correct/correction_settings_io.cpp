/*
 * Converts CorrectionSettings to and from its byte form. A single visitor walks the fields in
 * stored order, and both serialising and reading drive it, so the two share one layout; each field
 * is four little-endian bytes. The walk covers 2621 fields (5 + 20 levels + 2048 curve entries +
 * 516 point fields + 8 + 24), which is the 10484 bytes of kCorrectionSettingsBytes.
 */
#include "correct/correction_settings_io.h"

#include <functional>

namespace {

// Visits every stored field in file order, so writing and reading share one layout.
void forEachStoredField(CorrectionSettings& s, const std::function<void(int32_t&)>& visit)
{
    for (int32_t* v : {&s.balanceRed, &s.balanceGreen, &s.balanceBlue, &s.contrast, &s.brightness})
        visit(*v);
    for (LevelsRange& range : s.levels)
        for (int32_t* v : {&range.inLow, &range.inHigh, &range.outLow, &range.outHigh, &range.gamma})
            visit(*v);
    for (auto* curves : {&s.finalCurve, &s.shapeCurve})
        for (CurveTable256& curve : *curves)
            for (int32_t& v : curve)
                visit(v);
    for (CurvePoints& curve : s.curvePoints) {
        visit(curve.pointCount);
        for (int32_t& p : curve.points)
            visit(p);
    }
    for (int32_t* v : {&s.hue, &s.saturation, &s.lightness, &s.reserved0,
                       &s.sharpnessLevel, &s.sharpnessParam, &s.sharpnessMode, &s.sharpnessFlags})
        visit(*v);
    for (auto& group : s.reservedBlock)
        for (int32_t& v : group)
            visit(v);
}

} // namespace

CorrectionSettingsBytes serializeCorrectionSettings(const CorrectionSettings& settings)
{
    CorrectionSettingsBytes out{};
    // The visitor takes non-const references, so a copy of the const input is walked instead.
    CorrectionSettings copy = settings;
    size_t pos = 0;
    forEachStoredField(copy, [&](int32_t& v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out[pos + i] = static_cast<uint8_t>(u >> (8 * i));
        pos += 4;
    });
    return out;
}

void readCorrectionSettings(const uint8_t* data, size_t size, CorrectionSettings& settings)
{
    size_t pos = 0;
    forEachStoredField(settings, [&](int32_t& v) {
        // Once data runs out, every later field keeps its value; null data reads nothing, yet
        // validation still runs afterwards.
        if (data == nullptr || pos + 4 > size)
            return;
        v = static_cast<int32_t>(uint32_t{data[pos]} | uint32_t{data[pos + 1]} << 8 |
                                 uint32_t{data[pos + 2]} << 16 | uint32_t{data[pos + 3]} << 24);
        pos += 4;
    });
    settings.validateLoaded();
}
