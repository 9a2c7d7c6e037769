#include "clut_interpolation.h"

#include "clut_kernel_avx2.h"
#include "cpu_features.h"

#include <algorithm>
#include <array>
#include <cmath>

#ifdef TINTWORK_HAVE_AVX2_KERNEL
#include <immintrin.h>
#endif

namespace tintwork {

namespace {

constexpr int kMaxInputs = 16;

} // namespace

bool isAddressableLut(const IccLut16& lut)
{
    if (lut.inputChannels < 1 || lut.inputChannels > kMaxInputs || lut.outputChannels < 1 || lut.gridPoints < 2
        || lut.clut == nullptr)
        return false;
    uint32_t points = 1;
    for (int i = 0; i < lut.inputChannels; ++i) {
        points *= lut.gridPoints;
        if (points > kMaxClutPoints)
            return false;
    }
    return true;
}

ClutCell clutCell(uint8_t gridPoints)
{
    // Worked out once per grid size: every stretch of a line prepares its CLUT afresh.
    static const std::array<ClutCell, 256> cells = [] {
        std::array<ClutCell, 256> all{};
        for (uint32_t points = 2; points < all.size(); ++points) {
            const double width = 65536.0 / (points - 1);
            all[points] = ClutCell{static_cast<uint32_t>(width + 0.5), VICCDoubleToFixed32(1.0 / width, VICC_UF32)};
        }
        return all;
    }();
    return cells[gridPoints];
}

const uint16_t* clutPoint(const IccLut16& lut, const uint16_t* gridIndex)
{
    uint32_t point = 0;
    for (int j = 0; j < lut.inputChannels; ++j) {
        if (gridIndex[j] >= lut.gridPoints)
            return nullptr;
        point = point * lut.gridPoints + gridIndex[j];
    }
    return lut.clut + static_cast<size_t>(static_cast<uint16_t>(point)) * lut.outputChannels;
}

namespace {

// Where an input lies in the grid: per channel the scaled weights a*(r - f) and a*f of the
// cell's two sides, and the cell's first point.
struct CellPosition {
    uint32_t weight[kMaxInputs][2];
    size_t origin;
};

inline CellPosition locateCell(const PreparedClut& clut, const uint16_t* in, int n)
{
    const ClutCell& cell = clut.cell;
    CellPosition p;
    p.origin = 0;
    for (int j = 0; j < n; ++j) {
        const uint32_t base = (cell.reciprocal * in[j]) >> 16;
        const int64_t f = std::clamp<int64_t>(int64_t{in[j]} - int64_t{cell.width} * base, 0, cell.width);
        p.weight[j][0] = cell.reciprocal * (cell.width - static_cast<uint32_t>(f));
        p.weight[j][1] = cell.reciprocal * static_cast<uint32_t>(f);
        p.origin += base * clut.stride[j];
    }
    return p;
}

// N inputs and M outputs known at compile time (0 = read from the LUT), so the corner
// loops unroll and the outputs of a corner are weighted side by side.
template <int N, int M>
#if defined(__GNUC__) && !defined(__clang__)
// Scalar multiplies beat GCC's 64-bit-lane vector form of these 32-bit products.
__attribute__((optimize("no-tree-vectorize")))
#endif
inline void interpolateCorners(const PreparedClut& clut, const uint16_t* in, uint16_t* out)
{
    const IccLut16& lut = *clut.lut;
    const int n = N > 0 ? N : lut.inputChannels;
    const int m = M > 0 ? M : lut.outputChannels;
    const CellPosition position = locateCell(clut, in, n);
    const auto& weight = position.weight;
    const auto& stride = clut.stride;
    const size_t origin = position.origin;
    uint64_t sums[256];
    std::fill_n(sums, m, 0);
    const uint32_t corners = 1u << n;
#pragma GCC unroll 16
    for (uint32_t c = 0; c < corners; ++c) {
        size_t offset = origin;
        uint32_t cornerWeight[kMaxInputs];
#pragma GCC unroll 4
        for (int j = 0; j < n; ++j) {
            const uint32_t bit = (c >> j) & 1;
            offset += bit * stride[j];
            cornerWeight[j] = weight[j][bit];
        }
        const uint16_t* values = lut.clut + offset;
        uint32_t w[256];
#pragma GCC unroll 4
        for (int k = 0; k < m; ++k)
            w[k] = values[k];
        // Unsigned 32-bit steps, each truncating, exactly as the tables were tuned.
#pragma GCC unroll 4
        for (int j = 0; j < n; ++j)
#pragma GCC unroll 4
            for (int k = 0; k < m; ++k)
                w[k] = (cornerWeight[j] * w[k]) >> 16;
#pragma GCC unroll 4
        for (int k = 0; k < m; ++k)
            sums[k] += w[k];
    }
    for (int k = 0; k < m; ++k)
        out[k] = static_cast<uint16_t>(std::min<uint64_t>(sums[k], 0xFFFF));
}

template <int N, int M>
void scalarLine(const PreparedClut& clut, const uint16_t* in, uint16_t* out, uint32_t count)
{
    const int n = clut.lut->inputChannels;
    const int m = clut.lut->outputChannels;
    for (uint32_t i = 0; i < count; ++i, in += n, out += m)
        interpolateCorners<N, M>(clut, in, out);
}

#ifdef TINTWORK_HAVE_AVX2_KERNEL
// The 1..4 values of one grid point in 32-bit lanes.
__attribute__((target("avx2"))) inline __m128i loadPoint(const uint16_t* v, int m)
{
    if (m == 4) // exactly this point's four values
        return _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v)));
    return _mm_setr_epi32(v[0], m > 1 ? v[1] : 0, m > 2 ? v[2] : 0, 0);
}

