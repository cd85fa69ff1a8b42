// A report grid's named column sets ("TableColGroup.cfg") and the header's
// right-button menu: the sets to choose from, sorting by the clicked column,
// the grid lines, the column's alignment and the column settings.
#include <cstdlib>

#include "app/Environment.h"
#include "app/RunLog.h"
#include "grid/ColumnCatalogue.h"
#include "grid/ColumnDef.h"
#include "grid/GridColumn.h"
#include "grid/reports/GridTableReport.h"
#include "grid/reports/VqGridTable.h"
#include "platform/Profile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kHeaderMenu = 26016;
// Column sets take the ids 27448 to 27467, twenty in a row. Another command must stay outside this
// range, since OnGridCommand tests it first; kPrintGrid at 27470 does.
constexpr UINT kFirstColumnSet = 27448;
constexpr int kMaxColumnSets = 20;
constexpr UINT kSortAscending = 27433;
constexpr UINT kSortDescending = 27434;
constexpr UINT kFieldsDialog = 27442;
constexpr UINT kColumnFormatDialog = 27443;
constexpr UINT kPrintGrid = 27470;
// The two low bits of a column's cell format hold the alignment: 0 left, 1 centre, 2 right.
constexpr int32_t kAlignmentBits = 0x3;

void RegisterHeaderMenu() {
    // The menu is registered once; later calls find the resource and leave it alone.
    if (FindMenuResource(kHeaderMenu)) return;
    auto cmd = [](const char* text, UINT id) { return MenuResourceItem{text, id, MF_STRING, {}}; };
    const MenuResourceItem separator{"", 0, MF_SEPARATOR, {}};
    RegisterMenuResource(
        kHeaderMenu,
        {{"字段分组选择", 0, MF_POPUP,
          {cmd("升序排列", kSortAscending), cmd("降序排列", kSortDescending), separator,
           {"表格线", 0, MF_POPUP,
            {cmd("横向表格线", 27435), cmd("纵向表格线", 27436), cmd("纵横表格线", 27437), cmd("无表格线", 27438)}},
           {"对齐方式", 0, MF_POPUP, {cmd("左对齐", 27439), cmd("右对齐", 27440), cmd("居中", 27441)}}, separator,
           cmd("设置显示字段", kFieldsDialog), cmd("设置列格式", kColumnFormatDialog)}}});
}

// The grid-line commands: the style bits and the option text they store.
struct GridLineChoice {
    UINT command;
    UINT style;
    const char* option;
};
constexpr GridLineChoice kGridLines[] = {
    {27435, 0x2, "1,横向表格线"}, {27436, 0x4, "2,纵向表格线"}, {27437, 0x8, "3,纵横表格线"}, {27438, 0x4001, "4,无表格线"}};

// The window that a command needs but this program does not have: the
// trader is told, and the run log keeps it.
void ReportMissingWindow(const char* title) {
    CString text;
    text.Format("“%s”窗口在本版本中不可用。", title);
    AfxMessageBox(text);
    AppendRunLog(CString::Formatted("表头菜单：%s窗口不可用", title).GetString());
}

}  // namespace

// One static set of dialog hooks serves every grid. A hook left empty makes the command report a
// missing window instead of opening one.
CVqGridTable::ColumnDialogs& CVqGridTable::GetColumnDialogs() {
    static ColumnDialogs dialogs;
    return dialogs;
}

// After OK the grid shows its field group again, as the dialog left it.
void CVqGridTable::RunFieldGroupDialog() {
    auto run = GetColumnDialogs().fieldGroups;
    if (!run) {
        ReportMissingWindow("显示字段");
        return;
    }
    CString current;
    GetDefaultColumnSetName(current);
    if (run(current) != IDOK) return;
    // The default name is read a second time because the dialog may have changed it; the set
    // applied is the one that is the default after OK.
    GetDefaultColumnSetName(current);
    if (!current.IsEmpty()) ApplyColumnSet(current);
}

