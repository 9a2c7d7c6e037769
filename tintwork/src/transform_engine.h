// The engine's single transform: its setup, its two sides and what the mode needs.
#pragma once

#include "device_side.h"
#include "lab_lut_entry.h"
#include "tintwork.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tintwork {

struct Transform {
    TransformSetup setup{};
    std::string inputPath;
    std::string outputPath;
    bool hasInputPath = false;
    bool hasOutputPath = false;
    DeviceSide in = noTransformSide(true);
    DeviceSide out = noTransformSide(false);
    std::array<double, 9> adaptation{};    // T
    std::array<int32_t, 9> adaptation16{}; // T as s15Fixed16
    std::array<int32_t, 9> combined{};     // K: 1.0 = 1024
    bool useCombined = false;
    // Mode 2 into a LUT output side with a Lab PCS: adapted XYZ straight to curved LUT inputs.
    std::shared_ptr<const LabLutEntry> labLutEntry;
    uint32_t lScale = 0; // mode 1, u16Fixed16
    uint32_t lOffset = 0;
    int32_t deltaA = 0;
    int32_t deltaB = 0;
    uint16_t hueRotation = 0;

    static DeviceSide noTransformSide(bool input)
    {
        DeviceSide side = freshSide(input);
        side.pcs = kPcsNone;
        return side;
    }
};

Transform& currentTransform();

// Loads pending sides and, once both are loaded, prepares the mode. Does not end the
// transform on failure; the caller does.
int prepareTransform(Transform& transform);

// Pixel paths over `width` pixels. They return 0 or 1 (a PCS or mode they cannot handle).
int deviceToPcs(const DeviceSide& side, const uint16_t* in, uint16_t* pcs, uint32_t width);
int pcsToDevice(const DeviceSide& side, const uint16_t* pcs, uint16_t* out, uint32_t width);
int modeTransform(const Transform& transform, const uint16_t* from, uint16_t* to, uint32_t width);
// Device to PCS, the mode and PCS to device over a line.
int throughPcs(const Transform& transform, const uint16_t* in, uint16_t* out, uint32_t width);
void combinedMatrix(const Transform& transform, const uint16_t* in, uint16_t* out, uint32_t width);

} // namespace tintwork
