/*
 * Checks a download request that owns its name and address pairs and publishes them as handles,
 * and the functions that put the favourites section's keys into a list box, a combo box or an
 * installed callback. The favourites test changes the main profile path and the callback, which
 * outlive it, so it sets both again before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/FavoriteStore.h"
#include "app/MainProfile.h"
#include "app/ui/DownloadListOperation.h"
#include "app/ui/FavoriteLists.h"
#include "platform/HandleRegistry.h"
#include "platform/Path.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {
// The callback receives only the keys, so it leaves them here for the test to compare.
std::vector<CString> g_pageKeys;
void RecordPage(const std::vector<CString>& keys) { g_pageKeys = keys; }
}  // namespace

TEST(DownloadListOperation, OwnsItsPairsAndHandsItsTextsAsHandles) {
    auto operation = std::make_unique<DownloadListOperation>();
    DownloadListRecord* record = operation->GetRecord();
    EXPECT_EQ(record->operation.operation, kDownloadList);
    operation->SetTexts("http://127.0.0.1/list", "下载", nullptr, "d");
    for (int i = 0; i < 3; ++i) operation->AddPair(CString::Formatted("文件%d", i), "http://127.0.0.1/f");
    // The record carries numbers, not pointers; a reader turns them back into objects by naming
    // the stored type.
    auto* url = handles::ResolveAs<CString>(record->operation.target);
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(*url, "http://127.0.0.1/list");
    EXPECT_EQ(*handles::ResolveAs<CString>(record->operation.programFolder), "");
    auto* pairs = handles::ResolveAs<std::vector<std::unique_ptr<NameUrlPair>>>(record->pairList);
    ASSERT_NE(pairs, nullptr);
    // Pairs keep the order in which they were added, so index 2 holds the pair made with i = 2.
    EXPECT_EQ((*pairs)[2]->name, "文件2");
    // The handle values are copied out first, because record must not be read once operation is
    // gone.
    const uint32_t target = record->operation.target;
    const uint32_t list = record->pairList;
    operation.reset();  // the pairs are freed once each (checked under the address sanitizer)
    // Destroying the operation also withdraws its handles, so a late reader gets null instead of a
    // pointer to freed memory.
    EXPECT_EQ(handles::Resolve(target), nullptr);
    EXPECT_EQ(handles::Resolve(list), nullptr);
}

TEST(FavoriteLists, KeysFillAListAComboOrThePocketBarPage) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    const std::string home = testsupport::MakeScratchDir("favorite-lists");
    const std::string profile = path::FromNativeToSystem(home + "CorvelStar.ini");
    SetMainProfilePath(profile.c_str());
    testsupport::WriteFileBytes(home + "CorvelStar.ini", "[我的收藏夹]\nA=x\nB=y\n");
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200), nullptr, 0));
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 1));
    FillFavoriteList(&list);
    EXPECT_EQ(list.GetCount(), 2);
    FillFavoriteList(nullptr);  // no page filler installed: nothing happens
    // With a null list the keys go to this callback, in the order they have in the file.
    SetFavoritePageFiller(RecordPage);
    FillFavoriteList(nullptr);
    EXPECT_EQ(g_pageKeys, (std::vector<CString>{"A", "B"}));
    SetFavoritePageFiller(nullptr);

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &parent, 2));
    combo.AddString("old");
    FillFavoriteCombo(&combo);
    // The count is 2 and not 3: filling replaces the earlier "old" entry instead of adding to it.
    EXPECT_EQ(combo.GetCount(), 2);
    testsupport::WriteFileBytes(home + "CorvelStar.ini", "[我的收藏夹]\n");
    FillFavoriteCombo(&combo);  // no keys: left as it was
    EXPECT_EQ(combo.GetCount(), 2);
    parent.DestroyWindow();
    SetMainProfilePath("CorvelStar.ini");
}
