/*
 * Lets an environment write its block names through the view into a real list control, then reads
 * the rows back. One user block written under a scratch program folder supplies the data, so that
 * folder has to be set before the names are asked for.
 */
#include "app/ui/ListCtrlBlockView.h"

#include <gtest/gtest.h>

#include "app/BlockFileNames.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

TEST(ListCtrlBlockViewTest, BlockNamesFillTheListControl) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    const std::string home = testsupport::MakeScratchDir("blocklistview");
    // Directories cached earlier would hide the scratch folder; the same reset at the end keeps it
    // from later tests.
    ResetDirectoryCachesForTesting();
    SetProgramFolder(home.c_str());
    files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).view());
    WritePrivateProfileString(kUserBlockSection, "甲", "", BlockListPath(kUserBlockList));

    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, RECT{0, 0, 200, 150}, &host, 1));
    list.InsertColumn(0, "名称", LVCFMT_LEFT, 100);
    list.InsertItem(0, "旧");
    CListCtrlBlockView view(list);

    // The list is emptied first; the user's own block heads the user blocks.
    CEnvironment env;
    // The two are the self block and 甲; the earlier row 旧 is gone.
    EXPECT_EQ(2, env.GetBlockNames(241, nullptr, &view));
    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_EQ(CString(kSelfBlockName), list.GetItemText(0, 0));
    EXPECT_EQ(CString("甲"), list.GetItemText(1, 0));
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    ASSERT_TRUE(list.GetItem(&item));
    EXPECT_EQ(9, item.iImage);

    const int marker = 0;
    // Index 2 equals the row count, so this appends; the pointer comes back as the item data.
    EXPECT_EQ(2, view.InsertItem(2, "乙", 0, &marker));
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&marker), list.GetItemData(2));
    host.DestroyWindow();
    ResetDirectoryCachesForTesting();
}
