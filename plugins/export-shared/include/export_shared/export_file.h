#pragma once
// The destination file of one export. Whatever was at the path is removed first and a new
// file is created; unless the export keeps it, the file is removed again, so a failed
// export never leaves a partial file behind.
#include <cstddef>
#include <string>

namespace exporter {

class ExportFile {
public:
    explicit ExportFile(std::string path);
    ~ExportFile();
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Whether the new file was created.
    bool created() const { return created_; }

    // The open descriptor (read and write), -1 once closed or handed over.
    int descriptor() const { return descriptor_; }

    // Hands the descriptor to a writer that closes it itself (libtiff).
    int releaseDescriptor();

    // One write of the whole block; true when every byte was written.
    bool writeOnce(const void* data, size_t size);

    // Closes the descriptor if still held; false when the close reported an error.
    bool close();

    // Keeps the file and makes it writable; false when it could not be closed.
    bool keep();

private:
    std::string path_;
    int descriptor_ = -1;
    bool created_ = false;
    bool kept_ = false;
};

} // namespace exporter
