/*
 * Builds the tables for the fused XYZ-to-curved-Lab path and splits each line between the
 * eight-lane form and the per-pixel loop. f_ holds f of every X or Z code. byY_ holds every Y-only
 * term. curveA_ and curveB_ are copies of the second and third input curves, each with one spare
 * entry.
 */
#include "lab_lut_entry.h"

#include "cpu_features.h"

#include <algorithm>

namespace tintwork {

namespace {

std::vector<uint16_t> paddedCurve(const uint16_t* curve)
{
    // The extra zero entry at index 65536 lets a 32-bit gather at index 65535 read two u16 entries
    // without leaving the vector.
    std::vector<uint16_t> padded(65536 + 1, 0);
    std::copy_n(curve, 65536, padded.begin());
    return padded;
}

} // namespace

LabLutEntry::LabLutEntry(const std::array<uint16_t, 3>& white16, const uint16_t* const curves[3])
    : relative_(white16), byY_(65536), f_(65536 + 1, 0), curveA_(paddedCurve(curves[1])),
      curveB_(paddedCurve(curves[2]))
{
    // The counter is 32-bit so the loop can include 0xFFFF and still end; a uint16_t counter would
    // wrap to 0 and never stop.
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
        const uint16_t component = static_cast<uint16_t>(v);
        const uint16_t lightness = labLightness16(component);
        f_[v] = static_cast<int32_t>(labF16(component));
        ByY& entry = byY_[v];
        entry.fy = f_[v];
        entry.fyOfLightness = static_cast<int32_t>(labLightnessTerms(lightness).fy);
        entry.fyOut = static_cast<int32_t>(relative_.fyOut(lightness));
        // The first input curve is applied here, once per Y code, so the pixel loops never read
        // curves[0].
        entry.curvedLightness = curves[0][relative_.lightnessOut(lightness)];
    }
}

void LabLutEntry::apply(uint32_t count, const uint16_t* xyz, uint16_t* curved) const
{
    uint32_t done = 0;
    if (hasAvx2()) {
        // For count 19, the two groups of eight cover 16 pixels, and applyPixels does the last 3,
        // starting at sample 48.
        done = count / 8 * 8;
        applyGroupsAvx2(count / 8, xyz, curved);
    }
    applyPixels(count - done, xyz + size_t{done} * 3, curved + size_t{done} * 3);
}

} // namespace tintwork
