#pragma once
#include "camera_profiles/profile_math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cameraprofiles {

// What one camera profile file holds.
struct CameraProfile {
    std::string fileName;
    std::string description;
    uint32_t model;                     // header device model
    std::array<std::vector<uint16_t>, 3> curves; // red, green, blue: device value to linear
    Mat3 toLinearSrgb;                  // linearised device RGB to linear sRGB
};

// The five camera profiles: raw and JPEG for the K3 and K2, JPEG for the K1.
std::vector<CameraProfile> cameraProfiles();

} // namespace cameraprofiles
