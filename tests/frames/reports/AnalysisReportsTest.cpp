// The analysis reports: result cells, the run messages of the batch engine,
// sorting, settings while running, ranges and dates; the period, strength
// and indicator-ranking reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "app/Environment.h"
#include "chart/drawing/DlgSelDatetime.h"
#include "dialogs/blocks/DlgSelectRange.h"
#include "data/PriceRules.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"
#include "formula/functions/FunctionTable.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnDef.h"
#include "grid/GridColumn.h"
#include "grid/reports/analysis/AnalysisCells.h"
#include "grid/reports/analysis/GridIntensityReport.h"
#include "grid/reports/analysis/GridPhaseReport.h"
#include "grid/reports/analysis/GridSelectionResult.h"
#include "grid/reports/analysis/GridTechSortResult.h"
#include "grid/table/SuperTitle.h"
#include "frames/TaskCodes.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "tasks/TaskEngine.h"
#include "tests/frames/reports/ReportFixture.h"

namespace {

// ---- result cells ------------------------------------------------------------------------------

TEST(AnalysisCellsTest, ScaledValuesCarryTheirUnitAndReadBack) {
    // Scaled values are cut to two decimals: 12345678 is 1234.5678 万, shown as 1234.56 and read
    // back as 12345600. Plain values are rounded instead: 123456 is 12.3456 万, shown as 12.35 and
    // read back as 123500. Integers drop their fraction towards zero, so -7.9 gives -7. The value
    // read back is that of the text, not the original number.
    struct Case {
        double value;
        int kind;
        const char* number;
        const char* unit;
        double readBack;
    } cases[] = {
        {12345678, kScaledValue, "+1234.56", "万", 12345600},
        {999, kScaledValue, "+999.00", "", 999},
        {-2500, kScaledValue, "-2.50", "千", -2500},
        {250000000, kScaledValue, "+2.50", "亿", 250000000},
        {12.5, kPlainValue, "12.50", "", 12.5},
        {123456, kPlainValue, "12.35", "万", 123500},
        {-7.9, kIntegerValue, "-7", "", -7},
    };
    for (const Case& c : cases) {
        // The last two arguments are the previous close and the price unit. They matter to
        // kPriceValue, which this table does not use.
        const ResultCell cell = FormatAnalysisValue(c.value, c.kind, 0, 1000);
        EXPECT_EQ(cell.number, CString(c.number)) << c.value;
        EXPECT_EQ(cell.unit, CString(c.unit)) << c.value;
        EXPECT_DOUBLE_EQ(ResultCellValue(cell), c.readBack) << c.value;
    }
    EXPECT_TRUE(FormatWithUnit(kMissingAnalysisValue).number.IsEmpty());
    // A non-zero first field makes the cell read as 0, although its text is a valid number.
    ResultCell flagged{1, "5.00", ""};
    EXPECT_EQ(ResultCellValue(flagged), 0);
    // With the second argument true the text is read as a time: 10:30 becomes 1030, so later times
    // compare as larger numbers.
    ResultCell time{0, "10:30", ""};
    EXPECT_EQ(ResultCellValue(time, true), 1030);
    // A unit the reader does not know gives 0, not the bare 5.
    ResultCell odd{0, "5.00", "斤"};
    EXPECT_EQ(ResultCellValue(odd), 0);
}

TEST(AnalysisCellsTest, PricesAreSignedAgainstThePreviousCloseInTheStocksOwnUnit) {
    // Previous close 10.00 in a unit of 1000 and of 100: the same signs.
    for (long unit : {1000L, 100L}) {
        // The close is passed as a whole number of price units, 10000 or 1000 here, while the
        // value to format is a plain price. Comparing the two without dividing by the unit would
        // sign every price as a fall.
        const long close = 10 * unit;
        EXPECT_EQ(FormatAnalysisValue(10.5, kPriceValue, close, unit).number, CString("+10.50")) << unit;
        EXPECT_EQ(FormatAnalysisValue(9.5, kPriceValue, close, unit).number, CString("-9.50")) << unit;
        // An unchanged price carries a blank where the sign would stand.
        EXPECT_EQ(FormatAnalysisValue(10, kPriceValue, close, unit).number, CString(" 10.00")) << unit;
    }
}

// ---- reports ---------------------------------------------------------------------------------------

// A report that records what it would hand the information bar and the
// frame, as a window of the fixture's page frame.
template <typename Base>
class Probe : public Base {
public:
    // The fixture owns its reports through unique_ptr, so a report must not delete itself along
    // with its window; that would free it twice.
    Probe() { this->m_autoDelete = 0; }
    // The tests read the grid's state or call the cell painting directly, so a repaint request has
    // nothing to do.
    void RedrawGrid() override {}
    using Base::m_range;
    using Base::m_running;
    using Base::m_sortAscending;
    // The column captions after the fixed ones.
    std::vector<CString> Captions() {
        std::vector<CString> out;
        // The count starts at column 0, so 序, 雷, 代码 and 名称 come first and the task's columns begin
        // at index 4. Empty column slots are skipped.
        for (int i = 0; i < this->GetColumnCount(); ++i)
            if (CGridColumn* column = this->GetColumn(i)) out.push_back(column->GetCaption());
        return out;
    }
    std::vector<CString> Codes() {
        std::vector<CString> out;
        // Follows the displayed order of the rows, which makes this list the means of checking a
        // sort.
        for (const StockInfo* stock : this->GetRowOrder()) out.push_back(stock->GetCode());
        return out;
    }
};

// Holds the reports and the function table they calculate with. The table is registered and shared
// before a test makes its first report, and is taken away again only after the last report is
// gone. The helpers play the batch engine: SendColumns announces the columns, SendResult delivers
// one stock, and a test then sends code 5 itself to end the run.
class AnalysisReportsTest : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // These are the stocks 600000 to 600003, which S(0) to S(3) look up.
        AddShanghai(4);
        // The library's functions, which the reports' items call.
        RegisterBuiltinFunctions(&m_functions);
        // The function table travels in the third slot; the other two stay empty for these tests.
        CExpressionMap* shared[3] = {nullptr, nullptr, m_functions};
        SetSharedObjects(shared, 3);
    }
    void TearDown() override {
        for (auto& report : m_reports) {
            // A running report refuses DestroyWindow, so its window would survive while the object
            // behind it is deleted below.
            report->MarkStopped();
            report->DestroyWindow();
        }
        m_reports.clear();
        // The shared slots are emptied before the table is destroyed, so nothing can reach it
        // through them afterwards.
        CExpressionMap* none[3] = {nullptr, nullptr, nullptr};
        SetSharedObjects(none, 3);
        DestroyMap(m_functions, TRUE);
        ReportFixture::TearDown();
    }

    // Makes a report the way the frame would address it, by kind and report code, and leaves it
    // with an empty grid. Ownership goes to m_reports; the reference returned stays good until
    // TearDown, because a growing vector moves the pointers and not the reports.
    template <typename Report>
    Probe<Report>& Make(LONG kind, int code) {
        auto report = std::make_unique<Probe<Report>>();
        CStockParam param;
        param.Zero();
        param.m_lId = kind;
        // The report code is laid over the first bytes of the stock code field, so a request for a
        // report needs no field of its own.
        std::memcpy(&param.m_code, &code, sizeof code);
        report->SetStockParam(&param, nullptr);
        EXPECT_TRUE(report->Create(RECT{0, 0, 860, 427}, m_frame, 0));
        GridSetup setup;
        // The single row is the fixed header, so data rows exist only once results have been shown
        // and the first stock stands in row 1.
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        setup.text = "缺省";
        report->SetupGrid(setup);
        // Taken before the move, after which the local pointer is null.
        Probe<Report>& made = *report;
        m_reports.push_back(std::move(report));
        return made;
    }

    // The engine's column message: ids from 11364 in the order given.
    static LRESULT SendColumns(CGridReportAnalysisBase& report, const std::vector<const char*>& captions) {
        TaskResultRecord record;
        // The id is raised once per caption, so after the loop it is one past the last column:
        // three captions use 11364 to 11366 and leave 11367 as the end passed on.
        int id = kFirstTaskColumnId;
        for (const char* caption : captions) record.AddColumn(id++, caption);
        RelayRecord message;
        RelayRecordInit(message);
        SetColumnMessage(message, kFirstTaskColumnId, id, &record);
        // Code 30 carries the columns. The message holds the address of a local record, so the
        // report must take what it needs before this call returns.
        return report.OnCompileData(30, reinterpret_cast<LPARAM>(&message));
    }
    // One stock's result: values by column offset from 11364, texts likewise.
    static LRESULT SendResult(CGridReportAnalysisBase& report, const StockInfo* stock, const std::vector<double>& values,
                              const std::vector<std::pair<int, const char*>>& texts = {}) {
        TaskResultList rows(1);
        // A stock sent with no values gets a row without numbers, which the strength and selection
        // tests use on purpose.
        for (size_t i = 0; i < values.size(); ++i) rows[0].SetNumber(kFirstTaskColumnId + static_cast<int>(i), values[i]);
        // The texts are set after the numbers, so a date can be put at an offset that the values
        // also cover, such as 12 in the period report.
        for (const auto& [offset, text] : texts) rows[0].SetText(kFirstTaskColumnId + offset, text);
        TaskValueRecord result;
        // The record points at the local rows and at the stock; both addresses hold for the length
        // of the call below.
        result.m_pResults = &rows;
        result.m_pStock = stock;
        RelayRecord progress;
        RelayRecordInit(progress);
        // The total is fixed at the four stocks of SetUp, however many results a test sends.
        SetProgressTotal(progress, 4);
        SetProgressValues(progress, &result);
        // Code 4 reports progress and brings one stock's values along.
        return report.OnCompileData(4, reinterpret_cast<LPARAM>(&progress));
    }
    StockInfo* S(int i) { return Stock(0x1101, CString::Formatted("%06d", 600000 + i)); }
    static int Column(CGridReportAnalysisBase& report, int id) { return report.FindColumnIndex(id); }

    std::vector<std::unique_ptr<CGridReportAnalysisBase>> m_reports;
    CExpressionMap* m_functions = nullptr;
};

