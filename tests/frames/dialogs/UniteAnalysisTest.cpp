// The linked A/B/H share analysis opened by its frame command: rows from
// the company file, share-capital figures from the finance records, prices
// from the quote answer, sorting by a header, the column commands and the
// column list kept across a restart.
#include "dialogs/data/DlgUniteAnalysis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/RequestHeader.h"
#include "app/ui/ProgramGlobals.h"
#include "data/FinanceRecord.h"
#include "data/MarketRegistry.h"
#include "dialogs/tools/ToolWindows.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "comm/RequestSending.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/ScrollBar.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/MainFrameFixture.h"

using namespace marketfixtures;

namespace {

const FinanceRecord* TestFinance(const StockCode& code) {
    static FinanceRecord record = [] {
        FinanceRecord r{};
        r.m_nFlag = 1;
        r.m_fValues[2] = 1000;  // 11151 total share capital
        r.m_fValues[8] = 600;   // 11157 A float shares
        r.m_fValues[7] = 400;   // 11156 H float shares
        return r;
    }();
    return code.GetCode() == "600000" ? &record : nullptr;
}

// Gives each test two A shares, a company file and hooks for finance data and requests. It all has
// to be in place before the dialog is shown; tests that need another company or column file change
// it on disk before calling Show.
class UniteAnalysisTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        // 0x1101 is 4353 in decimal, the number the company file gives as A-Type, so the rows find
        // these codes.
        MarketKindInfo a = MakeKind("A股", 0x1101, 0, 2);
        // A price unit of 1000 with two decimals turns a raw price of 30500 into 30.50.
        a.m_nPriceUnit = 1000;
        a.m_nDecimals = 2;
        Apply(BuildSection(0x1100, 20240105, {a},
                           {MakeCode(0x1101, "600000", "浦发银行", 10000), MakeCode(0x1101, "600036", "招商银行", 30000)}),
              2);
        std::filesystem::create_directories(home + "Setting");
        // The text is deliberately uneven: a letter instead of a number as B-Type, a blank before
        // 4353, a tail after 600000 and no section 3. The row of section 2 must still resolve to
        // 600000, and section 4 must never become a row.
        WriteRows("[0]\r\nA-Type=4353\r\nA-Code=600036\r\n[1]\r\nB-Type=B\r\nB-Code=900901\r\n"
                  "[2]\r\nA-Type= 4353\r\nA-Code=600000xx\r\n[4]\r\nA-Type=4353\r\nA-Code=600000\r\n");
        SetFinanceRecordLookup(&TestFinance);
        GetAnalysisDialogOpeners().toolWindow = &OpenToolWindowFor;
        // Each request overwrites the one before, so sent holds the latest packet. Nothing goes
        // out to a server.
        SetServerRequestRecorder([this](const void* data, int length, int, int) {
            sent.assign(static_cast<const char*>(data), static_cast<size_t>(length));
            return length;
        });
    }
    void TearDown() override {
        // The window goes first, while the lookup, the recorder and the markets it may use still
        // exist. A test that has already destroyed it leaves a null instance here.
        if (CDlgUniteAnalysis* open = CDlgUniteAnalysis::Instance()) open->DestroyWindow();
        // The recorder captures this fixture, so it must be gone before the fixture is.
        SetServerRequestRecorder(nullptr);
        SetFinanceRecordLookup(nullptr);
        GetAnalysisDialogOpeners().toolWindow = nullptr;
        ClearMarkets();
        MainFrameFixture::TearDown();
    }
    // Replaces the whole company file; binary mode keeps the \r\n pairs exactly as written.
    void WriteRows(const std::string& text) {
        std::ofstream(home + "Setting/UniteAnalyseStock.ini", std::ios::binary) << text;
    }
    // Reads one column from top to bottom in the order shown, so a sort is visible in the result.
    // The column is a position, not an id; IndexOf translates.
    static std::vector<std::string> Column(CDlgUniteAnalysis& d, int column) {
        std::vector<std::string> texts;
        for (int i = 0; i < d.List().GetItemCount(); ++i) texts.push_back(d.CellText(i, column).GetString());
        return texts;
    }
    // Position of the column with this id, or -1 when the list has none.
    static int IndexOf(CDlgUniteAnalysis& d, int id) {
        for (size_t i = 0; i < d.Columns().size(); ++i)
            if (d.Columns()[i].id == id) return static_cast<int>(i);
        return -1;
    }

    std::string sent;
};

