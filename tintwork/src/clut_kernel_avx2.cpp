#include "clut_kernel_avx2.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef TINTWORK_HAVE_AVX2_KERNEL
#include <immintrin.h>
#endif

namespace tintwork {

bool weightsFitSixteenBits(const ClutCell& cell)
{
    return uint64_t{cell.reciprocal} * cell.width <= 65536;
}

#ifdef TINTWORK_HAVE_AVX2_KERNEL

namespace {

// Pixels go in blocks: first the cell of every pixel of the block, 16 input values per
// vector whatever channel each belongs to; then the corners, two pixels per vector. A block's
// cells are all written before any is read, so no load waits on a store still in flight.
constexpr uint32_t kBlockPixels = 64;
constexpr uint32_t kPassPixels = 16; // one pass over N vectors of 16 input values
constexpr uint32_t kLead = 8;        // free entries before a block's first cell record

// The cell of every input value v of a block (pixel v / N, channel v % N).
struct BlockCells {
    // At kLead + v: the low 16 bits of the channel's weights, cell side 0 in the low half and
    // side 1 in the high half.
    alignas(32) uint32_t weights[kLead + kBlockPixels * 4];
    // At kLead + v: all ones in the low half when side 0's weight is 65536 (its low 16 bits
    // being 0); the high half is 0, side 1 never reaching 65536.
    alignas(32) uint32_t whole[kLead + kBlockPixels * 4];
    // At v: how many grid points the cell's first point lies along the channel. A pixel's
    // sum is the number of its cell's first grid point, which fits 16 bits.
    alignas(32) uint32_t points[kBlockPixels * 4];
};

// Per value the weights of both sides, for one value per 16-bit lane.
template <int N>
struct CellConstants {
    __m256i reciprocal; // below 65536: each weight fits 16 bits
    __m256i width;      // modulo 65536; differences with it are exact
    __m256i widthLimit; // the clamp of f, the width as far as 16 bits hold it
    // All ones when f = 0 gives a weight of 65536. That happens when reciprocal * width is
    // 65536: then base = in / width, f = in % width < width, and side 1 stays below 65536.
    __m256i lowWhole;
    __m256i pointStep[N]; // per vector of a pass: grid points per step of each value's channel
};

using ByteControl = std::array<int8_t, 32>;

// Input vectors are loaded with their quarters in the order 0 2 1 3, so that unpacking
// their 16-bit lanes gives values 0..7 and 8..15 in order.
constexpr int kPairOrder = 0xD8;
constexpr int kLoadedQuarter[4] = {0, 2, 1, 3};

// Per vector t of a pass, as loaded: each value's channel, as the pick of that channel's
// entry from four 16-bit entries.
template <int N>
constexpr std::array<ByteControl, N> channelControls()
{
    std::array<ByteControl, N> controls{};
    for (int t = 0; t < N; ++t)
        for (int lane = 0; lane < 16; ++lane) {
            const int value = 16 * t + 4 * kLoadedQuarter[lane / 4] + lane % 4;
            for (int byte = 0; byte < 2; ++byte)
                controls[t][2 * lane + byte] = static_cast<int8_t>(2 * (value % N) + byte);
        }
    return controls;
}

template <int N>
constexpr std::array<ByteControl, N> kChannelControls = channelControls<N>();

template <int N>
__attribute__((target("avx2"))) CellConstants<N> cellConstants(const PreparedClut& clut)
{
    const ClutCell& cell = clut.cell;
    const bool exact = uint64_t{cell.reciprocal} * cell.width == 65536;
    CellConstants<N> k;
    k.reciprocal = _mm256_set1_epi16(static_cast<short>(cell.reciprocal));
    k.width = _mm256_set1_epi16(static_cast<short>(cell.width));
    k.widthLimit = _mm256_set1_epi16(static_cast<short>(std::min<uint32_t>(cell.width, 0xFFFF)));
    k.lowWhole = _mm256_set1_epi16(exact ? -1 : 0);
    // Channel j steps over gridPoints^(N - 1 - j) grid points.
    uint64_t channelSteps = 0;
    uint64_t step = 1;
    for (int j = N - 1; j >= 0; --j, step *= clut.lut->gridPoints)
        channelSteps |= step << (16 * j);
    const __m256i steps = _mm256_set1_epi64x(static_cast<long long>(channelSteps));
    for (int t = 0; t < N; ++t)
        k.pointStep[t] = _mm256_shuffle_epi8(
            steps, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kChannelControls<N>[t].data())));
    return k;
}

