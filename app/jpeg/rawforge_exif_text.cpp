#include "exif_text_formatter.h"

#include <rawforge.h>

namespace {

class RawforgeFormatter final : public ExifTextFormatter {
public:
    // The raw library's formatters are not exported yet: their texts stay empty until then.
    std::string rationalText(int32_t, int32_t, int) const override { return {}; }
    std::string shortText(uint32_t, int) const override { return {}; }
};

} // namespace

const ExifTextFormatter& rawforgeExifTextFormatter()
{
    static const RawforgeFormatter formatter;
    return formatter;
}
