/*
 * Owns the pixels of the working image in one of three stores: a heap block, a shared mapping or a
 * temporary file. It derives each colour code's layout from one table and sizes rows from it.
 * create always releases first, checks the type and the sizes, sizes the palette, allocates the
 * store, and then copies any given pixels and palette. All row access goes through rowPart.
 * rowPart bounds-checks the request, turns a logical row into a stored row according to bottomUp_,
 * and asks the active store for the bytes.
 */
#include "image_buffer.h"

#include "mapped_store.h"
#include "temp_file_store.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The fields are the sample count, bits per sample, bits per pixel, palette entries and the bit
// depth of the screen form. A refused code gives all zeros.
struct TypeInfo {
    int samples;
    int bitsPerSample;
    int bitsPerPixel;
    int paletteSize;
    int dibBitCount;
};

// Codes 2, 3, 5, 6 and 7 have no loader and no DIB layout: refused.
TypeInfo typeInfo(int colorType)
{
    // The screen depth differs from storage for 16-bit grey (8), the 32-bit ink type (24) and the
    // 48-bit types (24), because writeDibRow reduces them.
    switch (colorType) {
    case 1: return {1, 1, 1, 2, 1};
    case 4: return {1, 4, 4, 16, 4};
    case 8: return {1, 8, 8, 256, 8};
    case 9:
    case 15: return {3, 5, 16, 0, 16};
    case 10: return {1, 16, 16, 0, 8};
    case 11:
    case 16:
    case 17: return {3, 8, 24, 0, 24};
    case 12: return {3, 8, 32, 0, 24};
    case 13:
    case 18: return {3, 16, 48, 0, 24};
    case 14: return {1, 8, 8, 0, 8};
    default: return {0, 0, 0, 0, 0};
    }
}

// A row size must fit the int rowBytes_ field.
constexpr int64_t kMaxRowBytes = std::numeric_limits<int32_t>::max();

int64_t rowBytesFor(int64_t width, int bitsPerPixel, bool packedRows)
{
    // Packed rows round up to whole bytes: width 3 at 1 bit gives (3 + 7) / 8 = 1 byte.
    if (packedRows)
        return (width * bitsPerPixel + 7) / 8;
    // Other rows pad to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12. Width is int64
    // here, so width times 48 cannot overflow.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

} // namespace

void ImageBuffer::FreeBlock::operator()(uint8_t* block) const
{
    std::free(block);
}

ImageBuffer::ImageBuffer() = default;
ImageBuffer::~ImageBuffer() = default;
ImageBuffer::ImageBuffer(ImageBuffer&&) noexcept = default;
ImageBuffer& ImageBuffer::operator=(ImageBuffer&&) noexcept = default;

int ImageBuffer::samplesForType(int colorType) { return typeInfo(colorType).samples; }
int ImageBuffer::bitsPerSampleForType(int colorType) { return typeInfo(colorType).bitsPerSample; }
int ImageBuffer::bitsPerPixelForType(int colorType) { return typeInfo(colorType).bitsPerPixel; }
int ImageBuffer::bytesPerPixelForType(int colorType) { return typeInfo(colorType).bitsPerPixel / 8; }
int ImageBuffer::paletteSizeForType(int colorType) { return typeInfo(colorType).paletteSize; }
int ImageBuffer::dibBitCountForType(int colorType) { return typeInfo(colorType).dibBitCount; }

// Only codes 1, 4, 8 to 14 can come out of this rule. The other channel orders (15 to 18) must be
// passed to create directly.
int ImageBuffer::typeForFormat(int bitsPerSample, int samplesPerPixel, bool hasPalette)
{
    switch (samplesPerPixel) {
    case 1:
        switch (bitsPerSample) {
        case 1: return ColorIndexed1;
        case 4: return ColorIndexed4;
        // Only the palette tells indexed 8-bit apart from 8-bit grey.
        case 8: return hasPalette ? ColorIndexed8 : ColorGrey8;
        case 16: return ColorGrey16;
        default: return ColorInvalid;
        }
    case 3:
        switch (bitsPerSample) {
        case 5: return ColorRgb15;
        case 8: return ColorBgr24;
        case 16: return ColorBgr48;
        default: return ColorInvalid;
        }
    case 4:
        return bitsPerSample == 8 ? ColorInk32 : ColorInvalid;
    default:
        return ColorInvalid;
    }
}

