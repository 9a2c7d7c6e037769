#pragma once
#include "dib_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class MappedStore;
class TempFileStore;
class DisplayBitmap;

// Where an ImageBuffer keeps its pixels.
enum class StoreKind : int {
    Heap = 0,      // one heap block
    Mapped = 1,    // shared anonymous mapping (MappedStore)
    TempFile = 2,  // temporary file seen through a 4,096-byte window (TempFileStore)
};

// Colour type codes of an ImageBuffer.
enum ColorType : int {
    ColorInvalid = 0,
    ColorIndexed1 = 1,  // codes 1..8: indexed, palette of 2^code entries (2, 3, 5, 6, 7 refused)
    ColorIndexed4 = 4,
    ColorIndexed8 = 8,
    ColorRgb15 = 9,      // 15-bit colour in 16-bit pixels
    ColorGrey16 = 10,    // 16-bit grey
    ColorBgr24 = 11,     // bytes B, G, R
    ColorInk32 = 12,     // four inks a pixel; shown by inverting bytes 0, 1, 2 as B, G, R
    ColorBgr48 = 13,     // 16-bit samples B, G, R
    ColorGrey8 = 14,     // 8-bit grey
    ColorRgb15Alt = 15,  // 15-bit colour, other order
    ColorRgb24 = 16,     // bytes R, G, B
    ColorInk24 = 17,     // inks; shown by inverting bytes 2, 1, 0 as B, G, R
    ColorRgb48 = 18,     // 16-bit samples R, G, B
};

// The working image at full resolution. 16-bit samples are little-endian words whose
// high byte is the 8-bit value. Rows are addressed in logical order (row 0 on top)
// whatever the storage order.
class ImageBuffer {
public:
    ImageBuffer();
    ~ImageBuffer();
    ImageBuffer(ImageBuffer&&) noexcept;
    ImageBuffer& operator=(ImageBuffer&&) noexcept;
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Per-type tables: 0 for an unknown or refused code.
    static int samplesForType(int colorType);
    static int bitsPerSampleForType(int colorType);
    static int bytesPerPixelForType(int colorType);  // 0 for the sub-byte types 1 and 4
    static int bitsPerPixelForType(int colorType);
    static int paletteSizeForType(int colorType);
    static int dibBitCountForType(int colorType);
    // The loader's rule from (bits per sample, samples per pixel); 0 when none fits.
    static int typeForFormat(int bitsPerSample, int samplesPerPixel, bool hasPalette);

    // Releases the old content, then allocates width × height pixels of colorType in the
    // given store. With pixels (rows of rowBytes() bytes, stored order when bottomUp is
    // set, i.e. source row i becomes logical row height-1-i) they are copied; without,
    // the memory is zeroed. The palette (paletteSizeForType entries) is copied or zeroed.
    // Returns false, leaving an invalid buffer, on a bad type or size or when memory or
    // the store cannot be had.
    bool create(StoreKind storeKind, int width, int height, int colorType, bool bottomUp = true,
                const uint8_t* pixels = nullptr, const RgbQuad* palette = nullptr,
                float resolutionX = 96.0f, float resolutionY = 96.0f, int quality = 100,
                bool packedRows = false);
    // The loader's form: the type comes from typeForFormat.
    bool createFromFormat(StoreKind storeKind, int width, int height, int bitsPerSample,
                          int samplesPerPixel, const uint8_t* pixels, const RgbQuad* palette,
                          float resolutionX = 96.0f, float resolutionY = 96.0f, int quality = 100,
                          bool packedRows = false);
    void release();

    bool isValid() const;

    // First byte of logical row y (0 on top), or null for a bad y or a failing store.
    // For the temporary-file store the pointer stays valid until the next row() call on
    // this buffer; the non-const form marks the window changed so it is written back.
    uint8_t* row(int y);
    const uint8_t* row(int y) const;

    StoreKind storeKind() const { return storeKind_; }
    int colorType() const { return colorType_; }
    bool bottomUp() const { return bottomUp_; }
    int bitsPerSample() const { return bitsPerSample_; }
    int samplesPerPixel() const { return samplesPerPixel_; }
    int bytesPerPixel() const { return bytesPerPixel_; }
    int bitsPerPixel() const;
    int rowBytes() const { return rowBytes_; }
    size_t imageSize() const { return static_cast<size_t>(rowBytes_) * static_cast<size_t>(height_); }
    int width() const { return width_; }
    int height() const { return height_; }
    float resolutionX() const { return resolutionX_; }
    float resolutionY() const { return resolutionY_; }
    int quality() const { return quality_; }
    bool packedRows() const { return packedRows_; }
    std::span<const RgbQuad> palette() const { return palette_; }
    std::span<RgbQuad> palette() { return palette_; }

    // 16-bit types become 8-bit (10 → 14, 13 → 11, 18 → 16) by keeping each sample's high
    // byte, in the same store kind; 8-bit buffers succeed unchanged. targetBits must be 8.
    bool reduceTo8Bits(int targetBits = 8);
    // Vertical toggles the row order without moving pixels; horizontal mirrors each row.
    bool flip(bool horizontal, bool vertical);
    // Clockwise on screen for a positive angle; multiples of 360 change nothing.
    bool rotate(int angleDegrees);
    // Bilinear resampling of this image into target, which the caller has created with
    // the same colour type and the output size. Types of 8 or 16 bits per sample; an
    // indexed image takes the nearest pixel, since palette indices do not blend.
    bool resize(ImageBuffer& target) const;

    // Header, colour table and bottom-up 4-byte-padded rows of the screen form
    // (the packed DIB); empty when the buffer is invalid.
    DibHeader dibHeader() const;
    std::vector<RgbQuad> dibColourTable() const;
    std::vector<uint8_t> toPackedDIB() const;
    // The screen form as a display bitmap (8-bit types get their palette, 15-bit types
    // are expanded to 24 bits); false when the buffer is invalid.
    bool toDIBSection(DisplayBitmap& target) const;

private:
    struct FreeBlock {
        void operator()(uint8_t* block) const;
    };

    uint8_t* storedRow(int storedIndex, bool forWrite) const;
    // Bytes [offset, offset + length) of logical row y, served like row().
    uint8_t* rowPart(int y, size_t offset, size_t length, bool forWrite) const;
    // A new buffer in this one's store kind, row order, palette, resolution and quality.
    bool createSibling(ImageBuffer& target, int width, int height, int colorType) const;
    bool allocateStore(StoreKind storeKind, size_t size);
    void writeDibRow(const uint8_t* source, uint8_t* out) const;

    StoreKind storeKind_ = StoreKind::Heap;
    std::unique_ptr<TempFileStore> tempStore_;
    std::unique_ptr<MappedStore> mappedStore_;
    std::unique_ptr<uint8_t[], FreeBlock> pixels_;
    std::vector<RgbQuad> palette_;
    int colorType_ = 0;
    bool bottomUp_ = true;
    int bitsPerSample_ = 0;
    int bytesPerPixel_ = 0;
    int samplesPerPixel_ = 0;
    int rowBytes_ = 0;
    float resolutionX_ = 96.0f;
    float resolutionY_ = 96.0f;
    int width_ = 0;
    int height_ = 0;
    int quality_ = 100;
    bool packedRows_ = false;
};
