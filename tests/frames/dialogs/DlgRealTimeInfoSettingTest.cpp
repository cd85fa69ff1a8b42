// The commentary page over a scratch serversetting.ini and main profile:
// which categories are listed and checked, and what OK writes.
#include "dialogs/settings/DlgRealTimeInfoSetting.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "dialogs/settings/SystemSetProSheet.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Drives the commentary page inside its settings sheet, with the category file and the main
// profile both in a scratch directory. Open builds a new sheet that starts on this page; the tests
// then read or set the rows' check images, press OK and look up the UserData keys. An id found in
// two sections has two rows, and the stored list names it once per unchecked row, while reading
// that list back goes by id alone.
class DlgRealTimeInfoSettingTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        setting = path::ToNative(GetDirectory(DIR_SETTING).str());
        std::filesystem::create_directories(setting);
        // The profile calls get the system form of the path, while setting stays native for
        // writing files.
        profile = path::FromNativeToSystem(setting + "CorvelStar.ini");
        SetMainProfilePath(profile.c_str());
        // Id 5 stands in both sections and gives two rows; key 9 has an empty value and gives
        // none.
        testsupport::WriteFileBytes(setting + "serversetting.ini",
                                    "[实时解盘-263]\r\n5=大盘点评;x\r\n[实时解盘-266]\r\n5=大盘点评;y\r\n9=\r\n");
    }
    void TearDown() override {
        // The sheet has main as its parent, so it goes before the base class tears the frame down.
        sheet.reset();
        SetMainProfilePath("CorvelStar.ini");
        MainFrameFixture::TearDown();
    }
    // A second call destroys the previous sheet, so a page reference from an earlier call must not
    // be used after it.
    CDlgRealTimeInfoSetting& Open() {
        sheet = std::make_unique<CSystemSetProSheet>("系统设置", main, 0);
        AddSystemSettingsPages(*sheet, main);
        sheet->SetStartPageById(CDlgRealTimeInfoSetting::IDD);
        EXPECT_TRUE(sheet->Create(main));
        return *dynamic_cast<CDlgRealTimeInfoSetting*>(sheet->FindPageById(CDlgRealTimeInfoSetting::IDD));
    }
    static int ImageOf(CDlgRealTimeInfoSetting& page, int row) {
        // The image starts at -1, so a failed read cannot pass for 0 (unchecked) or 1 (checked).
        LVITEM item{LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, -1, 0, 0};
        page.List().GetItem(&item);
        return item.iImage;
    }
    static void SetImage(CDlgRealTimeInfoSetting& page, int row, int image) {
        LVITEM item{LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, image, 0, 0};
        page.List().SetItem(&item);
    }
    CString User(const char* key) { return GetPrivateProfileCString("UserData", key, "<none>", profile.c_str()); }

    std::string setting, profile;
    std::unique_ptr<CSystemSetProSheet> sheet;
};

TEST_F(DlgRealTimeInfoSettingTest, AnIdOfTwoClassesShowsTwiceWithOneImageAndOkWritesTheUncheckedOnes) {
    // Written before Open, so that the stored id is there when the page fills its rows.
    testsupport::WriteFileBytes(setting + "CorvelStar.ini", "[UserData]\r\n实时解盘=5\r\n");
    CDlgRealTimeInfoSetting& page = Open();
    ASSERT_EQ(page.List().GetItemCount(), 2) << "an empty value is no category";
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(page.List().GetItemText(row, 0), CString("大盘点评"));
        EXPECT_EQ(ImageOf(page, row), 0) << "hidden in both classes";
        EXPECT_EQ(page.List().GetItemData(row), 5u);
    }
    EXPECT_TRUE(page.List().IsWindowEnabled());
    EXPECT_TRUE(RenderWindowToPng(sheet.get(), (home + "settings-10161.png").c_str()));
    // Every row unchecked: the commentary goes off although the box is clear.
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(User("实时解盘"), CString("5;5"));
    EXPECT_EQ(User("RealtimeInfoOpen"), CString("0"));
}

TEST_F(DlgRealTimeInfoSettingTest, TheQuietBoxDisablesTheListAndSwitchesTheCommentaryOff) {
    {
        CDlgRealTimeInfoSetting& page = Open();
        EXPECT_EQ(ImageOf(page, 0), 1);
        // Unchecks just one of the two rows of id 5, so OK writes "5" and leaves the commentary
        // on.
        SetImage(page, 1, 0);
        sheet->PressButton(PSBTN_OK);
        EXPECT_EQ(User("实时解盘"), CString("5"));
        EXPECT_EQ(User("RealtimeInfoOpen"), CString("1"));
    }
    // The stored "5" applies to the id, so both rows now come up unchecked, although one was
    // checked when the sheet closed.
    CDlgRealTimeInfoSetting& page = Open();
    page.CheckDlgButton(CDlgRealTimeInfoSetting::IDC_QUIET, BST_CHECKED);
    // CheckDlgButton changes the box without a BN_CLICKED, so the click is sent to make the page
    // react.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgRealTimeInfoSetting::IDC_QUIET, BN_CLICKED), 0);
    EXPECT_FALSE(page.List().IsWindowEnabled());
    sheet->PressButton(PSBTN_OK);
    EXPECT_EQ(User("RealtimeInfoOpen"), CString("0"));
    EXPECT_EQ(User("实时解盘"), CString("5;5")) << "the rows as they show: id 5 hidden in both classes";
    EXPECT_FALSE(Open().List().IsWindowEnabled()) << "the next opening shows it off";
}

}  // namespace
