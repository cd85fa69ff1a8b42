#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "chart/figures/DrawTechKLine.h"
#include "KLinePageFixture.h"
#include "platform/FileSystem.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"

namespace {

// The largest 32-bit signed integer, stored in an indicator line where a bar has no value. The
// export writes an empty field for it.
constexpr double kMissing = 2147483647.0;

// Clipboard held in memory. Constructing it installs it as the clipboard service and destroying it
// removes it again, so it must stay in scope for as long as a test copies, and two must not
// overlap.
class TestClipboard : public ClipboardService {
public:
    TestClipboard() { SetClipboardServiceForTesting(this); }
    ~TestClipboard() override { SetClipboardServiceForTesting(nullptr); }
    BOOL SetBytes(UINT, const std::string& bytes) override {
        // A refusal leaves the previously held text as it was.
        if (refuse) return FALSE;
        held = bytes;
        return TRUE;
    }
    BOOL GetBytes(UINT, std::string& bytes) override {
        bytes = held;
        return !held.empty();
    }
    bool refuse = false;
    std::string held;
};

// Splits at CRLF and drops the separators. A closing CRLF adds no empty last line, while text
// after the last CRLF still counts as a line: "a\r\nb" and "a\r\nb\r\n" both give two lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t next; (next = text.find("\r\n", at)) != std::string::npos; at = next + 2)
        lines.push_back(text.substr(at, next - at));
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
}

int Tabs(const std::string& line) { return static_cast<int>(std::count(line.begin(), line.end(), '\t')); }

class KLineExportTest : public klinetest::KLinePageFixture {
protected:
    std::string Export(int kind) {
        const CString path = GetDirectory(DIR_SETTING) + "kline-export.txt";
        // Removing the previous export first means that the bytes read back can only come from
        // this call. The checks are EXPECT because gtest's ASSERT macros cannot be used in a
        // function that returns a value.
        files::DeleteFile(path.GetString());
        EXPECT_EQ(page->ExportBars(path.GetString(), kind, nullptr), 1);
        std::string bytes;
        EXPECT_TRUE(files::ReadAll(path.GetString(), bytes));
        return bytes;
    }
    // Collects indicators in the page's figure order, which is also the order of the exported
    // columns, and skips figures that have none.
    std::vector<CTechAnalysisObj*> Indicators() {
        std::vector<CTechAnalysisObj*> out;
        for (CVqDrawObj* object : page->GetFigures())
            if (auto* figure = dynamic_cast<CDrawTechKLine*>(object); figure && figure->GetTechIndicator())
                out.push_back(figure->GetTechIndicator());
        return out;
    }
    MessageBoxRecorder boxes;
};

