// Raw development: pure computation from a 12-bit colour-filter mosaic to RGB.
// The session layer owns files, progress and cancel; everything here works on memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace rawforge {

inline constexpr int kMaxSample = 4095;
inline constexpr std::size_t kQnfParamBytes = 54;

// Geometry of a mosaic and the file's own white balance (WBG block).
// Cell positions are top-left, top-right, bottom-left, bottom-right of the 2 x 2 cell whose
// top-left sample has even row and even column. The WBG gains are passed as stored: the raw
// value and its scale code s (gain = value / 2^(6 + s)), so white balance stays in integers.
struct MosaicInfo {
    int width = 0;
    int height = 0;
    int pattern = 0; // 0..3: R G/G B, G R/B G, B G/G R, G B/R G
    std::array<std::uint8_t, 4> wbgScale{};
    std::array<std::uint16_t, 4> wbgValue{};
    int iso = 100;
};

// The development settings of a DSCQNFParam (bytes 1..5).
struct DevelopSettings {
    std::int8_t saturationStep = 0; // -3..+3, 127 = neutral
    std::int8_t contrastStep = 0;   // -3..+3, 127 = identity curve and standard matrix
    std::int8_t sharpnessStep = 0;  // -1..+1, 127 = no sharpening
    std::uint8_t whiteBalance = 0;  // 0 = as recorded, 1..4 = Daylight, Cloudy, Tungsten, Fluorescent
    std::uint8_t colourMode = 0;    // 0..6

    // `param` points at the 54 bytes of a DSCQNFParam.
    static DevelopSettings fromParam(const std::uint8_t* param);
};

// Per-file tables, rebuilt at every DSCQNFInit.
struct CameraTables {
    std::array<std::uint16_t, 5> presetRed{};  // [1..4], units of 1/256
    std::array<std::uint16_t, 5> presetBlue{}; // [1..4], units of 1/256
    std::array<std::int16_t, 9> matrix{};      // units of 1/256

    // `param` points at the 54 bytes of a DSCQNFParam (uint16 fields in host order).
    static CameraTables fromParam(const std::uint8_t* param);
};

// Gains of the four cell positions: sample' = min(4095, (sample * num + 2^(shift-1)) >> shift).
struct CellGains {
    std::array<std::uint32_t, 4> num{};
    std::array<std::uint8_t, 4> shift{};
};

// Gains for white-balance choice `preset` (0 = WBG block, 1..4 = camera presets).
CellGains whiteBalanceGains(const MosaicInfo& mosaic, const CameraTables& tables, int preset);

struct ToneSettings {
    std::uint16_t sharpenAmount = 0; // percent, 0 = no sharpening
    std::uint16_t saturation = 100;  // percent
    std::uint16_t toneIndex = 127;   // 0..9 or 127 (identity)
    std::array<std::int16_t, 9> matrix{};
    int coringThreshold = 0;
    int coringDivisor = 0;
    std::vector<std::uint16_t> lut; // 4096 entries

    // Builds the settings of one development. A contrast step of 127 replaces
    // `tables.matrix` by the standard matrix, which then stays until the tables are rebuilt.
    // `preview` halves the sharpening amount. `iso` selects the coring band.
    static ToneSettings build(CameraTables& tables, const DevelopSettings& settings, int iso,
                              bool preview);
};

// Every fourth 2 x 2 cell in both directions: a (width/4) x (height/4) mosaic, same pattern.
std::vector<std::uint16_t> quarterMosaic(std::span<const std::uint16_t> full, int width,
                                         int height);
MosaicInfo quarterInfo(const MosaicInfo& full);

// A caller's 8-bit view: layout 0 = R,G,B; 1 = B,G,R; 2 = 0,R,G,B (4 bytes per pixel).
struct ViewTarget {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int layout = 0;
    int rowBytes = 0;
};

// True when the view can be written: non-null data, positive size, known layout and
// rowBytes large enough for a row.
bool isWritableView(const ViewTarget& view);

