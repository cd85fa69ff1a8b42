// The export dialog: names completed against the program folder, the
// refusals, the tabs of the allowed kinds and the answer the page reads.
#include "dialogs/data/DataOutput.h"

#include <gtest/gtest.h>

#include <string>

#include "app/DirectoryTable.h"
#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

class DataOutputTest : public mainframetest::MainFrameFixture {
protected:
    using Dialog = testsupport::ScriptedModal<CDataOutput>;
    // The program folder as the trader's system writes paths ("/home/.../").
    CString Folder() const { return CString(path::ToNative(GetAppDirectory().str())); }
};

TEST_F(DataOutputTest, NamesAreCompletedAgainstTheProgramFolder) {
    const CString p = Folder();
    ASSERT_EQ(p.Find('\\'), -1) << "a native path: " << p.GetString();
    const struct {
        const char* typed;
        const char* extension;
        CString path;
        const char* message;
    } cases[] = {
        {"abc", ".txt", p + "VQ.txt", nullptr},
        {"abc", ".bmp", p + "VQ.bmp", nullptr},
        {"report.TXT", ".txt", p + "report.TXT", nullptr},
        {"/d/data.old/out.txt", ".txt", "/d/data.old/out.txt", nullptr},
        {"\\d\\out.bmp", ".txt", "\\d\\out.bmp", nullptr},
        {"C:\\data.old\\out.txt", ".txt", "C:\\data.old\\out.txt", nullptr},
        {"x.xls", ".txt", p + "x.xls", nullptr},
        {"x.doc", ".txt", "", "请输入合法文件名"},
        {"x.", ".txt", "", "请输入合法文件名"},
        {"", ".txt", "", "请输入文件名"},
        {"abc", "", "", nullptr},  // no tab: the dialog stays
    };
    for (const auto& c : cases) {
        const ExportNameCheck check = CheckExportName(c.typed, c.extension);
        EXPECT_STREQ(c.path.GetString(), check.path.GetString()) << c.typed;
        EXPECT_STREQ(c.message ? c.message : "", check.message ? check.message : "") << c.typed;
    }
}

TEST_F(DataOutputTest, TheTabsFollowTheKindsAndTheChosenTabGivesTheType) {
    // Pictures only: one tab and the picture's default name.
    std::vector<std::string> titles;
    CString shown;
    Dialog pictures(main, kExportPicture);
    pictures.step = [&](Dialog& open) {
        for (int i = 0; i < open.Tabs().GetItemCount(); ++i) {
            char text[32] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            open.Tabs().GetItem(i, &item);
            titles.push_back(text);
        }
        open.GetDlgItemText(CDataOutput::IDC_FILE, shown);
        open.SendMessage(WM_COMMAND, IDOK, 0);
    };
    ASSERT_EQ(IDOK, pictures.DoModal());
    EXPECT_EQ(std::vector<std::string>{"图形文件"}, titles);
    EXPECT_STREQ((Folder() + "VQ.bmp").GetString(), shown.GetString());
    EXPECT_STREQ((Folder() + "VQ.bmp").GetString(), pictures.m_strFileName.GetString());
    EXPECT_EQ(0, pictures.m_nCurTab);

    // All kinds: the Excel tab puts its default name in; an Excel name typed
    // on the text tab is kept and the text kind stays; a bad name keeps the
    // dialog open with the message.
    Dialog all(main, kExportText | kExportSpreadsheet | kExportPicture);
    CString afterTab;
    bool stayed = false;
    all.step = [&](Dialog& d) {
        d.Tabs().SetCurSel(1);
        d.OnTabChanged();
        d.GetDlgItemText(CDataOutput::IDC_FILE, afterTab);
        EXPECT_TRUE(RenderWindowToPng(&d, (home + "export.png").c_str()));
        d.Tabs().SetCurSel(0);
        d.OnTabChanged();
        d.SetDlgItemText(CDataOutput::IDC_FILE, "x.doc");
        d.SendMessage(WM_COMMAND, IDOK, 0);
        stayed = ::IsWindow(d.GetSafeHwnd()) != FALSE;
        d.SetDlgItemText(CDataOutput::IDC_FILE, "x.xls");
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    ASSERT_EQ(IDOK, all.DoModal());
    EXPECT_STREQ((Folder() + "VQ.xls").GetString(), afterTab.GetString());
    EXPECT_TRUE(stayed);
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_STREQ("请输入合法文件名", boxes.calls[0].text.GetString());
    EXPECT_STREQ("提示", boxes.calls[0].caption.GetString());
    EXPECT_STREQ((Folder() + "x.xls").GetString(), all.m_strFileName.GetString());
    EXPECT_EQ(0, all.m_nCurTab);
}

}  // namespace
