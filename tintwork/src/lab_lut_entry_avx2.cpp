// The entry's eight-lane form: the same integer steps as applyPixels in 32-bit lanes, with
// the table reads as gathers. The constant multiplies are those of pcs_convert16.h reduced
// exactly: (d * 500 * 65536) >> 16 is d * 500, (x * 2^24) >> 32 is x >> 8, and the a* and b*
// terms drop their common factor 256 (and 2 for b*), so every lane stays within 32 bits.
#include "lab_lut_entry.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace tintwork {

namespace {

// pshufb masks moving the u16 samples of channel `channel` of eight interleaved triples
// (in three 16-byte pieces) into one vector, and back.
using ByteMask = std::array<int8_t, 16>;

constexpr ByteMask gatherMask(int channel, int piece)
{
    ByteMask mask{};
    for (int p = 0; p < 8; ++p) {
        // The eight triples span samples 0 to 23, and a piece holds samples 8*piece to 8*piece+7.
        // Pixel p's channel sample is 3p+channel, taken relative to that piece. For channel 1,
        // piece 1, pixel 3: 9+1-8 = 2, so bytes 4 and 5 of b go to lane 3.
        const int sample = 3 * p + channel - 8 * piece;
        const bool here = sample >= 0 && sample < 8;
        // A -1 byte has its high bit set, so pshufb writes zero there, and OR-ing the three
        // shuffled pieces leaves each lane with exactly one source.
        mask[2 * p] = static_cast<int8_t>(here ? 2 * sample : -1);
        mask[2 * p + 1] = static_cast<int8_t>(here ? 2 * sample + 1 : -1);
    }
    return mask;
}

constexpr ByteMask scatterMask(int channel, int piece)
{
    ByteMask mask{};
    for (int s = 0; s < 8; ++s) {
        // Output sample 8*piece+s belongs to channel sample%3 and pixel sample/3. For piece 0,
        // s=4: channel 1 (y), pixel 1, bytes 2 and 3.
        const int sample = 8 * piece + s;
        const bool mine = sample % 3 == channel;
        mask[2 * s] = static_cast<int8_t>(mine ? 2 * (sample / 3) : -1);
        mask[2 * s + 1] = static_cast<int8_t>(mine ? 2 * (sample / 3) + 1 : -1);
    }
    return mask;
}

template <int Channel, int Piece>
constexpr ByteMask kGather = gatherMask(Channel, Piece);
template <int Channel, int Piece>
constexpr ByteMask kScatter = scatterMask(Channel, Piece);

__attribute__((target("avx2"), always_inline)) inline __m128i shuffled(__m128i v, const ByteMask& mask)
{
    return _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask.data())));
}

template <int Channel>
__attribute__((target("avx2"), always_inline)) inline __m256i channelOf(__m128i a, __m128i b, __m128i c)
{
    const __m128i samples = _mm_or_si128(_mm_or_si128(shuffled(a, kGather<Channel, 0>), shuffled(b, kGather<Channel, 1>)),
                                         shuffled(c, kGather<Channel, 2>));
    // The eight u16 samples are zero-extended to 32-bit lanes, so they can be used as gather
    // indices and in signed arithmetic.
    return _mm256_cvtepu16_epi32(samples);
}

template <int Piece>
__attribute__((target("avx2"), always_inline)) inline __m128i pieceOf(__m128i x, __m128i y, __m128i z)
{
    return _mm_or_si128(_mm_or_si128(shuffled(x, kScatter<0, Piece>), shuffled(y, kScatter<1, Piece>)),
                        shuffled(z, kScatter<2, Piece>));
}

// Eight lanes of values within 0..0xFFFF as eight u16.
__attribute__((target("avx2"), always_inline)) inline __m128i narrowed(__m256i v)
{
    // Unsigned saturation does nothing here because every lane is already 0..0xFFFF. The 128-bit
    // pack keeps lanes 0 to 3 before lanes 4 to 7.
    return _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// encodeOpponent(d, factor * 65536).
template <int Factor>
__attribute__((target("avx2"), always_inline)) inline __m256i encoded(__m256i difference)
{
    // The clamp to 0..0xFFFF keeps the result a valid index into the 65536-entry f and curve
    // tables gathered from below.
    const __m256i scaled = _mm256_mullo_epi32(difference, _mm256_set1_epi32(Factor));
    const __m256i shifted = _mm256_srai_epi32(_mm256_add_epi32(scaled, _mm256_set1_epi32(8388608)), 8);
    return _mm256_min_epi32(_mm256_max_epi32(shifted, _mm256_setzero_si256()), _mm256_set1_epi32(0xFFFF));
}

__attribute__((target("avx2"), always_inline)) inline __m256i gathered32(const int32_t* table, __m256i index)
{
    // Scale 4 gives an int32 table indexed directly by each lane's value.
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 4);
}

