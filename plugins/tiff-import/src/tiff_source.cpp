/*
 * Opens a TIFF file for the importer and copies the fields of its current directory, the first one
 * after opening, into an ImageFields record. open checks that the path names a regular file, hands
 * the descriptor to libtiff with options that silence its messages and cap each of its
 * allocations, then calls readFields. The TIFF handle stays in tiff_ until the destructor closes
 * it. Callers should read fields() and tiff() only after open returned kResultOk.
 */
#include "tiff_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>

#include "plugin_contract.h"

namespace tiff_import {

namespace {

// libtiff's messages go nowhere: the result code is the importer's only report.
int discardMessage(TIFF*, void*, const char*, const char*, va_list)
{
    // Returning non-zero tells libtiff the message was handled, so its global handlers do not
    // print it.
    return 1;
}

// Limits any one allocation libtiff makes for a file (strip buffers, directory arrays).
constexpr tmsize_t kMaxLibraryAllocation = 256 << 20;

// Owns one TIFFOpenOptions for the length of a single open call; copying is deleted so the options
// are freed exactly once.
class OpenOptions {
public:
    OpenOptions() : options_(TIFFOpenOptionsAlloc())
    {
        // A failed allocation leaves options_ null, and open turns that into the not-readable
        // code.
        if (options_ == nullptr)
            return;
        TIFFOpenOptionsSetErrorHandlerExtR(options_, discardMessage, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options_, discardMessage, nullptr);
        // 256 << 20 is 256 MiB: libtiff refuses any single allocation larger than this while it
        // reads this file.
        TIFFOpenOptionsSetMaxSingleMemAlloc(options_, kMaxLibraryAllocation);
    }
    ~OpenOptions() { TIFFOpenOptionsFree(options_); }
    OpenOptions(const OpenOptions&) = delete;
    OpenOptions& operator=(const OpenOptions&) = delete;

    TIFFOpenOptions* get() const { return options_; }

private:
    TIFFOpenOptions* options_;
};

} // namespace

TiffSource::~TiffSource()
{
    if (tiff_ != nullptr)
        TIFFClose(tiff_); // closes the descriptor as well
}

int32_t TiffSource::open(const char* path)
{
    if (path == nullptr)
        return plugin::kImportCannotOpen;
    // Non-blocking so that a FIFO cannot hang the open; only regular files are read.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return plugin::kImportCannotOpen;
    struct stat st {};
    // Directories, devices and FIFOs are refused here with the cannot-open code, before libtiff
    // sees them.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return plugin::kImportCannotOpen;
    }
    // Blocking reads are restored for libtiff once the descriptor is known to be a regular file.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    const OpenOptions options;
    if (options.get() == nullptr) {
        ::close(fd);
        return plugin::kImportNotReadable;
    }
    tiff_ = TIFFFdOpenExt(fd, path, "r", options.get());
    if (tiff_ == nullptr) {
        ::close(fd);
        return plugin::kImportNotReadable;
    }
    // The size comes from the fstat above, taken before libtiff read anything.
    fields_.fileSize = static_cast<uint64_t>(st.st_size);
    readFields();
    return plugin::kResultOk;
}

void TiffSource::readFields()
{
    uint16_t value16 = 0;
    uint32_t value32 = 0;
    float real = 0;
    // Tags read with TIFFGetFieldDefaulted fall back to TIFF's defaults when absent; width,
    // height, the resolutions and photometric use plain TIFFGetField, so an absent tag leaves the
    // ImageFields initial value (0, or kPhotometricAbsent).
    if (TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLESPERPIXEL, &value16))
        fields_.samplesPerPixel = value16;
    if (TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &value16))
        fields_.bitsPerSample = value16;
    if (TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &value32))
        fields_.width = value32;
    if (TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &value32))
        fields_.height = value32;
    if (TIFFGetField(tiff_, TIFFTAG_XRESOLUTION, &real))
        fields_.xResolution = real;
    if (TIFFGetField(tiff_, TIFFTAG_YRESOLUTION, &real))
        fields_.yResolution = real;
    if (TIFFGetField(tiff_, TIFFTAG_PHOTOMETRIC, &value16))
        fields_.photometric = value16;
    if (TIFFGetFieldDefaulted(tiff_, TIFFTAG_PLANARCONFIG, &value16))
        fields_.planarConfig = value16;
    if (TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &value16))
        fields_.compression = value16;
    if (TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLEFORMAT, &value16))
        fields_.sampleFormat = value16;
    fields_.tiled = TIFFIsTiled(tiff_) != 0;
}

} // namespace tiff_import