// The last column, MACD.DIF, decides the order: -3, 5, 1 and 2 for stocks 0 to 3 put them as 1, 3,
// 2, 0.
TEST_F(AnalysisReportsTest, ARunKeepsEachStocksResultsAndEndsSortedDescendingByTheLastColumn) {
    auto& report = Make<CGridTechSortResult>(134, 29870);
    report.AddIndicator("MACD", 1);
    ASSERT_EQ(SendColumns(report, {"收盘价", "成交额", "MACD.DIF"}), 1);
    EXPECT_EQ(report.Captions(), (std::vector<CString>{"序", "雷", "代码", "名称", "收盘价", "成交额", "MACD.DIF"}));
    // Closes well above and below the previous close (1000 + i in price units).
    const double unit = GetPriceUnitOfCode(&S(0)->m_code);
    // 1000 / unit turns the stored close into a price, so this stock stands at one and a half
    // times its previous close and the next one at half of its own. That fixes the signs expected
    // below.
    SendResult(report, S(0), {1000 / unit * 1.5, 1000, -3});
    SendResult(report, S(1), {1001 / unit * 0.5, 2000, 5});
    SendResult(report, S(2), {11, 3000, 1});
    SendResult(report, S(3), {kMissingAnalysisValue, 0, 2});
    // The end message is to be seen ending a run, so the report is first put into the running
    // state.
    report.MarkRunning();
    // Code 5 ends the run. 0x0400 is the same kind bit that the ranking sets in the settings it
    // hands out.
    ASSERT_EQ(report.OnCompileData(5, 0x0400), 1);
    EXPECT_FALSE(report.IsRunning());
    EXPECT_EQ(report.Codes(), (std::vector<CString>{"600001", "600003", "600002", "600000"}));
    // The amount is money (times the price unit); the missing value is not shown.
    const RowValueMap* first = report.FindResults(S(0));
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(report.GetResultValue(*first, 11365), 1000 * unit);
    EXPECT_EQ(report.GetResultText(report.FindResults(S(3)), 11364), CString(""));
    // Price cells are signed against the stock's previous close.
    EXPECT_EQ(report.GetResultText(first, 11364).Left(1), CString("+"));
    EXPECT_EQ(report.GetResultText(report.FindResults(S(1)), 11364).Left(1), CString("-"));
    // The indicator's column is a scaled value; the rows on the page show the texts.
    EXPECT_EQ(report.GetItemText(1, Column(report, 10058)), CString("600001"));
    // The value 5 belongs to 600001, the first stock after sorting. Row 0 is the header.
    EXPECT_EQ(report.GetItemText(1, Column(report, 11366)), CString("+5.00"));
}