TEST_F(UniteAnalysisTest, TheCommandShowsOneRowPerCompanyWithItsFigures) {
    mainframetest::RecordingChild* child = NewChild();
    // Goes through the frame's command handler rather than Show, so the opener installed in SetUp
    // is tried as well.
    child->OnMenuCommandRange(29809);
    CDlgUniteAnalysis* d = CDlgUniteAnalysis::Instance();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsWindowVisible());
    ASSERT_EQ(d->Rows().size(), 3u) << "sections 0 to 2; the missing section 3 ends the table";
    // Section 1 names no A share, hence the null, while its B code 900901 is in no applied market.
    EXPECT_EQ(d->Rows()[1].a, nullptr);
    ASSERT_NE(d->Rows()[1].b, nullptr) << "an unknown B share shows the placeholder stock";
    ASSERT_EQ(d->Columns().size(), 12u);
    EXPECT_EQ(Column(*d, 0), (std::vector<std::string>{"招商银行", "", "浦发银行"}));
    // Capital and ratios come from the A share's finance record only.
    EXPECT_EQ(Column(*d, IndexOf(*d, 11267)), (std::vector<std::string>{"", "", "1000.000000"}));
    // 600 A shares out of 1000 in total; the next column divides the 400 H shares by the same
    // total.
    EXPECT_EQ(Column(*d, IndexOf(*d, 11228)), (std::vector<std::string>{"", "", "60.00%"}));
    EXPECT_EQ(Column(*d, IndexOf(*d, 11256)), (std::vector<std::string>{"", "", "40.00%"}));

    // One request for three codes per row, answered with the latest prices.
    ASSERT_EQ(sent.size(), 28u + 24 * 3);
    RequestHeader head{};
    std::memcpy(&head, sent.data(), sizeof head);
    EXPECT_EQ(head.m_wType, 0x0201);
    EXPECT_EQ(head.m_nCount, 9);
    // The type 0x1101 travels low byte first. The literal is split because a hex escape would
    // otherwise swallow the digits of 600036.
    EXPECT_EQ(std::memcmp(sent.data() + 20, "\x01\x11" "600036", 8), 0);
    // The answer starts with the request's own first 20 bytes, up to where the codes begin, so its
    // header matches what was asked.
    std::string answer(sent.data(), 20);
    for (const auto& [code, price] : {std::pair{"600036", 30500}, std::pair{"600000", 10000}}) {
        // A record's length depends on its code, so it is computed for each one. Only the code and
        // the price, 12 bytes into the body, are filled in; the rest stays zero.
        std::string record(static_cast<size_t>(kRealtimeRecordHead + RealtimeBodySize(Code(0x1101, code))), '\0');
        const StockCode c = Code(0x1101, code);
        std::memcpy(record.data(), &c, sizeof c);
        std::memcpy(record.data() + kRealtimeRecordHead + 12, &price, sizeof price);
        answer += record;
    }
    CommNotify notify;
    notify.m_state = kCommDataComplete;
    notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(answer.size());
    notify.m_pData = reinterpret_cast<const BYTE*>(answer.data());
    // The frame hands the answer on while the window is shown.
    AnswerReceivers to;
    to.linkedAnalysis = LinkedAnalysisWindow();
    ForwardAnswer(to, &notify);
    EXPECT_EQ(Column(*d, IndexOf(*d, 11225)), (std::vector<std::string>{"30.50", "", "10.00"}));
    EXPECT_EQ(Column(*d, IndexOf(*d, 11265)), (std::vector<std::string>{"", "", ""})) << "no B price";
    RenderWindowToPng(d, (home + "unite-analysis.png").c_str());
}

TEST_F(UniteAnalysisTest, AHeaderSortsDescendingFirstAndAgainReversed) {
    CDlgUniteAnalysis* d = CDlgUniteAnalysis::Show(main);
    ASSERT_NE(d, nullptr);
    const int name = 0;
    // Names compare byte by byte in their GBK form.
    d->OnColumnClick(name);
    EXPECT_EQ(Column(*d, name), (std::vector<std::string>{"招商银行", "浦发银行", ""}));
    d->OnColumnClick(name);
    EXPECT_EQ(Column(*d, name), (std::vector<std::string>{"", "浦发银行", "招商银行"}));
    // The name column was left ascending, yet a first click on another header sorts descending
    // again, bringing the single row with a ratio to the top.
    const int ratio = IndexOf(*d, 11228);
    d->OnColumnClick(ratio);
    EXPECT_EQ(Column(*d, ratio).front(), "60.00%");
}