__attribute__((target("avx2"), always_inline)) inline void storePairs(uint32_t* to, __m256i low, __m256i high)
{
    _mm256_store_si256(reinterpret_cast<__m256i*>(to), _mm256_unpacklo_epi16(low, high));
    _mm256_store_si256(reinterpret_cast<__m256i*>(to + 8), _mm256_unpackhi_epi16(low, high));
}

// The cells of `passes` * 16 pixels; true when some weight is 65536.
template <int N>
__attribute__((target("avx2"))) bool locateCells(const CellConstants<N>& k, const uint16_t* in, uint32_t passes,
                                                 BlockCells& cells)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i anyWhole = zero;
    for (uint32_t pass = 0; pass < passes; ++pass) {
#pragma GCC unroll 4
        for (int t = 0; t < N; ++t) {
            const uint32_t first = (pass * N + t) * 16;
            const __m256i v = _mm256_permute4x64_epi64(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + first)), kPairOrder);
            const __m256i base = _mm256_mulhi_epu16(v, k.reciprocal);
            // width * base <= v when the weights fit 16 bits, so v - width * base is exact.
            const __m256i f =
                _mm256_min_epu16(_mm256_sub_epi16(v, _mm256_mullo_epi16(base, k.width)), k.widthLimit);
            const __m256i low = _mm256_mullo_epi16(_mm256_sub_epi16(k.width, f), k.reciprocal);
            const __m256i high = _mm256_mullo_epi16(f, k.reciprocal);
            const __m256i lowWhole = _mm256_and_si256(_mm256_cmpeq_epi16(f, zero), k.lowWhole);
            anyWhole = _mm256_or_si256(anyWhole, lowWhole);
            storePairs(cells.weights + kLead + first, low, high);
            storePairs(cells.whole + kLead + first, lowWhole, zero);
            storePairs(cells.points + first, _mm256_mullo_epi16(base, k.pointStep[t]), zero);
        }
    }
    return !_mm256_testz_si256(anyWhole, anyWhole);
}

// Two pixels' cell records in one load: pixel i's N entries end the low half and pixel
// i + 1's start the high half. In 32-bit units, where a record starts in each half:
template <int N>
constexpr int recordStart(int half)
{
    return half == 0 ? 4 - N : 0;
}

// Each 16-bit lane of a half: channel j's weight on `side` of the half's pixel.
template <int N>
constexpr ByteControl sideControl(int j, int side)
{
    ByteControl control{};
    for (int half = 0; half < 2; ++half)
        for (int lane = 0; lane < 8; ++lane)
            for (int byte = 0; byte < 2; ++byte)
                control[16 * half + 2 * lane + byte] =
                    static_cast<int8_t>(4 * (recordStart<N>(half) + j) + 2 * side + byte);
    return control;
}

// A half holds the values of two grid points neighbouring along the last input (M values
// each): the last channel's side 0 weight on the first M lanes, side 1 on the next M.
template <int N, int M>
constexpr ByteControl lastControl()
{
    ByteControl control{};
    for (int half = 0; half < 2; ++half)
        for (int lane = 0; lane < 8; ++lane)
            for (int byte = 0; byte < 2; ++byte)
                control[16 * half + 2 * lane + byte] = lane < 2 * M
                    ? static_cast<int8_t>(4 * (recordStart<N>(half) + N - 1) + 2 * (lane / M) + byte)
                    : int8_t{-128}; // zero
    return control;
}

// Channel j side s at 2j + s, then the last channel.
template <int N, int M>
constexpr std::array<ByteControl, 2 * N - 1> weightControls()
{
    std::array<ByteControl, 2 * N - 1> controls{};
    for (int j = 0; j < N - 1; ++j)
        for (int side = 0; side < 2; ++side)
            controls[2 * j + side] = sideControl<N>(j, side);
    controls[2 * N - 2] = lastControl<N, M>();
    return controls;
}

template <int N, int M>
constexpr std::array<ByteControl, 2 * N - 1> kWeightControls = weightControls<N, M>();

// The 2M values of a grid point and its neighbour along the last input, reading no further.
template <int M>
__attribute__((target("avx2"), always_inline)) inline __m128i loadPointPair(const uint16_t* v)
{
    if constexpr (M == 4)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
    else if constexpr (M == 2)
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));
    else if constexpr (M == 1) {
        int32_t pair = 0;
        std::memcpy(&pair, v, sizeof pair);
        return _mm_cvtsi32_si128(pair);
    } else {
        return _mm_maskload_epi32(reinterpret_cast<const int*>(v), _mm_setr_epi32(-1, -1, -1, 0));
    }
}

