// The business-container wrapper over real libraries: what loads, what a
// missing export or a failing call leaves, and the login state reset.
#include "bars/dock/BizContnrDll.h"

#include <gtest/gtest.h>

namespace {

TEST(BizContnrDll, LoadsOnlyWithItsTwoEntryPointsAndAFailingCallGivesNoContainer) {
    CBizContnrDll missing;
    EXPECT_FALSE(missing.Load("/nowhere/BizContnr.dll"));
    // With no library loaded the answer is null, so callers must check the result.
    EXPECT_EQ(missing.GetContainer(0), nullptr);

    CBizContnrDll noLogin;
    EXPECT_FALSE(noLogin.Load(BIZ_SAMPLE_NOLOGIN));
    EXPECT_TRUE(noLogin.IsLoaded()) << "the library stays loaded";
    // A false Load does not mean that nothing works: the entry point that was found can still be
    // called.
    EXPECT_NE(noLogin.GetContainer(0), nullptr);

    CBizContnrDll full;
    EXPECT_TRUE(full.Load(BIZ_SAMPLE_FULL));
    // Once a library is loaded, the path is not considered, so even one that does not exist gives
    // true.
    EXPECT_TRUE(full.Load("/nowhere/else.dll")) << "loaded already";
    EXPECT_NE(full.GetContainer(0), nullptr);
    EXPECT_EQ(full.GetContainer(1), nullptr);

    CBizContnrDll throwing;
    // Both entry points are there, so loading succeeds; the failure comes in the call and reaches
    // the caller as null.
    EXPECT_TRUE(throwing.Load(BIZ_SAMPLE_THROWS));
    EXPECT_EQ(throwing.GetContainer(0), nullptr);
}

TEST(BizContnrDll, ResettingTheLoginKeepsTheRest) {
    CBizContnrDll wrapper;
    // Non-zero values are set first, so that a reset touching too much would show.
    wrapper.m_nLoginState = 1;
    wrapper.m_nWord = 7;
    wrapper.m_values[2] = 9;
    wrapper.ResetLoginState();
    EXPECT_EQ(wrapper.m_nLoginState, 0);
    EXPECT_EQ(wrapper.m_nWord, 7);
    EXPECT_EQ(wrapper.m_values[2], 9);
}

}  // namespace