int ImageBuffer::bitsPerPixel() const
{
    return bitsPerPixelForType(colorType_);
}

void ImageBuffer::release()
{
    // Every field returns to its member-initialiser value, so a released buffer fails isValid.
    tempStore_.reset();
    mappedStore_.reset();
    pixels_.reset();
    palette_.clear();
    storeKind_ = StoreKind::Heap;
    colorType_ = 0;
    bottomUp_ = true;
    bitsPerSample_ = bytesPerPixel_ = samplesPerPixel_ = rowBytes_ = 0;
    resolutionX_ = resolutionY_ = 96.0f;
    width_ = height_ = 0;
    quality_ = 100;
    packedRows_ = false;
}

bool ImageBuffer::allocateStore(StoreKind storeKind, size_t size)
{
    try {
        switch (storeKind) {
        case StoreKind::Heap:
            // calloc zero-fills the block, which gives the zeroed memory that create promises when
            // no pixels are passed.
            pixels_.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
            return pixels_ != nullptr;
        case StoreKind::Mapped:
            mappedStore_ = std::make_unique<MappedStore>();
            return mappedStore_->create(size);
        case StoreKind::TempFile:
            tempStore_ = std::make_unique<TempFileStore>();
            return tempStore_->create(size);
        }
    } catch (const std::bad_alloc&) {
    }
    // A bad_alloc from make_unique also ends here, as plain failure.
    return false;
}

