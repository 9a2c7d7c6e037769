// Preview and strip development on top of the shared development chain.
#include "develop.h"
#include "develop_engine.h"

#include <algorithm>
#include <thread>

namespace rawforge {

// Keeps only the top-left 2 x 2 cell of each 8 x 8 block, so the colour phase of the full mosaic
// is kept. For example, width 100 gives qw 25, and j = 24 reads column 96. The largest column read
// is always below width, because the last quarter column maps to at most 4 qw - 4.
std::vector<std::uint16_t> quarterMosaic(std::span<const std::uint16_t> full, int width,
                                         int height)
{
    // Negative sizes or a span too short for width x height give an empty vector.
    if (width < 0 || height < 0 || full.size() < static_cast<std::size_t>(width) * height)
        return {};
    const int qw = width / 4;
    const int qh = height / 4;
    std::vector<std::uint16_t> q(static_cast<std::size_t>(qw) * qh);
    // Quarter sample (i, j) is sample (i & 1, j & 1) of the 2 x 2 cell at row 8 (i / 2),
    // column 8 (j / 2).
    for (int i = 0; i < qh; ++i) {
        const std::uint16_t* src = full.data() + static_cast<std::ptrdiff_t>(8 * (i / 2) + (i & 1)) * width;
        std::uint16_t* dst = q.data() + static_cast<std::ptrdiff_t>(i) * qw;
        for (int j = 0; j < qw; ++j)
            dst[j] = src[8 * (j / 2) + (j & 1)];
    }
    return q;
}

// Truncates exactly as quarterMosaic does; the pattern code is kept because each kept cell starts
// on an even row and column.
MosaicInfo quarterInfo(const MosaicInfo& full)
{
    MosaicInfo q = full;
    q.width = full.width / 4;
    q.height = full.height / 4;
    return q;
}

int developWorkerCount()
{
    // hardware_concurrency may return 0 when unknown, so the clamp keeps the count between 1 and
    // 2.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

bool developPreview(std::span<std::uint16_t> mosaic, const MosaicInfo& info,
                    const CellGains& gains, const ToneSettings& tone, const ViewTarget& view,
                    int workers)
{
    const int W = info.width;
    const int H = info.height;
    // The tone stage indexes the lut with samples up to kMaxSample, so its size is checked before
    // anything is written.
    if (W < 5 || H < 5 || mosaic.size() < static_cast<std::size_t>(W) * H ||
        tone.lut.size() != kMaxSample + 1 || !isWritableView(view))
        return false;
    // Balances the caller's mosaic in place, so calling this twice on one buffer applies the gains
    // twice.
    detail::applyWhiteBalance(mosaic.data(), W, H, gains);
    const int w = W - 4;
    const int h = H - 4;
    std::vector<std::uint8_t> rgb8(static_cast<std::size_t>(w) * h * 3);
    detail::DevelopEngine engine(workers);
    // No crop and no 16-bit output; the whole (W - 4) x (H - 4) image goes to the temporary 8-bit
    // buffer.
    engine.run(mosaic.data(), W, H, info.pattern, tone, {0, nullptr, rgb8.data()});
    return resampleInto(view, rgb8.data(), w, h);
}

int StripPlan::mosaicRowCount(int strip) const
{
    const int first = firstMosaicRow(strip);
    // The engine drops 2 border rows per side and develop crops 2 more, so rowsPerStrip + 8 mosaic
    // rows give rowsPerStrip output rows.
    return strip == stripCount - 1 ? height - first : rowsPerStrip + 8;
}

StripPlan planStrips(int width, int height)
{
    StripPlan plan;
    plan.width = width;
    plan.height = height;
    // Example: height 1008 gives u 1000; 1000 / 24 is 41 (odd), so n becomes 25 and rows becomes
    // 40. The loop always ends, since u / n falls towards 0, which is even.
    const int u = height - 8;
    // Too small a mosaic leaves rowsPerStrip and stripCount at their defaults.
    if (width < 9 || u < 2)
        return plan;
    int n = 24;
    int rows = u / 24;
    while (rows % 2 != 0) {
        ++n;
        rows = u / n;
    }
    if (rows == 0) {
        // So few rows that the split would make empty strips: develop them as one.
        n = 1;
        rows = u;
    }
    plan.rowsPerStrip = rows;
    // Leftover rows add one last strip. For example, u 101 gives rows 4 and 24 strips with
    // remainder 5, so 25 strips.
    plan.stripCount = n + (u % n != 0 ? 1 : 0);
    return plan;
}

struct StripDeveloper::Scratch {
    explicit Scratch(int workers) : engine(workers) {}
    detail::DevelopEngine engine;
};

StripDeveloper::StripDeveloper(int width, int pattern, const CellGains& gains,
                               const ToneSettings& tone, int workers)
    : width_(width), pattern_(pattern), gains_(gains), tone_(tone),
      scratch_(std::make_unique<Scratch>(workers))
{
}

StripDeveloper::~StripDeveloper() = default;

// With the crop of 2, the output is (width - 8) x (rowCount - 8), so 9 is the least size that
// gives a pixel. The strip is balanced in place, and pattern_ is taken as the phase of its row 0.
bool StripDeveloper::develop(std::span<std::uint16_t> mosaic, int rowCount, std::uint16_t* rgb16,
                             std::uint8_t* rgb8)
{
    if (width_ < 9 || rowCount < 9 || mosaic.size() < static_cast<std::size_t>(width_) * rowCount ||
        tone_.lut.size() != kMaxSample + 1 || rgb8 == nullptr)
        return false;
    detail::applyWhiteBalance(mosaic.data(), width_, rowCount, gains_);
    scratch_->engine.run(mosaic.data(), width_, rowCount, pattern_, tone_, {2, rgb16, rgb8});
    return true;
}

} // namespace rawforge