template <bool Whole>
__attribute__((target("avx2"), always_inline)) inline __m256i narrowStep(__m256i w, __m256i low, __m256i whole)
{
    const __m256i product = _mm256_mulhi_epu16(w, low);
    if constexpr (Whole)
        return _mm256_add_epi16(product, _mm256_and_si256(w, whole));
    else
        return product;
}

template <int N, int M>
inline const uint16_t* cellOrigin(const uint16_t* clut, const uint32_t* points)
{
    uint32_t point = 0;
#pragma GCC unroll 4
    for (int j = 0; j < N; ++j)
        point += points[j];
    return clut + size_t{point} * M;
}

// All ones on the entries of the two pixels' records in a two-pixel load.
template <int N>
constexpr std::array<int32_t, 8> recordEntries()
{
    std::array<int32_t, 8> entries{};
    for (int half = 0; half < 2; ++half)
        for (int entry = recordStart<N>(half); entry < recordStart<N>(half) + N; ++entry)
            entries[4 * half + entry] = -1;
    return entries;
}

template <int N>
constexpr std::array<int32_t, 8> kRecordEntries = recordEntries<N>();

// What the pairs of a block share, in registers.
template <int N, int M>
struct PairRegisters {
    static constexpr int kControls = 2 * N - 1;
    __m256i control[kControls];
    size_t corner[1 << (N - 1)]; // offsets of the grid point pairs from the cell's first point
    const uint16_t* clut;
    __m256i records; // the two pixels' entries in a two-pixel load
};

template <int N, int M>
__attribute__((target("avx2"), always_inline)) inline PairRegisters<N, M> pairRegisters(const PreparedClut& clut)
{
    PairRegisters<N, M> r;
    for (int c = 0; c < r.kControls; ++c)
        r.control[c] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kWeightControls<N, M>[c].data()));
    for (uint32_t c = 0; c < (1u << (N - 1)); ++c) {
        r.corner[c] = 0;
        for (int j = 0; j < N - 1; ++j)
            r.corner[c] += ((c >> j) & 1) * clut.stride[j];
    }
    r.clut = clut.lut->clut;
    r.records = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kRecordEntries<N>.data()));
    return r;
}

// Pixels i and i + 1 of the block. Each pixel's 16-bit lanes hold two grid points (M values
// each) of its cell per 128 bits, the two halves of a vector the same corners of two pixels;
// the steps go channel 0, 1, ... as in the scalar form. With `Whole`, `wholes` holds the
// pixels' masks of weights of 65536. The stores reach up to 4 - M values past pixel i + 1.
template <int N, int M, bool Whole>
__attribute__((target("avx2"), always_inline)) inline void
interpolatePair(const PairRegisters<N, M>& r, const BlockCells& cells, size_t i, __m256i wholes, uint16_t* out)
{
    constexpr int kControls = PairRegisters<N, M>::kControls;
    const __m256i weights =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells.weights + kLead + N * i - (4 - N)));
    __m256i weight[kControls];
    __m256i whole[kControls];
#pragma GCC unroll 8
    for (int c = 0; c < kControls; ++c) {
        weight[c] = _mm256_shuffle_epi8(weights, r.control[c]);
        whole[c] = Whole ? _mm256_shuffle_epi8(wholes, r.control[c]) : wholes;
    }
    const uint16_t* origin0 = cellOrigin<N, M>(r.clut, cells.points + N * i);
    const uint16_t* origin1 = cellOrigin<N, M>(r.clut, cells.points + N * (i + 1));
    __m256i sum = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (uint32_t c = 0; c < (1u << (N - 1)); ++c) {
        __m256i w = _mm256_inserti128_si256(_mm256_castsi128_si256(loadPointPair<M>(origin0 + r.corner[c])),
                                            loadPointPair<M>(origin1 + r.corner[c]), 1);
#pragma GCC unroll 4
        for (int j = 0; j < N - 1; ++j) {
            const int high = static_cast<int>((c >> j) & 1);
            const int side = 2 * j + high;
            w = high ? narrowStep<false>(w, weight[side], whole[side])
                     : narrowStep<Whole>(w, weight[side], whole[side]);
        }
        w = narrowStep<Whole>(w, weight[kControls - 1], whole[kControls - 1]);
        sum = _mm256_add_epi16(sum, w);
    }
    // Add the neighbours along the last input: each half's first M lanes are its pixel.
    sum = _mm256_add_epi16(sum, _mm256_srli_si256(sum, 2 * M));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(sum));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + M), _mm256_extracti128_si256(sum, 1));
}

