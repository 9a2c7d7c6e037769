// Parser, unpacker and settings writer on arbitrary bytes: result codes only, never a read
// outside the buffer.
#include "../src/qnf_container.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    rawforge::QnfParsed parsed;
    if (rawforge::parseQnf(file, parsed) == 0) {
        // Accepted files hold their sensor data, so this allocation is bounded by the input.
        std::vector<uint16_t> samples(size_t(parsed.width) * parsed.height);
        rawforge::unpackSensorData(file, parsed, samples);
    }
    rawforge::findRifContent(file);
    DSCQNFParam settings{};
    settings.saturation = -2;
    rawforge::writeSettingsIntoFile(file, settings);
    return 0;
}
