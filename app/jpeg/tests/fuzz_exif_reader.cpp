// The first byte picks the entry point (JPEG, TIFF or QNF file); the rest is the file.
// Whatever the reader accepts is also shown as information and written back as Exif blocks,
// and the JPEG-shaped block must read back.
#include "jpeg/exif_reader.h"
#include "jpeg/exif_writer.h"
#include "jpeg/image_information.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto kind = static_cast<ExifFileKind>(data[0] % 3);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    ExifReader reader;
    if (reader.read(in, kind) != 0)
        return 0;
    DisplayBitmap bitmap;
    reader.thumbnailBitmap(bitmap);
    reader.makerNoteThumbnailBitmap(bitmap);
    imageInformationOf(reader, rawforgeExifTextFormatter());
    colorSpaceText(reader);

    writeExifBlock(reader.entries(), {ExifDestination::Tiff, 64, 48, {}});
    const auto block = writeExifBlock(reader.entries(), {ExifDestination::Jpeg, 64, 48, {}});
    if (block.empty())
        return 0;
    std::string jpeg = "\xFF\xD8\xFF\xE1";
    jpeg.push_back(static_cast<char>((block.size() + 2) >> 8));
    jpeg.push_back(static_cast<char>(block.size() + 2));
    jpeg.append(block.begin(), block.end());
    std::istringstream written(jpeg);
    ExifReader again;
    if (again.read(written, ExifFileKind::Jpeg) != 0)
        __builtin_trap();
    return 0;
}
