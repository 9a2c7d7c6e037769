#include "image_buffer.h"

#include "display_bitmap.h"
#include "mapped_store.h"
#include "temp_file_store.h"

ImageBuffer::ImageBuffer() = default;
ImageBuffer::~ImageBuffer() = default;
ImageBuffer::ImageBuffer(ImageBuffer&&) noexcept = default;
ImageBuffer& ImageBuffer::operator=(ImageBuffer&&) noexcept = default;

int ImageBuffer::samplesForType(int) { return 0; }
int ImageBuffer::bitsPerSampleForType(int) { return 0; }
int ImageBuffer::bytesPerPixelForType(int) { return 0; }
int ImageBuffer::bitsPerPixelForType(int) { return 0; }
int ImageBuffer::paletteSizeForType(int) { return 0; }
int ImageBuffer::dibBitCountForType(int) { return 0; }
int ImageBuffer::typeForFormat(int, int, bool) { return 0; }

bool ImageBuffer::create(StoreKind, int, int, int, bool, const uint8_t*, const RgbQuad*, float, float, int, bool) { return false; }
bool ImageBuffer::createFromFormat(StoreKind, int, int, int, int, const uint8_t*, const RgbQuad*, float, float, int, bool) { return false; }
void ImageBuffer::release() {}
bool ImageBuffer::isValid() const { return false; }
uint8_t* ImageBuffer::row(int) { return nullptr; }
const uint8_t* ImageBuffer::row(int) const { return nullptr; }
int ImageBuffer::bitsPerPixel() const { return 0; }
bool ImageBuffer::reduceTo8Bits(int) { return false; }
bool ImageBuffer::flip(bool, bool) { return false; }
bool ImageBuffer::rotate(int) { return false; }
bool ImageBuffer::resize(ImageBuffer&) const { return false; }
DibHeader ImageBuffer::dibHeader() const { return {}; }
std::vector<RgbQuad> ImageBuffer::dibColourTable() const { return {}; }
std::vector<uint8_t> ImageBuffer::toPackedDIB() const { return {}; }
bool ImageBuffer::toDisplayBitmap(DisplayBitmap&) const { return false; }
uint8_t* ImageBuffer::storedRow(int, bool) const { return nullptr; }
void ImageBuffer::writeDibRow(int, uint8_t*) const {}
