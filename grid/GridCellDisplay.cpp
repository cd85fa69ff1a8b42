// What a cell is drawn with: its display record, its font, whether its code
// is a self-selected stock, and where the grid draws and saves its line style.
#include <set>

#include "app/ColorFontScheme.h"
#include "app/StockCode.h"
#include "formula/BlockMemberFile.h"
#include "grid/ColumnDef.h"
#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/VqGridCtrl.h"
#include "chart/framework/PageHostView.h"
#include "platform/ui/DocView.h"

using namespace gridpaint;

namespace {

constexpr int kCodeColumnId = 10058;
// The option records of a colour scheme.
constexpr int kOptionRecordTag = 8;

// One set shared by all grids: RefreshSelfSelectedStockMap fills it and IsSelfSelectedStock reads
// it.
std::set<CString>& SelfSelectedCodes() {
    static std::set<CString> codes;
    return codes;
}

// Values a display record may point at when the column has none.
UINT g_defaultFormat = kDefaultCellFormat;
COLORREF g_defaultColour = kDefaultColour;

}  // namespace

// Fills only the fields the item's mask asks for. Format and colours are handed out as pointers
// into the column, the caller's cellFormat or the shared defaults, so the item must not be used
// after the column is gone.
BOOL CVqGridCtrl::GetDisplayItem(GridItem& item, CGridColumn* columnObject, int32_t* cellFormat) {
    const int row = item.row;
    const int column = item.column;
    // A grid that keeps no cells passes without one; its param and state then read 0.
    if (!IsValidCell(row, column) || (KeepsCells() && !GetCell(row, column))) return FALSE;
    const UINT mask = item.GetMask();
    const bool header = row < m_fixedRows;
    if (mask & GVIF_TEXT) {
        if (header) {
            item.text = CString();
            if (columnObject) {
                // A caption override, looked up by column id, wins over the column's own text. A
                // header without a column object stays empty.
                const auto found = m_captionOverrides.find(columnObject->m_id);
                item.text = found != m_captionOverrides.end() ? found->second : columnObject->text;
            }
        } else {
            item.text = GetItemText(row, column);
        }
    }
    const CGridCell* cell = GetCell(row, column);
    if (mask & GVIF_PARAM) item.param = cell ? cell->param : 0;
    if (mask & GVIF_STATE) item.state = cell ? cell->state : 0;
    if (mask & GVIF_FORMAT) {
        item.format = &g_defaultFormat;
        // Headers use the column's format and data cells the caller's cellFormat. Without a column
        // object even a given cellFormat is ignored and the default 0x26 stays.
        if (columnObject && header && columnObject->format) item.format = columnObject->format;
        else if (columnObject && !header && cellFormat) item.format = cellFormat;
    }
    // Column colours reach only header rows and fixed columns; other cells get the default colour.
    const bool fixed = header || column < m_fixedColumns;
    if (mask & GVIF_BKCLR)
        item.backColor = columnObject && fixed && columnObject->backColor ? columnObject->backColor : &g_defaultColour;
    if (mask & GVIF_FGCLR)
        item.textColor = columnObject && fixed && columnObject->textColor ? columnObject->textColor : &g_defaultColour;
    return TRUE;
}

CFont* CVqGridCtrl::GetCustomFont() { return nullptr; }
BOOL CVqGridCtrl::HasCustomHeader() { return FALSE; }
BOOL CVqGridCtrl::DrawCustomHeader(CDC*, int, int, int, int, CFont*) { return FALSE; }
void CVqGridCtrl::DrawTitle(CDC*, const CRect&, CFont*) {}

CFont* CVqGridCtrl::GetFontByKind(int kind) {
    if (CFont* custom = GetCustomFont()) return custom;
    if (m_style & GVS_BIG_FONT) return SlotFont(kBigFont);
    return SlotFont(kind == 0 ? kFieldFont : kind == 1 ? kFixedFont : kDynamicFont);
}

// A custom font wins over the big-font style, and both win over the cell's position. In fixed
// columns the param of the cell in row 0 is read as the CGridColumn pointer, so nothing else may
// be stored there.
CFont* CVqGridCtrl::GetCellFont(int row, int column) {
    if (CFont* custom = GetCustomFont()) return custom;
    if (m_style & GVS_BIG_FONT) return SlotFont(kBigFont);
    if (row < m_fixedRows) return SlotFont(kFieldFont);
    if (column < m_fixedColumns) {
        auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
        return SlotFont(columnObject && columnObject->m_id == kCodeColumnId ? kCodeFont : kFixedFont);
    }
    return SlotFont(kDynamicFont);
}

// The set is cleared before loading, so a missing or empty block leaves no code marked. Call it
// again after the block changes, since lookups never reload.
void CVqGridCtrl::RefreshSelfSelectedStockMap() {
    std::set<CString>& codes = SelfSelectedCodes();
    codes.clear();
    CString name = GetEnvironment()->m_currentBlockName;
    if (name.IsEmpty()) name = "自选板块";
    std::vector<StockCode> members;
    if (LoadBlockFile(name, &members, nullptr) <= 0) return;
    for (const StockCode& code : members) codes.insert(code.GetCode());
}

BOOL CVqGridCtrl::IsSelfSelectedStock(const CString& code) { return SelfSelectedCodes().count(code) != 0; }

// Starts at the parent and returns the nearest page view above the grid, or null.
CPageHostView* CVqGridCtrl::GetHostPageView() {
    for (CWnd* window = GetParent(); window; window = window->GetParent())
        if (auto* view = dynamic_cast<CPageHostView*>(window)) return view;
    return nullptr;
}

CWnd* CVqGridCtrl::GetHostView() {
    CPageHostView* page = GetHostPageView();
    return page ? page->PageWindow() : nullptr;
}

// An embedded grid draws on its page's window; without a page view above it, it falls back to
// itself.
CWnd* CVqGridCtrl::GetDrawWindow() {
    if (m_embedded)
        if (CPageHostView* view = GetHostPageView()) return view->PageWindow();
    return this;
}

// The DC belongs to the window GetDrawWindow returns, which for an embedded grid may not be the
// grid, so release it there.
CDC* CVqGridCtrl::GetDrawDC() { return GetDrawWindow()->GetDC(); }

void CVqGridCtrl::InvalidateGrid(BOOL erase) {
    CWnd* window = GetDrawWindow();
    if (window->GetSafeHwnd()) window->Invalidate(erase);
}

// Stores the option under "name-id" as tag, id, kind and value. A bit option ignores the text
// passed in and writes the environment's current state, so set that first: id 12, kind 1 and a set
// bit would give "8;12;1;1" if 1 is the bit kind. A null value saves nothing, even for a bit
// option.
void CVqGridCtrl::SaveGridLineOption(const char* value) {
    const int id = GetGridLineOptionId();
    if (id == 0 || !value) return;
    CEnvironment* env = GetEnvironment();
    const EnvOptionItem* option = env->FindOptionByKey(static_cast<DWORD>(id));
    if (!option) return;
    const CString key = CString::Formatted("%s-%i", option->name.GetString(), option->id);
    CString record;
    if (option->kind == EnvOptionItem::kBit)
        record = CString::Formatted("%i;%i;%i;%i", kOptionRecordTag, option->id, option->kind,
                                    env->TestOptionMask(option->key, 0) ? 1 : 0);
    else
        record = CString::Formatted("%i;%i;%i;%s", kOptionRecordTag, option->id, option->kind, value);
    WriteTemplEntry(key, record, kSchemeColors);
}
