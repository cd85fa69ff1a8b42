// The data maintenance sheet: the build page's list, range modes and refusals; the install page's
// format switch, the browse fallback of an empty path, and the install request it hands on.
#include "dialogs/DataManageSheet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/InstallJobRecord.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/WinApp.h"
#include "tests/support/ScriptedModal.h"

namespace {

using ScriptedSheet = testsupport::ScriptedModal<CDownloadData>;

// Answers the file dialog with a cancel and counts it.
class CancelledFiles : public ICommonDialogService {
public:
    int asked = 0;
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL, OPENFILENAME&) override { return ++asked, FALSE; }
};

class DataManageSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        previous = SetCommonDialogService(&files);
    }
    void TearDown() override { SetCommonDialogService(previous); }
    CancelledFiles files;
    ICommonDialogService* previous = nullptr;
};

CString TextOf(CWnd& window, UINT id) {
    CString text;
    if (CWnd* item = window.GetDlgItem(static_cast<int>(id))) item->GetWindowText(text);
    return text;
}

TEST_F(DataManageSheetTest, ThePageSwitchesFormatsAndBrowsesForAnEmptyPath) {
    ScriptedSheet sheet("数据管理", nullptr);
    bool stillOpen = false;
    sheet.step = [&](ScriptedSheet& s) {
        EXPECT_EQ(0, s.GetActiveIndex());
        ASSERT_TRUE(s.SetActivePage(1));
        CDataSetupData& page = s.m_setupPage;
        CWnd* ok = s.GetDlgItem(IDOK);
        EXPECT_TRUE(ok == nullptr || !ok->IsWindowVisible());
        ASSERT_NE(nullptr, s.GetDlgItem(IDCANCEL));
        EXPECT_EQ(CString("退出"), TextOf(s, IDCANCEL));
        auto* formats = dynamic_cast<CComboBox*>(page.GetDlgItem(CDataSetupData::IDC_FORMAT));
        ASSERT_NE(nullptr, formats);
        EXPECT_EQ(0, formats->GetCurSel());
        // Switching the format clears a typed path and renames the browse button.
        page.SetDlgItemText(CDataSetupData::IDC_PATH, "/tmp/a.dad");
        formats->SetCurSel(1);
        page.OnFormatChanged();
        EXPECT_EQ(CString(""), TextOf(page, CDataSetupData::IDC_PATH));
        EXPECT_EQ(CString("查找路径..."), TextOf(page, CDataSetupData::IDC_BROWSE));
        formats->SetCurSel(0);
        page.OnFormatChanged();
        EXPECT_EQ(CString("查找文件..."), TextOf(page, CDataSetupData::IDC_BROWSE));
        // An empty path opens the file dialog instead; a cancel leaves it empty
        // and the sheet open.
        page.OnExecute();
        EXPECT_EQ(1, files.asked);
        EXPECT_EQ(CString(""), TextOf(page, CDataSetupData::IDC_PATH));
        // A path with no format chosen does nothing: no dialog, the path kept.
        page.SetDlgItemText(CDataSetupData::IDC_PATH, "/tmp/a.dad");
        formats->SetCurSel(-1);
        page.OnExecute();
        EXPECT_EQ(1, files.asked);
        EXPECT_EQ(CString("/tmp/a.dad"), TextOf(page, CDataSetupData::IDC_PATH));
        formats->SetCurSel(0);
        stillOpen = ::IsWindow(s.GetSafeHwnd()) != FALSE;
        // With a path the request goes (no page frame here) and the sheet closes.
        page.SetDlgItemText(CDataSetupData::IDC_PATH, "/tmp/a.dad");
        page.OnExecute();
    };
    sheet.DoModal();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(1, files.asked);
}