// Entries of a u16 table with a spare entry at its end.
__attribute__((target("avx2"), always_inline)) inline __m256i gathered16(const uint16_t* table, __m256i index)
{
    // The gather reads 4 bytes at byte offset 2*index. This brings entry index+1 into the high
    // half, and the mask drops it.
    return _mm256_and_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, 2),
                            _mm256_set1_epi32(0xFFFF));
}

} // namespace

__attribute__((target("avx2"))) void LabLutEntry::applyGroupsAvx2(uint32_t groups, const uint16_t* xyz,
                                                                   uint16_t* curved) const
{
    // The gathers depend on this layout: with index 2y at scale 8, entry y starts at byte 16y.
    // Fields fy, fyOfLightness, fyOut and curvedLightness then sit at int offsets 0, 1, 2 and 3.
    static_assert(sizeof(ByY) == 16);
    const int* byY = reinterpret_cast<const int*>(byY_.data());
    // The relative f tables start at argument `first`, so each lane's argument has first
    // subtracted before it indexes `entries`.
    const RelativeLab::FTable fxTable = relative_.fxTable();
    const RelativeLab::FTable fzTable = relative_.fzTable();
    const __m256i fxFirst = _mm256_set1_epi32(static_cast<int>(fxTable.first));
    const __m256i fzFirst = _mm256_set1_epi32(static_cast<int>(fzTable.first));
    const __m256i half = _mm256_set1_epi32(32768);
    for (uint32_t g = 0; g < groups; ++g, xyz += 24, curved += 24) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xyz));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xyz + 8));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xyz + 16));
        const __m256i x = channelOf<0>(a, b, c);
        const __m256i y = channelOf<1>(a, b, c);
        const __m256i z = channelOf<2>(a, b, c);
        // Entries of 16 bytes: index 2y at scale 8.
        const __m256i entry = _mm256_slli_epi32(y, 1);
        const __m256i fy = _mm256_i32gather_epi32(byY, entry, 8);
        const __m256i fyOfLightness = _mm256_i32gather_epi32(byY + 1, entry, 8);
        const __m256i fyOut = _mm256_i32gather_epi32(byY + 2, entry, 8);
        // The fourth int also holds the unused u16 in its high half, which is masked off.
        const __m256i curvedLightness =
            _mm256_and_si256(_mm256_i32gather_epi32(byY + 3, entry, 8), _mm256_set1_epi32(0xFFFF));
        const __m256i opponentA = encoded<500>(_mm256_sub_epi32(gathered32(f_.data(), x), fy));
        const __m256i opponentB = encoded<200>(_mm256_sub_epi32(fy, gathered32(f_.data(), z)));
        // Recentred on 32768, the product stays inside int32: 32767 * 33554 and 32767 * 41943
        // (about 1.37e9) are both below 2^31. For example, opponentA = 33768 gives 1000 * 33554 >>
        // 16 = 511, and opponentB = 33768 gives 1000 * 41943 >> 15 = 1279.
        const __m256i termA = _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(opponentA, half),
                                                                   _mm256_set1_epi32(33554)), 16);
        const __m256i termB = _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(opponentB, half),
                                                                   _mm256_set1_epi32(41943)), 15);
        // These indices are the arguments applyPixels passes to fxOut and fzOut, less each table's
        // first argument.
        const __m256i fx = gathered32(fxTable.entries,
                                      _mm256_sub_epi32(_mm256_add_epi32(fyOfLightness, termA), fxFirst));
        const __m256i fz = gathered32(fzTable.entries,
                                      _mm256_sub_epi32(_mm256_sub_epi32(fyOfLightness, termB), fzFirst));
        // The three channels are narrowed and then re-interleaved into 24 u16. The group's loads
        // all happen before its stores, so curved may be the same buffer as xyz.
        const __m128i lightness = narrowed(curvedLightness);
        const __m128i curvedA = narrowed(gathered16(curveA_.data(), encoded<500>(_mm256_sub_epi32(fx, fyOut))));
        const __m128i curvedB = narrowed(gathered16(curveB_.data(), encoded<200>(_mm256_sub_epi32(fyOut, fz))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(curved), pieceOf<0>(lightness, curvedA, curvedB));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(curved + 8), pieceOf<1>(lightness, curvedA, curvedB));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(curved + 16), pieceOf<2>(lightness, curvedA, curvedB));
    }
}

} // namespace tintwork

#else

namespace tintwork {

// This empty body is built where the intrinsics are not compiled in, and it writes nothing.
void LabLutEntry::applyGroupsAvx2(uint32_t, const uint16_t*, uint16_t*) const {}

} // namespace tintwork

#endif
