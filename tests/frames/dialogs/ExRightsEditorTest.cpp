// The ex-rights editor over the ex-rights map: records added in date order
// and per ten shares, switched, edited, deleted and imported, each change
// written to the map's file and announced to the active page frame; and
// the record input dialog's conversions and its refusal of future days.
#include "dialogs/data/DlgExRightsEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "data/ExRightsMap.h"
#include "data/MarketRegistry.h"
#include "frames/DataDownloadOpener.h"
#include "dialogs/data/DlgExRightsInput.h"
#include "platform/Time.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/ScriptedModal.h"

using namespace marketfixtures;

namespace {

// Runs the ex-rights editor over a small market built in memory, with its outside partners
// replaced: this class stands in for the file dialog, a queue of answers for the record input
// dialog, and boxes for the message boxes. A test queues what the user would enter and then calls
// the editor's handlers directly. Results are checked in the ex-rights map, the list rows, the
// saved file and the messages recorded by the child frame. Values are held per share and shown per
// ten shares, so 0.3 reads "3". The input dialog itself and the menu commands are tested at the
// end.
class PickedFile : public ICommonDialogService {
public:
    BOOL ChooseColor(CHOOSECOLOR&) override { return FALSE; }
    BOOL ChooseFont(CHOOSEFONT&) override { return FALSE; }
    BOOL GetFileName(BOOL, OPENFILENAME& ofn) override {
        // An empty path acts as a cancelled dialog.
        if (path.empty()) return FALSE;
        // snprintf keeps within the caller's buffer and would cut a longer path.
        std::snprintf(ofn.lpstrFile, ofn.nMaxFile, "%s", path.c_str());
        return TRUE;
    }
    std::string path;
};

uint32_t MidnightOf(int32_t date) {
    // Splits a yyyymmdd number: 20240601 gives 2024, then 202406 % 100 = 6, then 1. The result is
    // midnight in local time.
    return static_cast<uint32_t>(timeutil::FromLocal(date / 10000, date / 100 % 100, date % 100, 0, 0, 0));
}

struct PwrEvent {
    int32_t date;
    // Listed in the order PwrBlock writes them; amounts are per share.
    float bonus, rights, price, dividend;
};

// One stock's block of a .PWR file.
std::string PwrBlock(const char* code, const std::vector<PwrEvent>& events) {
    // A block starts with 16 bytes: the code from byte 2 on, the rest zero. The code must fit into
    // the 14 bytes left.
    std::string out(16, '\0');
    std::memcpy(out.data() + 2, code, std::strlen(code));
    for (const PwrEvent& e : events) {
        const uint32_t seconds = MidnightOf(e.date);
        // One event takes 20 bytes: the day in seconds, then four floats.
        out.append(reinterpret_cast<const char*>(&seconds), 4);
        for (float v : {e.bonus, e.rights, e.price, e.dividend}) out.append(reinterpret_cast<const char*>(&v), 4);
    }
    // This value stands where the next day would be and ends the block. A stock without events is
    // therefore 16 + 4 = 20 bytes.
    const uint32_t end = 0xFFFFFFFFu;
    out.append(reinterpret_cast<const char*>(&end), 4);
    return out;
}

// Holds the replacements and puts the previous ones back in TearDown. The market has two stocks
// and one index; records are added to the stocks.
class ExRightsEditorTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        MarketKindInfo a = MakeKind("A股", 0x1101, 0, 2);
        a.m_nPriceUnit = 1000;
        // The index is there so that the modal test can show it is left out of the securities
        // list.
        MarketKindInfo index = MakeKind("指数", 0x1100, 2, 1);
        Apply(BuildSection(0x1100, 20240105, {a, index},
                           {MakeCode(0x1101, "600000", "浦发银行", 10000), MakeCode(0x1101, "600036", "招商银行"),
                            MakeCode(0x1100, "000001", "上证指数")}),
              3);
        std::filesystem::create_directories(home + "Setting");
        // Begins with an empty map, so the dates compared later are those of the test itself.
        ReplaceExRightsMap({});
        child = NewChild();
        // The service is registered by address, so files is a member and the old service is put
        // back before the fixture goes away.
        previousFiles = SetCommonDialogService(&files);
        previousInput = ExRightsInputAnswer::Set([this](CDlgExRightsInput& input) -> INT_PTR {
            // With no answer left the input counts as cancelled, so a surplus OnAdd adds nothing.
            if (answers.empty()) return IDCANCEL;
            // Date, bonus and dividend are copied one by one; the record's other fields stay as
            // the editor passed them in.
            input.m_record.m_nDate = answers.front().m_nDate;
            input.m_record.m_fBonus = answers.front().m_fBonus;
            input.m_record.m_fDividend = answers.front().m_fDividend;
            answers.erase(answers.begin());
            return IDOK;
        });
    }
    void TearDown() override {
        // The modeless window may still be open after a test. It is destroyed before the map and
        // the markets it shows are cleared.
        if (CDlgExRightsEditor* open = CDlgExRightsEditor::Instance()) open->DestroyWindow();
        ExRightsInputAnswer::Set(previousInput);
        SetCommonDialogService(previousFiles);
        ClearExRightsMap(false);
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    const StockInfo* Stock(const char* code) {
        StockCode c{};
        // Looks in market 0x1101 alone, so the index "000001" is not found this way.
        c.m_wMarket = 0x1101;
        c.SetCodeText(code);
        return FindStock(&c, false);
    }
    // Mode 0 opens the modeless window, which is then reached through Instance.
    CDlgExRightsEditor* Open(const char* code) {
        OpenExRightsEditor(0, Stock(code));
        return CDlgExRightsEditor::Instance();
    }
    // Answers are used first in, first out, one per opened input dialog. Amounts are per share: a
    // bonus of 1.0 is shown as 10.
    void Answer(int32_t date, float bonus, float dividend = 0) {
        ExRightsRecord r{};
        r.m_nDate = date;
        r.m_fBonus = bonus;
        r.m_fDividend = dividend;
        answers.push_back(r);
    }
    std::vector<int32_t> StoredDates(const char* code) {
        ExRightsList list;
        // The stock is used unchecked, so the code must be one of the two set up by the fixture.
        GetExRightsRecords(&Stock(code)->m_code, list);
        std::vector<int32_t> dates;
        for (const ExRightsRecord* r : list) dates.push_back(int32_t{r->m_nDate});  // packed: by value
        return dates;
    }
    static std::vector<std::string> Column(CDlgExRightsEditor& editor, int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < editor.Records().GetItemCount(); ++row)
            texts.push_back(editor.Records().GetItemText(row, column).GetString());
        return texts;
    }
    // The ex-rights notices the page frame got, by lParam.
    std::vector<LPARAM> Notices() const {
        // The message carries its own number in wParam as well; messages with another wParam are
        // left out.
        std::vector<LPARAM> out;
        for (const auto& r : child->received)
            if (r.message == g_uMsgCompileUpdateData && r.wParam == g_uMsgCompileUpdateData) out.push_back(r.lParam);
        return out;
    }
    std::string SavedFile() { return testsupport::ReadFileBytes(home + "Setting/default.PWR"); }

    mainframetest::RecordingChild* child = nullptr;
    PickedFile files;
    ICommonDialogService* previousFiles = nullptr;
    ExRightsInputAnswer::Runner previousInput;
    std::vector<ExRightsRecord> answers;
};

