// The development chain shared by the preview and the strips of a full development.
#pragma once

#include "develop.h"

#include <cstdint>
#include <vector>

namespace rawforge::detail {

// White balance in place on `rows` rows of `width` samples starting at an even mosaic row.
void applyWhiteBalance(std::uint16_t* mosaic, int width, int rows, const CellGains& gains);

// Where the developed pixels go: rows [crop, h - crop) and columns [crop, w - crop) of the
// (W - 4) x (H - 4) demosaiced image, packed without padding. rgb16 may be null.
struct DevelopOutput {
    int crop = 0;
    std::uint16_t* rgb16 = nullptr;
    std::uint8_t* rgb8 = nullptr;
};

class DevelopEngine {
public:
    // `workers` threads share the rows of every pass; the result does not depend on it.
    explicit DevelopEngine(int workers = 1) : workers_(workers < 1 ? 1 : workers) {}

    // `mosaic` is white-balanced, W x H with W, H >= 5; the pattern phase of its row 0 is `pattern`.
    void run(const std::uint16_t* mosaic, int width, int height, int pattern,
             const ToneSettings& tone, const DevelopOutput& out);

private:
    struct RowScratch {
        std::vector<std::int32_t> red, green, blue;
        std::vector<std::int32_t> vsum, c1, c2, smooth, detail;
    };
    static constexpr int kMinRowsPerWorker = 16;

    template <typename RowsFn>
    void forEachRowRange(int from, int to, RowsFn fn);
    void greenRows(int from, int to);
    void yccRows(const ToneSettings& tone, int from, int to, RowScratch& scratch);
    void filterRows(const ToneSettings& tone, const DevelopOutput& out, int from, int to,
                    RowScratch& scratch);

    int workers_;
    const std::uint16_t* x_ = nullptr; // white-balanced mosaic
    int W_ = 0;
    int pattern_ = 0;
    int w_ = 0; // demosaiced size
    int h_ = 0;
    std::vector<std::uint16_t> green_;  // w x h
    std::vector<std::int16_t> delta_;   // W x H, zero on the two-sample border
    std::vector<std::int32_t> luma_;    // h rows of w + 4, two replicated columns each side
    std::vector<std::int32_t> chroma1_;
    std::vector<std::int32_t> chroma2_;
    std::vector<RowScratch> scratch_;   // one per worker
};

} // namespace rawforge::detail
