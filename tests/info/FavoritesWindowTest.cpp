// The favourites and history window and its folder tree: shortcuts listed
// without ".url", folders read when opened, the history newest first, the
// buttons, and the window's place kept in the profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "info/DialogFavHis.h"
#include "info/DirTreeCtrl.h"
#include "info/UrlHistory.h"
#include "platform/Path.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

class FavoritesWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        dir = testsupport::MakeScratchDir("favorites");
        // Directory paths are cached across cases; clearing them before the new program folder is
        // set keeps a path of an earlier scratch folder from being used.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(dir.c_str());
        profile = dir + "app.ini";
        // The application keeps a bare pointer into the string, so the string must not change
        // while the case runs. TearDown clears the pointer before the members are destroyed.
        app.m_pszProfileName = profile.c_str();
        folder = dir + "fav/";
        // The tree is given paths in the system form with backslashes, while the test writes its
        // files through the native form in the folder member.
        systemFolder = path::FromNativeToSystem(folder).c_str();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "页", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 300)));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 1015));
    }
    void TearDown() override {
        // The favourites window outlives the call that shows it, so a case that leaves it open has
        // it closed here, before the frame and the profile name go.
        if (CVqDialogFavHis* window = CVqDialogFavHis::Instance(); window && window->GetSafeHwnd())
            window->DestroyWindow();
        // This reads the handle from the frame object itself. A case of this fixture must
        // therefore leave the frame alone, as a frame deletes itself with its window.
        if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        app.m_pszProfileName = nullptr;
        ResetDirectoryCachesForTesting();
    }
    void File(const std::string& name, const std::string& text = "[InternetShortcut]\r\nURL=http://x/\r\n") {
        testsupport::WriteFileBytes(folder + name, text);
    }
    // Writes one level of the tree as text, with a slash after the items whose data is 1, the mark
    // of a folder. A null parent stands for the top level.
    std::string Level(HTREEITEM parent) {
        std::string out;
        for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item))
            out += std::string(tree.GetItemText(item)) + (tree.GetItemData(item) == 1 ? "/" : "") + ";";
        return out;
    }
    // Looks through one level only and compares the shown text, so a shortcut is asked for without
    // its extension. Gives null when there is no match.
    HTREEITEM Find(HTREEITEM parent, const char* text) {
        for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item))
            if (tree.GetItemText(item) == text) return item;
        return nullptr;
    }

    CWinApp app{"收藏测试"};
    CFrameWnd* frame = nullptr;
    CVqDirTreeCtrl tree;
    std::string dir, profile, folder;
    CString systemFolder;
};

TEST_F(FavoritesWindowTest, ShortcutsShowWithoutTheirExtensionAndFoldersAreReadWhenOpened) {
    File("b.URL");
    File("a.url");
    File("notes.txt");
    File("only/readme.txt");
    File("sub/x.url");
    ASSERT_TRUE(tree.FillFromFolder(systemFolder, TRUE));
    // Folders come before shortcuts and each group is in name order, although b was written before
    // a. The text file is left out, and the upper-case extension counts as a shortcut.
    EXPECT_EQ(Level(nullptr), "only/;sub/;a;b;");
    // The full path has the extension that the shown text lacks; a folder's path gets none.
    EXPECT_EQ(tree.GetFullPath(Find(nullptr, "b")), systemFolder + "b.url");
    EXPECT_EQ(tree.GetFullPath(Find(nullptr, "sub")), systemFolder + "sub");

    // A folder of other files still shows its button and opens to nothing.
    HTREEITEM only = Find(nullptr, "only");
    // The child present before the first opening is there for the button alone; opening the folder
    // takes it away and finds no shortcuts to put in its place.
    ASSERT_NE(tree.GetChildItem(only), nullptr);
    tree.Expand(only, TVE_EXPAND);
    EXPECT_EQ(Level(only), "");
    // Each opening reads the folder again.
    HTREEITEM sub = Find(nullptr, "sub");
    tree.Expand(sub, TVE_EXPAND);
    EXPECT_EQ(Level(sub), "x;");
    File("sub/y.url");
    // Collapsing comes first, then the expanded notification is handed to the handler directly,
    // with the source window, the action and the item filled in. The file added in between shows
    // that the second opening reads the disk.
    tree.Expand(sub, TVE_COLLAPSE);
    NMTREEVIEW expanded{};
    expanded.hdr.hwndFrom = tree.GetSafeHwnd();
    expanded.hdr.code = TVN_ITEMEXPANDED;
    expanded.action = TVE_EXPAND;
    expanded.itemNew.hItem = sub;
    LRESULT result = 0;
    tree.OnItemExpanded(&expanded.hdr, &result);
    EXPECT_EQ(Level(sub), "x;y;");

    // A folder's path opens the folders above it and selects it; a path
    // outside the tree selects nothing.
    File("sub/inner/z.url");
    // The inner folder was made after the last reading of sub, so finding it means that sub is
    // read once more on the way down.
    EXPECT_TRUE(tree.SelectPath(systemFolder + "sub\\inner"));
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "inner");
    // The scratch folder is the parent of the tree's root folder, so no item stands for it.
    EXPECT_FALSE(tree.SelectPath(path::FromNativeToSystem(dir).c_str()));
}