bool ImageBuffer::create(StoreKind storeKind, int width, int height, int colorType, bool bottomUp,
                         const uint8_t* pixels, const RgbQuad* palette, float resolutionX,
                         float resolutionY, int quality, bool packedRows)
{
    // Releasing first means every early return below leaves an invalid buffer, never the old
    // image.
    release();
    const TypeInfo info = typeInfo(colorType);
    if (info.samples == 0 || width <= 0 || height <= 0)
        return false;
    const int64_t rowBytes = rowBytesFor(width, info.bitsPerPixel, packedRows);
    if (rowBytes <= 0 || rowBytes > kMaxRowBytes)
        return false;
    // Guards rowBytes times height against size_t overflow before the multiplication is done.
    if (static_cast<uint64_t>(height) > std::numeric_limits<size_t>::max() / static_cast<uint64_t>(rowBytes))
        return false;
    const size_t size = static_cast<size_t>(rowBytes) * static_cast<size_t>(height);
    try {
        // The palette is sized before the store is allocated. Indexed types get 2, 16 or 256
        // entries; the others get none.
        palette_.assign(static_cast<size_t>(info.paletteSize), RgbQuad{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!allocateStore(storeKind, size)) {
        // The palette is already assigned, so release is needed to clear it as well.
        release();
        return false;
    }
    storeKind_ = storeKind;
    colorType_ = colorType;
    bottomUp_ = bottomUp;
    bitsPerSample_ = info.bitsPerSample;
    samplesPerPixel_ = info.samples;
    bytesPerPixel_ = info.bitsPerPixel / 8;
    rowBytes_ = static_cast<int>(rowBytes);
    resolutionX_ = resolutionX;
    resolutionY_ = resolutionY;
    width_ = width;
    height_ = height;
    quality_ = quality;
    packedRows_ = packedRows;
    if (palette && !palette_.empty())
        std::memcpy(palette_.data(), palette, palette_.size() * sizeof(RgbQuad));
    if (pixels) {
        // Source rows come in stored order, so stored row i takes source row i.
        if (storeKind == StoreKind::Heap || storeKind == StoreKind::Mapped) {
            // Contiguous stores take one copy. For a bottom-up buffer, storedRow(0) maps through
            // logical row height-1 back to stored offset 0, the start of the block.
            std::memcpy(storedRow(0, true), pixels, size);
        } else {
            // The temporary-file store serves one window at a time, so each row is fetched and
            // copied separately.
            for (int i = 0; i < height; ++i) {
                uint8_t* target = storedRow(i, true);
                if (!target) {
                    release();
                    return false;
                }
                std::memcpy(target, pixels + static_cast<size_t>(i) * static_cast<size_t>(rowBytes_), static_cast<size_t>(rowBytes_));
            }
        }
    }
    return true;
}

bool ImageBuffer::createFromFormat(StoreKind storeKind, int width, int height, int bitsPerSample,
                                   int samplesPerPixel, const uint8_t* pixels, const RgbQuad* palette,
                                   float resolutionX, float resolutionY, int quality, bool packedRows)
{
    const int colorType = typeForFormat(bitsPerSample, samplesPerPixel, palette != nullptr);
    if (colorType == ColorInvalid) {
        release();
        return false;
    }
    return create(storeKind, width, height, colorType, true, pixels, palette, resolutionX, resolutionY,
                  quality, packedRows);
}

bool ImageBuffer::isValid() const
{
    // The store chosen by storeKind_ must exist, and the two external stores must also report
    // themselves valid.
    const bool storage = (storeKind_ == StoreKind::Heap && pixels_) ||
                         (storeKind_ == StoreKind::Mapped && mappedStore_ && mappedStore_->isValid()) ||
                         (storeKind_ == StoreKind::TempFile && tempStore_ && tempStore_->isValid());
    return storage && bitsPerSample_ != 0 && samplesPerPixel_ != 0 && rowBytes_ != 0 && width_ > 0 &&
           height_ > 0;
}

uint8_t* ImageBuffer::storedRow(int storedIndex, bool forWrite) const
{
    // rowPart converts the logical row back, so the net result is stored row storedIndex in either
    // row order.
    const int y = bottomUp_ ? height_ - 1 - storedIndex : storedIndex;
    return rowPart(y, 0, static_cast<size_t>(rowBytes_), forWrite);
}

uint8_t* ImageBuffer::rowPart(int y, size_t offset, size_t length, bool forWrite) const
{
    // Written as length > rowBytes - offset so that offset + length cannot overflow. A part that
    // crosses the row end is refused.
    if (y < 0 || y >= height_ || offset > static_cast<size_t>(rowBytes_) || length > static_cast<size_t>(rowBytes_) - offset)
        return nullptr;
    const size_t stored = static_cast<size_t>(bottomUp_ ? height_ - 1 - y : y);
    // Example: height 10, bottom-up, y = 0, rowBytes 12 gives stored row 9, which starts at byte
    // 108.
    const size_t at = stored * static_cast<size_t>(rowBytes_) + offset;
    switch (storeKind_) {
    case StoreKind::Heap:
        // The heap block ignores forWrite; only the temporary-file store is passed it.
        return pixels_ ? pixels_.get() + at : nullptr;
    case StoreKind::Mapped:
        return mappedStore_ ? mappedStore_->access(at, length) : nullptr;
    case StoreKind::TempFile:
        return tempStore_ ? tempStore_->access(at, length, forWrite) : nullptr;
    }
    return nullptr;
}

uint8_t* ImageBuffer::row(int y)
{
    if (!isValid())
        return nullptr;
    // The non-const form passes forWrite true.
    return rowPart(y, 0, static_cast<size_t>(rowBytes_), true);
}

const uint8_t* ImageBuffer::row(int y) const
{
    if (!isValid())
        return nullptr;
    return rowPart(y, 0, static_cast<size_t>(rowBytes_), false);
}