TEST_F(DataManageSheetTest, TheInstallRequestNamesFormatAndPath) {
    const InstallJobRecord own = CDataSetupData::MakeInstallJob(CDataSetupData::kOwnFormat, "/d/a.dfx");
    EXPECT_EQ(0x0008u | 0x0020u, own.m_dwFlags);
    EXPECT_EQ(CString("/d/a.dfx"), own.m_strPath);
    EXPECT_EQ(0, own.m_byExtra[0]);
    EXPECT_EQ(255, own.m_byExtra[3]);
    EXPECT_EQ(nullptr, own.m_pNotifyWnd);
    const InstallJobRecord farrow = CDataSetupData::MakeInstallJob(CDataSetupData::kFarrowFormat, "/d/DATA");
    EXPECT_EQ(0x0008u | 0x0040u, farrow.m_dwFlags);
    EXPECT_EQ(1, farrow.m_byExtra[0]);
}

// Records the message boxes and answers each with a given button.
class AnsweredBoxes : public IMessageBoxService {
public:
    int answer = IDNO;
    std::vector<CString> texts;
    int Show(HWND, const CString& text, const CString&, UINT) override { return texts.push_back(text), answer; }
};

class DataBuildPageTest : public DataManageSheetTest {
protected:
    void SetUp() override {
        DataManageSheetTest::SetUp();
        previousBoxes = SetMessageBoxService(&boxes);
    }
    void TearDown() override {
        SetMessageBoxService(previousBoxes);
        DataManageSheetTest::TearDown();
    }
    AnsweredBoxes boxes;
    IMessageBoxService* previousBoxes = nullptr;
};

bool Shown(CWnd& page, UINT id) {
    CWnd* item = page.GetDlgItem(static_cast<int>(id));
    return item && (item->GetStyle() & WS_VISIBLE);
}

// Registers a market with the named kinds (kind types from type + 1) and
// the table's date for the test's length.
class ScopedMarket {
public:
    ScopedMarket(MarketType type, std::vector<const char*> kinds, int32_t date = 0) : m_type(type) {
        auto market = std::make_unique<MarketInfo>(type);
        MarketHead& head = market->Head();
        head.m_lDate = date;
        head.m_nKindCount = static_cast<int16_t>(kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i) {
            std::snprintf(head.m_kinds[i].m_szName, sizeof head.m_kinds[i].m_szName, "%s", kinds[i]);
            head.m_kinds[i].m_wKindType = static_cast<uint16_t>(type + 1 + i);
        }
        m_registered = RegisterMarket(market) == 1;
    }
    ~ScopedMarket() {
        if (m_registered) UnregisterMarket(m_type);
    }
    bool m_registered = false;

private:
    MarketType m_type;
};

TEST_F(DataBuildPageTest, AFreshPageChecksEveryMarketKindButTheBlockIndicesAndShowsTheDates) {
    // A blank-named kind is not listed; the block indices are left out.
    ScopedMarket shares(0x1100, {"上证A股", "  ", " 上证基金"}, 20241231);
    ScopedMarket blocks(0x1400, {"板块指数"});
    ASSERT_TRUE(shares.m_registered && blocks.m_registered);
    ScriptedSheet sheet("数据管理", nullptr);
    sheet.step = [&](ScriptedSheet& s) {
        CDataBuildData& page = s.m_buildPage;
        ASSERT_EQ(2, page.m_list.GetItemCount());
        EXPECT_EQ(CString("上证A股"), page.m_list.GetItemText(0, 0));
        EXPECT_EQ(CString("上证基金"), page.m_list.GetItemText(1, 0));
        EXPECT_EQ(0x1101u, page.m_list.GetItemData(0));
        EXPECT_EQ(0x1103u, page.m_list.GetItemData(1));
        for (int row = 0; row < page.m_list.GetItemCount(); ++row) {
            LVITEM item{LVIF_IMAGE, row, 0, 0, 0, nullptr, 0, -1, 0, 0};
            page.m_list.GetItem(&item);
            EXPECT_EQ(1, item.iImage) << "checked";
        }
        // Date mode first, over the last month the tables describe, not
        // today's; 数据天数 swaps the pickers for the day count and its hint.
        EXPECT_TRUE(Shown(page, CDataBuildData::IDC_FROM) && Shown(page, CDataBuildData::IDC_TO));
        CTime from, to;
        dynamic_cast<CDateTimeCtrl*>(page.GetDlgItem(CDataBuildData::IDC_FROM))->GetTime(from);
        dynamic_cast<CDateTimeCtrl*>(page.GetDlgItem(CDataBuildData::IDC_TO))->GetTime(to);
        EXPECT_EQ(from.Format("%Y%m%d"), "20241201");
        EXPECT_EQ(to.Format("%Y%m%d"), "20241231");
        EXPECT_FALSE(Shown(page, CDataBuildData::IDC_DAYS) || Shown(page, CDataBuildData::IDC_HINT));
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CDataBuildData::IDC_BY_DAYS, BN_CLICKED), 0);
        EXPECT_FALSE(Shown(page, CDataBuildData::IDC_FROM) || Shown(page, CDataBuildData::IDC_TO));
        EXPECT_TRUE(Shown(page, CDataBuildData::IDC_DAYS) && Shown(page, CDataBuildData::IDC_HINT));
        s.EndDialog(IDCANCEL);
    };
    sheet.DoModal();
}

