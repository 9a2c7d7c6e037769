#include "relative_lab.h"

#include <algorithm>
#include <memory>

namespace tintwork {

namespace {

// The lowest and highest f(Y) any encoded L* gives.
struct Span {
    int64_t first;
    int64_t last;
};

Span lightnessFSpan()
{
    Span span{labLightnessTerms(0).fy, labLightnessTerms(0).fy};
    for (uint32_t l = 1; l <= 0xFFFF; ++l) {
        const int64_t fy = labLightnessTerms(static_cast<uint16_t>(l)).fy;
        span.first = std::min(span.first, fy);
        span.last = std::max(span.last, fy);
    }
    return span;
}

// f out of f in for X or Z, over [first, first + size).
std::vector<int32_t> opponentTable(const ExactDivider& white, int64_t first, int64_t last)
{
    std::vector<int32_t> table(static_cast<size_t>(last - first + 1));
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<int32_t>(labF16(relativeToWhite(white, xyzFromF16(first + static_cast<int64_t>(i)))));
    return table;
}

} // namespace

RelativeLab::RelativeLab(const std::array<uint16_t, 3>& white16)
    : white_(white16), lightnessOut_(65536), fyOut_(65536)
{
    const ExactDivider byWhite[3] = {ExactDivider(white16[0]), ExactDivider(white16[1]), ExactDivider(white16[2])};
    for (uint32_t l = 0; l <= 0xFFFF; ++l) {
        const uint16_t y = relativeToWhite(byWhite[1], labLightnessTerms(static_cast<uint16_t>(l)).y);
        lightnessOut_[l] = labLightness16(y);
        fyOut_[l] = static_cast<int32_t>(labF16(y));
    }
    // Both terms grow with their encoded value, so the ends of the u16 range bound them.
    const Span fy = lightnessFSpan();
    fxFirst_ = fy.first + labATerm16(0);
    fxOut_ = opponentTable(byWhite[0], fxFirst_, fy.last + labATerm16(0xFFFF));
    fzFirst_ = fy.first - labBTerm16(0xFFFF);
    fzOut_ = opponentTable(byWhite[2], fzFirst_, fy.last - labBTerm16(0));
}

const RelativeLab& relativeLabFor(const std::array<uint16_t, 3>& white16)
{
    thread_local std::unique_ptr<RelativeLab> kept;
    if (!kept || kept->white() != white16)
        kept = std::make_unique<RelativeLab>(white16);
    return *kept;
}

} // namespace tintwork
