#include "display_bitmap.h"

bool DisplayBitmap::create(int, int, int, uint32_t) { return false; }
bool DisplayBitmap::createFromBits(const DibHeader&, std::span<const RgbQuad>, std::span<const uint8_t>) { return false; }
bool DisplayBitmap::copyFrom(const DisplayBitmap&) { return false; }
bool DisplayBitmap::copyRect(const DisplayBitmap&, const Rect&, const Rect&, int, const Rect*) { return false; }
bool DisplayBitmap::read(std::istream&, std::string*) { return false; }
bool DisplayBitmap::write(std::ostream&) const { return false; }
bool DisplayBitmap::loadFile(const std::string&, bool, std::string*) { return false; }
bool DisplayBitmap::fromGlobal(std::span<const uint8_t>, std::string*) { return false; }
std::vector<uint8_t> DisplayBitmap::toPackedDIB() const { return {}; }
bool DisplayBitmap::resampleFrom(const DisplayBitmap&, int, int, const Rect*) { return false; }
bool DisplayBitmap::convertDepth(int) { return false; }
bool DisplayBitmap::reduceTo8Bits(DisplayBitmap&) const { return false; }
bool DisplayBitmap::reduceTo1Bit(DisplayBitmap&) const { return false; }
bool DisplayBitmap::rotate(int) { return false; }
bool DisplayBitmap::flip(bool, bool) { return false; }
bool DisplayBitmap::blend(const DisplayBitmap&, const Rect&, const DisplayBitmap*) { return false; }
int32_t DisplayBitmap::pixel(int, int) const { return -1; }
bool DisplayBitmap::setPixel(int, int, uint32_t) { return false; }
bool DisplayBitmap::setPalette(std::span<const RgbQuad>) { return false; }
DibHeader DisplayBitmap::dibHeader() const { return {}; }
bool DisplayBitmap::allocate(int, int, int) { return false; }

Rect visibleSourceRect(const Rect& sourceRect, const Rect&, const Rect&) { return sourceRect; }
bool needsCubicResample(const DisplayBitmap&, const Rect&, const Rect&) { return false; }
