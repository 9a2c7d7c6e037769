#include "image_information.h"
#include "exif_date.h"

#include <cstdio>

namespace {

// Exif versions are four characters ("0220") stored without a terminator.
constexpr size_t kVersionLength = 4;
// Per cent of the 24 bits of an uncompressed pixel.
constexpr double kPercentOf24Bits = 4.166666666666666;

// Formats into a 64-byte buffer, so a longer result is cut to 63 characters.
template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

std::string dateText(const ExifEntry& entry)
{
    const auto p = parseExifDate(entry.text());
    // The first field is zero-padded to four digits and the others to two, whatever values
    // parseExifDate returns.
    return format("%4.4d/%2.2d/%2.2d %2.2d:%2.2d:%2.2d", p[0], p[1], p[2], p[3], p[4], p[5]);
}

std::string versionText(const ExifEntry& entry)
{
    std::string version;
    // Stops at four bytes, at the end of the value or at the first NUL, so the bytes "0220" give
    // "Ver.0220".
    for (size_t i = 0; i < kVersionLength && i < entry.value.size() && entry.value[i] != 0; ++i)
        version.push_back(static_cast<char>(entry.value[i]));
    return "Ver." + version;
}

std::string compressionText(const ExifEntry& entry)
{
    const ExifFraction f = entry.fraction(0);
    // A zero denominator gives an empty text instead of a division.
    if (f.denominator == 0)
        return {};
    // Compressed bits per pixel as a share of 24 bits: 2/1 gives 2 × 4.1667, printed as "8.33%".
    const double bits = f.sign * (static_cast<double>(f.numerator) / static_cast<double>(f.denominator));
    return format("%.2f%%", bits * kPercentOf24Bits);
}

std::string rationalText(const ExifEntry& entry, int kind, const ExifTextFormatter& formatter)
{
    const ExifFraction f = entry.fraction(0);
    // Unsigned negation: the magnitude of INT32_MIN comes back as INT32_MIN, not as an overflow.
    const auto numerator = static_cast<int32_t>(f.sign < 0 ? 0u - f.numerator : f.numerator);
    return formatter.rationalText(numerator, static_cast<int32_t>(f.denominator), kind);
}

} // namespace

std::string genericValueText(const ExifEntry& entry)
{
    switch (entry.type) {
    case ExifByte: case ExifShort: case ExifLong: case ExifSByte: case ExifSShort: case ExifSLong:
        return format("%lld", static_cast<long long>(entry.integer(0)));
    case ExifAscii:
        return entry.text();
    case ExifUndefined:
        return "未定義";
    case ExifFloat:
        return format("%f", entry.real(0));
    case ExifDouble:
        return format("%e", entry.real(0));
    case ExifRational: case ExifSRational: {
        const ExifFraction f = entry.fraction(0);
        // Numerator and denominator print as unsigned magnitudes; only f.sign adds the minus.
        return format("%s%u/%u", f.sign < 0 ? "-" : "", f.numerator, f.denominator);
    }
    default:
        return {};
    }
}

ImageInformation imageInformationOf(const ExifReader& reader, const ExifTextFormatter& formatter)
{
    ImageInformation information;
    auto& texts = information.texts;
    // Shared lookup: a missing tag or an empty value skips make and leaves that row empty.
    const auto with = [&reader](uint16_t tag, auto&& make) -> std::string {
        const ExifEntry* entry = reader.find(tag);
        return entry && !entry->value.empty() ? make(*entry) : std::string();
    };
    texts[InfoDateTime] = with(TagDateTime, dateText);
    texts[InfoExposureTime] = with(TagExposureTime, [](const ExifEntry& e) { return genericValueText(e) + "Sec"; });
    texts[InfoExifVersion] = with(TagExifVersion, versionText);
    texts[InfoCompression] = with(TagCompressedBitsPerPixel, compressionText);
    const auto rational = [&](uint16_t tag, int kind) {
        return with(tag, [&](const ExifEntry& e) { return rationalText(e, kind, formatter); });
    };
    texts[InfoShutterSpeed] = rational(TagShutterSpeed, 0);
    texts[InfoAperture] = rational(TagAperture, 1);
    texts[InfoExposureBias] = rational(TagExposureBias, 3);
    texts[InfoFocalLength] = rational(TagFocalLength, 2);
    const auto shortValue = [&](uint16_t tag, int kind) {
        return with(tag, [&](const ExifEntry& e) { return formatter.shortText(static_cast<uint32_t>(e.integer(0)), kind); });
    };
    texts[InfoMeteringMode] = shortValue(TagMeteringMode, 5);
    texts[InfoFlash] = shortValue(TagFlash, 6);
    texts[InfoIsoSpeed] = with(TagIsoSpeed, [](const ExifEntry& e) { return format("%d", static_cast<int>(e.integer(0))); });
    // The entry is only found, not checked for an empty value; without the tag, captureTime keeps
    // -1.
    if (const ExifEntry* original = reader.find(TagDateTimeOriginal))
        information.captureTime = calendarTimeOf(parseExifDate(original->text()));
    return information;
}

bool readImageInformation(const std::string& path, ImageInformation& information, const ExifTextFormatter& formatter)
{
    ExifReader reader;
    // Any nonzero result from readFile counts as failure and leaves information untouched.
    if (reader.readFile(path) != 0)
        return false;
    information = imageInformationOf(reader, formatter);
    return true;
}

std::string colorSpaceText(const ExifReader& reader)
{
    const ExifEntry* entry = reader.find(TagColorSpace);
    if (!entry)
        return {};
    // Any value other than 1 reads as Uncalibrated; only a missing tag gives an empty text.
    return entry->integer(0) == 1 ? "sRGB" : "Uncalibrated";
}
