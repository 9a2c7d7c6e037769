/*
 * Builds a cross kernel from a fixed one-sided shape. The side, a centre weight scaled by strength
 * and the mirrored side together form the profile. Its weights, counted over both the row and the
 * column, give the weight sum.
 */
#include "filter_kernels.h"

#include <array>
#include <cstddef>

namespace rawforge {

namespace {

constexpr std::array<double, kFilterStrengthCount> kStrengthFactors = {
    10.0, 9.89, 5.44, 3.88, 3.07, 2.58, 2.24, 2.0, 1.81, 1.67, 1.55,
    1.45, 1.37, 1.3,  1.24, 1.19, 1.14, 1.1,  1.06, 1.03, 1.0,
};

// One side of each profile, outermost weight first; the other side mirrors it.
struct ProfileShape {
    std::vector<int32_t> side;
    int32_t centreBase;
};

const std::array<ProfileShape, kFilterKernelCount>& profileShapes()
{
    static const std::array<ProfileShape, kFilterKernelCount> shapes = {{
        {{-5, -5, -10, -10, -10, -5, 5, 10, 20}, 265},
        {{-5, -10, -15, -15, -5, 10, 25}, 295},
        {{-5, -15, -20, -5, 25}, 260},
        {{-4, -8, -18, 8}, 175},
        {{-10, 0}, 65},
        {{5, -15, -5}, 85},
        {{1, -1, -10}, 50},
        {{6, -26}, 96},
    }};
    return shapes;
}

} // namespace

CrossKernel buildCrossKernel(int code, int strength)
{
    // at throws std::out_of_range for a code outside 0..7 or a strength outside 0..20.
    const ProfileShape& shape = profileShapes().at(static_cast<std::size_t>(code));
    CrossKernel kernel;
    kernel.radius = static_cast<int>(shape.side.size());
    kernel.profile.assign(shape.side.begin(), shape.side.end());
    // The cast truncates: code 4 at strength 1 gives 9.89 × 65 = 642.85, stored as 642.
    kernel.profile.push_back(
        static_cast<int32_t>(kStrengthFactors.at(static_cast<std::size_t>(strength)) * shape.centreBase));
    kernel.profile.insert(kernel.profile.end(), shape.side.rbegin(), shape.side.rend());

    // Example: code 4 at strength 20 gives profile {-10, 0, 65, 0, -10}, sum 45 and weightSum 2 ×
    // 45 - 65 = 25.
    int32_t sum = 0;
    for (const int32_t weight : kernel.profile)
        sum += weight;
    // The row and the column share the centre.
    kernel.weightSum = 2 * sum - kernel.profile[static_cast<std::size_t>(kernel.radius)];
    kernel.divisor = kernel.weightSum != 0 ? kernel.weightSum : 10;
    return kernel;
}

} // namespace rawforge
