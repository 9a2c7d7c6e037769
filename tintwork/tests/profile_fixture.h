// Shared set-up for tests of the current profile: a fixed local clock, and an empty
// profile before and after every test.
#pragma once

#include "local_clock.h"
#include "profile_bytes.h"
#include "tintwork.h"

#include <gtest/gtest.h>

class CurrentProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousClock_ = tintwork::setLocalTimeSource(&fixedLocalTime);
        VICCInit(nullptr);
    }

    void TearDown() override
    {
        VICCInit(nullptr);
        tintwork::setLocalTimeSource(previousClock_);
    }

    static tintwork::LocalDateTime fixedLocalTime() { return {2026, 12, 12, 14, 5, 9}; }

    static IccHeaderTemplate monitorTemplate()
    {
        using testing_profiles::sig;
        return IccHeaderTemplate{sig("mntr"), sig("MSFT"), sig("K3  "), sig("RGB "), sig("XYZ ")};
    }

    static int loadBytes(const testing_profiles::Bytes& image)
    {
        return VICCSetIccProfile(static_cast<uint32_t>(image.size()), image.data());
    }

    // Serialises the profile under construction and returns a copy of its bytes.
    static testing_profiles::Bytes serialised()
    {
        uint32_t size = 0;
        const uint8_t* data = nullptr;
        EXPECT_EQ(VICCGetIccProfile(&size, &data), 0);
        if (data == nullptr)
            return {};
        return testing_profiles::Bytes(data, data + size);
    }

    // True while a profile with a header is held (VICCGetHeader fails and resets otherwise).
    static bool holdsProfile()
    {
        IccHeaderInfo info;
        return VICCGetHeader(&info) == 0;
    }

private:
    tintwork::LocalTimeSource previousClock_ = nullptr;
};
