/*
 * Connects the layout dialogs to the places that open them. InstallLayoutDialogs puts a handler in
 * front of the existing tool window opener and registers the functions that run the tab, field
 * group and column format dialogs. Each command or call builds its dialog on the stack, presets it
 * from the arguments or the active page and runs it modally.
 */
#include "dialogs/layout/LayoutDialogs.h"

#include "dialogs/layout/DlgColumnFormat.h"
#include "dialogs/layout/DlgFieldGroup.h"
#include "dialogs/layout/DlgLabelSetting.h"
#include "dialogs/layout/DlgTechLabelSetting.h"
#include "dialogs/layout/PimTabManageSet.h"
#include "dialogs/settings/DlgRightTabSetting.h"
#include "dialogs/AnalysisDialogOpeners.h"
#include "chart/framework/PageHostFrame.h"
#include "grid/reports/VqGridTable.h"
#include "grid/table/TableBaseWnd.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"

namespace {

int RunFieldGroups(const char* currentGroup) {
    CDlgFieldGroup dialog(nullptr);
    dialog.m_currentGroup = currentGroup ? currentGroup : "";
    return dialog.DoModal();
}

int RunColumnFormat(CWnd* parent, std::vector<CGridColumn*>* columns, const char* field) {
    CDlgColumnFormat dialog(parent);
    // The dialog gets the caller's own vector, not a copy, so the vector must stay alive until
    // DoModal returns.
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
    // The dialog works on its own members, so on cancel the caller's entries stay unchanged.
    if (result != IDOK) return result;
    if (entriesGiven)
        entries = dialog.m_stripLines;
    else
        entries = {dialog.m_market};
    return result;
}

constexpr unsigned kLabelButtonsCommand = 27192;
constexpr unsigned kIndicatorTabsCommand = 27193;
constexpr unsigned kRightTabsCommand = 27194;
constexpr unsigned kRankingItemsCommand = 27220;
constexpr unsigned kStarFieldAxesCommand = 29232;

// The stock of the active page frame's active page, or null.
const CStockParam* ActivePageRequest() {
    CPageHostFrame* frame = GetActivePageHost();
    CPageHostView* page = frame ? frame->GetActiveCutPage() : nullptr;
    // The pointer leads into the page's own data. The callers copy the fields they need before
    // DoModal and do not use it afterwards.
    return page ? &page->PageChartHost()->GetPageRequest() : nullptr;
}

// True means that the command belongs here, whether the dialog ended with OK or cancel; false lets
// the caller try the next opener.
bool OpenLayoutWindow(unsigned id, CWnd* frame) {
    if (id == kRankingItemsCommand || id == kStarFieldAxesCommand) {
        CDlgFieldGroup dialog(frame, id == kRankingItemsCommand ? CDlgFieldGroup::kRankingItems
                                                                : CDlgFieldGroup::kStarFieldAxes);
        dialog.DoModal();
        return true;
    }
    if (id == kLabelButtonsCommand) {
        CDlgLabelSetting dialog(nullptr);
        // Without an active page the kind stays 0, which makes the dialog start with the intraday
        // section.
        if (const CStockParam* request = ActivePageRequest()) dialog.m_nChartKind = static_cast<int>(request->m_lId);
        dialog.DoModal();
        return true;
    }
    if (id == kRightTabsCommand) {
        CDlgRightTabSetting dialog(nullptr);
        if (const CStockParam* request = ActivePageRequest()) {
            dialog.m_pageKind = request->m_lId;
            dialog.m_marketType = request->m_code.m_wMarket;
        }
        dialog.DoModal();
        return true;
    }
    if (id != kIndicatorTabsCommand) return false;
    CDlgTechLabelSetting dialog(nullptr);
    // Without an active page the market type stays 0, and the dialog starts with the first
    // category.
    if (const CStockParam* request = ActivePageRequest()) dialog.m_marketType = request->m_code.m_wMarket;
    dialog.DoModal();
    return true;
}

}  // namespace

void InstallLayoutDialogs() {
    // The page frame's layout commands open here; the others go on to the
    // tool windows installed before.
    auto& openers = GetAnalysisDialogOpeners();
    // The capture copies the previous opener before the assignment replaces it; looking it up at
    // call time would make the handler call itself. An empty previous opener gives false for
    // commands not handled here. Each further call of InstallLayoutDialogs would wrap the handler
    // once more.
    openers.toolWindow = [tools = openers.toolWindow](unsigned id, CWnd* frame) {
        return OpenLayoutWindow(id, frame) || (tools && tools(id, frame));
    };
    SetTabDefinitionEditor(&RunTabDefinition);
    CVqGridTable::GetColumnDialogs().fieldGroups = &RunFieldGroups;
    CVqGridTable::GetColumnDialogs().columnFormat = &RunColumnFormat;
}
