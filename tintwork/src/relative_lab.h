// The output side's step for a Lab PCS: Lab to XYZ, XYZ divided by the media white, back to
// Lab. Each channel of that chain depends on one value only, so it runs through tables:
//   L* out and f(Y) out depend on L* in alone;
//   f(X) out depends on f(X) in = f(Y) in + a-term alone, f(Z) out on f(Z) in alone.
// Every table entry is the very same integer chain evaluated once, and each table covers
// every index the encoded inputs can give, so the result is bit for bit the chain's.
#pragma once

#include "exact_divider.h"
#include "pcs_convert16.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tintwork {

// A u1Fixed15 component relative to its white component (the white as a divider).
inline uint16_t relativeToWhite(const ExactDivider& white, uint16_t v)
{
    return static_cast<uint16_t>(std::min<uint32_t>(0xFFFF, white.divide(uint32_t{v} * 32768)));
}

class RelativeLab {
public:
    // Tables for a media white (u1Fixed15, every component at least 1).
    explicit RelativeLab(const std::array<uint16_t, 3>& white16);

    const std::array<uint16_t, 3>& white() const { return white_; }

    // The pieces of apply(), for stages that fold them into their own tables.
    uint16_t lightnessOut(uint16_t l) const { return lightnessOut_[l]; }
    int64_t fyOut(uint16_t l) const { return fyOut_[l]; }
    int64_t fxOut(int64_t fxIn) const { return fxOut_[static_cast<std::size_t>(fxIn - fxFirst_)]; }
    int64_t fzOut(int64_t fzIn) const { return fzOut_[static_cast<std::size_t>(fzIn - fzFirst_)]; }

    // The f(X) and f(Z) tables themselves: entry i is for f in = first + i.
    struct FTable {
        const int32_t* entries;
        int64_t first;
    };
    FTable fxTable() const { return {fxOut_.data(), fxFirst_}; }
    FTable fzTable() const { return {fzOut_.data(), fzFirst_}; }

    // Rewrites `count` Lab pixels in place.
    void apply(uint32_t count, uint16_t* lab) const
    {
        for (uint32_t i = 0; i < count; ++i, lab += 3) {
            const uint16_t l = lab[0];
            const int64_t fy = labLightnessTerms(l).fy;
            const int64_t fx = fxOut(fy + labATerm16(lab[1]));
            const int64_t fz = fzOut(fy - labBTerm16(lab[2]));
            const int64_t fyOut = fyOut_[l];
            lab[0] = lightnessOut_[l];
            lab[1] = encodeOpponent(fx - fyOut, 32768000);
            lab[2] = encodeOpponent(fyOut - fz, 13107200);
        }
    }

private:
    std::array<uint16_t, 3> white_;
    std::vector<uint16_t> lightnessOut_; // by L* in
    std::vector<int32_t> fyOut_;         // by L* in
    std::vector<int32_t> fxOut_;         // by f(X) in - fxFirst_
    std::vector<int32_t> fzOut_;         // by f(Z) in - fzFirst_
    int64_t fxFirst_ = 0;
    int64_t fzFirst_ = 0;
};

// The tables for `white16`, kept for the thread's next lines (built again when the white
// differs).
const RelativeLab& relativeLabFor(const std::array<uint16_t, 3>& white16);

} // namespace tintwork
