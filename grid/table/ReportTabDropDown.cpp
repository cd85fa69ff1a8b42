// Drop-down report tabs: a group tab lists its children, a block tab the
// blocks of its block.def section (read on the first drop-down); the chosen
// entry becomes the table's report.
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "controls/NuvMenu.h"
#include "grid/table/TableBaseWnd.h"
#include "grid/table/TableTabStrip.h"
#include "platform/ui/Menu.h"

namespace {

// ShowReportTabDropDown uses TrackPopupMenu's result as the chosen entry's id, so the flags must
// keep that call returning the command.
constexpr UINT kDropDownMenuFlags = 386;

ReportTabRecord* RecordOf(const CoolTabItem* item) {
    return item ? reinterpret_cast<ReportTabRecord*>(item->data) : nullptr;
}

// The entries of a block tab: one per key of its block.def section.
void FillBlockEntries(ReportTabRecord& record) {
    // Appends without clearing, so it is called while the list is empty. The new records belong to
    // the tab's record, whose DeleteChildren frees them.
    std::vector<CString> keys;
    GetIniKeyNames(record.m_extra, keys, GetDirectory(DIR_BLOCK) + "block.def");
    for (const CString& key : keys) {
        auto* entry = new ReportTabRecord;
        entry->SetName(key);
        entry->m_owner = record.m_owner;
        entry->m_param.m_lId = 130;
        // 512 is 0x200, one of the two kinds for which ShowReportTabDropDown puts the entry's name
        // into the description.
        entry->m_param.m_lKind = 512;
        record.m_children.push_back(entry);
    }
}

}  // namespace

int ShowReportTabDropDown(ReportTabRecord* record, CPoint screen) {
    if (!record || record->m_children.empty() || !record->m_owner) return 0;
    CNuvMenu menu;
    menu.CreatePopupMenu();
    for (size_t i = 0; i < record->m_children.size(); ++i) {
        CString name = record->m_children[i]->GetName();
        name.Trim();
        // Ids start at 1 because a result of 0 means that nothing was chosen.
        menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(i + 1), name);
    }
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(kDropDownMenuFlags, screen.x, screen.y, record->m_owner));
    if (chosen < 1 || chosen > record->m_children.size()) return 0;
    ReportTabRecord* entry = record->m_children[chosen - 1];
    // A copy, so the entry's own description stays without the name set below.
    CStockParam param = entry->m_param;
    const LONG kind = param.m_lKind & 0xF00;
    if (kind == 0x200 || kind == 0x300) param.SetName32(entry->GetName());
    return record->m_owner->ShowReport(&param, nullptr, FALSE);
}

// A tab drops down only if it has something to list: children for a group tab, a section name for
// a block tab. Otherwise the kind is 0.
int CTableTabStrip::GetDropDownKind(const CoolTabItem* item) const {
    const ReportTabRecord* record = item && (item->image == 256 || item->image == 1024) ? RecordOf(item) : nullptr;
    if (!record) return 0;
    if (item->image == 256 && !record->m_children.empty()) return 256;
    if (item->image == 1024 && !record->m_extra.IsEmpty()) return 1024;
    return 0;
}

BOOL CTableTabStrip::OnDropDownClick(CoolTabItem* item, CPoint point) {
    const int kind = GetDropDownKind(item);
    ReportTabRecord* record = RecordOf(item);
    if (!kind || !record) return FALSE;
    if (kind == 1024 && record->m_children.empty()) FillBlockEntries(*record);
    const CRect& tab = item->rect;
    // Only the last dropWidth pixels count: with right 100 and width 12, x from 88 to 99.
    if (point.x < tab.right - item->dropWidth || point.x >= tab.right || point.y < tab.top || point.y >= tab.bottom)
        return FALSE;
    CRect window;
    GetWindowRect(&window);
    CPoint at(tab.left, 0);
    ClientToScreen(&at);
    // The menu opens from the strip's edge that faces the grid.
    at.y = (GetStyle() & kTabTop) ? window.bottom : window.top;
    if (ShowReportTabDropDown(record, at) && record->m_owner) record->m_owner->RequestGridData(-1, -1, nullptr, 0);
    // The click is used up even when the menu was closed without a choice.
    return TRUE;
}

int CTableTabStrip::ShowDropDown(CoolTabItem* item, CPoint screen) {
    return GetDropDownKind(item) == 256 ? ShowReportTabDropDown(RecordOf(item), screen) : 0;
}
