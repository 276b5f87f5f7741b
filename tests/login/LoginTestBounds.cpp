// The bounds the login window's tests give the program on a loaded machine.
// The shipped bounds (a banner that has not loaded in 5 s gives the cards
// back, a banner program that has not ended 3 s after it was asked to is
// killed) are reached there by slowness alone, beside many other programs on
// two cores: a test that means to reach a bound sets a short one of its own.

#include "login/LoginScenePublic.h"
#include "login/banner/BannerProgram.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace {

class LoginTestBounds : public ::testing::Environment
{
public:
    void SetUp() override
    {
        LoginScenePublic::setDefaultBannerLoadBound(kOtherProcessBoundMs);
        BannerProgram::SetEndBound(kOtherProcessBoundMs);
    }
};

const ::testing::Environment *const kBounds = ::testing::AddGlobalTestEnvironment(new LoginTestBounds);

} // namespace
