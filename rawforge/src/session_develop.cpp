/*
 * Turns a session's settings into white-balance gains and tone settings for one development. It
 * also builds the resampler target from a caller's view and marks that view as 8-bit.
 */
#include "session_develop.h"

#include "result_codes.h"

namespace rawforge {

int32_t prepareDevelopment(SessionState& state, const MosaicInfo& mosaic, const DSCQNFParam& settings,
                           bool preview, SessionDevelopment& out)
{
    const DevelopSettings develop = developSettingsOf(settings);
    // Settings outside the tables' range stop the call before any gains or tone settings are
    // computed.
    if (!developSettingsInRange(develop))
        return kGenericError;
    out.gains = whiteBalanceGains(mosaic, state.tables, develop.whiteBalance);
    out.tone = ToneSettings::build(state.tables, develop, mosaic.iso, preview);
    return kOk;
}

CallerView callerView(const DSCImage* image)
{
    CallerView result;
    if (!image || !image->data || image->width == 0 || image->height == 0)
        return result;
    result.wanted = true;
    result.view = ViewTarget{static_cast<uint8_t*>(image->data), image->width, image->height, image->layout,
                             image->rowBytes};
    return result;
}

void markEightBit(DSCImage& image)
{
    // Depth code 0 is the same code the 8-bit result record carries.
    image.depthCode = 0;
    image.byteOrder = DSC_BYTE_ORDER_II;
}

} // namespace rawforge