// In these clicks the cell's row 0 is the header, and the second argument gives the direction: -1
// flips the present one, 1 asks for ascending and 0 for descending.
TEST_F(AnalysisReportsTest, HeaderClicksSortByValueAbsoluteWhereTheColumnSaysAndNeverBySequence) {
    auto& report = Make<CGridTechSortResult>(134, 29870);
    SendColumns(report, {"成交量", "MACD.DIF"});
    const int volume = Column(report, kFirstTaskColumnId), dif = Column(report, kFirstTaskColumnId + 1);
    // The bar fields compare absolute values, as their catalogue columns are
    // marked; an indicator's output keeps its sign.
    EXPECT_TRUE(report.GetColumn(volume)->GetMask() & COLMASK_SORT_ABS);
    EXPECT_FALSE(report.GetColumn(dif)->GetMask() & COLMASK_SORT_ABS);
    report.OnFixedRowClick(CellId{0, dif}, -1);  // empty store: nothing
    EXPECT_TRUE(report.Codes().empty());
    // Each stock gets the same number in both columns, so a difference between the two sort orders
    // can come only from the columns' masks.
    SendResult(report, S(0), {-30, -30});
    SendResult(report, S(1), {20, 20});
    SendResult(report, S(2), {-10, -10});
    report.OnCompileData(5, 0);
    // The run ended sorted descending by this last column, so the first flip gives ascending: -30,
    // -10, 20.
    report.OnFixedRowClick(CellId{0, dif}, -1);  // ascending by value
    EXPECT_EQ(report.Codes(), (std::vector<CString>{"600000", "600002", "600001"}));
    report.OnFixedRowClick(CellId{0, dif}, -1);
    EXPECT_EQ(report.Codes(), (std::vector<CString>{"600001", "600002", "600000"}));
    // Compared by size the values are 10, 20 and 30, so stock 2 comes first and stock 0, with -30,
    // comes last.
    report.OnFixedRowClick(CellId{0, volume}, 1);
    EXPECT_EQ(report.Codes(), (std::vector<CString>{"600002", "600001", "600000"}));
    const std::vector<CString> before = report.Codes();
    // A click on either of these columns must leave the order exactly as the click before it did.
    for (int id : {10073, 10075}) {
        report.OnFixedRowClick(CellId{0, Column(report, id)}, -1);
        EXPECT_EQ(report.Codes(), before) << id;
    }
    report.OnFixedRowClick(CellId{0, Column(report, 10058)}, 0);
    EXPECT_EQ(report.Codes(), (std::vector<CString>{"600002", "600001", "600000"}));
}

TEST_F(AnalysisReportsTest, ResultColumnsShowTheSignAsTheirCatalogueColumnSays) {
    auto& report = Make<CGridPhaseReport>(136, 29913);
    std::vector<const char*> captions;
    // These are pointers into the report's own item captions, so they hold only as long as the
    // items are not rebuilt.
    for (const AnalysisItem& item : report.GetItems()) captions.push_back(item.caption.GetString());
    SendColumns(report, captions);
    // Item offsets: 涨跌(%) 6, 换手(%) 7, 震荡幅度(%) 8.
    std::vector<double> values(14, 1);
    values[6] = -3.94, values[7] = 5, values[8] = -1.5;
    SendResult(report, S(0), values);
    report.OnCompileData(5, 0);
    struct Case {
        int offset;
        const char* painted;  // 涨跌 keeps its sign like 涨幅%; the others show it by colour only
    } cases[] = {{6, "-3.94"}, {7, "5.00"}, {8, "1.50"}};
    for (const Case& c : cases) {
        const int index = Column(report, kFirstTaskColumnId + c.offset);
        CGridColumn* column = report.GetColumn(index);
        ASSERT_NE(column, nullptr) << c.offset;
        // The cells keep the catalogue's text format; the flags are the column's mask.
        EXPECT_EQ(*column->GetCellFormatPtr() & 0xFFFF0000, 0) << c.offset;
        // A fresh recorder for each cell keeps the text of one out of the next.
        CRecordingDC dc(400, 100);
        ASSERT_TRUE(report.DrawDataCell(&dc, 1, index, CRect(0, 0, 80, 20), 0, 0, FALSE, 0, column,
                                        column->GetCellFormatPtr()));
        CString painted;
        // Calls with DT_CALCRECT only measure and are left out. The decimals may be drawn as a
        // separate underlined piece without the point, so the point is put back before such a
        // piece: -3 followed by an underlined 94 reads as -3.94.
        for (const DcRecord& call : dc.CallsOf("DrawText"))
            if (!(call.flags & DT_CALCRECT)) painted += painted.IsEmpty() || !call.font.lfUnderline ? call.text : "." + call.text;
        EXPECT_EQ(painted, CString(c.painted)) << c.offset;
    }
    // Both sign flags are tested together, so equality also proves that COLMASK_SIGN_AUTO is not
    // set.
    EXPECT_EQ(report.GetColumn(Column(report, kFirstTaskColumnId + 6))->GetMask() & (COLMASK_SIGN_KEEP | COLMASK_SIGN_AUTO),
              static_cast<UINT>(COLMASK_SIGN_KEEP));
}

