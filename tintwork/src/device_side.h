// One side of a transform: how device values map to the PCS (input side) or back (output
// side), from an ICC profile, a built-in colour space or measurement data.
#pragma once

#include "tintwork.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tintwork {

constexpr uint32_t kPcsPending = 0xFFFFFFFFu;
constexpr uint32_t kPcsNone = 0;

// A device curve as a 65536-entry table (count and gamma say where it came from).
struct DeviceCurve {
    int32_t count = 0; // 0 identity, 1 gamma, 0x10000 expanded samples
    double gamma = 0.0;
    std::vector<uint16_t> table;

    bool hasTable() const { return table.size() == 65536; }
};

struct DeviceSide {
    bool input = true;
    uint8_t lutInChannels = 3;
    uint8_t lutOutChannels = 3;
    uint32_t deviceClass = 0;
    std::array<double, 3> white{};
    std::array<double, 3> black{};
    std::array<double, 9> matrix{}; // device RGB -> XYZ, row-major; inverted on the output side
    std::array<uint16_t, 3> white16{};
    std::array<uint16_t, 3> black16{};
    std::array<uint16_t, 3> whiteLab16{};
    std::array<uint16_t, 3> blackLab16{};
    std::array<int32_t, 9> matrix16{};
    DeviceCurve red, green, blue;
    DeviceCurve ideal; // no table: none
    bool hasLut = false;
    IccLut16 lut{};
    std::vector<uint16_t> lutData; // input tables, CLUT, output tables
    std::vector<DeviceCurve> lutInputCurves;
    std::vector<DeviceCurve> lutOutputCurves;
    int32_t illuminantCode = 2;
    uint32_t colourSpace = 0;
    uint32_t pcs = kPcsPending;
    uint32_t technology = 0;
    std::vector<uint8_t> profileBytes;

    DeviceCurve& curve(int channel) { return channel == 0 ? red : (channel == 1 ? green : blue); }
    const DeviceCurve& curve(int channel) const { return channel == 0 ? red : (channel == 1 ? green : blue); }
};

// A fresh side as a transform starts it.
DeviceSide freshSide(bool input);

// Sets white (or black) and its u1Fixed15 and 16-bit Lab forms.
void setWhite(DeviceSide& side, const XyzDouble& white);
void setBlack(DeviceSide& side, const XyzDouble& black);

// A gamma curve: trunc((i/65535)^g * 65535 + 0.5), with 1/g on the output side.
DeviceCurve gammaCurve(double gamma, bool input);
// A sampled curve of count >= 2 entries, forward on the input side, inverted on the output
// side (or forward on both when `forwardAlways`).
DeviceCurve sampledCurve(const uint16_t* entries, uint32_t count, bool input, bool forwardAlways = false);
// The TRC rules: count 0 is gamma 1.0, count 1 a u8Fixed8 gamma, more a sampled curve.
DeviceCurve trcCurve(uint32_t count, const uint16_t* entries, bool input);

// Scales each matrix row so device white lands on the media white, and refreshes matrix16.
// Returns 19 for a row that sums to 0.
int normaliseMatrix(DeviceSide& side);
// Gauss-Jordan inversion without row exchanges; 3 when a pivot is below 1e-6.
int invertMatrix(DeviceSide& side);
void refreshMatrix16(DeviceSide& side);

} // namespace tintwork
