// The information search (资讯检索) over the lists of the two tree files,
// its window (input checks, history, the end of a search and a stop), and
// the provider settings (资讯配置).
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/InfoIndexReply.h"
#include "app/InfoRecordFiles.h"
#include "app/InfoRequests.h"
#include "app/MainProfile.h"
#include "info/InfoListShow.h"
#include "info/DlgInfoSearch.h"
#include "info/InfoSearchJob.h"
#include "info/VqDlgZiXunSetting.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Sync.h"
#include "platform/Time.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RenderImage.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

namespace {

// Builds one index entry with the date at 3, the number at 7 and the title, cut to 64 bytes, at
// 11. The string keeps its zero bytes, so two items joined with + make a list of two entries.
std::string Item(int32_t date, const char* title, int32_t number = 0) {
    std::string item(kInfoItemSize, '\0');
    std::memcpy(item.data() + 3, &date, 4);
    std::memcpy(item.data() + 7, &number, 4);
    std::memcpy(item.data() + 11, title, std::min<size_t>(std::strlen(title), 64));
    return item;
}

struct Shown {
    std::string title, listName;
    int records = 0, mode = 0;
};
// RecordShow is handed over as a plain function and has no object to write to, so it leaves its
// last call here for the tests to read.
Shown g_shown;

bool RecordShow(CWnd*, const char* title, const char* listName, const std::vector<BYTE>& records, int mode) {
    g_shown = Shown{title, listName, static_cast<int>(records.size() / kInfoRecordSize), mode};
    return true;
}

class InfoSearchWindowTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        NewChild();
        // The search state is shared by the search windows. Left at running, it would make the
        // next window ignore its start button, so it is set to idle before and after each test.
        InfoSearchState() = kSearchIdle;
        g_shown = {};
        m_previous = SetInfoRecordListShower(&RecordShow);
        // Moves the profile into the test's own folder, so that what the settings window stores
        // stays there. TearDown puts the plain name back.
        SetMainProfilePath((home + "CorvelStar.ini").c_str());
        // Two providers' lists and one demo column; a one-field value is no list.
        Write("Setting/infopath.ini",
                                    "[券商A]\r\n公告=%s.idx;%s\r\n[券商B]\r\n研报=r.idx;x\r\n单项=only.idx\r\n");
        Write("Setting/InfoTree.ini", "[演示资讯]\r\n交易所公告=notices.idx;%s\r\n");
        // Dates and titles are chosen so that the keywords 甲 and 公告, and the range 20240105 to
        // 20240131, each miss some entries. Changing one of them changes the counts the tests
        // expect.
        Write("InfoData/券商A/公告/a.idx",
                                    Item(20240102, "甲公司公告", 1) + Item(20240110, "乙公司公告", 2));
        // The list lies in a subfolder and has an upper-case extension, so it is found only if the
        // search descends and compares the extension without case.
        Write("InfoData/券商B/研报/sub/b.IDX", Item(20240105, "甲公司研报", 3));
        Write("InfoData/券商B/单项/c.idx", Item(20240105, "甲公司单项", 4));
        Write("InfoData/演示资讯/交易所公告/notices.idx",
                                    Item(20240131, "甲公告", 5) + Item(20240201, "丙公告", 6));
    }
    void TearDown() override {
        if (CDlgInfoSearch* dialog = CDlgInfoSearch::Latest()) dialog->DestroyWindow();
        SetInfoRecordListShower(m_previous);
        SetMainProfilePath("CorvelStar.ini");
        SetCurrentInfoProvider("", false);
        InfoSearchState() = kSearchIdle;
        MainFrameFixture::TearDown();
    }
    // Writes a file at a path under the program folder given in the
    // program's own (GBK) text.
    void Write(const char* relative, const std::string& bytes) const {
        // The program folder is converted to GBK to be joined with the GBK relative path, and the
        // whole path is then converted back for the file system.
        testsupport::WriteFileBytes(path::ToNative(path::FromNative(home) + relative), bytes);
    }
    static int RecordsIn(const CString& file) {
        int count = 0;
        ReadRecordFile520(file.GetString(), count);
        return count;
    }
    // Pumps until the condition holds (a generous limit).
    static bool PumpUntil(const std::function<bool()>& done) {
        // The condition is asked before the deadline, so one that already holds passes at once.
        // Messages must be pumped because the window learns of its worker's end through one, and
        // the short sleep leaves the worker time to run. After 20 seconds the answer is false.
        const ULONGLONG end = GetTickCount64() + 20000;
        while (!done()) {
            if (GetTickCount64() > end) return false;
            AfxPumpPendingMessages();
            Sleep(2);
        }
        return true;
    }
    InfoRecordListShower m_previous = nullptr;
};

