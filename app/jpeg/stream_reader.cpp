/*
 * Keeps its own copy of the position and the size, so each read or seek is checked against the end
 * before the stream is touched. A failed read puts the stream back where position_ says.
 */
#include "stream_reader.h"

StreamReader::StreamReader(std::istream& in) : in_(in)
{
    in_.clear();
    // size_ is the absolute end offset, and position_ starts wherever the stream already is. A
    // 100-byte stream at offset 10 gives size 100 and 90 remaining. If tellg fails, both stay 0
    // and the reader starts at offset 0.
    const std::streampos start = in_.tellg();
    in_.seekg(0, std::ios::end);
    const std::streampos end = in_.tellg();
    if (start >= 0 && end >= start) {
        size_ = static_cast<uint64_t>(end);
        position_ = static_cast<uint64_t>(start);
    }
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(position_), std::ios::beg);
}

bool StreamReader::seek(uint64_t position)
{
    // Seeking to exactly size_ is allowed and leaves nothing to read.
    if (position > size_)
        return false;
    in_.clear();
    if (!in_.seekg(static_cast<std::streamoff>(position), std::ios::beg))
        return false;
    position_ = position;
    return true;
}

bool StreamReader::read(void* out, size_t count)
{
    if (count > remaining())
        return false;
    if (count == 0)
        return true;
    if (!in_.read(static_cast<char*>(out), static_cast<std::streamsize>(count))) {
        // After a short read the stream is cleared and sought back to position_, so position() and
        // the stream agree again.
        in_.clear();
        seek(position_);
        return false;
    }
    position_ += count;
    return true;
}

bool StreamReader::readBytes(size_t count, std::vector<uint8_t>& bytes)
{
    // Checked before allocating, so a damaged count cannot size a huge vector. Reading into a
    // temporary leaves bytes untouched on failure.
    if (count > remaining())
        return false;
    std::vector<uint8_t> read(count);
    if (!this->read(read.data(), count))
        return false;
    bytes = std::move(read);
    return true;
}

bool StreamReader::readU16(uint16_t& value)
{
    uint8_t b[2];
    if (!read(b, 2))
        return false;
    // Bytes 12 34 give 0x1234 in big-endian order and 0x3412 in little-endian order.
    value = bigEndian_ ? static_cast<uint16_t>(b[0] << 8 | b[1]) : static_cast<uint16_t>(b[1] << 8 | b[0]);
    return true;
}

bool StreamReader::readU32(uint32_t& value)
{
    uint8_t b[4];
    if (!read(b, 4))
        return false;
    value = bigEndian_ ? (uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3])
                       : (uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0]);
    return true;
}
