#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A caller-owned block of encoded bytes that only grows, zero-filled, the way the JPEG
// encoder appends to it. Every growth is remembered so callers can see how it was built.
class GlobalBlock {
public:
    GlobalBlock() = default;
    explicit GlobalBlock(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Adds `extra` zero bytes at the end; false (block unchanged) when memory runs out.
    bool grow(size_t extra);

    size_t size() const { return bytes_.size(); }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    std::span<const uint8_t> bytes() const { return bytes_; }
    const std::vector<size_t>& growthSteps() const { return growthSteps_; }

private:
    std::vector<uint8_t> bytes_;
    std::vector<size_t> growthSteps_;
};
