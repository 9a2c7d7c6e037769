/*
 * Adapts the raw library's Exif conversion functions to ExifTextFormatter, turning a rational or
 * short value plus a kind into display text.
 */
#include "exif_text_formatter.h"

#include <rawforge.h>

namespace {

// The raw library writes at most 16 bytes; the buffer leaves room to spare.
constexpr size_t kTextSize = 32;

class RawforgeFormatter final : public ExifTextFormatter {
public:
    std::string rationalText(int32_t numerator, int32_t denominator, int kind) const override
    {
        // Zero-filled, so the string stops at the first NUL even when the library writes fewer
        // bytes.
        char text[kTextSize] = {};
        DSCExifRationalToChar(numerator, denominator, text, kind);
        return std::string(text);
    }
    std::string shortText(uint32_t value, int kind) const override
    {
        char text[kTextSize] = {};
        DSCExifShortToChar(value, text, kind);
        return std::string(text);
    }
};

} // namespace

const ExifTextFormatter& rawforgeExifTextFormatter()
{
    // A single shared instance, built on first use and returned by reference for the rest of the
    // program.
    static const RawforgeFormatter formatter;
    return formatter;
}
