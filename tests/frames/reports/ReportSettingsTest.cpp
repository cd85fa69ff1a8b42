// A report's settings record, its text export and the refresh of its 雷
// column.
#include <gtest/gtest.h>

#include <string>

#include "app/DirectoryTable.h"
#include "app/SystemUtils.h"
#include "platform/Path.h"
#include "platform/ui/MessageBox.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnDef.h"
#include "grid/GridColumn.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/frames/reports/ReportFixture.h"

using namespace reporttest;

namespace {

class TitledTable : public RecordingTable {
public:
    CString GetTitle() override { return title; }
    CString title = "报价表";
};

class ReportSettingsTest : public ReportFixture {};

std::string Bytes(const CMemFile& file) { return std::string(file.bytes().begin(), file.bytes().end()); }

TEST_F(ReportSettingsTest, SettingsHoldTheColumnSetAndTheReportKeyAndLoadBack) {
    WriteSetting("TableColGroup.cfg", "[股票]\n1=10058;\n2=10049;\n");
    RecordingTable& grid = MakeTable({10058, 10049, 10051});
    grid.SetTabTitle("股票");
    grid.SetReportKey("1101");
    CMemFile file;
    {
        // The inner block ends the archive's life before the bytes are read, because a CArchive
        // flushes its buffer to the file when it closes.
        CArchive ar(&file, CArchive::store);
        grid.SerializeSettings(ar);
    }
    // Two strings, each behind a length byte: 4 bytes of GBK for the two characters of 股票, then
    // the 4 of 1101, 10 in all. The literal is split after \x04 because a hex escape would
    // otherwise swallow the digits that follow.
    EXPECT_EQ(Bytes(file), std::string("\x04\xB9\xC9\xC6\xB1\x04" "1101", 10));

    RecordingTable& loaded = MakeTable({10058, 10049, 10051});
    CMemFile input(file.bytes());
    {
        CArchive ar(&input, CArchive::load);
        loaded.SerializeSettings(ar);
    }
    EXPECT_EQ(loaded.GetReportKey(), CString("1101"));
    CString name;
    EXPECT_TRUE(loaded.GetColumnSetName(name, "缺省"));
    EXPECT_EQ(name, CString("股票"));

    // An empty column-set name keeps the columns.
    CMemFile empty;
    {
        CArchive ar(&empty, CArchive::store);
        ar << CString() << CString("1101");
    }
    RecordingTable& kept = MakeTable({10058, 10049, 10051});
    const int columns = kept.GetColumnCount();
    CMemFile emptyInput(empty.bytes());
    CArchive ar(&emptyInput, CArchive::load);
    kept.SerializeSettings(ar);
    EXPECT_EQ(kept.GetColumnCount(), columns);
}

TEST_F(ReportSettingsTest, TheTextExportGoesIntoSaveGridInfoUnderAPlainName) {
    MessageBoxRecorder boxes;
    auto grid = std::make_unique<TitledTable>();
    ASSERT_NE(grid->Create(RECT{0, 0, 860, 227}, m_frame, 0), 0u);
    grid->AddColumn(10058);
    grid->AddColumn(10049);
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    grid->SetupGrid(setup);
    // Both slashes are expected to become underscores, giving .._板块_A, so the title stays a single
    // file name and leads to no other folder.
    grid->title = "../板块/A";
    EXPECT_GT(grid->ExportToText(), 0);
    CString folder;
    grid->GetExportFolder(folder);
    const CString name = ".._板块_A";
    const std::string text = testsupport::ReadFileBytes(path::ToNative((folder + name + ".TXT").GetString()));
    EXPECT_NE(text.find(","), std::string::npos) << text;
    grid->DestroyWindow();
}

TEST_F(ReportSettingsTest, TheInfoMineColumnIsRefilledForThePage) {
    AddShanghai(200);
    RecordingTable& grid = MakeTable({10058, 10075});
    std::vector<StockInfo*> stocks;
    for (int i = 0; i < 200; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%06d", 600000 + i);
        stocks.push_back(Stock(0x1101, code));
    }
    ShowStocks(grid, stocks);
    grid.m_pages.m_rowsPerPage = 30;
    grid.m_focusCell = CellId{-1, -1};
    // Entries 100 to 129 are 30 stocks, matching the 30 rows per page; with the header row that
    // makes the 31 rows expected below.
    GridPageEntry page{100, 129};
    grid.RefreshInfoMineColumn(&page);
    EXPECT_EQ(grid.GetRowCount(), 31);
    // Comparing with the mask requires both bits of 0x22; a plain non-zero test would pass with
    // one.
    EXPECT_EQ(grid.GetItemState(1, grid.FindColumnIndex(10075)) & 0x22u, 0x22u);
    grid.RefreshInfoMineColumn(nullptr);
    EXPECT_EQ(grid.GetRowCount(), 31);
}

// The column format dialog as the trader answers it: it saves a wider 现价
// (as a field switch inside the dialog saves it) and gives its answer.
struct FormatDialogAnswer {
    int calls = 0;
    int answer = IDCANCEL;
    CString field;
};
// Global because the dialog hook is a plain function pointer, which can't carry state of its own.
FormatDialogAnswer g_formatDialog;

// Writes width 30 whatever the answer, so after a cancel the shared definition has changed and the
// grid must still keep its old width.
int AnswerFormatDialog(CWnd*, std::vector<CGridColumn*>*, const char* field) {
    ++g_formatDialog.calls;
    g_formatDialog.field = field;
    FindColumnDef(10049)->m_width = 30;
    return g_formatDialog.answer;
}

// The grid takes the saved widths after OK only; without a context column
// the dialog does not open.
TEST_F(ReportSettingsTest, TheColumnFormatDialogChangesTheGridOnlyAfterOk) {
    auto& dialogs = CVqGridTable::GetColumnDialogs();
    // The dialog table outlives this test, so the old hook is kept and put back at the end, as is
    // the column width.
    const auto previous = dialogs.columnFormat;
    dialogs.columnFormat = &AnswerFormatDialog;
    RecordingTable& grid = MakeTable({10058, 10049});
    ASSERT_NE(FindColumnDef(10049), nullptr);
    const int8_t saved = FindColumnDef(10049)->m_width;
    const int price = grid.FindColumnIndex(10049);
    const int before = grid.GetColumnWidth(price);
    // The OK case has to come last: before is measured once, and a width the grid has taken over
    // would still be there in a later case.
    struct Case {
        const char* name;
        int contextColumn;
        int answer;
        int calls;
        bool wider;
    } cases[] = {
        {"no context column", -1, IDOK, 0, false},
        {"cancelled", price, IDCANCEL, 1, false},
        {"OK", price, IDOK, 1, true},
    };
    for (const Case& c : cases) {
        // Undoes the 30 that a previous case left, so the cases start from the same definition.
        FindColumnDef(10049)->m_width = saved;
        g_formatDialog = {0, c.answer, ""};
        grid.m_contextColumn = static_cast<int16_t>(c.contextColumn);
        grid.SendMessage(WM_COMMAND, 27443, 0);
        EXPECT_EQ(g_formatDialog.calls, c.calls) << c.name;
        EXPECT_EQ(grid.GetColumnWidth(price) > before, c.wider) << c.name;
        if (c.calls) {
            EXPECT_EQ(g_formatDialog.field, CString("现价")) << c.name;
        }
    }
    FindColumnDef(10049)->m_width = saved;
    dialogs.columnFormat = previous;
}

}  // namespace