TEST_F(AnalysisReportsTest, WhileRunningSettingsAreRefusedAndClosingAsksTheFrameFirst) {
    // Must exist before the refusal is provoked, as it is what the box's text, caption and icon
    // are read from.
    MessageBoxRecorder boxes;
    auto& report = Make<CGridIntensityReport>(135, 29897);
    report.MarkRunning();
    // A refusal because of a run answers -1, while the same handler answers 1 once the report has
    // stopped.
    EXPECT_EQ(report.OnSettingsCommand(29921), -1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("对不起，只有在停止当前运行的计算才可更改设置！"));
    EXPECT_EQ(boxes.calls[0].caption, CString("报表分析提示"));
    EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    // Changing the day counts or the range changes nothing.
    EXPECT_FALSE(report.SetDays({7, 8, 9, 10, 11}));
    // The default first count of 3 stands, not the 7 just offered.
    EXPECT_EQ(report.GetDays()[0], 3);
    const size_t entries = report.GetRange().size();
    CStockParam block;
    block.Zero();
    block.m_lKind = 0x100;
    block.m_code.m_wMarket = 0x1102;
    // The report's own address as first argument marks a request for a new stock range. This one
    // would be valid for a stopped report; the run alone makes it fail.
    EXPECT_EQ(report.OnCompileData(reinterpret_cast<WPARAM>(&report), reinterpret_cast<LPARAM>(&block)), -1);
    EXPECT_EQ(report.GetRange().size(), entries);
    // The frame has no progress window to cancel: it answers 0 and the window stays.
    m_frame->received.clear();
    EXPECT_FALSE(report.DestroyWindow());
    EXPECT_TRUE(::IsWindow(report.GetSafeHwnd()));
    ASSERT_FALSE(m_frame->received.empty());
    // Code 72 is the question the report puts to the frame before it closes. An answer of 0 keeps
    // the window alive.
    EXPECT_EQ(m_frame->received.back().second, 72u);
    report.MarkStopped();
    EXPECT_EQ(report.OnSettingsCommand(0), 1);
}

// The settings dialog edits the report's own task and range; only its OK
// (something changed) starts a run.
class CountingPhaseReport : public CGridPhaseReport {
public:
    // Counts the requests for a run in place of running, so the report never becomes busy and its
    // settings stay open to change.
    int starts = 0;
    void StartAnalysis() override { ++starts; }
};

TEST_F(AnalysisReportsTest, EditingTheSettingsRunsOnlyWhenTheDialogSaysSomethingChanged) {
    auto& report = Make<CountingPhaseReport>(136, 29913);
    INT_PTR answer = IDCANCEL;
    int asked = 0;
    // The handler captures this test's locals by reference, so the previous one must be put back
    // before they go out of scope.
    const auto previous = SelDatetimeAnswer::Set([&](CDlgSelDatetime& dialog) {
        ++asked;
        // Addresses are compared, not contents: the dialog has to work on the report's own task
        // and range instead of on copies.
        EXPECT_EQ(dialog.m_pTask, &report.GetSettings());
        EXPECT_EQ(dialog.m_pRange, report.m_range.get());
        return answer;
    });
    report.EditSettings();
    EXPECT_EQ(report.starts, 0);
    answer = IDOK;
    report.EditSettings();
    SelDatetimeAnswer::Set(previous);
    // The dialog was shown both times, so the single start is due to its answer and not to a
    // dialog left out.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(report.starts, 1);
}

// 市场 opens the range chooser through the frame on the report's range;
// only a choice replaces the range and runs again.
TEST_F(AnalysisReportsTest, TheMarketButtonRunsAgainOnlyOnTheRangeChosenInTheChooser) {
    auto& report = Make<CountingPhaseReport>(136, 29913);
    INT_PTR answer = IDCANCEL;
    std::vector<RangeEntry> offered;
    const auto previous = SelectRangeAnswer::Set([&](CDlgSelectRange& chooser) {
        offered = chooser.m_current;
        // The choice is filled in even when the answer is IDCANCEL, which shows that the report
        // goes by the answer and not by what the chooser contains.
        chooser.m_chosen = {RangeEntry{"深证A股", 0x1201}};
        return answer;
    });
    report.ChooseStockRange();
    EXPECT_EQ(report.starts, 0);
    // Checked before the first entry is read, since a fatal assertion stops the test instead of
    // indexing an empty list.
    ASSERT_EQ(offered.size(), 2u) << "the report's own range";
    EXPECT_EQ(offered[0].m_nKind, 0x1101);
    EXPECT_EQ(report.GetRange().size(), 2u);
    answer = IDOK;
    report.ChooseStockRange();
    SelectRangeAnswer::Set(previous);
    EXPECT_EQ(report.starts, 1);
    // The chosen list replaces the range instead of being added to it: two entries become one.
    ASSERT_EQ(report.GetRange().size(), 1u);
    EXPECT_EQ(report.GetRange()[0].m_nKind, 0x1201);
    EXPECT_EQ(report.GetInfoTexts().at(kInfoStocks), CString("股票:深证A股"));
}

