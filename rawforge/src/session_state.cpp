/*
 * Holds the library's single session record and the process-wide helpers around it. These are a
 * result-file counter, a replaceable free-space query, and the conversion and range check of
 * development settings. Each shared object is a function-local static, made on first use and kept
 * until unload.
 */
#include "session_state.h"

#include "platform/private_folder.h"

namespace rawforge {

namespace {

FreeSpaceQuery& freeSpaceQuery()
{
    static FreeSpaceQuery query;
    return query;
}

bool stepInRange(int8_t step, int limit)
{
    // 127 passes whatever the limit is; otherwise a limit of 3 admits -3..3.
    return step == 127 || (step >= -limit && step <= limit);
}

} // namespace

SessionState& sessionState()
{
    static SessionState state;
    return state;
}

MosaicInfo mosaicInfoOf(const QnfParsed& parsed)
{
    MosaicInfo info;
    info.width = parsed.width;
    info.height = parsed.height;
    info.pattern = parsed.layout.patternCode;
    for (size_t i = 0; i < 4; ++i) {
        info.wbgScale[i] = parsed.layout.wbgScale[i];
        info.wbgValue[i] = parsed.layout.wbgGain[i];
    }
    info.iso = parsed.iso;
    return info;
}

uint32_t takeResultNumber()
{
    static uint32_t next = 0;
    return next++;
}

void setFreeSpaceQuery(FreeSpaceQuery query)
{
    // An empty function makes the test in queryFreeSpace false, so the platform query is used
    // again.
    freeSpaceQuery() = std::move(query);
}

std::optional<uint64_t> queryFreeSpace(const std::string& folder)
{
    if (freeSpaceQuery())
        return freeSpaceQuery()(folder);
    return platform::freeDiskBytes(folder);
}

DevelopSettings developSettingsOf(const DSCQNFParam& settings)
{
    // Hands over the raw bytes of the struct, so what fromParam reads follows DSCQNFParam's memory
    // layout.
    return DevelopSettings::fromParam(reinterpret_cast<const uint8_t*>(&settings));
}

bool developSettingsInRange(const DevelopSettings& settings)
{
    return stepInRange(settings.saturationStep, 3) && stepInRange(settings.contrastStep, 3) &&
           stepInRange(settings.sharpnessStep, 1) && settings.whiteBalance <= 4 && settings.colourMode <= 6;
}

} // namespace rawforge
