#pragma once
#include "correct/display_bitmap.h"
#include "embedded_profile.h"
#include "exif_entry.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

enum class ExifFileKind : int { Jpeg = 0, Tiff = 1, Raw = 2 };

// The kind from a file name's extension ("JPEG", "JPG", "JPE", "JFIF", "TIFF", "TIF",
// "QNF", any case); false for anything else.
bool exifFileKindForPath(const std::string& path, ExifFileKind& kind);

// Exif tags this reader and its users look up.
enum ExifTag : uint16_t {
    TagInteropIndex = 1, TagInteropVersion = 2,
    TagImageWidth = 256, TagImageLength = 257, TagCompression = 259, TagPhotometric = 262,
    TagImageDescription = 270, TagMake = 271, TagModel = 272, TagStripOffsets = 273, TagOrientation = 274,
    TagStripByteCounts = 279, TagXResolution = 282, TagYResolution = 283, TagResolutionUnit = 296,
    TagDateTime = 306, TagJpegOffset = 513, TagJpegLength = 514, TagYCbCrPositioning = 531,
    TagExposureTime = 33434, TagExifPointer = 34665, TagInterColorProfile = 34675,
    TagExposureProgram = 34850, TagGpsPointer = 34853, TagIsoSpeed = 34855,
    TagExifVersion = 36864, TagDateTimeOriginal = 36867, TagDateTimeDigitized = 36868,
    TagComponentsConfiguration = 37121, TagCompressedBitsPerPixel = 37122, TagShutterSpeed = 37377,
    TagAperture = 37378, TagExposureBias = 37380, TagMeteringMode = 37383, TagFlash = 37385,
    TagFocalLength = 37386, TagMakerNote = 37500, TagFlashpixVersion = 40960, TagColorSpace = 40961,
    TagPixelXDimension = 40962, TagPixelYDimension = 40963, TagInteropPointer = 40965,
};

// Reads the Exif/TIFF directory structure of one JPEG, TIFF or QNF file: the main IFD
// chain and the Exif, GPS, interoperability and maker-note directories, with every offset,
// count and size checked against the file.
class ExifReader {
public:
    ExifReader();
    ~ExifReader();
    ExifReader(const ExifReader&) = delete;
    ExifReader& operator=(const ExifReader&) = delete;

    // 0, or -1 when the stream has no readable Exif/TIFF structure. The stream must stay
    // open while thumbnails are asked for.
    int read(std::istream& in, ExifFileKind kind);
    // Opens the file and reads it by the kind its extension names; -1 for other kinds.
    int readFile(const std::string& path);

    // The first entry with the tag in the directory ((0, 0): any directory), or null.
    const ExifEntry* find(uint16_t tag, ExifDirectory directory = kAnyDirectory) const;
    const std::vector<ExifEntry>& entries() const { return entries_; }
    bool bigEndian() const { return bigEndian_; }

    // The second IFD's thumbnail (JPEG, or uncompressed RGB); false when there is none or
    // it cannot be read.
    bool thumbnailBitmap(DisplayBitmap& bitmap) const;
    // The "QVX0" maker note's JPEG thumbnail (tag 0x0081, else 0x0080).
    bool makerNoteThumbnailBitmap(DisplayBitmap& bitmap) const;

    // The embedded ICC profile: joined APP2 chunks of a JPEG, tag 34675 of a TIFF or raw file.
    const EmbeddedProfile& embeddedProfile() const { return profile_; }

private:
    bool locateTiffHeader(ExifFileKind kind);
    bool readBytesAt(uint32_t offset, uint64_t count, std::vector<uint8_t>& bytes) const;
    bool jpegBitmapAt(uint32_t offset, uint64_t length, DisplayBitmap& bitmap) const;
    bool uncompressedThumbnail(DisplayBitmap& bitmap) const;

    std::unique_ptr<std::istream> ownedStream_;
    std::istream* in_ = nullptr;
    uint64_t headerPosition_ = 0;
    bool bigEndian_ = false;
    std::vector<ExifEntry> entries_;
    EmbeddedProfile profile_;
};