// The dialog edits the definitions of the context column and the grid's
// other columns; after OK the grid takes their captions and widths again.
// Without a context column, or after any other answer, nothing changes.
void CVqGridTable::EditColumnFormat() {
    CGridColumn* context = m_contextColumn >= 0 ? GetColumn(m_contextColumn) : nullptr;
    if (!context) return;
    auto run = GetColumnDialogs().columnFormat;
    if (!run) {
        ReportMissingWindow("列格式");
        return;
    }
    if (run(nullptr, &m_columns, context->GetCaption().GetString()) != IDOK) return;
    for (int index = 0; index < ColumnCount(); ++index) {
        CGridColumn* column = m_columns[static_cast<size_t>(index)];
        const CString caption = column->GetCaption();
        // The new caption goes to the column and to its cell in each fixed row, since the header
        // cells hold their own copy of the text.
        if (column->text != caption) column->text = caption;
        for (int row = 0; row < GetFixedRowCount(); ++row)
            if (CGridCell* cell = GetCell(row, index); cell && cell->text != caption) cell->text = caption;
        if (column->GetColumnDef() && GetSafeHwnd()) ResetColumnWidth(index);
    }
    if (GetSafeHwnd()) ResetScrollBars();
    RedrawGrid();
}

// Replaces the grid's columns by a named set. A null or empty name falls back to the stored set
// name, with "缺省" as the default passed along. The order matters: the name is checked and saved,
// the old columns go, SetupGrid builds the header, and the rows are filled last because filling
// needs the new columns.
BOOL CVqGridTable::ApplyColumnSet(const char* requested) {
    CString name = requested ? requested : "";
    if (name.IsEmpty()) GetColumnSetName(name, "缺省");
    // A set without entries is refused before anything has changed, so the grid keeps its present
    // columns. "缺省" is exempt and may be missing from the file.
    if (name != "缺省" && GetProfileSectionPairs(name, GetColumnSetFilePath()).empty()) return FALSE;
    SetTabTitle(name);
    SaveColumnSetName(name);
    RemoveColumns(-1, -1);
    GridSetup setup;
    setup.flags = kSetupFull;
    setup.rowCount = GetRowCount();
    setup.fixedRowCount = GetFixedRowCount();
    setup.columns = &m_columns;
    setup.text = name;
    SetupGrid(setup);
    // The columns have new positions, so the id index must be rebuilt before the rows are filled
    // through it.
    RebuildColumnIndex();
    RefreshLayout(FALSE);
    if (m_pagedRows) {
        if (const GridPageEntry* page = m_pages.GetCurrentPage()) ShowRowRange(page);
    } else {
        FillRows(static_cast<int>(m_stockList.size()), TRUE);
    }
    RefreshRequest(-1, -1, 1, 0);
    InvalidateGrid();
    return TRUE;
}

// Builds the short text beside a set's name in the menu: the captions of its first three filled
// entries, joined by commas. With four filled entries A, B, C and D the result is "A,B,C...".
void CVqGridTable::GetColumnSetCaption(CString& out, const char* name) {
    out.Empty();
    int shown = 0;
    const auto keys = GetProfileSectionPairs(name, GetColumnSetFilePath());
    for (const auto& [key, value] : keys) {
        if (value.IsEmpty()) continue;
        if (shown == 3) break;
        // Counted before the definition is looked up, so an unknown id uses up one of the three
        // places without adding text.
        ++shown;
        const CColumnDef* def = FindColumnDef(std::atoi(value));
        if (!def) continue;
        if (!out.IsEmpty()) out += ",";
        out += def->m_caption;
    }
    if (keys.size() > 3) out += "...";
}