TEST_F(KLineExportTest, TheVisibleBarsAndEveryIndicatorColumn) {
    // Two indicator figures: three named lines, and two lines of which one
    // has no name.
    AddFormula("VOL", "VOL,VOLSTICK;M5:MA(VOL,5);");
    AddFormula("MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2;");
    MakePage(400);
    BarRecord* bars = page->m_pMainBuffer->GetDisplayBars();
    CDrawTechKLine* main = page->FindFigure(0x20000);
    ASSERT_NE(main, nullptr);
    // The end is exclusive: the export is expected to hold end - first bar rows after the title
    // and header lines.
    const int first = main->m_nFirstBar, end = main->LastVisibleBar();
    ASSERT_GT(first, 0) << "the page shows its newest bars only";
    // Known values for the first exported row. A price unit of 1000 turns 12340 into 12.340, and
    // the amount is written in ten thousands with three decimals, so 123456789 becomes 12345.679.
    page->m_nPriceUnit = 1000;
    bars[first].m_nClose = 12340;
    bars[first].m_nAmount = 123456789;

    int lineCount = 0;
    CString names;
    for (CTechAnalysisObj* indicator : Indicators()) {
        lineCount += indicator->GetLineCount();
        names += indicator->GetLineNamesText("\t");
    }
    ASSERT_EQ(lineCount, 5) << names.GetString();
    EXPECT_EQ(names, "VOL\tVOL.M5\tMACD.DIF\tMACD.DEA\tMACD.MACD\t");
    CTechAnalysisObj* withLines = nullptr;
    for (CTechAnalysisObj* indicator : Indicators())
        if (indicator->GetLineCount() > 0 && !withLines) withLines = indicator;
    // The second visible bar loses its value in the first indicator line, which leaves two tabs
    // side by side in lines[3], after title, header and first bar.
    withLines->GetLine(0)->GetValues()[first + 1].m_dValue = kMissing;

    const std::string text = Export(0);
    const auto lines = Lines(text);
    ASSERT_EQ(static_cast<int>(lines.size()), 2 + end - first);
    CString title;
    title.Format("股票名:%s\t股票代码:600000", page->GetStockRecord()->GetName().GetString());
    EXPECT_EQ(lines[0], title.GetString());
    EXPECT_EQ(lines[1], std::string("日期\t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t") + names.GetString());
    // Every field ends with a tab, the last one too, so a row has 7 + 5 = 12 of them. The bar with
    // the missing value keeps its tab and its columns stay aligned.
    for (size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(Tabs(lines[i]), 7 + lineCount) << lines[i];
    EXPECT_NE(lines[2].find("\t12.340\t"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("\t12345.679\t"), std::string::npos) << lines[2];
    CString date;
    date.Format("%d\t", static_cast<int>(bars[first].m_dwDate));
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(lines[2].rfind(date.GetString(), 0), 0u);
    EXPECT_NE(lines[3].find("\t\t"), std::string::npos) << "a missing value leaves its field empty";
    EXPECT_EQ(text.find("以下为叠加股票行情数据"), std::string::npos);
    EXPECT_EQ(Export(1), text);

    // Scrolling changes the bars written.
    main->ScrollTo(nullptr, first - 10, TRUE);
    // All K-line figures move together, so that bars and indicator columns cover the same range.
    for (CVqDrawObj* object : page->GetFigures())
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(object)) figure->ScrollTo(nullptr, first - 10, TRUE);
    const auto scrolled = Lines(Export(0));
    CString earlier;
    earlier.Format("%d\t", static_cast<int>(bars[first - 10].m_dwDate));
    EXPECT_EQ(scrolled[2].rfind(earlier.GetString(), 0), 0u);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(KLineExportTest, FailuresWriteNothingAndSaySo) {
    // An analysis object without a page or bars must fail before it creates the file.
    CCutTechAnalysis empty;
    const CString path = GetDirectory(DIR_SETTING) + "kline-none.txt";
    files::DeleteFile(path.GetString());
    EXPECT_EQ(empty.ExportBars(path.GetString(), 0, nullptr), -1);
    EXPECT_FALSE(files::Exists(path.GetString()));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "保存失败");

    MakePage(50);
    // The first failure's message would otherwise be counted with the second one.
    boxes.calls.clear();
    const CString unwritable = GetDirectory(DIR_SETTING) + "no-such-folder/kline.txt";
    EXPECT_EQ(page->ExportBars(unwritable.GetString(), 0, nullptr), -1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "保存失败");
}

TEST_F(KLineExportTest, RangeCopyTakesExactlyTheZoomedBars) {
    MakePage(120);
    TestClipboard clipboard;
    CDrawTechKLine* main = page->FindFigure(0x20000);
    ASSERT_NE(main, nullptr);
    CTechAnalysisObj* prices = main->GetTechIndicator();
    const int last = main->m_nFirstBar + 12;
    // The record asks for 3 bars ending at bar last, both ends included: with last = 100 these are
    // bars 98, 99 and 100. The copy then has one header line and three rows.
    main->m_zoomRecord = ZoomRecord{1, 3.0f, static_cast<float>(last), 0};
    ASSERT_EQ(prices->CopyRangeToClipboard(main), 1);
    const BarRecord* bars = page->m_pMainBuffer->GetDisplayBars();
    const auto lines = Lines(clipboard.held);
    ASSERT_EQ(lines.size(), 4u);
    // Only the start is compared, as indicator columns may follow the fixed ones.
    EXPECT_EQ(lines[0].rfind(" 时  间  \t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t", 0), 0u);
    for (int i = 0; i < 3; ++i) {
        CString date;
        date.Format("%d\t", static_cast<int>(bars[last - 2 + i].m_dwDate));
        EXPECT_EQ(lines[1 + i].rfind(date.GetString(), 0), 0u) << lines[1 + i];
    }
    ASSERT_EQ(boxes.calls.size(), 1u);
    CString message;
    message.Format("已复制%d至%d数据到剪贴板上!", static_cast<int>(bars[last - 2].m_dwDate),
                   static_cast<int>(bars[last].m_dwDate));
    EXPECT_EQ(boxes.calls[0].text, message.GetString());

    // A clipboard that takes nothing is a failure, and no success is shown.
    boxes.calls.clear();
    clipboard.refuse = true;
    EXPECT_EQ(prices->CopyRangeToClipboard(main), 0);
    EXPECT_TRUE(boxes.calls.empty());
    // No interval: nothing touched.
    clipboard.refuse = false;
    clipboard.held.clear();
    // A length of zero bars means no interval, so the call returns 0 before writing to the
    // clipboard.
    main->m_zoomRecord = ZoomRecord{1, 0.0f, static_cast<float>(last), 0};
    EXPECT_EQ(prices->CopyRangeToClipboard(main), 0);
    EXPECT_TRUE(clipboard.held.empty());
}

}  // namespace
