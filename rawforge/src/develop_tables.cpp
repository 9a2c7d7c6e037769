// Per-file camera tables and the settings of one development.
#include "develop.h"
#include "develop_tone_curve.h"

#include <algorithm>
#include <cstring>

namespace rawforge {

namespace {

constexpr int kColourModeCount = 7;

// Rows are for sharpness steps -1, 0 and +1; columns are colour modes.
constexpr std::uint16_t kSharpenPercent[3][kColourModeCount] = {
    {57, 86, 57, 100, 57, 57, 57},
    {100, 86, 100, 100, 100, 100, 100},
    {143, 86, 143, 100, 143, 143, 157},
};
// Indexed by kSaturationBase[mode] plus the saturation step, clamped to 0..8. For example, mode 0
// with step 2 gives index 6, which is 117.
constexpr std::uint16_t kSaturationScale[9] = {62, 73, 83, 92, 100, 108, 117, 127, 138};
constexpr int kSaturationBase[kColourModeCount] = {4, 4, 4, 3, 4, 4, 4};
constexpr int kToneBase[kColourModeCount] = {4, 3, 6, 6, 4, 4, 5};

struct CoringBand {
    int threshold[kColourModeCount];
    int divisor[kColourModeCount];
};
constexpr CoringBand kCoringBands[4] = {
    {{134, 179, 134, 134, 134, 134, 134}, {4, 4, 4, 4, 4, 4, 4}}, // below 200
    {{179, 179, 179, 179, 179, 179, 179}, {4, 4, 4, 4, 4, 4, 4}}, // 200 to 349
    {{179, 179, 179, 179, 179, 179, 179}, {0, 0, 0, 0, 0, 0, 0}}, // 350 to 400
    {{268, 268, 268, 268, 268, 268, 268}, {0, 4, 0, 0, 0, 0, 0}}, // above 400
};

constexpr std::array<std::int16_t, 9> kStandardMatrix = {76, -43, 128, 150, -85, -107, 29, 128, -21};

// This step value leaves the setting at its default.
constexpr int kNeutralStep = 127;

std::uint16_t paramWord(const std::uint8_t* param, int offset)
{
    std::uint16_t v;
    // memcpy avoids unaligned access; the word is read in host byte order.
    std::memcpy(&v, param + offset, sizeof v);
    return v;
}

int coringBand(int iso)
{
    // Example: ISO 400 falls in band 2 and ISO 401 in band 3.
    if (iso < 200)
        return 0;
    if (iso < 350)
        return 1;
    if (iso <= 400)
        return 2;
    return 3;
}

} // namespace

DevelopSettings DevelopSettings::fromParam(const std::uint8_t* param)
{
    DevelopSettings s;
    // The steps are signed bytes; param[0] is not read here.
    s.saturationStep = static_cast<std::int8_t>(param[1]);
    s.contrastStep = static_cast<std::int8_t>(param[2]);
    s.sharpnessStep = static_cast<std::int8_t>(param[3]);
    s.whiteBalance = param[4];
    s.colourMode = param[5];
    return s;
}

CameraTables CameraTables::fromParam(const std::uint8_t* param)
{
    CameraTables t;
    // Presets 1..4: Daylight, Cloudy, Tungsten, Fluorescent.
    constexpr int kPresetOffset[5] = {0, 10, 14, 6, 18};
    for (int p = 1; p <= 4; ++p) {
        t.presetRed[p] = paramWord(param, kPresetOffset[p]);
        t.presetBlue[p] = paramWord(param, kPresetOffset[p] + 2);
    }
    auto s = [param](int offset) { return paramWord(param, offset); };
    // Sums are truncated to 16 bits: 0xFFF0 + 0x0020 gives 0x0010, which is 16.
    auto m = [](unsigned v) { return static_cast<std::int16_t>(v & 0xFFFFu); };
    // The engine reads entries 0, 3 and 6 as the luma weights of red, green and blue.
    t.matrix[0] = m(s(30));
    t.matrix[3] = m(s(32) + s(36));
    t.matrix[6] = m(s(34));
    t.matrix[1] = m(s(38));
    t.matrix[4] = m(s(40) + s(44));
    t.matrix[7] = m(s(42));
    t.matrix[2] = m(s(46));
    t.matrix[5] = m(s(48) + s(52));
    t.matrix[8] = m(s(50));
    return t;
}

CellGains whiteBalanceGains(const MosaicInfo& mosaic, const CameraTables& tables, int preset)
{
    CellGains g;
    // Outside 1..4 the file's own gains are used, with shift 6 + (scale & 3). For example, scale 1
    // gives a shift of 7, so the sample is multiplied by num / 128.
    if (preset < 1 || preset > 4) {
        for (int i = 0; i < 4; ++i) {
            g.num[i] = mosaic.wbgValue[i];
            g.shift[i] = static_cast<std::uint8_t>(6 + (mosaic.wbgScale[i] & 3));
        }
        return g;
    }
    // 256 >> 8 is unity for both green cells. Red and blue keep shift 8, so a preset word of 512
    // doubles them.
    g.num.fill(256);
    g.shift.fill(8);
    // Cell positions of red and blue by pattern code.
    constexpr int kRedCell[4] = {0, 1, 3, 2};
    constexpr int kBlueCell[4] = {3, 2, 0, 1};
    const int pattern = std::clamp(mosaic.pattern, 0, 3);
    g.num[kRedCell[pattern]] = tables.presetRed[preset];
    g.num[kBlueCell[pattern]] = tables.presetBlue[preset];
    return g;
}

ToneSettings ToneSettings::build(CameraTables& tables, const DevelopSettings& settings, int iso,
                                 bool preview)
{
    ToneSettings t;
    const int mode = std::clamp<int>(settings.colourMode, 0, kColourModeCount - 1);

    if (settings.sharpnessStep != kNeutralStep) {
        // Any positive step chooses the last row; for example, step 5 chooses row 2.
        const int row = std::clamp<int>(settings.sharpnessStep, -1, 1) + 1;
        t.sharpenAmount = kSharpenPercent[row][mode];
    }
    if (preview)
        t.sharpenAmount = static_cast<std::uint16_t>(t.sharpenAmount / 2);

    if (settings.saturationStep != kNeutralStep) {
        const int i = std::clamp(kSaturationBase[mode] + settings.saturationStep, 0, 8);
        t.saturation = kSaturationScale[i];
    }

    if (settings.contrastStep == kNeutralStep) {
        t.toneIndex = kIdentityToneIndex;
        // This overwrites the caller's tables, so later builds from the same tables also use the
        // standard matrix.
        tables.matrix = kStandardMatrix;
    } else {
        t.toneIndex = static_cast<std::uint16_t>(
            std::clamp(kToneBase[mode] + settings.contrastStep, 0, kToneCurveCount - 1));
    }
    t.matrix = tables.matrix;
    t.lut = buildToneLut(t.toneIndex);

    // Coring is chosen by ISO band and then by colour mode.
    const CoringBand& band = kCoringBands[coringBand(iso)];
    t.coringThreshold = band.threshold[mode];
    t.coringDivisor = band.divisor[mode];
    return t;
}

} // namespace rawforge