TEST_F(AnalysisReportsTest, RangeRequestsTakeAMarketKindOrANamedBlock) {
    auto& report = Make<CGridPhaseReport>(136, 29913);
    const WPARAM own = reinterpret_cast<WPARAM>(&report);
    CStockParam request;
    request.Zero();
    request.m_lKind = 0x200;  // a block without a name
    EXPECT_EQ(report.OnCompileData(own, reinterpret_cast<LPARAM>(&request)), 0);
    // A refused request leaves the range with the two entries it had before.
    ASSERT_EQ(report.GetRange().size(), 2u);
    EXPECT_EQ(report.GetRange()[0].m_nKind, 0x1101);
    EXPECT_EQ(report.OnCompileData(own, 0), 0);
    request.m_lKind = 0x100;
    // One market value can stand for several: 0x41 is spread into the entries 0x1101 and 0x1201.
    request.m_code.m_wMarket = 0x41;  // both exchanges of kind 1
    EXPECT_EQ(report.OnCompileData(own, reinterpret_cast<LPARAM>(&request)), 1);
    ASSERT_EQ(report.GetRange().size(), 2u);
    EXPECT_EQ(report.GetRange()[0].m_nKind, 0x1101);
    EXPECT_EQ(report.GetRange()[1].m_nKind, 0x1201);
    // For this kind the name decides. The market value left over from the previous request plays
    // no part.
    request.m_lKind = 0x300;
    std::strcpy(request.m_szName, "自选股");
    EXPECT_EQ(report.OnCompileData(own, reinterpret_cast<LPARAM>(&request)), 1);
    ASSERT_EQ(report.GetRange().size(), 1u);
    EXPECT_EQ(report.GetRange()[0].m_strText, CString("自选股"));
    // A block has no market number, so kBlock takes its place and the text identifies the entry.
    EXPECT_EQ(report.GetRange()[0].m_nKind, RangeEntry::kBlock);
    EXPECT_EQ(report.GetInfoTexts().at(kInfoStocks), CString("股票:自选股"));
    // Code 3 hands out the range, code 1 replaces it by copies.
    EXPECT_EQ(report.OnCompileData(3, 0), reinterpret_cast<LRESULT>(&report.GetRange()));
    const std::vector<RangeEntry> chosen{{"上证A股", 0x1101}};
    EXPECT_EQ(report.OnCompileData(1, reinterpret_cast<LPARAM>(&chosen)), 1);
    EXPECT_EQ(report.GetRange().size(), 1u);
    // A null list is refused with 0.
    EXPECT_EQ(report.OnCompileData(1, 0), 0);
}

TEST_F(AnalysisReportsTest, TheTimeTextNamesTheBeginOnlyWhenThereIsOne) {
    auto& report = Make<CGridPhaseReport>(136, 29913);
    report.SetDates(20240105, 20240205);
    report.SetTimeRangeText();
    // The begin date is written without leading zeros and the end date with them: 1月5日 against
    // 02月05日.
    EXPECT_EQ(report.GetInfoTexts().at(kInfoTime), CString("时间：从2024年1月5日 到 2024年02月05日"));
    report.SetDates(0, 20240205);
    report.SetTimeRangeText();
    EXPECT_EQ(report.GetInfoTexts().at(kInfoTime), CString("时间：2024年02月05日"));
    report.SetDates(0, 0);  // no end date: the text stays
    report.SetTimeRangeText();
    EXPECT_EQ(report.GetInfoTexts().at(kInfoTime), CString("时间：2024年02月05日"));
}

TEST_F(AnalysisReportsTest, TheTextsGoToTheLabelsOfTheTitleBarOfTheReportsPage) {
    auto& report = Make<CGridPhaseReport>(136, 29913);
    CWnd page;
    ASSERT_TRUE(page.Create(nullptr, "page", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300), m_frame, 77));
    CWnd table;
    ASSERT_TRUE(table.Create(nullptr, "table", WS_CHILD | WS_VISIBLE, CRect(0, 30, 600, 300), &page, 78));
    CSuperTitle bar(&page, CSuperTitle::IDD_ANALYSIS, 1);
    // The report is a child of m_frame, not of this page. Its host window is the link: table lies
    // in page, and the title bar was made on page.
    report.m_hostWindow = &table;
    report.SetDates(20240105, 20240205);
    report.SetTimeRangeText();
    report.SetStockRangeText({{"上证A股", 0x1101}}, false);
    CString time, stocks;
    bar.GetDlgItem(CSuperTitle::IDC_DATE_LABEL)->GetWindowText(time);
    bar.GetDlgItem(CSuperTitle::IDC_MARKET_LABEL)->GetWindowText(stocks);
    EXPECT_EQ(time, CString("时间：从2024年1月5日 到 2024年02月05日"));
    EXPECT_EQ(stocks, CString("股票:上证A股"));
    // table is a local of this test, while the report lives until TearDown, so the pointer must
    // not stay behind.
    report.m_hostWindow = nullptr;
}

// ---- period -------------------------------------------------------------------------------------------

TEST_F(AnalysisReportsTest, ThePeriodEndsTheWeekdayBeforeTheMarketDateAndBeginsThirtyDaysEarlier) {
    // The fixture's market date is Friday 2024-01-05.
    auto& report = Make<CGridPhaseReport>(136, 29913);
    // The weekday before Friday 5 January is Thursday the 4th, and thirty days before that is 5
    // December 2023.
    EXPECT_EQ(report.GetEndDate(), 20240104);
    EXPECT_EQ(report.GetBeginDate(), 20231205);
    EXPECT_EQ(report.GetItems().size(), 14u);
    EXPECT_EQ(report.GetItems()[6].caption, CString("涨跌(%)"));
    // Every item's function is in the library.
    for (const AnalysisItem& item : report.GetItems()) EXPECT_TRUE(item.function) << item.caption.str();
}

