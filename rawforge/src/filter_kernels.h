#pragma once
#include <cstdint>
#include <vector>

namespace rawforge {

constexpr int kFilterKernelCount = 8;
constexpr int kFilterStrengthCount = 21;

// A square kernel that is zero except for its middle row and column, both holding `profile`
// (the centre weight once).
struct CrossKernel {
    int radius = 0;
    std::vector<int32_t> profile; // 2 × radius + 1 weights, centre at index radius
    int32_t weightSum = 0;        // sum of every weight of the square
    int32_t divisor = 10;         // weightSum, or 10 when that is 0
};

// Kernel code 0..7, strength 1..20 (larger strengths give a smaller centre weight).
CrossKernel buildCrossKernel(int code, int strength);

} // namespace rawforge
