// A clean raw session per test, with helpers to stage a full disk and to watch progress.
#pragma once
#include "rawforge.h"

#include "../src/session_state.h"
#include "qnf_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <vector>

namespace rawtest {

inline const char* const kBayerFiles[] = {"fbayer_tmp.tmp", "~fbayer_tmp.tmp", "sbayer_tmp.tmp", "~sbayer_tmp.tmp"};

inline bool anyBayerFile()
{
    for (const char* name : kBayerFiles)
        if (inWorkFolder(name))
            return true;
    return false;
}

inline int countResultFiles()
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(workFolder()))
        count += entry.path().filename().string().rfind("fulrgb", 0) == 0;
    return count;
}

inline void removeResultFiles()
{
    for (const auto& entry : fs::directory_iterator(workFolder()))
        if (entry.path().filename().string().rfind("fulrgb", 0) == 0)
            fs::remove(entry.path());
}

// Lets files grow to `bytes` only: writes beyond come back short instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

// Every progress report of the last development, and which report (by index) cancels.
struct ProgressLog {
    static inline std::vector<int32_t> positions;
    static inline int cancelAt = -1;
    static inline int32_t lastUser = 0;

    static void reset(int cancelIndex = -1)
    {
        positions.clear();
        cancelAt = cancelIndex;
    }
    static int32_t callback(int32_t range, int32_t position, int32_t user)
    {
        EXPECT_EQ(range, 100);
        lastUser = user;
        positions.push_back(position);
        return int(positions.size()) - 1 == cancelAt ? 0 : 1;
    }
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { cleanUp(); }
    void TearDown() override { cleanUp(); }

    static void cleanUp()
    {
        DSCQNFEnd();
        rawforge::setFreeSpaceQuery({});
        removeResultFiles();
    }

    // Built-in sRGB to AdobeRGB: a request the colour engine carries out.
    static DSCCMParam colourRequest()
    {
        DSCCMParam cm{};
        cm.inputKind = 24;
        cm.outputKind = 17;
        return cm;
    }

    static int32_t open(const std::string& path, DSCQNFParam& settings, int32_t colourMatching = 0)
    {
        return DSCQNFInit(path.c_str(), &settings, colourRequest(), colourMatching);
    }

    // Opens a session on a fresh small file; returns its path.
    static std::string openSmall(DSCQNFParam& settings, const qnfsynth::QnfRecipe& recipe = smallRecipe())
    {
        const std::string path = writeScratchFile("session.qnf", qnfBytes(recipe));
        EXPECT_EQ(open(path, settings), 0);
        return path;
    }
};

} // namespace rawtest