TEST_F(InfoSearchWindowTest, KeywordsAndResultNames) {
    // Spaces around a keyword are removed, and the + at the end yields an empty third keyword,
    // which is kept.
    EXPECT_EQ((std::vector<CString>{"a", "b", ""}), SplitSearchKeywords(" a + b +"));
    // Keywords are joined with + and the name is cut at the first slash, backslash or colon, so
    // a/b gives a and x:y gives x. Cutting ..\x would leave the parent folder, so that name
    // becomes empty. Without keywords the two dates make the name.
    const struct {
        std::vector<CString> keywords;
        int32_t from, to;
        const char* name;
    } cases[] = {
        {{"甲", "公告"}, 0, 0, "甲+公告"},
        {{"甲", ""}, 0, 0, "甲+"},
        {{}, 20240101, 20240131, "时间查找：从20240101到20240131"},
        {{"a/b"}, 0, 0, "a"},  // a name never leaves the search folder
        {{"..\\x"}, 0, 0, ""},
        {{"x:y"}, 0, 0, "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(CString(c.name), InfoSearchResultName(c.keywords, c.from, c.to)) << c.name;
    EXPECT_TRUE(IsDateSearchName("时间查找：从20240101到20240131"));
    EXPECT_FALSE(IsDateSearchName("甲+公告"));
}

TEST_F(InfoSearchWindowTest, TheWorkerSearchesTheListsOfBothTreeFiles) {
    std::atomic<int> state{kSearchRunning};
    InfoSearchJob job;
    job.keywords = {"甲", "公告"};
    job.resultFile = GetInfoSearchFolder() + "甲+公告.fav";
    EXPECT_EQ(3, RunInfoSearch(job, nullptr, &state));  // a.idx, b.IDX, notices.idx; 单项 has one field only
    // An entry must contain every keyword: 甲公司公告 and 甲公告 contain both, while 乙公司公告 lacks 甲 and
    // 甲公司研报 lacks 公告.
    EXPECT_EQ(2, RecordsIn(job.resultFile));
    // A repeat adds only what is new.
    Write("InfoData/券商A/公告/d.idx", Item(20240103, "甲公司新公告", 7));
    RunInfoSearch(job, nullptr, &state);
    // Two records were stored and one is new, which makes 3. Appending all matches again would
    // give 2 + 3 = 5.
    EXPECT_EQ(3, RecordsIn(job.resultFile));

    // A date search finds every title in the range, the list's extension
    // compared without case.
    InfoSearchJob dates;
    // Both ends of the range count: 20240105 and 20240131 are in, while 20240102, 20240103 and
    // 20240201 are out. 甲公司单项 is also dated 20240105 but stays out because its column has only one
    // field.
    dates.fromDate = 20240105;
    dates.toDate = 20240131;
    dates.resultFile = GetInfoSearchFolder() + InfoSearchResultName({}, 20240105, 20240131) + ".fav";
    RunInfoSearch(dates, nullptr, &state);
    EXPECT_EQ(3, RecordsIn(dates.resultFile));  // 乙公司公告, 甲公司研报, 甲公告

    state = kSearchStop;
    InfoSearchJob stopped = job;
    // The stop is set before the search begins. A file name of its own is needed, since
    // job.resultFile already exists from the runs above and could not show that nothing was
    // created.
    stopped.resultFile = GetInfoSearchFolder() + "stopped.fav";
    EXPECT_EQ(0, RunInfoSearch(stopped, nullptr, &state));
    EXPECT_FALSE(files::Exists(stopped.resultFile.view()));
}

TEST_F(InfoSearchWindowTest, TheWindowRefusesBadInputAndOffersOnlyKeywordSearchesAsHistory) {
    Write("InfoData/Search/旧检索.fav", std::string(520, '\0'));
    Write("InfoData/Search/时间查找：从20240101到20240102.fav", std::string(520, '\0'));
    CDlgInfoSearch* dialog = CDlgInfoSearch::Open(main);
    ASSERT_NE(nullptr, dialog);
    auto* combo = dynamic_cast<CComboBox*>(dialog->GetDlgItem(CDlgInfoSearch::IDC_KEYWORDS));
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(1, combo->GetCount());
    CString first;
    combo->GetLBText(0, first);
    EXPECT_EQ(CString("旧检索"), first);
    EXPECT_EQ(CDlgInfoSearch::IDC_BY_TITLE, dialog->Mode());
    EXPECT_FALSE(dialog->GetDlgItem(CDlgInfoSearch::IDC_FROM)->IsWindowEnabled());

    dialog->SetDlgItemText(CDlgInfoSearch::IDC_KEYWORDS, "");
    dialog->OnOK();
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(CString("请输入关键字!"), boxes.calls[0].text);

    // Dates: the pickers open three days apart; from after to is refused.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgInfoSearch::IDC_BY_DATE, BN_CLICKED), 0);
    EXPECT_EQ(CDlgInfoSearch::IDC_BY_DATE, dialog->Mode());
    EXPECT_TRUE(dialog->GetDlgItem(CDlgInfoSearch::IDC_FROM)->IsWindowEnabled());
    EXPECT_FALSE(combo->IsWindowEnabled());
    auto* from = dynamic_cast<CDateTimeCtrl*>(dialog->GetDlgItem(CDlgInfoSearch::IDC_FROM));
    ASSERT_NE(nullptr, from);
    // A start in 2037 lies after the end date, which is left as the window opened it.
    from->SetTime(CTime(2037, 12, 1, 0, 0, 0));
    dialog->OnOK();
    ASSERT_EQ(2u, boxes.calls.size());
    EXPECT_EQ(CString("日期输入不合法!"), boxes.calls[1].text);
    EXPECT_EQ(kSearchIdle, InfoSearchState().load());
}

TEST_F(InfoSearchWindowTest, AFinishedSearchShowsItsFileAndClosesOrSaysNothingWasFound) {
    CDlgInfoSearch* dialog = CDlgInfoSearch::Open(main);
    ASSERT_NE(nullptr, dialog);
    // A successful search closes the window, so its end is watched through the handle and not
    // through the dialog pointer.
    const HWND window = dialog->GetSafeHwnd();
    dialog->SetDlgItemText(CDlgInfoSearch::IDC_KEYWORDS, "甲+公告");
    dialog->OnOK();
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(window); }));
    EXPECT_EQ("资讯检索结果 - 甲+公告", g_shown.title);
    EXPECT_EQ(2, g_shown.records);
    EXPECT_EQ(45, g_shown.mode);
    EXPECT_EQ((GetInfoSearchFolder() + "甲+公告.fav").str(), g_shown.listName);
    EXPECT_EQ(kSearchIdle, InfoSearchState().load());

    // Cleared so that the empty title checked further down proves the unsuccessful search did not
    // call the shower.
    g_shown = {};
    dialog = CDlgInfoSearch::Open(main);
    ASSERT_NE(nullptr, dialog);
    dialog->SetDlgItemText(CDlgInfoSearch::IDC_KEYWORDS, "没有的标题");
    dialog->OnOK();
    ASSERT_TRUE(PumpUntil([&] {
        CString status;
        dialog->GetDlgItemText(CDlgInfoSearch::IDC_STATUS, status);
        return status == "没有找到任何数据!";
    }));
    CString button;
    dialog->GetDlgItemText(IDOK, button);
    EXPECT_EQ(CString("开始检索"), button);
    EXPECT_TRUE(g_shown.title.empty());
    EXPECT_FALSE(files::Exists((GetInfoSearchFolder() + "没有的标题.fav").view()));
}

