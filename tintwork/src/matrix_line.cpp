#include "matrix_line.h"

#include "cpu_features.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace tintwork {

namespace {

void matrixPixels(const int32_t m[9], int shift, const uint16_t* in, uint16_t* out, uint32_t count)
{
    const int64_t top = (int64_t{0x10000} << shift) - 1;
    for (uint32_t p = 0; p < count; ++p, in += 3, out += 3) {
        const int64_t v[3] = {in[0], in[1], in[2]};
        int64_t sums[3];
        for (int row = 0; row < 3; ++row)
            sums[row] = int64_t{m[3 * row]} * v[0] + int64_t{m[3 * row + 1]} * v[1] + int64_t{m[3 * row + 2]} * v[2];
        for (int row = 0; row < 3; ++row)
            out[row] = static_cast<uint16_t>(std::clamp<int64_t>(sums[row], 0, top) >> shift);
    }
}

// Elements a, b, c, d of `from` into the even 32-bit elements.
__attribute__((target("avx2"), always_inline)) inline __m256i pick(__m256i from, int a, int b, int c, int d)
{
    return _mm256_permutevar8x32_epi32(from, _mm256_setr_epi32(a, 0, b, 0, c, 0, d, 0));
}

// Four pixels' samples (12 u16) as three vectors of one channel each, in the even 32-bit
// elements of the four 64-bit lanes (zero-extended; the odd elements are not read).
__attribute__((target("avx2"), always_inline)) inline void loadChannels(const uint16_t* s, __m256i v[3])
{
    const __m256i first = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));     // s0..s7
    const __m256i last = _mm256_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 8))); // s8..s11
    v[0] = _mm256_blend_epi32(pick(first, 0, 3, 6, 0), pick(last, 0, 0, 0, 1), 0x40);
    v[1] = _mm256_blend_epi32(pick(first, 1, 4, 7, 0), pick(last, 0, 0, 0, 2), 0x40);
    v[2] = _mm256_blend_epi32(pick(first, 2, 5, 0, 0), pick(last, 0, 0, 0, 3), 0x50);
}

// Three rows of four u16 results (one per 64-bit lane) stored as four interleaved pixels,
// writing exactly those 12 samples.
__attribute__((target("avx2"), always_inline)) inline void storePixels(__m256i r0, __m256i r1, __m256i r2, uint16_t* d)
{
    // Each lane: r0, r1, r2, 0 as four u16; then the three used u16 of both lanes of each
    // 128-bit half packed into its first 12 bytes.
    const __m256i lanes = _mm256_or_si256(_mm256_or_si256(r0, _mm256_slli_epi64(r1, 16)), _mm256_slli_epi64(r2, 32));
    const __m256i packed = _mm256_shuffle_epi8(
        lanes, _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 8, 9, 10, 11,
                                12, 13, -1, -1, -1, -1));
    const __m128i low = _mm256_castsi256_si128(packed);
    const __m128i high = _mm256_extracti128_si256(packed, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), low);
    const uint32_t lowTail = static_cast<uint32_t>(_mm_extract_epi32(low, 2));
    std::memcpy(d + 4, &lowTail, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 6), high);
    const uint32_t highTail = static_cast<uint32_t>(_mm_extract_epi32(high, 2));
    std::memcpy(d + 10, &highTail, 4);
}

// Row r of the matrix over four pixels, clamped to [0, top] and shifted.
__attribute__((target("avx2"), always_inline)) inline __m256i matrixRow(const __m256i k[9], int r, const __m256i v[3],
                                                                        __m256i top, __m128i by)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i sum = _mm256_add_epi64(
        _mm256_add_epi64(_mm256_mul_epi32(k[3 * r], v[0]), _mm256_mul_epi32(k[3 * r + 1], v[1])),
        _mm256_mul_epi32(k[3 * r + 2], v[2]));
    sum = _mm256_blendv_epi8(sum, zero, _mm256_cmpgt_epi64(zero, sum));
    sum = _mm256_blendv_epi8(sum, top, _mm256_cmpgt_epi64(sum, top));
    return _mm256_srl_epi64(sum, by);
}

// A matrix in the vector form: its coefficients in every lane, its top and its shift.
// The sums are the scalar ones: _mm256_mul_epi32 multiplies the low 32 bits of each lane as
// signed values into the full 64-bit product, and the lanes hold a u16 sample and an int32
// coefficient. Three products of at most 2^47 cannot overflow the 64-bit sum. After the
// clamp the sum is not negative, so the logical shift equals the arithmetic one.
struct VectorMatrix {
    __m256i k[9];
    __m256i top;
    __m128i by;

    __attribute__((target("avx2"), always_inline)) explicit VectorMatrix(LineMatrix matrix)
        : top(_mm256_set1_epi64x((int64_t{0x10000} << matrix.shift) - 1)), by(_mm_cvtsi32_si128(matrix.shift))
    {
        for (int i = 0; i < 9; ++i)
            k[i] = _mm256_set1_epi64x(matrix.m[i]);
    }

    // Four pixels, one channel a vector, in and out.
    __attribute__((target("avx2"), always_inline)) void apply(__m256i v[3]) const
    {
        const __m256i r0 = matrixRow(k, 0, v, top, by);
        const __m256i r1 = matrixRow(k, 1, v, top, by);
        v[2] = matrixRow(k, 2, v, top, by);
        v[0] = r0;
        v[1] = r1;
    }
};

// `count` pixels through the `matrices` in turn, four at a time with the channels held in
// registers from the first matrix to the last; returns how many pixels it did.
template <class... Matrices>
__attribute__((target("avx2"), always_inline)) inline uint32_t matrixGroupsAvx2(const uint16_t* in, uint16_t* out,
                                                                                uint32_t count,
                                                                                const Matrices&... matrices)
{
    uint32_t p = 0;
    for (; p + 4 <= count; p += 4) {
        __m256i v[3];
        loadChannels(in + size_t{p} * 3, v);
        (matrices.apply(v), ...);
        storePixels(v[0], v[1], v[2], out + size_t{p} * 3);
    }
    return p;
}

__attribute__((target("avx2"))) uint32_t oneMatrixAvx2(LineMatrix m, const uint16_t* in, uint16_t* out, uint32_t count)
{
    return matrixGroupsAvx2(in, out, count, VectorMatrix(m));
}

__attribute__((target("avx2"))) uint32_t twoMatricesAvx2(LineMatrix first, LineMatrix second, const uint16_t* in,
                                                         uint16_t* out, uint32_t count)
{
    return matrixGroupsAvx2(in, out, count, VectorMatrix(first), VectorMatrix(second));
}

} // namespace

void matrixLine(const int32_t m[9], int shift, const uint16_t* in, uint16_t* out, uint32_t count)
{
    const uint32_t done = hasAvx2() ? oneMatrixAvx2({m, shift}, in, out, count) : 0;
    matrixPixels(m, shift, in + size_t{done} * 3, out + size_t{done} * 3, count - done);
}

void matrixPairLine(LineMatrix first, LineMatrix second, const uint16_t* in, uint16_t* out, uint32_t count)
{
    const uint32_t done = hasAvx2() ? twoMatricesAvx2(first, second, in, out, count) : 0;
    in += size_t{done} * 3;
    out += size_t{done} * 3;
    for (uint32_t p = done; p < count; ++p, in += 3, out += 3) {
        uint16_t between[3];
        matrixPixels(first.m, first.shift, in, between, 1);
        matrixPixels(second.m, second.shift, between, out, 1);
    }
}

} // namespace tintwork
