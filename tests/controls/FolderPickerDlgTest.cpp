// The folder picker over a home folder of our own: what the tree lists,
// lazy loading of sub-folders, virtual folders and the caller's text.
#include "controls/FolderPickerDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/TestSupport.h"

namespace {

// Gives each test its own home: SetUp fills a scratch folder and points HOME at it before the test
// creates a dialog, and TearDown puts the earlier value back.
class FolderPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // The path ends in a separator, which is why names are appended to it directly.
        home = testsupport::MakeScratchDir("home");
        namespace fs = std::filesystem;
        fs::create_directories(home + "a");
        fs::create_directories(home + "b/inner");
        fs::create_directories(home + ".hidden");
        fs::create_directories(home + "\xF0\x9F\x93\x81x");  // a name GBK cannot hold
        testsupport::WriteFileBytes(home + "f.txt", "x");
        const char* was = std::getenv("HOME");
        // Copied at once, since the setenv below may invalidate the pointer getenv returned.
        savedHome = was ? was : "";
        setenv("HOME", home.c_str(), 1);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    }
    void TearDown() override {
        host.DestroyWindow();
        setenv("HOME", savedHome.c_str(), 1);
    }
    // Lists direct children in tree order. A folder whose sub-folders are not loaded yet gives an
    // empty list.
    static std::vector<std::string> Children(CTreeCtrl* tree, HTREEITEM item) {
        std::vector<std::string> names;
        for (HTREEITEM c = tree->GetChildItem(item); c; c = tree->GetNextSiblingItem(c))
            names.emplace_back(tree->GetItemText(c).GetString());
        return names;
    }
    // Compares the text shown, not the name on disk, and returns null when no child matches.
    static HTREEITEM Child(CTreeCtrl* tree, HTREEITEM item, const char* name) {
        for (HTREEITEM c = tree->GetChildItem(item); c; c = tree->GetNextSiblingItem(c))
            if (tree->GetItemText(c) == name) return c;
        return nullptr;
    }
    CString Shown(CFolderPickerDlg& dlg) {
        CString text;
        dlg.GetDlgItemText(CFolderPickerDlg::IDC_FOLDER_PATH, text);
        return text;
    }
    std::string home, savedHome;
    CWnd host;
};

}  // namespace

TEST_F(FolderPickerTest, HomeComesFirstExpandedAndSelectedListingOnlyFolders) {
    CFolderPickerDlg dlg(&host, nullptr);
    ASSERT_TRUE(dlg.Create(CFolderPickerDlg::IDD, &host));
    CTreeCtrl* tree = dlg.GetTree();
    ASSERT_NE(nullptr, tree);
    const HTREEITEM top = tree->GetRootItem();
    // The trailing separator makes parent_path yield the folder itself, so "/t/home/" becomes
    // "/t/home" and then "home".
    const std::string base = std::filesystem::path(home).parent_path().filename().string();
    EXPECT_EQ(CString(base.c_str()), tree->GetItemText(top));
    // The file system's root is the second top-level item, beside the home folder and not above
    // it.
    EXPECT_EQ(CString("/"), tree->GetItemText(tree->GetNextSiblingItem(top)));
    EXPECT_EQ(top, tree->GetSelectedItem());
    EXPECT_EQ(TVIS_EXPANDED, tree->GetItemState(top, TVIS_EXPANDED));
    const std::vector<std::string> names = Children(tree, top);
    // No f.txt, no .hidden; the name GBK cannot hold shows substitutes and
    // sorts before the letters.
    ASSERT_EQ(3u, names.size());
    // The name with substitutes must be at index 0; its exact text is not compared.
    EXPECT_EQ("a", names[1]);
    EXPECT_EQ("b", names[2]);
    // The path shown drops the trailing separator.
    EXPECT_EQ(CString(home.substr(0, home.size() - 1).c_str()), Shown(dlg));
    // The button exists in the dialog but is both hidden and disabled.
    const CWnd* newFolder = dlg.GetDlgItem(CFolderPickerDlg::IDC_NEW_FOLDER);
    ASSERT_NE(nullptr, newFolder);
    EXPECT_FALSE(newFolder->IsWindowVisible());
    EXPECT_FALSE(newFolder->IsWindowEnabled());
    EXPECT_TRUE(RenderWindowToPng(&dlg, (testsupport::MakeScratchDir("picker") + "folder_picker.png").c_str()));
    // Create makes the dialog modeless, so the test has to destroy the window itself.
    dlg.DestroyWindow();
}