TEST_F(InfoSearchWindowTest, CancelDuringASearchStopsTheWorkerAndClosesAtItsEnd) {
    CDlgInfoSearch* dialog = CDlgInfoSearch::Open(main);
    ASSERT_NE(nullptr, dialog);
    const HWND window = dialog->GetSafeHwnd();
    // A search another window runs: this one's 开始检索 is ignored.
    InfoSearchState() = kSearchRunning;
    dialog->SetDlgItemText(CDlgInfoSearch::IDC_KEYWORDS, "甲");
    // The caption of the start button tells the window whose search is running. With 开始检索 on it a
    // running state belongs to another window and the press does nothing; with 停止检索, set by hand
    // below, the same state counts as this window's own.
    dialog->OnOK();
    CString button;
    dialog->GetDlgItemText(IDOK, button);
    EXPECT_EQ(CString("开始检索"), button);

    // This window's own search: 取消 asks the worker to stop and close.
    dialog->SetDlgItemText(IDOK, "停止检索");
    dialog->OnCancel();
    EXPECT_EQ(kSearchClose, InfoSearchState().load());
    EXPECT_TRUE(::IsWindow(window));
    // No worker runs in this test, so the test plays its end: the state goes back to idle and the
    // done notice is sent. The window was still there after OnCancel, and it is the notice that
    // closes it.
    InfoSearchState() = kSearchIdle;
    dialog->SendMessage(CDlgInfoSearch::kDoneNotice, 0, 0);
    EXPECT_FALSE(::IsWindow(window));

    // 停止检索 asks first; No keeps the search running.
    dialog = CDlgInfoSearch::Open(main);
    ASSERT_NE(nullptr, dialog);
    InfoSearchState() = kSearchRunning;
    dialog->SetDlgItemText(IDOK, "停止检索");
    // The answer has to be queued first, because the question is asked and answered inside OnOK.
    boxes.QueueResult(IDNO);
    dialog->OnOK();
    EXPECT_EQ(kSearchRunning, InfoSearchState().load());
    boxes.QueueResult(IDYES);
    dialog->OnOK();
    EXPECT_EQ(kSearchStop, InfoSearchState().load());
    dialog->GetDlgItemText(IDOK, button);
    EXPECT_EQ(CString("开始检索"), button);
    ASSERT_EQ(2u, boxes.calls.size());
    EXPECT_EQ(CString("是否停止检索?"), boxes.calls[0].text);
}

