#pragma once
#include "develop.h"
#include "rawforge.h"
#include "session_state.h"

#include <string>

namespace rawforge {

// What one development of the session needs besides its pixels.
struct SessionDevelopment {
    CellGains gains;
    ToneSettings tone;
};

// Gains and tone settings for a development of the session (the tone step may replace the
// session's colour matrix). 1 when the settings are outside what the tables hold.
int32_t prepareDevelopment(SessionState& state, const MosaicInfo& mosaic, const DSCQNFParam& settings,
                           bool preview, SessionDevelopment& out);

// The part of a caller's view the resampler writes; `wanted` is false for a null view or
// one without pixels, and `view` is only valid when wanted.
struct CallerView {
    bool wanted = false;
    ViewTarget view;
};
CallerView callerView(const DSCImage* image);

// Marks a caller's view as holding 8-bit pixels.
void markEightBit(DSCImage& image);

} // namespace rawforge
