#pragma once
#include "rawforge.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace rawforge {

// What the library keeps of a parsed QNF file.
struct QnfLayout {
    int32_t dataOffset = 0;  // N + 8
    int32_t versionCode = 0; // 0 ("5180") or 2 ("5187")
    uint8_t wbgScale[4] = {0, 0, 0, 0};
    uint16_t wbgGain[4] = {0, 0, 0, 0};
    int32_t storageCode = 0; // 0 'L', 1 'R', 2 'Y'
    int32_t patternCode = 0; // 0..3
};

// Everything parsing fills. Fields the file leaves unset (missing WBG/RIF block,
// unknown bits/storage/pattern values) keep the values given in.
struct QnfParsed {
    QnfLayout layout;
    int32_t depthCode = 0;
    uint16_t height = 0;
    uint16_t width = 0;
    int32_t iso = 100;
    bool hasSettings = false;
    DSCQNFParam settings{};
};

// Parses a whole QNF file held in memory: 4 (not QNF), 1 (malformed, no PRD, or blocks,
// lengths or sensor data that do not fit the file), 5 (unknown version) or 0. `state` is
// changed only on success.
int32_t parseQnf(std::span<const uint8_t> file, QnfParsed& state);

// Bytes of sensor data that W × H samples take in the given storage.
uint64_t sensorDataBytes(int32_t storageCode, uint16_t width, uint16_t height);

// Unpacks the sensor data of a file parseQnf accepted into width × height host-order samples.
// 1 when the data do not fit the file or `samples` is too small.
int32_t unpackSensorData(std::span<const uint8_t> file, const QnfParsed& parsed, std::span<uint16_t> samples);

// Offset of the RIF block's content in a structurally sound container (nothing otherwise or
// when there is no RIF block).
std::optional<size_t> findRifContent(std::span<const uint8_t> file);

// Overwrites RIF content bytes 1..4 with settings bytes 1..4. 1 when the file is not a sound
// container; a file without a RIF block is left unchanged (0).
int32_t writeSettingsIntoFile(std::span<uint8_t> file, const DSCQNFParam& settings);

// ISO value of a RIF ISO code (100 for unknown codes).
int32_t isoFromCode(uint8_t code);

} // namespace rawforge
