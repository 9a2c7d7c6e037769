/*
 * Applies colour matching to developed output. Preview views are matched directly. A
 * full-development strip is first wrapped as a 16-bit R,G,B DSCImage, matched in place, and its
 * 8-bit bytes are then derived from the matched samples.
 */
#include "colour_match_session.h"

#include "colour_match.h"
#include "result_codes.h"

namespace rawforge {

namespace {

constexpr int8_t kStandardStep = 127;

} // namespace

bool stripsNeedMatching(const ColourMatchingChoice& choice, const DSCQNFParam& settings)
{
    // Matching is skipped only when contrast and sharpness are both 127.
    return choice.enabled && !(settings.contrast == kStandardStep && settings.sharpness == kStandardStep);
}

int32_t matchPreview(const ColourMatchingChoice& choice, DSCImage& view)
{
    return colourMatchImage(view, choice.param);
}

int32_t matchStrip(const ColourMatchingChoice& choice, uint16_t* rgb16, uint8_t* rgb8, int width, int rows)
{
    if (rows <= 0)
        return kOk;
    DSCImage strip{};
    strip.data = rgb16;
    strip.depthCode = 4;
    strip.byteOrder = DSC_BYTE_ORDER_II;
    strip.width = static_cast<uint16_t>(width);
    strip.height = static_cast<uint16_t>(rows);
    strip.layout = 0;
    // Three 16-bit samples make 6 bytes per pixel, so a 100-pixel strip has 600-byte rows.
    strip.rowBytes = static_cast<uint16_t>(width * 6);
    if (const int32_t code = colourMatchImage(strip, choice.param))
        return code;
    const size_t samples = size_t(width) * rows * 3;
    // The 8-bit bytes are produced after matching, so they carry the matched colours.
    for (size_t i = 0; i < samples; ++i)
        rgb8[i] = to8Bit(rgb16[i]);
    return kOk;
}

} // namespace rawforge