// Enters the later day first, so the date order seen afterwards is made by the map and not by the
// input.
TEST_F(ExRightsEditorTest, AddedRecordsLandInDateOrderPerShareAndAreSavedAndAnnounced) {
    CDlgExRightsEditor* editor = Open("600000");
    ASSERT_NE(nullptr, editor);
    CString title;
    editor->GetWindowText(title);
    EXPECT_STREQ("高级复权", title.GetString());
    EXPECT_FALSE(editor->Stocks().IsWindowVisible());

    Answer(20240601, 1.0f);          // 10 送股 per ten shares
    Answer(20230601, 0, 0.25f);      // 2.5 红利 per ten shares
    Answer(20240601, 0.5f);          // a day that already has a record: nothing
    Answer(0, 0);                    // all values zero: the input cleared the day, nothing
    // Uses up the four queued answers, of which two become records.
    for (int i = 0; i < 4; ++i) editor->OnAdd();

    EXPECT_EQ((std::vector<int32_t>{20230601, 20240601}), StoredDates("600000"));
    EXPECT_EQ((std::vector<std::string>{"2023/06/01", "2024/06/01"}), Column(*editor, 0));
    EXPECT_EQ((std::vector<std::string>{"", "10"}), Column(*editor, 1));  // zeros trim to nothing
    EXPECT_EQ((std::vector<std::string>{"2.5", ""}), Column(*editor, 4));
    ExRightsList list;
    GetExRightsRecords(&Stock("600000")->m_code, list);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(1, list[1]->m_byKind);
    // One bonus share per share held: 1 + 1.0 = 2.
    EXPECT_FLOAT_EQ(2.0f, list[1]->m_fMultiplier);
    // The dividend of 0.25 per share enters as a negative addend.
    EXPECT_FLOAT_EQ(-0.25f, list[0]->m_fAddend);
    // Each change reaches the page frame with its record, and the file.
    EXPECT_EQ((std::vector<LPARAM>{reinterpret_cast<LPARAM>(list[1]), reinterpret_cast<LPARAM>(list[0])}), Notices());
    EXPECT_NE(std::string::npos, SavedFile().find("600000"));
    EXPECT_TRUE(RenderWindowToPng(editor, (home + "exrights-editor.png").c_str()));
}