TEST_F(FolderPickerTest, SelectingLoadsChildrenOnceAndVirtualFoldersKeepTheShownPath) {
    CFolderPickerDlg dlg(&host, nullptr);
    ASSERT_TRUE(dlg.Create(CFolderPickerDlg::IDD, &host));
    CTreeCtrl* tree = dlg.GetTree();
    const HTREEITEM top = tree->GetRootItem();
    const HTREEITEM b = Child(tree, top, "b");
    ASSERT_NE(nullptr, b);
    // There is an inner folder on disk, but the tree does not know it until b is selected.
    EXPECT_EQ(nullptr, tree->GetChildItem(b));
    tree->SelectItem(b);
    EXPECT_EQ(std::vector<std::string>{"inner"}, Children(tree, b));
    EXPECT_EQ(CString((home + "b").c_str()), Shown(dlg));
    tree->Expand(b, TVE_EXPAND);
    tree->Expand(b, TVE_COLLAPSE);
    // b is still selected, so the key opens it by the keyboard route; neither this nor the Expand
    // above may add inner a second time.
    tree->SendMessage(WM_KEYDOWN, VK_RIGHT);  // the user's expansion
    EXPECT_EQ(std::vector<std::string>{"inner"}, Children(tree, b));

    // The folder whose name GBK cannot hold is listed but gives no path.
    HTREEITEM odd = nullptr;
    // Found by ruling out the other two, because the substitutes in its text are not fixed here.
    for (HTREEITEM c = tree->GetChildItem(top); c; c = tree->GetNextSiblingItem(c))
        if (tree->GetItemText(c) != "a" && tree->GetItemText(c) != "b") odd = c;
    ASSERT_NE(nullptr, odd);
    tree->SelectItem(odd);
    // Selecting it leaves the path of the previous selection, b, in place.
    EXPECT_EQ(CString((home + "b").c_str()), Shown(dlg));
    dlg.DestroyWindow();
}

TEST_F(FolderPickerTest, OkHandsTheShownPathOverAndCancelLeavesTheTextAlone) {
    // Filled beforehand so that a Cancel which cleared or replaced the text would show.
    CString result = "before";
    {
        // The dialog keeps to the pointer it is given, so result has to outlive it.
        CFolderPickerDlg dlg(&host, &result);
        ASSERT_TRUE(dlg.Create(CFolderPickerDlg::IDD, &host));
        dlg.GetTree()->SelectItem(Child(dlg.GetTree(), dlg.GetTree()->GetRootItem(), "a"));
        dlg.SendMessage(WM_COMMAND, IDCANCEL);
        EXPECT_EQ(CString("before"), result);
        // The command may have destroyed the window already; the handle tells whether there is
        // still one to destroy.
        if (dlg.GetSafeHwnd()) dlg.DestroyWindow();
    }
    CFolderPickerDlg dlg(&host, &result);
    ASSERT_TRUE(dlg.Create(CFolderPickerDlg::IDD, &host));
    dlg.GetTree()->SelectItem(Child(dlg.GetTree(), dlg.GetTree()->GetRootItem(), "a"));
    dlg.SendMessage(WM_COMMAND, IDOK);
    EXPECT_EQ(CString((home + "a").c_str()), result);
    if (dlg.GetSafeHwnd()) dlg.DestroyWindow();
}
