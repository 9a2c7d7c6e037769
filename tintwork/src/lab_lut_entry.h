// The way into a LUT output side with a Lab PCS from adapted XYZ, in one pass: XYZ to Lab,
// Lab relative to the media white, then the LUT's input curves. Everything that depends on
// Y alone (both f(Y) terms, the relative f(Y) and the curved L*) sits in one table entry by
// Y, so a pixel costs that entry, f(X) and f(Z), the relative f tables and two curves instead
// of three passes over the line. Each result is the stage-by-stage chain's, bit for bit.
#pragma once

#include "pcs_convert16.h"
#include "relative_lab.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tintwork {

class LabLutEntry {
public:
    // For a media white (every component at least 1) and the LUT's three input curves
    // (65536 entries each).
    LabLutEntry(const std::array<uint16_t, 3>& white16, const uint16_t* const curves[3]);

    // `count` XYZ pixels to curved LUT inputs. `curved` may be `xyz`.
    void apply(uint32_t count, const uint16_t* xyz, uint16_t* curved) const;

private:
    struct ByY {
        int32_t fy;               // f(Y) of the XYZ to Lab step
        int32_t fyOfLightness;    // f(Y) again from the encoded L*, as the relative step reads it
        int32_t fyOut;            // relative f(Y)
        uint16_t curvedLightness; // relative L* through the first curve
        uint16_t unused = 0;
    };

    void applyPixels(uint32_t count, const uint16_t* xyz, uint16_t* curved) const
    {
        for (uint32_t i = 0; i < count; ++i, xyz += 3, curved += 3) {
            const ByY& y = byY_[xyz[1]];
            const uint16_t a = encodeOpponent(f_[xyz[0]] - y.fy, 32768000);
            const uint16_t b = encodeOpponent(y.fy - f_[xyz[2]], 13107200);
            const int64_t fx = relative_.fxOut(y.fyOfLightness + labATerm16(a));
            const int64_t fz = relative_.fzOut(y.fyOfLightness - labBTerm16(b));
            curved[0] = y.curvedLightness;
            curved[1] = curveA_[encodeOpponent(fx - y.fyOut, 32768000)];
            curved[2] = curveB_[encodeOpponent(y.fyOut - fz, 13107200)];
        }
    }

    // Eight pixels at a time; `groups` of them.
    void applyGroupsAvx2(uint32_t groups, const uint16_t* xyz, uint16_t* curved) const;

    RelativeLab relative_;
    std::vector<ByY> byY_;
    // Tables the eight-lane form reads 32 bits at a time: each has one spare entry at its end.
    std::vector<int32_t> f_; // labF16 by X or Z
    std::vector<uint16_t> curveA_;
    std::vector<uint16_t> curveB_;
};

} // namespace tintwork
