#include "tiff_tags.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace tiff_export {

namespace {

// The host's text records only ever fill these; every other record is ignored.
bool isTextTag(int32_t tag)
{
    return tag == TIFFTAG_IMAGEDESCRIPTION || tag == TIFFTAG_MAKE || tag == TIFFTAG_MODEL ||
           tag == TIFFTAG_SOFTWARE;
}

bool setTextTags(TIFF* tiff, std::span<const plugin::ExtraTagRecord> records)
{
    for (const plugin::ExtraTagRecord& record : records) {
        if (!isTextTag(record.tag))
            continue;
        // The text need not be terminated inside its 64 bytes.
        const std::string text(record.text, strnlen(record.text, sizeof(record.text)));
        if (!TIFFSetField(tiff, static_cast<uint32_t>(record.tag), text.c_str()))
            return false;
    }
    return true;
}

// Red, green and blue tables of 2^bits entries each (the palette's size), palette byte x 256.
bool setColorMap(TIFF* tiff, const exporter::ExportRequest& r)
{
    const size_t entries = size_t{1} << r.bitsPerSample;
    std::vector<uint16_t> red(entries), green(entries), blue(entries);
    for (size_t i = 0; i < entries; ++i) {
        red[i] = static_cast<uint16_t>(r.palette[i].red * 256);
        green[i] = static_cast<uint16_t>(r.palette[i].green * 256);
        blue[i] = static_cast<uint16_t>(r.palette[i].blue * 256);
    }
    return TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data()) == 1;
}

// RGB with more than three samples is valid TIFF only when the rest are declared extra
// samples; that they carry no known meaning is all the host tells about them.
bool setExtraSamples(TIFF* tiff, const exporter::ExportRequest& r, const TiffLayout& layout)
{
    if (layout.photometric != PHOTOMETRIC_RGB || r.channels <= 3)
        return true;
    const std::vector<uint16_t> kinds(static_cast<size_t>(r.channels - 3), EXTRASAMPLE_UNSPECIFIED);
    return TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(kinds.size()), kinds.data()) == 1;
}

} // namespace

std::string dateTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[80]; // room for any int the fields could hold
    std::snprintf(text, sizeof text, "%4.4d:%2.2d:%2.2d %2.2d:%2.2d:%2.2d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

bool setImageTags(TIFF* tiff, const exporter::ExportRequest& r, const TiffLayout& layout,
                  int32_t rowsPerStrip)
{
    const std::string dateTime = dateTimeNow();
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(r.width)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(r.height)) &&
              TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(r.bitsPerSample)) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric) &&
              TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(r.channels)) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(rowsPerStrip)) &&
              TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(r.xResolution)) &&
              TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(r.yResolution)) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
              TIFFSetField(tiff, TIFFTAG_DATETIME, dateTime.c_str());
    if (ok)
        ok = setExtraSamples(tiff, r, layout);
    if (ok && layout.colorMap)
        ok = setColorMap(tiff, r);
    if (ok)
        ok = setTextTags(tiff, r.extraTags);
    if (ok && !r.iccProfile.empty())
        ok = TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(r.iccProfile.size()),
                          r.iccProfile.data());
    return ok;
}

} // namespace tiff_export