// The same arithmetic, two corners at a time in 8 lanes of 32 bits (outputs 0..3 of each
// corner): the products and shifts are those of the scalar form, so results are identical.
template <int N>
__attribute__((target("avx2"), always_inline)) inline void
interpolateCornersAvx2(const PreparedClut& clut, const uint16_t* in, uint16_t* out)
{
    const IccLut16& lut = *clut.lut;
    const int m = lut.outputChannels;
    const CellPosition position = locateCell(clut, in, N);
    const auto& weight = position.weight;
    const auto& stride = clut.stride;
    const size_t origin = position.origin;
    // Corners c and c + 1 differ only in channel 0, whose two weights share one vector.
    const __m256i first = _mm256_setr_m128i(_mm_set1_epi32(static_cast<int>(weight[0][0])),
                                            _mm_set1_epi32(static_cast<int>(weight[0][1])));
    __m256i others[N][2];
    for (int j = 1; j < N; ++j)
        for (int b = 0; b < 2; ++b)
            others[j][b] = _mm256_set1_epi32(static_cast<int>(weight[j][b]));
    __m256i sum = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (uint32_t c = 0; c < (1u << N); c += 2) {
        size_t offset = origin; // of corner c; corner c + 1 is one step along channel 0
        for (int j = 1; j < N; ++j)
            offset += ((c >> j) & 1) * stride[j];
        __m256i w = _mm256_setr_m128i(loadPoint(lut.clut + offset, m), loadPoint(lut.clut + offset + stride[0], m));
        w = _mm256_srli_epi32(_mm256_mullo_epi32(first, w), 16);
#pragma GCC unroll 4
        for (int j = 1; j < N; ++j)
            w = _mm256_srli_epi32(_mm256_mullo_epi32(others[j][(c >> j) & 1], w), 16);
        sum = _mm256_add_epi32(sum, w);
    }
    alignas(32) uint32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sum);
    for (int k = 0; k < m; ++k)
        out[k] = static_cast<uint16_t>(std::min<uint32_t>(lanes[k] + lanes[4 + k], 0xFFFF));
}

template <int N>
__attribute__((target("avx2"))) void wideLine(const PreparedClut& clut, const uint16_t* in, uint16_t* out,
                                              uint32_t count)
{
    const int m = clut.lut->outputChannels;
    for (uint32_t i = 0; i < count; ++i, in += N, out += m)
        interpolateCornersAvx2<N>(clut, in, out);
}
#endif

PreparedClut::Kernel chooseKernel(const IccLut16& lut, const ClutCell& cell)
{
#ifdef TINTWORK_HAVE_AVX2_KERNEL
    if (lut.outputChannels <= 4 && hasAvx2()) {
        if (weightsFitSixteenBits(cell))
            if (const PreparedClut::Kernel narrow = narrowAvx2Kernel(lut.inputChannels, lut.outputChannels))
                return narrow;
        if (lut.inputChannels == 3)
            return wideLine<3>;
        if (lut.inputChannels == 4)
            return wideLine<4>;
    }
#else
    (void)cell;
#endif
    const int shape = lut.inputChannels * 16 + lut.outputChannels;
    switch (shape) {
    case 3 * 16 + 3: return scalarLine<3, 3>;
    case 3 * 16 + 4: return scalarLine<3, 4>;
    case 4 * 16 + 3: return scalarLine<4, 3>;
    default: return scalarLine<0, 0>;
    }
}

} // namespace

PreparedClut prepareClut(const IccLut16& lut, const ClutCell& cell)
{
    PreparedClut clut{};
    clut.lut = &lut;
    clut.cell = cell;
    size_t step = static_cast<size_t>(lut.outputChannels);
    for (int j = lut.inputChannels - 1; j >= 0; --j) {
        clut.stride[j] = step;
        step *= lut.gridPoints;
    }
    clut.kernel = chooseKernel(lut, cell);
    return clut;
}

void interpolateClut(const IccLut16& lut, const ClutCell& cell, const uint16_t* in, uint16_t* out)
{
    prepareClut(lut, cell).run(in, out);
}

} // namespace tintwork