TEST_F(AnalysisReportsTest, SwitchingThePeriodVariantRanksByItsColumnWithoutARun) {
    auto& report = Make<CGridPhaseReport>(136, 29913);
    std::vector<const char*> captions;
    for (const AnalysisItem& item : report.GetItems()) captions.push_back(item.caption.GetString());
    SendColumns(report, captions);
    // Turnover is the 8th item (offset 7); the change the 7th (offset 6).
    std::vector<double> a(14, 1), b(14, 1);
    // The two columns rank the stocks differently: turnover puts stock 1 first with 9 against 5,
    // the change puts stock 0 first with 3 against -4. The order found later therefore tells which
    // column was used.
    a[7] = 5, b[7] = 9;
    a[6] = 3, b[6] = -4;
    SendResult(report, S(0), a, {{12, "20231205"}});
    SendResult(report, S(1), b, {{12, "20231204"}});
    report.OnCompileData(5, 0);
    // Dropping the earlier messages lets the loop below look only at what the switch itself sends.
    m_frame->received.clear();
    // With -2 the code changes the variant and ranks the results already held, without asking for
    // a new run.
    EXPECT_EQ(report.OnCompileData(29914, -2), 1);
    EXPECT_EQ(report.GetReportCode(), 29914);
    const std::vector<CString> shown = report.Captions();
    ASSERT_GE(shown.size(), 6u);
    // Index 4 is the first place after the four leading columns. The ranking column moves there
    // and 开盘价 follows it.
    EXPECT_EQ(shown[4], CString("换手(%)"));
    EXPECT_EQ(shown[5], CString("开盘价"));
    EXPECT_EQ(report.Codes(), (std::vector<CString>{"600001", "600000"}));
    for (const auto& [message, code] : m_frame->received) EXPECT_NE(code, 29914u);  // no run asked for
    EXPECT_EQ(report.GetRankingColumnId(), kFirstTaskColumnId + 7);
    // The dates sort as texts.
    report.OnFixedRowClick(CellId{0, report.FindColumnIndex(kFirstTaskColumnId + 12)}, 1);
    EXPECT_EQ(report.Codes(), (std::vector<CString>{"600001", "600000"}));
    EXPECT_EQ(report.GetResultText(report.FindResults(S(0)), kFirstTaskColumnId + 12), CString("20231205"));
    // 阶段排序 without a formula has no ranking column.
    report.OnCompileData(29917, -2);
    // -1 says that no column ranks the rows, so a caller must test for it before using the id.
    EXPECT_EQ(report.GetRankingColumnId(), -1);
}

// ---- strength -----------------------------------------------------------------------------------------

TEST_F(AnalysisReportsTest, StrengthColumnsFollowTheDayCounts) {
    auto& report = Make<CGridIntensityReport>(135, 29897);
    // Reads the items anew on each call, because SetDays replaces them.
    auto captions = [&] {
        std::vector<CString> out;
        for (const AnalysisItem& item : report.GetItems()) out.push_back(item.caption);
        return out;
    };
    // Seventeen columns: five strengths, then the change and turnover of the current day, then a
    // change and turnover pair for each of the five counts.
    const std::vector<CString> defaults{"3日强度(%)",  "5日强度(%)",  "10日强度(%)", "20日强度(%)", "60日强度(%)",
                                        "当日涨跌(%)", "当日换手(%)", "3日涨跌(%)",  "3日换手(%)",  "5日涨跌(%)",
                                        "5日换手(%)",  "10日涨跌(%)", "10日换手(%)", "20日涨跌(%)", "20日换手(%)",
                                        "60日涨跌(%)", "60日换手(%)"};
    EXPECT_EQ(captions(), defaults);
    // A count that is not positive leaves the old one in place: 0 keeps 5 and -1 keeps 20.
    ASSERT_TRUE(report.SetDays({4, 0, 12, -1, 30}));
    EXPECT_EQ(report.GetDays(), (std::array<int, 5>{4, 5, 12, 20, 30}));
    EXPECT_EQ(captions()[1], CString("5日强度(%)"));
    // The day count is also the argument of the item's function, so the caption and the
    // calculation must change together.
    EXPECT_EQ(report.GetItems()[0].arguments, std::vector<double>{4});
}

// 设定强度参数 of the row menu: the day-count dialog on the report's counts;
// its OK builds the columns for the new counts and runs again, 取消 leaves
// everything as it was.
class CountingIntensityReport : public CGridIntensityReport {
public:
    // Counted instead of run, so that the command can be given again without stopping the report.
    int starts = 0;
    void StartAnalysis() override { ++starts; }
};

// Stands in for the day-count dialog. The report takes a plain function, which cannot capture
// anything, so the answer and the record are static. They outlast a test and have to be reset by
// it.
struct DaysDialog {
    static inline int asked = 0;
    static inline std::array<int, 5> offered{};
    // No value means the dialog was cancelled.
    static inline std::optional<std::array<int, 5>> answer;
    static bool Edit(CWnd*, std::array<int, 5>& days) {
        ++asked;
        // Copied before the counts are overwritten, so the test sees what the report offered.
        offered = days;
        if (!answer) return false;
        days = *answer;
        return true;
    }
};

TEST_F(AnalysisReportsTest, TheDayCountDialogRebuildsTheColumnsAndRunsOnlyOnOk) {
    auto& report = Make<CountingIntensityReport>(135, 29897);
    // The editor belongs to the class and not to this report, so it is set back to null once the
    // test is done with it.
    CGridIntensityReport::SetDaysEditor(&DaysDialog::Edit);
    DaysDialog::asked = 0;
    DaysDialog::answer.reset();
    // The command answers 1 even after a cancel; only the number of starts tells the two outcomes
    // apart.
    EXPECT_EQ(report.OnSettingsCommand(29921), 1);
    EXPECT_EQ(DaysDialog::asked, 1);
    EXPECT_EQ(DaysDialog::offered, (std::array<int, 5>{3, 5, 10, 20, 60}));
    EXPECT_EQ(report.starts, 0);
    EXPECT_EQ(report.GetItems()[0].caption, CString("3日强度(%)"));

    DaysDialog::answer = std::array<int, 5>{7, 15, 10, 20, 60};
    EXPECT_EQ(report.OnSettingsCommand(29921), 1);
    CGridIntensityReport::SetDaysEditor(nullptr);
    EXPECT_EQ(report.starts, 1);
    EXPECT_EQ(report.GetDays(), (std::array<int, 5>{7, 15, 10, 20, 60}));
    EXPECT_EQ(report.GetItems()[0].caption, CString("7日强度(%)"));
    EXPECT_EQ(report.GetItems()[1].caption, CString("15日强度(%)"));
    // Item 7 follows the five strengths and the two columns of the current day, so it is the
    // change over the first count.
    EXPECT_EQ(report.GetItems()[7].caption, CString("7日涨跌(%)"));
    EXPECT_EQ(report.GetItems()[1].arguments, std::vector<double>{15});
    // Without the dialog (a program part without it) the command does nothing.
    EXPECT_EQ(report.OnSettingsCommand(29921), 1);
    EXPECT_EQ(report.starts, 1);
}

