/*
 * Checks a dialog that keeps pairs of a name and an address string in a section of the main
 * profile. The fixture writes a profile with two pairs into a scratch program folder, and Open
 * creates the dialog on a caller's pair. Tests fill the controls and call the handlers directly,
 * then compare the list, the stored profile and the recorded message boxes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "html/views/VqIERelationStrSetDlg.h"
#include "platform/Profile.h"
#include "platform/ui/MessageBox.h"
#include "tests/html/HtmlFixture.h"

namespace {

class AssociationDialogTest : public HtmlViewFixture<CVqIERelationStrSetDlg> {
protected:
    void SetUp() override {
        HtmlViewFixture<CVqIERelationStrSetDlg>::SetUp();
        // Cached directories must be dropped before the new program folder is set, because the
        // profile path below is built from GetDirectory.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(dir.c_str());
        SetMainProfilePath(GetDirectory(DIR_SETTING) + "CorvelStar.ini");
        testsupport::WriteFileBytes(dir + "Setting/CorvelStar.ini", "[浏览器关联打开]\r\n新浪=http://s.cn/%s\r\n网易=http://w.cn/%s\r\n");
    }
    void TearDown() override {
        // The window may already be gone after a handler such as OnOK, so it is destroyed only if
        // it still exists. The object is deleted here in either case.
        if (dialog && ::IsWindow(dialog->m_hWnd)) dialog->DestroyWindow();
        delete dialog;
        dialog = nullptr;
        HtmlViewFixture<CVqIERelationStrSetDlg>::TearDown();
        SetMainProfilePath("");
        ResetDirectoryCachesForTesting();
    }
    void Open(BrowserAssociation* pair) {
        dialog = new CVqIERelationStrSetDlg(frame);
        // The pair must be set before Create, since filling the controls already uses it.
        dialog->m_pair = pair;
        ASSERT_TRUE(dialog->Create(CVqIERelationStrSetDlg::IDD, frame));
    }
    // Reads the profile and not the controls, so it shows what was really stored; a missing name
    // gives an empty string.
    CString Stored(const char* name) {
        return GetPrivateProfileCString(CVqIERelationStrSetDlg::kSection, name, "", GetMainProfilePath());
    }
    std::vector<CString> Listed() {
        std::vector<CString> names;
        for (int i = 0; i < dialog->Names().GetCount(); ++i) {
            CString name;
            dialog->Names().GetLBText(i, name);
            names.push_back(name);
        }
        return names;
    }
    // Collects message boxes so that the handlers run through without a user to answer them.
    MessageBoxRecorder boxes;
    CVqIERelationStrSetDlg* dialog = nullptr;
};

TEST_F(AssociationDialogTest, TheListComesFromTheProfileAndAddingAnExistingNameOverwritesIt) {
    BrowserAssociation pair{"只有名称", ""};
    Open(&pair);
    EXPECT_EQ(Listed(), (std::vector<CString>{"新浪", "网易"}));
    EXPECT_EQ(Stored("只有名称"), "");  // a pair without its string is shown, not written
    CString shown;
    dialog->Names().GetWindowText(shown);
    EXPECT_EQ(shown, "只有名称");  // filling the list leaves the caller's name
    EXPECT_EQ(dialog->Names().GetCurSel(), CB_ERR);

    dialog->Names().SetCurSel(1);
    // Setting the selection from code sends no change notification, so the handler is called by
    // hand to load the address.
    dialog->OnSelectName();
    CString address;
    dialog->Address().GetWindowText(address);
    EXPECT_EQ(address, "http://w.cn/%s");

    dialog->Names().SetWindowText("新浪");
    dialog->Address().SetWindowText("http://n.cn/%s");
    dialog->OnAdd();
    EXPECT_EQ(Stored("新浪"), "http://n.cn/%s");
    // The name is listed once and in its old place, because adding replaced its string.
    EXPECT_EQ(Listed(), (std::vector<CString>{"新浪", "网易"}));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "加入成功!");

    dialog->Names().SetWindowText("");
    dialog->OnAdd();
    EXPECT_EQ(boxes.calls.back().text, "\"关联名称\"不能为空!");
    dialog->Names().SetWindowText("搜狐");
    dialog->Address().SetWindowText("");
    dialog->OnAdd();
    EXPECT_EQ(boxes.calls.back().text, "\"关联字串\"不能为空!");
    // An add without an address stores nothing; each refused add names the field that is empty.
    EXPECT_EQ(Stored("搜狐"), "");
}

TEST_F(AssociationDialogTest, DeleteTakesOnlyASelectedNameAndOkHandsBackThePair) {
    BrowserAssociation pair;
    Open(&pair);
    // With the selection cleared, the typed name counts as text only: deleting empties both fields
    // but leaves the two stored pairs.
    dialog->Names().SetCurSel(-1);
    dialog->Names().SetWindowText("typed");
    dialog->Address().SetWindowText("x");
    dialog->OnDelete();
    CString name, address;
    dialog->Names().GetWindowText(name);
    dialog->Address().GetWindowText(address);
    EXPECT_EQ(name, "");
    EXPECT_EQ(address, "");
    EXPECT_EQ(Listed().size(), 2u);

    dialog->Names().SetCurSel(0);
    dialog->OnDelete();
    EXPECT_EQ(Stored("新浪"), "");
    EXPECT_EQ(Listed(), (std::vector<CString>{"网易"}));

    dialog->Names().SetWindowText("腾讯");
    dialog->Address().SetWindowText("http://q.cn/%s");
    // OK both fills the caller's pair and stores it in the profile, without a separate add.
    dialog->OnOK();
    EXPECT_EQ(pair.name, "腾讯");
    EXPECT_EQ(pair.address, "http://q.cn/%s");
    EXPECT_EQ(Stored("腾讯"), "http://q.cn/%s");
}

}  // namespace