TEST_F(ExRightsEditorTest, ACheckToggleSwitchesTheRecordAtOnceAndDeleteAsksFirst) {
    Answer(20240601, 1.0f);
    CDlgExRightsEditor* editor = Open("600036");
    editor->OnAdd();
    ExRightsList list;
    GetExRightsRecords(&Stock("600036")->m_code, list);
    ASSERT_EQ(1u, list.size());
    ExRightsRecord* record = list[0];
    // Drops the notice sent by the add, so the counts below start from zero.
    child->received.clear();

    // Space on the selected row toggles its check image.
    CNuvListCtrlBase& rows = editor->Records();
    rows.SetSelectionMark(0);
    rows.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    // An added record has kind 1; switching it off sets 0 on the same object, without waiting for
    // an OK.
    EXPECT_EQ(0, record->m_byKind);
    EXPECT_EQ((std::vector<LPARAM>{reinterpret_cast<LPARAM>(record)}), Notices());

    // Delete: Cancel keeps the record; OK takes it out (and announces the list).
    boxes.QueueResult(IDCANCEL);
    editor->OnDelete();
    EXPECT_EQ(1, rows.GetItemCount());
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_STREQ("您确认要删除该项数据吗(Y/N)？", boxes.calls[0].text.GetString());
    EXPECT_STREQ("警告", boxes.calls[0].caption.GetString());
    boxes.QueueResult(IDOK);
    editor->OnDelete();
    EXPECT_EQ(0, rows.GetItemCount());
    EXPECT_TRUE(StoredDates("600036").empty());
    // One notice from the toggle and one from the confirmed delete; the cancelled delete sent
    // none.
    EXPECT_EQ(2u, Notices().size());
    EXPECT_EQ(0, record->m_byKind);  // retired, not freed: a worker's copy of the list stays readable
}

TEST_F(ExRightsEditorTest, AnImportReplacesRecordsOnlyWhenTheFileHasGroups) {
    Answer(20200601, 1.0f);
    CDlgExRightsEditor* editor = Open("600000");
    editor->OnAdd();
    child->received.clear();

    // A damaged file: the message says 0 and the records stay.
    files.path = home + "broken.PWR";
    // After the 12-byte file head, the 20 bytes fill a block's header and one day value, but no
    // end mark follows.
    testsupport::WriteFileBytes(files.path, std::string(12, '\0') + std::string(20, 'x'));
    editor->OnImportExRights();
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_STREQ("导入了 0 组除权数据!", boxes.calls[0].text.GetString());
    EXPECT_EQ((std::vector<int32_t>{20200601}), StoredDates("600000"));
    EXPECT_EQ(1, editor->Records().GetItemCount());
    EXPECT_TRUE(Notices().empty());

    // Three groups: the stock shows the file's records.
    files.path = home + "three.pwr";
    // The third block has no events and still counts as a group, hence the 3 in the message.
    testsupport::WriteFileBytes(files.path, std::string(12, '\0') +
                                                PwrBlock("600000", {{20210601, 0.3f, 0, 0, 0.1f}, {20220601, 0.2f, 0, 0, 0}}) +
                                                PwrBlock("600036", {{20210701, 0.1f, 0, 0, 0}}) +
                                                PwrBlock("600004", {}));
    editor->OnImportExRights();
    ASSERT_EQ(2u, boxes.calls.size());
    EXPECT_STREQ("导入了 3 组除权数据!", boxes.calls[1].text.GetString());
    // The record of 20200601 is gone: the import replaces the stock's list and does not merge into
    // it.
    EXPECT_EQ((std::vector<int32_t>{20210601, 20220601}), StoredDates("600000"));
    EXPECT_EQ((std::vector<std::string>{"3", "2"}), Column(*editor, 1));
    // One notice covers the whole import, not one per group.
    EXPECT_EQ(1u, Notices().size());
}

