/*
 * Resets, limits and validates CorrectionSettings. reset and resetColourParts restore defaults
 * through resetChannelTone, which rewrites one channel's levels, both curve tables and its control
 * points. validateLoaded runs clampAll first and then repairs each of the four channels. As a
 * result, pointCount is already within 0..kMaxCount when validatePoints reads the points.
 */
#include "correct/correction_settings.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

void identityCurve(CurveTable256& curve)
{
    std::iota(curve.begin(), curve.end(), 0);
}

void defaultPoints(CurvePoints& curve)
{
    curve.pointCount = 2;
    // Clears every slot, so the default pair compares equal to a freshly built CurvePoints, whose
    // unused slots are zero.
    curve.points.fill(0);
    curve.points[0] = CurvePoints::pack(0, 0);
    curve.points[1] = CurvePoints::pack(255, 255);
}

void clampCurveTable(CurveTable256& curve)
{
    for (int32_t& v : curve)
        v = std::clamp(v, 0, 255);
}

void validateLevels(LevelsRange& range)
{
    // inLow stops at 253 and outLow at 254, so the lower bound of the following clamp never
    // exceeds 255, as std::clamp requires. inHigh ends at least two above inLow, and outHigh at
    // least one above outLow.
    range.inLow = std::clamp(range.inLow, 0, 253);
    range.inHigh = std::clamp(range.inHigh, range.inLow + 2, 255);
    range.outLow = std::clamp(range.outLow, 0, 254);
    range.outHigh = std::clamp(range.outHigh, range.outLow + 1, 255);
    range.gamma = std::clamp(range.gamma, 0, 400);
}

// Points outside 0..255 are dropped, the rest sorted by x with one point per x; the freed
// slots are cleared. Fewer than two survivors give the default pair.
void validatePoints(CurvePoints& curve)
{
    std::vector<int32_t> kept;
    for (int i = 0; i < curve.pointCount; ++i) {
        const int32_t p = curve.points[i];
        // pointX and pointY read unsigned 16-bit fields, so only the upper limit needs checking.
        if (CurvePoints::pointX(p) <= 255 && CurvePoints::pointY(p) <= 255)
            kept.push_back(p);
    }
    std::stable_sort(kept.begin(), kept.end(), [](int32_t a, int32_t b) { return CurvePoints::pointX(a) < CurvePoints::pointX(b); });
    // After the stable sort, unique keeps the first listed point for each x. Example: (0,0),
    // (300,10), (128,60), (255,255), (128,90) become (0,0), (128,60), (255,255), with a count of
    // 3.
    kept.erase(std::unique(kept.begin(), kept.end(), [](int32_t a, int32_t b) { return CurvePoints::pointX(a) == CurvePoints::pointX(b); }), kept.end());
    if (kept.size() < 2) {
        defaultPoints(curve);
        return;
    }
    // Points that are already valid are left exactly as they are.
    if (static_cast<int>(kept.size()) == curve.pointCount && std::equal(kept.begin(), kept.end(), curve.points.begin()))
        return;
    // Slots up to the old count are cleared before the survivors are copied in, so no stale point
    // remains past the new count.
    std::fill(curve.points.begin(), curve.points.begin() + curve.pointCount, 0);
    std::copy(kept.begin(), kept.end(), curve.points.begin());
    curve.pointCount = static_cast<int32_t>(kept.size());
}

} // namespace

void resetChannelTone(CorrectionSettings& s, int channel)
{
    s.levels[channel] = LevelsRange{};
    identityCurve(s.finalCurve[channel]);
    identityCurve(s.shapeCurve[channel]);
    defaultPoints(s.curvePoints[channel]);
}

void CorrectionSettings::reset()
{
    // All four channels are reset, master included.
    for (int c = 0; c < 4; ++c)
        resetChannelTone(*this, c);
    balanceRed = balanceGreen = balanceBlue = 0;
    contrast = brightness = 0;
    hue = saturation = lightness = 0;
    reserved0 = 0;
    sharpnessLevel = 0;
    sharpnessParam = 10;
    sharpnessMode = 0;
    sharpnessFlags = 16;
    for (auto& group : reservedBlock)
        group.fill(0);
}

void CorrectionSettings::resetColourParts()
{
    balanceRed = balanceGreen = balanceBlue = 0;
    // The master channel, contrast and brightness are kept.
    for (int c : {ChannelRed, ChannelGreen, ChannelBlue})
        resetChannelTone(*this, c);
    hue = saturation = lightness = 0;
}

void CorrectionSettings::clampAll()
{
    for (CurvePoints& curve : curvePoints)
        curve.pointCount = std::clamp(curve.pointCount, 0, CurvePoints::kMaxCount);
    for (int32_t* v : {&balanceRed, &balanceGreen, &balanceBlue, &contrast, &brightness, &saturation, &lightness})
        *v = std::clamp(*v, -100, 100);
    hue = std::clamp(hue, -180, 180);
}

void CorrectionSettings::validateLoaded()
{
    clampAll();
    for (int c = 0; c < 4; ++c) {
        validateLevels(levels[c]);
        clampCurveTable(finalCurve[c]);
        clampCurveTable(shapeCurve[c]);
        validatePoints(curvePoints[c]);
    }
}
