/*
 * Keeps a mosaic on disk between library calls as two files in a session folder: the raw 16-bit
 * samples and an encoded DSCImage header. It checks both files on the way back in and can delete
 * every temp file of a session. File-writing outcomes are turned into library result codes by
 * codeOf.
 */
#include "bayer_files.h"

#include "file_access.h"
#include "image_header.h"
#include "result_codes.h"

namespace rawforge {

namespace {

int32_t codeOf(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::ok: return kOk;
    case WriteOutcome::cannotCreate: return kCannotOpen;
    // A short write is reported as the disk being full.
    case WriteOutcome::shortWrite: return kNoDiskSpace;
    }
    // Reached only for a value outside the listed outcomes.
    return kGenericError;
}

} // namespace

int32_t writeBayerFiles(const std::string& folder, BayerFileNames names, const DSCImage& header,
                        std::span<const uint16_t> samples)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    // The samples are written first. If that fails, the header file is never written.
    if (const int32_t code = codeOf(writeWholeFile(folder + names.samples, {bytes, samples.size_bytes()})))
        return code;
    const auto headerBytes = encodeImageHeader(header);
    return codeOf(writeWholeFile(folder + names.header, headerBytes));
}

int32_t readBayerHeader(const std::string& folder, BayerFileNames names, DSCImage& header)
{
    std::array<uint8_t, kImageHeaderBytes> bytes{};
    FileHandle file(folder + names.header, "rb");
    // The header file must be exactly kImageHeaderBytes long and read in full.
    if (fileSize(folder + names.header) != int64_t(kImageHeaderBytes) || !file.read(bytes.data(), bytes.size()))
        return kGenericError;
    header = decodeImageHeader(bytes);
    // Two bytes per sample, so 640 × 480 expects 614400 bytes. Widening to 64 bits keeps 65535 ×
    // 65535 × 2 from overflowing int.
    const int64_t expected = int64_t{header.width} * header.height * 2;
    // A zero width or height is rejected, as is any header not marked II.
    if (header.byteOrder != DSC_BYTE_ORDER_II || expected == 0 || fileSize(folder + names.samples) != expected)
        return kGenericError;
    return kOk;
}

void deleteSessionTempFiles(const std::string& folder)
{
    for (const char* name : {kFullBayer.samples, kFullBayer.header, kQuarterBayer.samples, kQuarterBayer.header,
                             "~dummy.tmp"})
        removeFile(folder + name);
}

} // namespace rawforge