TEST_F(FavoritesWindowTest, TheHistoryListsTheNewestFirstAndAnUntitledEntryByItsAddress) {
    AddUrlHistory("http://a/", "甲");
    AddUrlHistory("http://b/", "");
    AddUrlHistory("about:blank", "blank");
    // Mode 1 is the history and mode 0 the favourites; it is set before the tree is filled.
    tree.SetMode(1);
    ASSERT_TRUE(tree.FillHistory());
    EXPECT_EQ(Level(nullptr), "http://b/;甲;");
    const UrlHistoryEntry* entry = tree.HistoryEntryOf(tree.GetRootItem());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->address, "http://b/");
}

// The third line is built with its length of 33 because it holds a zero byte; taken as a C string
// it would end after the tab, at 15 characters.
TEST_F(FavoritesWindowTest, AHandEditedHistoryFileListsEachAddressOnceAndNoEmptyOne) {
    // Newest first in the file: the later line of an address is an older
    // visit; an address a zero byte cuts to nothing and a time that is no
    // number do not make entries the tree cannot open or sort.
    const std::string lines = std::string("20261215100000\thttp://a/\tnew\r\n") +
                              "20261215090000\thttp://a/\told\r\n" +
                              std::string("20261215080000\t\0http://cut/\tcut\r\n", 33) +
                              "nan\thttp://b/\tb\r\n" + "20261214000000\thttp://c/\tc\r\n";
    const std::string file = path::ToNative(UrlHistoryFile().GetString());
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    testsupport::WriteFileBytes(file, lines);
    const std::vector<UrlHistoryEntry> entries = ReadUrlHistory();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].address, "http://a/");
    EXPECT_EQ(entries[0].title, "new");
    EXPECT_EQ(entries[1].address, "http://c/");
    EXPECT_EQ(entries[2].address, "http://b/");
    EXPECT_EQ(entries[2].lastUpdated, 0);
}

TEST_F(FavoritesWindowTest, TheWindowSwitchesBetweenFavouritesAndHistoryAndKeepsItsPlace) {
    File("a.url");
    File("empty.url", "[InternetShortcut]\r\n");
    AddUrlHistory("http://h/", "历");
    ShowFavoritesWindow(frame, systemFolder);
    CVqDialogFavHis* window = CVqDialogFavHis::Instance();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetSafeHwnd(), nullptr);
    CString caption;
    window->GetWindowText(caption);
    EXPECT_EQ(caption, "收藏夹");
    CRect place;
    window->GetWindowRect(&place);
    // The scratch profile has no stored place yet, so the window opens at the default corners, 250
    // wide and 300 high.
    EXPECT_EQ(place, CRect(400, 200, 650, 500)) << "the profile's defaults";
    CVqDirTreeCtrl& shown = window->Tree();
    EXPECT_EQ(shown.GetMode(), 0);
    EXPECT_EQ(shown.GetItemText(shown.GetRootItem()), "a");

    window->SendMessage(WM_COMMAND, CVqDialogFavHis::IDC_HISTORY, 0);
    EXPECT_EQ(shown.GetMode(), 1);
    EXPECT_EQ(shown.GetItemText(shown.GetRootItem()), "历");
    // The file is added while the history is shown, so it can appear only if switching back reads
    // the folder anew.
    File("b.url");
    window->SendMessage(WM_COMMAND, CVqDialogFavHis::IDC_FAVORITES, 0);
    EXPECT_EQ(shown.GetMode(), 0);
    HTREEITEM second = shown.GetNextSiblingItem(shown.GetRootItem());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shown.GetItemText(second), "b") << "read from disk again";

    // Closing writes the place; the next window opens there.
    window->MoveWindow(CRect(10, 20, 310, 420));
    window->SendMessage(WM_CLOSE);
    // Closing clears the instance, so the old window pointer and the tree reference are not used
    // below; the reopened window is fetched through Instance again.
    EXPECT_EQ(CVqDialogFavHis::Instance(), nullptr);
    EXPECT_EQ(app.GetProfileInt("Favorite", "NormalLeft", 0), 10u);
    // The profile keeps edges, not sizes: the bottom is 420 although the window is 400 high.
    EXPECT_EQ(app.GetProfileInt("Favorite", "NormalBottom", 0), 420u);
    ShowFavoritesWindow(frame, systemFolder);
    ASSERT_NE(CVqDialogFavHis::Instance(), nullptr);
    CVqDialogFavHis::Instance()->GetWindowRect(&place);
    EXPECT_EQ(place, CRect(10, 20, 310, 420));
}

}  // namespace