// Nearest-neighbour resampling of an 8-bit RGB source (srcWidth x srcHeight, 3 bytes per pixel)
// into a view. Source rows are fed in increasing order, so the source can be streamed
// (e.g. read back from a result file, or fed strip by strip); a row no view row maps to is
// skipped. Row padding up to rowBytes is zeroed.
class ViewResampler {
public:
    ViewResampler(const ViewTarget& view, int srcWidth, int srcHeight);
    void addSourceRow(int srcRow, const std::uint8_t* rgb);
    int nextSourceRowNeeded() const; // srcHeight when the view is complete
    bool complete() const { return nextViewRow_ >= view_.height; }

private:
    int sourceRowOf(int viewRow) const;
    void writeRow(std::uint8_t* dst, const std::uint8_t* rgb) const;

    ViewTarget view_;
    int srcWidth_;
    int srcHeight_;
    int nextViewRow_ = 0;
    std::vector<int> columnOffset_; // byte offset of each view column in a source row
};

// Resamples a whole in-memory 8-bit RGB image (rows of srcWidth * 3 bytes) into the view.
bool resampleInto(const ViewTarget& view, const std::uint8_t* rgb, int srcWidth, int srcHeight);

// Worker threads a development uses by default: up to two, as the machine allows. Rows are
// split between workers; the result is the same for any count.
int developWorkerCount();

// Preview development: white balance (in place on `mosaic`), demosaic, tone and colour,
// 8 bits, resampling into `view`. The developed image measures (width - 4) x (height - 4).
// Returns false when the mosaic is smaller than 5 x 5 or than its span, or the view is not
// writable.
bool developPreview(std::span<std::uint16_t> mosaic, const MosaicInfo& info,
                    const CellGains& gains, const ToneSettings& tone, const ViewTarget& view,
                    int workers = developWorkerCount());

// Full development in horizontal strips of a width x height mosaic.
struct StripPlan {
    int width = 0;
    int height = 0;
    int rowsPerStrip = 0;
    int stripCount = 0;

    int firstMosaicRow(int strip) const { return strip * rowsPerStrip; }
    int mosaicRowCount(int strip) const; // rows to read: rowsPerStrip + 8, fewer for the last
    int outputRowCount(int strip) const { return mosaicRowCount(strip) - 8; }
    int outputWidth() const { return width - 8; }
    int outputHeight() const { return height - 8; }
};

// u = height - 8; n = 24; rows = u / 24; while rows is odd: n + 1, rows = u / n;
// strips = n (+1 when u mod n != 0). Returns a plan with stripCount 0 when the mosaic is
// too small to develop (fewer than 10 rows or 9 columns). A mosaic so short that the split
// would only make empty strips (u below 24, or rows dropping to 0) is one strip.
StripPlan planStrips(int width, int height);

// Develops strips one at a time, reusing its scratch buffers.
class StripDeveloper {
public:
    StripDeveloper(int width, int pattern, const CellGains& gains, const ToneSettings& tone,
                   int workers = developWorkerCount());
    ~StripDeveloper();
    StripDeveloper(const StripDeveloper&) = delete;
    StripDeveloper& operator=(const StripDeveloper&) = delete;

    // `mosaic` holds rowCount (>= 9) rows of the strip, starting at an even mosaic row; it is
    // white-balanced in place. Writes rowCount - 8 rows of width - 8 pixels: `rgb16` (may be
    // null) gets R,G,B uint16 (0..65520, 6 bytes per pixel), `rgb8` R,G,B bytes (3 per pixel).
    // Returns false (writing nothing) when the strip is too small or the mosaic too short.
    bool develop(std::span<std::uint16_t> mosaic, int rowCount, std::uint16_t* rgb16,
                 std::uint8_t* rgb8);

private:
    struct Scratch;
    int width_;
    int pattern_;
    CellGains gains_;
    ToneSettings tone_;
    std::unique_ptr<Scratch> scratch_;
};

// 16-bit sample (0..65535) to 8 bits: trunc(v * 0.00389105).
std::uint8_t to8Bit(std::uint16_t v);

} // namespace rawforge