TEST_F(ExRightsEditorTest, TheModalEditorListsSecuritiesAndFollowsTheChosenOne) {
    using Editor = testsupport::ScriptedModal<CDlgExRightsEditor>;
    Answer(20240601, 1.0f);
    // Opened without a stock, the editor starts on the first one listed, 600000.
    Editor editor(main, CDlgExRightsEditor::kWithStockList, nullptr);
    // Filled inside the step and compared after DoModal, when the dialog's controls can no longer
    // be read.
    std::vector<std::string> listed;
    std::string first, chosen;
    editor.step = [&](Editor& d) {
        for (int row = 0; row < d.Stocks().GetItemCount(); ++row)
            listed.push_back(d.Stocks().GetItemText(row, 0).GetString());
        first = d.GetStock() ? d.GetStock()->GetCode().GetString() : "";
        // The state change notifies the dialog before SetItemState returns, so GetStock already
        // gives the new stock on the next line.
        d.Stocks().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        chosen = d.GetStock() ? d.GetStock()->GetCode().GetString() : "";
        // The record goes to the stock chosen last, 600036, and not to the one the editor started
        // on.
        d.OnAdd();
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(IDOK, editor.DoModal());
    EXPECT_EQ((std::vector<std::string>{"600000 浦发银行", "600036 招商银行"}), listed);  // no index
    EXPECT_EQ("600000", first);
    EXPECT_EQ("600036", chosen);
    EXPECT_EQ((std::vector<int32_t>{20240601}), StoredDates("600036"));
}

// Needs no markets or map, since the input dialog works on its own m_record.
class ExRightsInputTest : public mainframetest::MainFrameFixture {};

TEST_F(ExRightsInputTest, ValuesAreTypedPerTenSharesAndAFutureDayIsRefused) {
    using Input = testsupport::ScriptedModal<CDlgExRightsInput>;
    const int32_t today = timeutil::LocalDateNumber(timeutil::NowSeconds());
    // 86400 seconds are one day, which puts the picker on the first day that is refused.
    const int64_t tomorrow = timeutil::NowSeconds() + 86400;
    Input input(main);
    std::string shownBonus;
    bool pickerFocused = false, stayed = false;
    input.m_record.m_fBonus = 1.0f;
    input.step = [&](Input& d) {
        CString text;
        d.GetDlgItemText(CDlgExRightsInput::IDC_BONUS, text);
        shownBonus = text.GetString();
        d.SetDlgItemText(CDlgExRightsInput::IDC_DIVIDEND, "1.5");
        d.SetDlgItemText(CDlgExRightsInput::IDC_RIGHTS, "3");
        d.SetDlgItemText(CDlgExRightsInput::IDC_RIGHTS_PRICE, "4.2");
        d.m_date.SetTime(CTime(tomorrow));
        // Queued before the OK, because the refusal shows its box while that message is being
        // handled.
        boxes.QueueResult(IDYES);
        d.SendMessage(WM_COMMAND, IDOK, 0);
        // A refused OK must leave the window alive, so this is read before the second attempt ends
        // the dialog.
        stayed = ::IsWindow(d.GetSafeHwnd()) != FALSE;
        pickerFocused = CWnd::GetFocus() == &d.m_date;
        // Today itself is accepted; the limit lies after the current day.
        d.m_date.SetTime(CTime(timeutil::NowSeconds()));
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    ASSERT_EQ(IDOK, input.DoModal());
    EXPECT_EQ("10", shownBonus);
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_STREQ("对不起，您不能选择还没有到来的时间！请选择有效的时间...", boxes.calls[0].text.GetString());
    EXPECT_STREQ("警告：", boxes.calls[0].caption.GetString());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(pickerFocused);
    EXPECT_EQ(today, int32_t{input.m_record.m_nDate});
    EXPECT_FLOAT_EQ(1.0f, input.m_record.m_fBonus);  // "10" shown, kept per share
    // The typed 1.5 is per ten shares: 1.5 / 10 = 0.15.
    EXPECT_FLOAT_EQ(0.15f, input.m_record.m_fDividend);
    EXPECT_FLOAT_EQ(0.3f, input.m_record.m_fRights);
    // The rights price is already per share and is not divided by ten.
    EXPECT_FLOAT_EQ(4.2f, input.m_record.m_fRightsPrice);
}

}  // namespace

namespace {

// 财务/除权数据 opens the modal editor with the securities list, 高级复权 the
// modeless window, each for the frame's stock.
TEST_F(ExRightsEditorTest, TheMenuCommandsOpenTheEditorInTheirModes) {
    std::vector<int> modes;
    // exchange installs the recorder and returns the opener it replaced, so no editor window opens
    // here.
    const auto previous = std::exchange(ExRightsEditorOpener(), [&](int mode, const StockInfo*) { modes.push_back(mode); });
    child->SendMessage(WM_COMMAND, 30019, 0);
    child->SendMessage(WM_COMMAND, 29927, 0);
    // The recorder refers to the local modes, so it has to be removed before the test returns.
    ExRightsEditorOpener() = previous;
    // Command 30019 asks for mode 1, with the securities list, and 29927 for mode 0, the modeless
    // window.
    EXPECT_EQ((std::vector<int>{1, 0}), modes);
}

}  // namespace