// Puts the sets in front of the menu's own items and returns how many were added. The set at list
// position n gets the id kFirstColumnSet + n, and OnGridCommand turns the id back into that
// position, so both must read the section names in the same order.
int CVqGridTable::FillColumnSetMenu(CMenu* menu) {
    if (!menu) return 0;
    CString current;
    GetDefaultColumnSetName(current);
    const std::vector<CString> sets = GetProfileSectionNames(GetColumnSetFilePath());
    int count = 0;
    for (const CString& name : sets) {
        if (count == kMaxColumnSets) break;
        CString caption;
        GetColumnSetCaption(caption, name);
        const CString text = CString::Formatted("%s:%s", name.GetString(), caption.GetString());
        const UINT id = kFirstColumnSet + static_cast<UINT>(count);
        menu->InsertMenu(static_cast<UINT>(count), MF_BYPOSITION | MF_STRING, id, text);
        // The mark goes to the set whose name equals the default set's name.
        if (name == current) menu->CheckMenuRadioItem(kFirstColumnSet, kFirstColumnSet + kMaxColumnSets, id, MF_BYCOMMAND);
        ++count;
    }
    if (count > 0) menu->InsertMenu(static_cast<UINT>(count), MF_BYPOSITION | MF_SEPARATOR);
    return count;
}

void CVqGridTable::OnHeaderContextMenu(int x, int y, const CString&) {
    // The menu belongs to report grids; on another kind of table the right click does nothing.
    if (!dynamic_cast<CGridTableReport*>(this)) return;
    RegisterHeaderMenu();
    CMenu menu;
    if (!menu.LoadMenu(kHeaderMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    FillColumnSetMenu(popup);
    CPoint screen(x, y);
    ClientToScreen(&screen);
    // The choice comes back as a posted command: it runs after the button's
    // release has been handled, never inside it.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
    menu.DestroyMenu();
}

// Carries out the header menu's commands. Sorting, alignment and column format work on
// m_contextColumn and do nothing when it names no column. An id that matches no case and no
// grid-line entry changes nothing.
void CVqGridTable::OnGridCommand(UINT id) {
    if (id >= kFirstColumnSet && id < kFirstColumnSet + kMaxColumnSets) {
        const std::vector<CString> sets = GetProfileSectionNames(GetColumnSetFilePath());
        const size_t index = id - kFirstColumnSet;
        // The names are read afresh when the command arrives, so the position is checked against
        // the present list: with three sets, id 27451 gives position 3 and is ignored.
        if (index < sets.size() && !sets[index].IsEmpty()) ApplyColumnSet(sets[index]);
        return;
    }
    CGridColumn* column = m_contextColumn >= 0 ? GetColumn(m_contextColumn) : nullptr;
    switch (id) {
    case kSortAscending:
    case kSortDescending:
        if (!column || !IsColumnSortable(0, m_contextColumn)) return;
        m_sortColumn = m_contextColumn;
        // Sorting goes the way of a click on the header cell in row 0, with 1 for ascending and 0
        // for descending.
        OnFixedRowClick(CellId{0, m_contextColumn}, id == kSortAscending ? 1 : 0);
        return;
    case 27439:
    case 27440:
    case 27441:
        if (!column) return;
        if (int32_t* format = column->GetCellFormatPtr()) {
            // The ids do not follow the stored values: 27439 gives 0, 27440 gives 2 and 27441
            // gives 1. The other format bits are kept, so 0x41 with right alignment becomes 0x42.
            const int32_t alignment = id == 27439 ? 0 : id == 27440 ? 2 : 1;
            *format = (*format & ~kAlignmentBits) | alignment;
        }
        InvalidateGrid();
        return;
    case kFieldsDialog:
        RunFieldGroupDialog();
        return;
    case kColumnFormatDialog:
        EditColumnFormat();
        return;
    case kPrintGrid:
        Print();
        return;
    default:
        break;
    }
    for (const GridLineChoice& choice : kGridLines) {
        if (choice.command != id) continue;
        // The old line bits are cleared first, so the four choices exclude one another.
        m_style = (m_style & ~GVS_LINE_BITS) | choice.style;
        // The report's option follows, so a later refresh keeps the choice.
        if (EnvOptionItem* option = GetEnvironment()->FindOptionByKey(static_cast<DWORD>(GetGridLineOptionId())))
            option->value = choice.option;
        SaveGridLineOption(choice.option);
        InvalidateGrid();
        return;
    }
}