TEST_F(AnalysisReportsTest, StrengthSortsByTheCellTextsAStockWithoutResultsAsZero) {
    // The strength columns take 涨幅%'s mask: a trader who set it to compare
    // absolute values gets the strengths ranked by size.
    struct Case {
        bool absolute;
        // The stocks hold 2, -1, nothing and -3. With the sign the order is -3, -1, 0, 2; by size
        // it is 0, 1, 2, 3, and the stock without a result leads.
        std::vector<CString> ascending;
    } cases[] = {{false, {"600003", "600001", "600002", "600000"}}, {true, {"600002", "600001", "600000", "600003"}}};
    for (const Case& c : cases) {
        auto& report = Make<CGridIntensityReport>(135, 29897);
        CColumnDef* change = FindColumnDef(10057);
        ASSERT_NE(change, nullptr);
        const int32_t saved = change->m_columnMask;
        // The catalogue column is shared, so its mask is changed only while the report builds its
        // own columns. It is restored straight afterwards, before an assertion could end the test.
        if (c.absolute) change->m_columnMask = GetColumnDisplayFlags(10057) | COLMASK_SORT_ABS;
        SendColumns(report, {"3日强度(%)"});
        change->m_columnMask = saved;
        SendResult(report, S(0), {2});
        SendResult(report, S(1), {-1});
        SendResult(report, S(2), {});
        SendResult(report, S(3), {-3});
        report.OnCompileData(5, 0);
        // The run left the rows descending, so one flip gives the ascending order listed in the
        // case.
        report.OnFixedRowClick(CellId{0, Column(report, kFirstTaskColumnId)}, -1);  // ascending
        EXPECT_EQ(report.Codes(), c.ascending) << c.absolute;
    }
}

// ---- indicator ranking ----------------------------------------------------------------------------------

TEST_F(AnalysisReportsTest, TheRankingChoosesOrAddsIndicatorsAndNeedsOne) {
    MessageBoxRecorder boxes;
    auto& report = Make<CGridTechSortResult>(134, 29870);
    // Without a formula and with none chosen before, the request ends in the message box and
    // answers 0 instead of settings.
    EXPECT_EQ(report.OnCompileData(29870, 0), 0);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("请先选择分析指标！"));
    EXPECT_EQ(boxes.calls[0].caption, CString("提示"));
    EXPECT_FALSE(report.IsRunning());
    EXPECT_TRUE(report.GetResults().empty());

    CExpression macd, kdj;
    macd.SetName("MACD");
    kdj.SetName("KDJ");
    // An accepted choice answers with the address of the settings for the engine, and the report
    // counts as running from then on.
    auto* settings = reinterpret_cast<const CLargeSettings*>(report.OnCompileData(29870, reinterpret_cast<LPARAM>(&macd)));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(report.IsRunning());
    EXPECT_EQ(settings->m_wKind & 0x0400, 0x0400);
    // The settings share the report's range and do not copy it, so the engine works on the very
    // list the report shows.
    EXPECT_EQ(settings->m_pRangeEntries.get(), &report.GetRange());
    ASSERT_TRUE(settings->m_pColumnSpec);
    EXPECT_EQ(settings->m_pColumnSpec->m_dataColumns.size(), 6u);  // the bar fields
    EXPECT_EQ(settings->m_pColumnSpec->m_formulaItems.size(), 1u);
    // Each accepted choice leaves the report running, and a running report refuses changes, so it
    // is stopped between requests.
    report.MarkStopped();
    report.OnCompileData(29871, reinterpret_cast<LPARAM>(&kdj));
    report.MarkStopped();
    report.OnCompileData(29871, reinterpret_cast<LPARAM>(&kdj));  // the same formula again
    report.MarkStopped();
    // 29870 chose MACD and the first 29871 added KDJ; the repeated KDJ did not become a third
    // entry.
    EXPECT_EQ(report.GetIndicators().size(), 2u);
    EXPECT_EQ(report.GetInfoTexts().at(kInfoResult), CString("指标:MACD,KDJ"));
    report.OnCompileData(29870, reinterpret_cast<LPARAM>(&kdj));  // choose replaces
    EXPECT_EQ(report.GetIndicators().size(), 1u);
    EXPECT_EQ(report.OnCompileData(29870, -1), 0);  // brings the window forward only
}

TEST_F(AnalysisReportsTest, ABlockOfTheResultsIsWrittenOnlyWithANameAndStocks) {
    auto& report = Make<CGridTechSortResult>(134, 29870);
    // A valid name is not enough: with no stocks in the result the answer is 0.
    EXPECT_EQ(report.OnCompileData(2, reinterpret_cast<LPARAM>("结果")), 0);  // no stocks
    SendColumns(report, {"收盘价"});
    SendResult(report, S(0), {10});
    report.OnCompileData(5, 0);
    EXPECT_EQ(report.OnCompileData(2, reinterpret_cast<LPARAM>("")), 0);
}

}  // namespace

// ---- selection results -----------------------------------------------------------------------------