// Pixels first .. first + 2 * pairs - 1 of the block. `AnyWhole`: some weight of the block
// is 65536, so each pair checks for its own.
template <int N, int M, bool AnyWhole>
__attribute__((target("avx2"))) void interpolatePairs(const PreparedClut& clut, const BlockCells& cells,
                                                      uint32_t first, uint32_t pairs, uint16_t* out)
{
    const PairRegisters<N, M> r = pairRegisters<N, M>(clut);
    const __m256i none = _mm256_setzero_si256();
    for (uint32_t p = 0; p < pairs; ++p, out += 2 * M) {
        const size_t i = first + size_t{2} * p;
        if constexpr (AnyWhole) {
            const __m256i wholes =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells.whole + kLead + N * i - (4 - N)));
            if (!_mm256_testz_si256(wholes, r.records)) {
                interpolatePair<N, M, true>(r, cells, i, wholes, out);
                continue;
            }
        }
        interpolatePair<N, M, false>(r, cells, i, none, out);
    }
}

template <int N, int M>
__attribute__((target("avx2"))) void interpolatePairs(bool anyWhole, const PreparedClut& clut,
                                                      const BlockCells& cells, uint32_t first, uint32_t pairs,
                                                      uint16_t* out)
{
    if (anyWhole)
        interpolatePairs<N, M, true>(clut, cells, first, pairs, out);
    else
        interpolatePairs<N, M, false>(clut, cells, first, pairs, out);
}

template <int N, int M>
__attribute__((target("avx2"))) void narrowLine(const PreparedClut& clut, const uint16_t* in, uint16_t* out,
                                                uint32_t count)
{
    const CellConstants<N> constants = cellConstants<N>(clut);
    BlockCells cells;
    std::fill_n(cells.weights, kLead, 0);
    std::fill_n(cells.whole, kLead, 0);
    alignas(32) uint16_t padded[kBlockPixels * N];
    for (uint32_t done = 0, pixels = 0; done < count; done += pixels) {
        pixels = std::min(kBlockPixels, count - done);
        const uint32_t passes = (pixels + kPassPixels - 1) / kPassPixels;
        const uint16_t* source = in + size_t{done} * N;
        if (pixels % kPassPixels != 0) {
            // Passes read whole vectors: the last one's missing pixels are zeros, valid cells.
            std::fill(std::copy_n(source, pixels * N, padded), padded + passes * kPassPixels * N, 0);
            source = padded;
        }
        const bool anyWhole = locateCells<N>(constants, source, passes, cells);
        uint16_t* blockOut = out + size_t{done} * M;
        // Pixel x's stores reach values xM .. xM + 3, into the next `spill` pixels: pairs
        // whose stores would reach past the line go through a buffer.
        constexpr uint32_t spill = (4 + M - 1) / M - 1;
        const uint32_t rest = count - done;
        const uint32_t pairs = (pixels + 1) / 2;
        const uint32_t direct = std::min(pairs, rest > spill ? (rest - spill) / 2 : 0);
        interpolatePairs<N, M>(anyWhole, clut, cells, 0, direct, blockOut);
        if (direct == pairs)
            continue;
        uint16_t tail[16]; // two pairs at most
        interpolatePairs<N, M>(anyWhole, clut, cells, 2 * direct, pairs - direct, tail);
        std::copy_n(tail, (pixels - 2 * direct) * M, blockOut + 2 * direct * M);
    }
}

template <int N>
PreparedClut::Kernel narrowLineFor(int outputs)
{
    switch (outputs) {
    case 1: return narrowLine<N, 1>;
    case 2: return narrowLine<N, 2>;
    case 3: return narrowLine<N, 3>;
    case 4: return narrowLine<N, 4>;
    default: return nullptr;
    }
}

} // namespace

PreparedClut::Kernel narrowAvx2Kernel(int inputs, int outputs)
{
    if (inputs == 3)
        return narrowLineFor<3>(outputs);
    if (inputs == 4)
        return narrowLineFor<4>(outputs);
    return nullptr;
}

#endif

} // namespace tintwork
