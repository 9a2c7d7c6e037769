#pragma once
#include <array>
#include <cstdint>

// Channel order shared by the levels, the curves and the correction table.
enum CorrectionChannel : int { ChannelRed = 0, ChannelGreen = 1, ChannelBlue = 2, ChannelMaster = 3 };

// One channel's levels; gamma is in hundredths (100 = 1.00).
struct LevelsRange {
    int32_t inLow = 0;
    int32_t inHigh = 255;
    int32_t outLow = 0;
    int32_t outHigh = 255;
    int32_t gamma = 100;

    bool operator==(const LevelsRange&) const = default;
};

// Control points of one tone curve: x in the low 16 bits of a point, y in the high 16 bits.
struct CurvePoints {
    static constexpr int kSlots = 128;
    static constexpr int kMaxCount = 127;

    int32_t pointCount = 2;
    std::array<int32_t, kSlots> points{pack(0, 0), pack(255, 255)};

    static constexpr int32_t pack(int x, int y) { return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFFu)); }
    static constexpr int pointX(int32_t point) { return static_cast<int>(static_cast<uint32_t>(point) & 0xFFFFu); }
    static constexpr int pointY(int32_t point) { return static_cast<int>(static_cast<uint32_t>(point) >> 16); }

    bool operator==(const CurvePoints&) const = default;
};

using CurveTable256 = std::array<int32_t, 256>;

// Every interactive correction of one image. A plain value: copies are independent.
struct CorrectionSettings {
    std::array<LevelsRange, 4> levels;
    std::array<CurveTable256, 4> finalCurve;
    std::array<CurveTable256, 4> shapeCurve;
    std::array<CurvePoints, 4> curvePoints;
    int32_t balanceRed = 0;
    int32_t balanceGreen = 0;
    int32_t balanceBlue = 0;
    int32_t contrast = 0;
    int32_t brightness = 0;
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t lightness = 0;
    int32_t reserved0 = 0;
    int32_t sharpnessLevel = 0;
    int32_t sharpnessParam = 10;
    int32_t sharpnessMode = 0;
    int32_t sharpnessFlags = 16;
    std::array<std::array<int32_t, 4>, 6> reservedBlock{};

    CorrectionSettings() { reset(); }

    void reset();
    // Grey images carry no colour: balances, per-channel tone settings and hue/saturation/lightness go.
    void resetColourParts();
    void copy(const CorrectionSettings& other) { *this = other; }
    // Limits every value a palette keeps in range (run after reading).
    void clampAll();
    // Makes values from an untrusted file safe for every table and division that uses them.
    void validateLoaded();

    bool hasHueSatLum() const { return hue != 0 || saturation != 0 || lightness != 0; }

    bool operator==(const CorrectionSettings&) const = default;
};

// The defaults of one channel's tone settings.
void resetChannelTone(CorrectionSettings& settings, int channel);
