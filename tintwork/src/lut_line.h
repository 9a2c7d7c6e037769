// A side's LUT (input curves, CLUT, output curves) run over a line of pixels, in blocks with
// each stage over the whole block (one CLUT kernel call per block). A pixel that repeats the
// one before it in its block is computed once: images hold many runs of one colour.
#pragma once

#include "clut_interpolation.h"
#include "device_side.h"

#include <algorithm>
#include <cstdint>

namespace tintwork {

class LutLine {
public:
    explicit LutLine(const DeviceSide& side)
        : clut_(prepareClut(side.lut, clutCell(side.lut.gridPoints))), inputs_(side.lut.inputChannels),
          outputs_(side.lut.outputChannels),
          blockPixels_(std::min<uint32_t>(kMaxBlock, kBlockValues / std::max(inputs_, outputs_)))
    {
        for (int c = 0; c < inputs_; ++c)
            inputCurves_[c] = side.lutInputCurves[c].table.data();
        for (int c = 0; c < outputs_; ++c)
            outputCurves_[c] = side.lutOutputCurves[c].table.data();
    }

    // Maps `width` pixels of inputs() channels to outputs() channels. `before` may rewrite
    // the distinct input pixels of a block in place (count, values) and `after` their
    // results. `out` may be `in` when outputs() <= inputs(): a block is read before written.
    template <class Before, class After>
    void run(const uint16_t* in, uint16_t* out, uint32_t width, Before before, After after) const
    {
        switch (inputs_ * 256 + outputs_) {
        case 3 * 256 + 4: return runShaped<3, 4>(in, out, width, curvesAfter<3>(before), after);
        case 3 * 256 + 3: return runShaped<3, 3>(in, out, width, curvesAfter<3>(before), after);
        case 4 * 256 + 3: return runShaped<4, 3>(in, out, width, curvesAfter<4>(before), after);
        case 3 * 256 + 1: return runShaped<3, 1>(in, out, width, curvesAfter<3>(before), after);
        case 1 * 256 + 3: return runShaped<1, 3>(in, out, width, curvesAfter<1>(before), after);
        default: return runShaped<0, 0>(in, out, width, curvesAfter<0>(before), after);
        }
    }

    // As run(), with `toCurved` (count, values, curved) taking the distinct input pixels of
    // a block all the way to curved CLUT inputs in place of `before` and the input curves.
    // For three inputs.
    template <class ToCurved, class After>
    void runFromCurved(const uint16_t* in, uint16_t* out, uint32_t width, ToCurved toCurved, After after) const
    {
        switch (outputs_) {
        case 4: return runShaped<3, 4>(in, out, width, toCurved, after);
        case 3: return runShaped<3, 3>(in, out, width, toCurved, after);
        case 1: return runShaped<3, 1>(in, out, width, toCurved, after);
        default: return runShaped<3, 0>(in, out, width, toCurved, after);
        }
    }

private:
    static constexpr uint32_t kMaxBlock = 64;
    static constexpr uint32_t kBlockValues = 1024; // per stage: 64 pixels of 16 channels, fewer of more
    static constexpr int kMaxInputs = 16;
    static constexpr int kMaxOutputs = 255;

    struct Block {
        uint16_t values[kBlockValues];  // distinct input pixels
        uint16_t curved[kBlockValues];  // after the input curves
        uint16_t results[kBlockValues]; // distinct output pixels
        uint8_t slot[kMaxBlock];        // each pixel's distinct pixel
    };

    // IN inputs and OUT outputs known at compile time for the common shapes (0: read them).
    template <int IN, int OUT, class ToCurved, class After>
    void runShaped(const uint16_t* in, uint16_t* out, uint32_t width, ToCurved toCurved, After after) const
    {
        const int inputs = IN > 0 ? IN : inputs_;
        const int outputs = OUT > 0 ? OUT : outputs_;
        Block block;
        for (uint32_t start = 0; start < width; start += blockPixels_) {
            const uint32_t count = std::min(blockPixels_, width - start);
            const uint32_t distinct = gatherDistinct(in + size_t{start} * inputs, inputs, count, block);
            toCurved(distinct, block.values, block.curved);
            clut_.run(block.curved, block.results, distinct);
            uint16_t* target = out + size_t{start} * outputs;
            if (distinct == count) { // every pixel its own: the results go straight to the line
                applyCurves<OUT>(outputCurves_, outputs, block.results, target, count);
                after(count, target);
                continue;
            }
            applyCurves<OUT>(outputCurves_, outputs, block.results, block.results, distinct);
            after(distinct, block.results);
            for (uint32_t p = 0; p < count; ++p)
                std::copy_n(block.results + size_t{block.slot[p]} * outputs, outputs, target + size_t{p} * outputs);
        }
    }

    // `before`, then the LUT's own input curves.
    template <int IN, class Before>
    auto curvesAfter(Before before) const
    {
        return [this, before](uint32_t count, uint16_t* values, uint16_t* curved) {
            before(count, values);
            applyCurves<IN>(inputCurves_, inputs_, values, curved, count);
        };
    }

    // Each pixel's channel c through curves[c]; with N known the table pointers stay in
    // registers and the channel loop unrolls.
    template <int N>
    static void applyCurves(const uint16_t* const* curves, int channels, const uint16_t* from, uint16_t* to,
                            uint32_t pixels)
    {
        if constexpr (N > 0) {
            const uint16_t* table[N];
            std::copy_n(curves, N, table);
            for (uint32_t p = 0; p < pixels; ++p, from += N, to += N)
#pragma GCC unroll 16
                for (int c = 0; c < N; ++c)
                    to[c] = table[c][from[c]];
        } else {
            for (uint32_t i = 0; i < pixels * static_cast<uint32_t>(channels); i += channels)
                for (int c = 0; c < channels; ++c)
                    to[i + c] = curves[c][from[i + c]];
        }
    }

    static uint32_t gatherDistinct(const uint16_t* in, int inputs, uint32_t count, Block& block)
    {
        uint32_t distinct = 0;
        const uint16_t* last = nullptr;
        for (uint32_t p = 0; p < count; ++p, in += inputs) {
            if (last != nullptr && std::equal(in, in + inputs, last)) {
                block.slot[p] = static_cast<uint8_t>(distinct - 1);
                continue;
            }
            last = block.values + size_t{distinct} * inputs;
            std::copy_n(in, inputs, block.values + size_t{distinct} * inputs);
            block.slot[p] = static_cast<uint8_t>(distinct++);
        }
        return distinct;
    }

    PreparedClut clut_;
    int inputs_;
    int outputs_;
    uint32_t blockPixels_;
    const uint16_t* inputCurves_[kMaxInputs];
    const uint16_t* outputCurves_[kMaxOutputs];
};

} // namespace tintwork
