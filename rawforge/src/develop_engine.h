// The development chain shared by the preview and the strips of a full development.
#pragma once

#include "develop.h"

#include <cstdint>
#include <memory>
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

// Demosaic, tone and colour, filtering and conversion, streamed row by row through small
// ring buffers, so the working set stays a few rows whatever the image height. The output
// rows are split into bands, one per worker; a band recomputes the few rows its filters
// share with its neighbours, so the result does not depend on the worker count.
class DevelopEngine {
public:
    explicit DevelopEngine(int workers = 1);
    ~DevelopEngine();
    DevelopEngine(const DevelopEngine&) = delete;
    DevelopEngine& operator=(const DevelopEngine&) = delete;

    // `mosaic` is white-balanced, W x H with W, H >= 5; the pattern phase of its row 0 is `pattern`.
    void run(const std::uint16_t* mosaic, int width, int height, int pattern,
             const ToneSettings& tone, const DevelopOutput& out);

private:
    class Band;
    static constexpr int kMinRowsPerWorker = 16;

    std::vector<std::unique_ptr<Band>> bands_; // one per worker, reused between runs
};

} // namespace rawforge::detail