namespace {

class SelectionResultTest : public AnalysisReportsTest {
protected:
    // The selection dialog's descriptor: a range of one market kind, a name.
    static void Fill(CLargeSettings& dialog, const char* name) {
        dialog.m_wKind = CLargeSettings::kTaskSelect;
        // The range is shared with the descriptor. The grid must take over its entries, as the
        // test below finds the settings pointing at the grid's own list.
        dialog.m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>(1, RangeEntry{"上证A股", 0x1101});
        dialog.m_strTitle = name;
        dialog.m_lEndDate = 20240105;
    }
};

TEST_F(SelectionResultTest, TheResultTextGivesTheHitsAndTheirShareOfTheRangeTruncated) {
    // Adds the codes 000001 to 000150 in market 0x1201, enough for the larger of the two hit
    // counts.
    AddShanghai(150, 0x1201, 1);
    auto& grid = Make<CGridSelectionResult>(137, 29864);
    EXPECT_EQ(grid.Captions().size(), 19u) << "the default column set";
    for (int hits : {12, 150}) {
        // Only the length of this list matters, as the number of stocks searched, so one stock is
        // repeated 1500 times. 12 hits are 0.8 percent, shown as 0, and 150 hits are exactly 10.
        RangeStockList().assign(1500, Stock(0x1201, "000001"));
        CLargeSettings dialog;
        Fill(dialog, "");
        auto* settings = reinterpret_cast<CLargeSettings*>(grid.OnCompileData(29864, reinterpret_cast<LPARAM>(&dialog)));
        ASSERT_TRUE(settings);
        // The settings handed back refer to the grid's own range, no longer to the list the dialog
        // brought.
        EXPECT_EQ(settings->m_pRangeEntries.get(), &grid.GetRange());
        EXPECT_EQ(settings->m_wKind, CLargeSettings::kTaskSelect);
        // The dialog's single entry has replaced the range the grid held before.
        EXPECT_EQ(grid.GetRange().size(), 1u);
        // A hit needs no values; its arrival alone puts the stock into the result.
        for (int i = 0; i < hits; ++i) SendResult(grid, Stock(0x1201, CString::Formatted("%06d", 1 + i)), {});
        grid.OnCompileData(5, 0);
        EXPECT_FALSE(grid.IsRunning());
        EXPECT_EQ(grid.GetInfoTexts().at(kInfoResult),
                  CString::Formatted("条件选股,共选中 %i 个，选中率 %i%%。 ", hits, hits == 12 ? 0 : 10));
    }
    // The list outlives the test, so the 1500 entries are removed before another test could count
    // them.
    RangeStockList().clear();
    EXPECT_EQ(grid.OnCompileData(29865, -1), 0);
}

TEST_F(SelectionResultTest, ANamedSelectionKeepsItsHitsAsAUserBlockOnce) {
    CEnvironment* environment = GetEnvironment();
    ASSERT_NE(environment, nullptr);
    auto& grid = Make<CGridSelectionResult>(137, 29864);
    CLargeSettings dialog;
    Fill(dialog, "选股结果");
    ASSERT_TRUE(grid.OnCompileData(29864, reinterpret_cast<LPARAM>(&dialog)));
    EXPECT_EQ(grid.GetSelectionName(), CString("选股结果"));
    // Sent out of code order, so the check does not depend on how the block lists its members.
    SendResult(grid, S(2), {});
    SendResult(grid, S(0), {});
    grid.OnCompileData(5, 0);
    // The name is dropped once the block has been written, so a later end of a run has no name
    // left to write under.
    EXPECT_TRUE(grid.GetSelectionName().IsEmpty());
    std::vector<StockInfo*> members;
    environment->LoadBlockFile(&members, "选股结果", FALSE, nullptr);
    std::vector<CString> codes;
    for (const StockInfo* stock : members) codes.push_back(stock->GetCode());
    // Sorted for the comparison because the order inside the block is not what this test is about.
    std::sort(codes.begin(), codes.end(), [](const CString& a, const CString& b) { return a.str() < b.str(); });
    EXPECT_EQ(codes, (std::vector<CString>{"600000", "600002"}));
}

TEST_F(SelectionResultTest, TheFrameMakesTheResultGridInsideTheTaskHost) {
    // Starts at -1 so that a 0 found later is known to have been written by the call.
    LRESULT made = -1;
    TaskHostWindowSlot() = nullptr;
    // Without a host the code still counts as handled, but no grid is made and the answer is 0.
    EXPECT_TRUE(CGridSelectionResult::HandleResultGridCode(m_frame, 37, 0, &made));
    EXPECT_EQ(made, 0);
    // A code that is not its own returns false, leaving the frame to deal with it.
    EXPECT_FALSE(CGridSelectionResult::HandleResultGridCode(m_frame, 36, 0, &made));
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "host", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, m_frame, 5));
    TaskHostWindowSlot() = &host;
    ASSERT_TRUE(CGridSelectionResult::HandleResultGridCode(m_frame, 37, 0, &made));
    auto* grid = reinterpret_cast<CGridSelectionResult*>(made);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(ResultGridWindowSlot(), grid);
    EXPECT_EQ(grid->GetParent(), &host);
    EXPECT_EQ(grid->GetDlgCtrlID(), 1001);
    // The upper half holds the general window styles: 0x40000000 child, 0x10000000 visible,
    // 0x00800000 border and 0x00010000 tab stop. The lower half belongs to the grid and is masked
    // out.
    EXPECT_EQ(grid->GetStyle() & 0xFFFF0000u, 0x50810000u) << "child, visible, border, tab stop";
    // Code 21 empties the grid's rows below its header.
    grid->SetRowCount(6);
    ASSERT_TRUE(CGridSelectionResult::HandleResultGridCode(m_frame, 21, 0, &made));
    EXPECT_EQ(grid->GetRowCount(), grid->GetFixedRowCount());
    // Code 8 with no row to add opens no block manager.
    made = -1;
    ASSERT_TRUE(CGridSelectionResult::HandleResultGridCode(m_frame, 8, 0, &made));
    EXPECT_EQ(made, 0);
    // A second grid replaces the first; a grid that goes leaves the slot.
    ASSERT_TRUE(CGridSelectionResult::HandleResultGridCode(m_frame, 37, 0, &made));
    EXPECT_EQ(ResultGridWindowSlot(), reinterpret_cast<CWnd*>(made));
    // The slot has to be cleared as the window goes, or a later code would reach a grid that no
    // longer exists.
    reinterpret_cast<CWnd*>(made)->DestroyWindow();
    EXPECT_EQ(ResultGridWindowSlot(), nullptr);
    // The slot points at a local window, so it is emptied before that window is destroyed.
    TaskHostWindowSlot() = nullptr;
    host.DestroyWindow();
}

}  // namespace