TEST_F(InfoSearchWindowTest, TheCurrentProviderIsFoundByItsWholeNameBeforeAPrefix) {
    const std::vector<CString> lines{"券商A", "券商AB", "巨潮"};
    EXPECT_EQ(0, CVqDlgZiXunSetting::FindProviderLine(lines, "券商A"));
    EXPECT_EQ(0, CVqDlgZiXunSetting::FindProviderLine(lines, "券商a"));
    EXPECT_EQ(1, CVqDlgZiXunSetting::FindProviderLine(lines, "券商"));  // from the second line on
    EXPECT_EQ(-1, CVqDlgZiXunSetting::FindProviderLine(lines, "其他"));
    EXPECT_EQ(-1, CVqDlgZiXunSetting::FindProviderLine({}, "券商A"));
}

TEST_F(InfoSearchWindowTest, ProviderSettingsShowTheProfilesChoicesAndOkStoresThem) {
    Write("Setting/infopath.ini", "[券商AB]\r\nk=a;b\r\n[券商A]\r\nk=a;b\r\n[巨潮]\r\nk=a;b\r\n");
    const CString profile = GetMainProfilePath();
    WritePrivateProfileString("资讯商配置", "巨潮", "0", profile.GetString());
    SetCurrentInfoProvider("券商A", false);
    testsupport::ScriptedModal<CVqDlgZiXunSetting> dialog(main);
    std::vector<std::pair<CString, int>> shown;
    CString chosen;
    // The step runs inside DoModal and has to end in OnOK, or DoModal would not return. What it
    // sees is carried out in shown and chosen and compared after the window has closed.
    dialog.step = [&](testsupport::ScriptedModal<CVqDlgZiXunSetting>& d) {
        CCheckListBox& list = d.Providers();
        for (int i = 0; i < list.GetCount(); ++i) {
            CString name;
            list.GetText(i, name);
            shown.emplace_back(name, list.GetCheck(i));
        }
        auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(CVqDlgZiXunSetting::IDC_CURRENT));
        if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), chosen);
        // Row 1 is 券商A only as long as the list has the order that is checked after DoModal.
        list.SetCheck(1, 0);  // untick 券商A
        // 巨潮: current though not read.
        for (int i = 0; combo && i < combo->GetCount(); ++i) {
            CString name;
            combo->GetLBText(i, name);
            if (name == "巨潮") combo->SetCurSel(i);
        }
        d.OnOK();
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    // Sorted (in the program's text order); a provider the profile does not
    // name is read.
    EXPECT_EQ((std::vector<std::pair<CString, int>>{{"巨潮", 0}, {"券商A", 1}, {"券商AB", 1}}), shown);
    EXPECT_EQ(CString("券商A"), chosen);
    // The default of 9 is neither ticked nor unticked, so a key that was not written cannot pass
    // for either.
    EXPECT_EQ(0u, GetPrivateProfileInt("资讯商配置", "券商A", 9, profile.GetString()));
    EXPECT_EQ(1u, GetPrivateProfileInt("资讯商配置", "券商AB", 9, profile.GetString()));
    EXPECT_EQ(CString("巨潮"), GetCurrentInfoProvider());
}

