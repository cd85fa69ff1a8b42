/*
 * Checks program-wide values that exist before any test runs: message ids registered by name,
 * fixed text and menu tables, and a prompt switch that a guard object turns off for a scope.
 */
#include "app/ui/ProgramGlobals.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ui/Messages.h"

TEST(ProgramGlobals, RegisteredMessagesAreOneIdPerName) {
    // Another module registering the same name gets the same id.
    EXPECT_EQ(RegisterWindowMessage("NUV_ALL_MENU_MSG"), g_uMsgAllMenu);
    // RegisterWindowMessage hands out ids from 0xC000 to 0xFFFF and 0 on failure, so this also
    // catches a failed registration.
    EXPECT_GE(g_uMsgAllMenu, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("DOWNLOAD_VQ_MESSAGE"), g_uMsgDownloadVq);
    // Registered during static construction, before any start-up code runs.
    const UINT ids[] = {g_uMsgZolpetr,          g_uMsgAllMenu,       g_uMsgDllNotify,
                        g_uMsgAllProgramShare,  g_uMsgGetNuvMain,    g_uMsgDownloadVq,
                        g_uMsgCompileUpdateData, g_uMsgTabActivated, g_uMsgTabRightButtonUp,
                        g_uMsgTabHScroll};
    // Starting j after i compares each pair once, 45 pairs for ten ids.
    for (size_t i = 0; i < std::size(ids); ++i) {
        EXPECT_GE(ids[i], 0xC000u);
        for (size_t j = i + 1; j < std::size(ids); ++j) EXPECT_NE(ids[i], ids[j]);
    }
}

TEST(ProgramGlobals, FixedTexts) {
    EXPECT_STREQ(g_functionCategories[6].name, "算术\t");
    // A category's code is not its index: entry 6 has code 8 and entry 18 has code 26.
    EXPECT_EQ(g_functionCategories[6].code, 8);
    EXPECT_STREQ(g_functionCategories[15].name, "控制语句\t");
    EXPECT_EQ(g_functionCategories[18].code, 26);
    // strlen counts bytes, not characters.
    for (const char* stars : g_starRatingTexts) EXPECT_EQ(strlen(stars), 10u) << stars;
    EXPECT_EQ(g_htmlTableMenu.count, 15u);
    EXPECT_EQ(g_htmlTableMenu.items[2].flags, kMenuItemSeparator);
    EXPECT_EQ(g_htmlTableMenu.items[2].commandId, 0u);
    EXPECT_EQ(g_htmlEditingMenu.items[12].commandId, 4111u);
}

TEST(ProgramGlobals, MultiPeriodGuardSwitchesThePromptOffForItsScope) {
    EXPECT_EQ(g_multiPeriodPrompt, 1);
    {
        // The guard must be a named local; an unnamed temporary would end at the semicolon and
        // switch the prompt back on at once.
        MultiPeriodPromptGuard guard;
        EXPECT_EQ(g_multiPeriodPrompt, 0);
    }
    EXPECT_EQ(g_multiPeriodPrompt, 1);
}
