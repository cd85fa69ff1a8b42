/*
 * Loads each plug-in library through its wrapper, checks that the exports are resolved and that
 * calls get through, then repeats the calls with library names that do not exist. In that case the
 * wrappers answer null or 0 instead of failing, and the formula wrapper also runs a replaceable
 * action.
 */
#include "app/ui/PluginLibraries.h"

#include <gtest/gtest.h>

TEST(PluginLibraries, FormulaPluginLoadsWithAllExportsAndSeesTheRequest) {
    CCompDll comp;
    ASSERT_TRUE(comp.Load());
    EXPECT_TRUE(comp.m_pNuvCloseCompile && comp.m_pNuvOpenExpress && comp.m_pNuvOpenCompile &&
                comp.m_pNuvOnMessage && comp.m_pNuvSetControlColor && comp.m_pNuvShowExpression &&
                comp.m_pNuvFindExpression);
    // The plug-in clears the output word of a request that reached it in a
    // well-formed 15-byte block.
    ExpressRequest request{};
    request.operation = 0x801;
    // The value starts non-zero because a null answer proves little: a library that failed to load
    // gives the same. Only the cleared word shows that the plug-in ran.
    request.output = 0x12345678;
    EXPECT_EQ(comp.OpenExpress(0, &request), nullptr);
    EXPECT_EQ(request.output, 0u);
    EXPECT_EQ(comp.OpenCompile(0, 0, 2), 0);
    comp.CloseCompile(0);
}

TEST(PluginLibraries, MissingFormulaPluginRunsTheMissingLibraryAction) {
    int actions = 0;
    // The action is shared by the class and captures a local counter by reference, so it has to be
    // removed before the test ends.
    CCompDll::SetMissingLibraryAction([&] { ++actions; });
    CCompDll comp("NoSuchComp.dll");
    EXPECT_FALSE(comp.Load());
    ExpressRequest request{};
    EXPECT_EQ(comp.OpenExpress(0, &request), nullptr);  // loads on demand, fails again
    EXPECT_EQ(comp.OpenCompile(0, 0, 0), 0);
    // Load and the on-demand load in OpenExpress each ran the action; OpenCompile answered 0
    // without running it.
    EXPECT_EQ(actions, 2);
    CCompDll::SetMissingLibraryAction(nullptr);
}

TEST(PluginLibraries, OtherPluginsPresentAndMissing) {
    CDownloadDll download;
    ASSERT_TRUE(download.Load());
    EXPECT_TRUE(download.m_pNuvStart && download.m_pNuvEnd && download.m_pOperatorA && download.m_pNuvSetOption);
    DownloadOperation op{};
    EXPECT_EQ(download.Operate(&op), 1);
    CTradeDll trade;
    ASSERT_TRUE(trade.Load());
    EXPECT_NE(trade.m_pCreateJyWindow, nullptr);
    EXPECT_EQ(trade.CreateJyWindow(0), 0);  // no trading program: nothing opens
    EXPECT_EQ(RunResourcePlugin("/opt/home/"), 1);

    // Without the libraries every call is a no-op.
    CDownloadDll noDownload("NoSuchDownload.dll");
    EXPECT_FALSE(noDownload.Load());
    EXPECT_EQ(noDownload.Operate(&op), 0);
    CTradeDll noTrade("NoSuchTrade.dll");
    EXPECT_FALSE(noTrade.Load());
    EXPECT_EQ(noTrade.CreateJyWindow(0), 0);
    EXPECT_EQ(noTrade.GetWindow(), 0);
    EXPECT_EQ(RunResourcePlugin("/opt/home/", "NoSuchResource.dll"), 0);
}