// Pictures for a person to look at (CORVEL_TEST_OUTPUT keeps them): the
// search window with its history and the provider settings.
TEST_F(InfoSearchWindowTest, PicturesOfTheSearchWindowAndTheProviderSettings) {
    // With the variable set the pictures go to that folder, otherwise to a scratch folder.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("info_png");
    Write("InfoData/Search/年报.fav", std::string(520, '\0'));
    CDlgInfoSearch* search = CDlgInfoSearch::Open(main);
    ASSERT_NE(nullptr, search);
    EXPECT_TRUE(RenderWindowToPng(search, (dir + "info-search.png").c_str()));
    search->DestroyWindow();

    Write("Setting/infopath.ini", "[演示资讯]\r\nk=a;b\r\n[备用资讯]\r\nk=a;b\r\n");
    SetCurrentInfoProvider("演示资讯", false);
    testsupport::ScriptedModal<CVqDlgZiXunSetting> providers(main);
    providers.step = [&](testsupport::ScriptedModal<CVqDlgZiXunSetting>& d) {
        EXPECT_TRUE(RenderWindowToPng(&d, (dir + "info-providers.png").c_str()));
        d.OnCancel();
    };
    EXPECT_EQ(IDCANCEL, providers.DoModal());
}

TEST_F(InfoSearchWindowTest, ProviderSettingsWithoutProvidersWriteNothing) {
    // SetUp wrote this file with two providers, so it has to go for the list to be empty.
    files::DeleteFile((GetDirectory(DIR_SETTING) + "infopath.ini").view());
    SetCurrentInfoProvider("券商A", false);
    const CString profile = GetMainProfilePath();
    // Without a profile both strings stay empty, so the comparison at the end also holds when
    // there is no file before or after.
    const bool hadProfile = files::Exists(profile.view());
    std::string before;
    if (hadProfile) files::ReadAll(profile.view(), before);
    testsupport::ScriptedModal<CVqDlgZiXunSetting> dialog(main);
    // -1 would remain if the step did not run, so 0 proves that an empty list was seen.
    int lines = -1;
    dialog.step = [&](testsupport::ScriptedModal<CVqDlgZiXunSetting>& d) {
        lines = d.Providers().GetCount();
        d.OnOK();
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(0, lines);
    std::string after;
    if (files::Exists(profile.view())) files::ReadAll(profile.view(), after);
    EXPECT_EQ(before, after);
    EXPECT_EQ(CString("券商A"), GetCurrentInfoProvider());
}

}  // namespace