TEST_F(UniteAnalysisTest, AColumnListKeptOnHidingIsShownAfterARestart) {
    CDlgUniteAnalysis* d = CDlgUniteAnalysis::Show(main);
    ASSERT_NE(d, nullptr);
    // This message names the column position the next command works on. 99 lies beyond the twelve
    // columns, and the added column lands at the end.
    d->SendMessage(g_uMsgCompileData, 10, 99);
    d->SendMessage(WM_COMMAND, 11223, 0);
    ASSERT_EQ(d->Columns().size(), 13u);
    EXPECT_EQ(d->Columns().back().caption, CString("A股代码"));
    // The row without an A share shows 0 as its code, not a blank as in the name column.
    EXPECT_EQ(Column(*d, 12), (std::vector<std::string>{"600036", "0", "600000"}));
    d->SendMessage(g_uMsgCompileData, 10, 1);
    d->SendMessage(WM_COMMAND, CDlgUniteAnalysis::kRemoveColumn, 0);
    ASSERT_EQ(d->Columns().size(), 12u);
    EXPECT_EQ(d->Columns()[1].id, 11228);
    // Cancel only hides the window. Destroying it afterwards and checking for a null instance
    // ensures that the next Show builds a new dialog from the kept list.
    d->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(d->IsWindowVisible());
    d->DestroyWindow();
    ASSERT_EQ(CDlgUniteAnalysis::Instance(), nullptr);
    d = CDlgUniteAnalysis::Show(main);
    ASSERT_NE(d, nullptr);
    // One column was added and one removed, so the count equals the default twelve; the ids below
    // are what prove the list was restored.
    ASSERT_EQ(d->Columns().size(), 12u);
    EXPECT_EQ(d->Columns()[1].id, 11228);
    EXPECT_EQ(d->Columns().back().id, 11223);
    EXPECT_EQ(d->List().GetItemCount(), 3);
}

// Twelve columns of 70 do not fit the window: the table scrolls sideways to
// the last ones.
TEST_F(UniteAnalysisTest, TheTableScrollsSidewaysToItsLastColumns) {
    CDlgUniteAnalysis* d = CDlgUniteAnalysis::Show(main);
    ASSERT_NE(d, nullptr);
    // SB_RIGHT jumps to the far end; the position can only leave 0 if the columns are wider than
    // the list.
    d->List().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    EXPECT_GT(::GetScrollPos(d->List().GetSafeHwnd(), SB_HORZ), 0);
}

TEST_F(UniteAnalysisTest, AWideCaptionOfTheColumnFileIsShownInTheProgramsText) {
    // One column, 11224, captioned "A股" in UTF-16.
    const std::string file = std::string("\x01\x00\x00\x00\xD8\x2B", 6) + std::string("\xFF\xFE\xFF\x02", 4) +
                             std::string("A\x00\xA1\x80", 4);
    // Written before Show, since the dialog takes its columns from this file instead of the twelve
    // defaults. The pieces above carry explicit lengths because a zero byte would end a plain C
    // string.
    std::ofstream(home + "Setting/UniteAnalyseColName.def", std::ios::binary) << file;
    CDlgUniteAnalysis* d = CDlgUniteAnalysis::Show(main);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Columns().size(), 1u);
    EXPECT_EQ(d->Columns()[0].caption, CString("A股"));
    EXPECT_EQ(Column(*d, 0), (std::vector<std::string>{"招商银行", "", "浦发银行"}));
}

TEST_F(UniteAnalysisTest, AMissingCompanyFileIsToldAndLeavesTheTableEmpty) {
    // SetUp has written the file, so it is removed before the dialog reads it. The window must
    // still open, with one message box.
    std::filesystem::remove(home + "Setting/UniteAnalyseStock.ini");
    CDlgUniteAnalysis* d = CDlgUniteAnalysis::Show(main);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->List().GetItemCount(), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_NE(boxes.calls[0].text.Find("UniteAnalyseStock.ini不存在!"), -1) << boxes.calls[0].text.GetString();
    // Left counts bytes, and the two characters take two bytes each.
    EXPECT_EQ(boxes.calls[0].text.Left(4), "文件");
}

}  // namespace
