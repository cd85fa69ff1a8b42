#include "dialogs/layout/LayoutDialogs.h"

#include "dialogs/layout/DlgColumnFormat.h"
#include "dialogs/layout/DlgFieldGroup.h"
#include "dialogs/layout/PimTabManageSet.h"
#include "grid/reports/VqGridTable.h"
#include "grid/table/TableBaseWnd.h"

namespace {

int RunFieldGroups(const char* currentGroup) {
    CDlgFieldGroup dialog(nullptr);
    dialog.m_currentGroup = currentGroup ? currentGroup : "";
    return dialog.DoModal();
}

int RunColumnFormat(CWnd* parent, std::vector<CGridColumn*>* columns, const char* field) {
    CDlgColumnFormat dialog(parent);
    dialog.m_gridColumns = columns;
    dialog.m_initialField = field ? field : "";
    return dialog.DoModal();
}

// With lines: a strip's tabs edited in place; without, the first entry
// names the market set to edit, and after OK the set that was written.
int RunTabDefinition(CWnd* owner, std::vector<CString>& entries, BOOL entriesGiven) {
    CPimTabManageSet dialog(owner);
    dialog.m_mode = entriesGiven ? CPimTabManageSet::kStripMode : CPimTabManageSet::kMarketMode;
    if (entriesGiven)
        dialog.m_stripLines = entries;
    else if (!entries.empty())
        dialog.m_market = entries.front();
    const int result = dialog.DoModal();
    if (result != IDOK) return result;
    if (entriesGiven)
        entries = dialog.m_stripLines;
    else
        entries = {dialog.m_market};
    return result;
}

}  // namespace

void InstallLayoutDialogs() {
    SetTabDefinitionEditor(&RunTabDefinition);
    CVqGridTable::GetColumnDialogs().fieldGroups = &RunFieldGroups;
    CVqGridTable::GetColumnDialogs().columnFormat = &RunColumnFormat;
}