TEST_F(DataBuildPageTest, NothingCheckedIsRefusedAndAnExistingFileIsOverwrittenOnlyAfterYes) {
    const std::string existing = "/tmp/corvel-build-page-" + std::to_string(::getpid()) + ".dfx";
    std::ofstream(existing) << "old";
    ScriptedSheet sheet("数据管理", nullptr);
    bool openAfterRefusal = false;
    sheet.step = [&](ScriptedSheet& s) {
        CDataBuildData& page = s.m_buildPage;
        page.SetDlgItemText(CDataBuildData::IDC_FILE, existing.c_str());
        // No keeps the file and the sheet, and asks nothing more.
        boxes.answer = IDNO;
        page.OnExecute();
        ASSERT_EQ(1u, boxes.texts.size());
        EXPECT_EQ(CString("指定文件: ") + existing.c_str() + " 已经存在，如果继续，文件将被覆盖，继续吗？",
                  boxes.texts[0]);
        // Yes with every entry unchecked is a refusal; the sheet stays.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CDataBuildData::IDC_RESET, BN_CLICKED), 0);
        boxes.answer = IDYES;
        page.OnExecute();
        ASSERT_EQ(3u, boxes.texts.size());
        EXPECT_EQ(CString(" 设置有误，请重新调整！ "), boxes.texts[2]);
        openAfterRefusal = ::IsWindow(s.GetSafeHwnd()) != FALSE;
        s.EndDialog(IDCANCEL);
    };
    sheet.DoModal();
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(0, files.asked);
    std::string bytes;
    EXPECT_TRUE(files::ReadAll(existing, bytes));
    EXPECT_EQ("old", bytes);
    files::DeleteFile(existing);
}

TEST(DataBuildDayCount, TheDayCountReachesBackFromTodayButNotBefore1987) {
    const CTime now(2024, 6, 12, 10, 0, 0);
    struct Case {
        int days;
        bool taken;
        LONG from;
    };
    for (const Case& c : {Case{0, true, 20240612}, Case{12, true, 20240531}, Case{366, true, 20230612},
                          Case{13677, true, 19870101}, Case{13678, false, 0}, Case{40000, false, 0}}) {
        DfxExportRequest request;
        EXPECT_EQ(c.taken, CDataBuildData::FillDayCountRange(c.days, now, request)) << c.days;
        if (!c.taken) continue;
        EXPECT_EQ(c.from, request.m_lFirstDate) << c.days;
        EXPECT_EQ(c.days, request.m_lSpan) << "to is N itself";
    }
}

}  // namespace
