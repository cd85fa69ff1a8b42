/*
 * Keeps a list of the open plug-in windows, entered in OnInitDialog and left in the destructor, so
 * that CloseAll can cancel them and OpenCount can count them.
 */
#include "plugins/Comp/PluginDialog.h"

#include <algorithm>
#include <vector>

#include "plugins/Comp/ControlColors.h"

namespace {

std::vector<CPluginDialog*>& OpenDialogs() {
    static std::vector<CPluginDialog*> dialogs;
    return dialogs;
}

}  // namespace

// A dialog that was never opened isn't in the list, and the erase then removes nothing.
CPluginDialog::~CPluginDialog() {
    auto& open = OpenDialogs();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

BOOL CPluginDialog::OnInitDialog() {
    OpenDialogs().push_back(this);
    const BOOL result = CDialog::OnInitDialog();
    CControlColors::Get().ColorLists(this);
    return result;
}

HBRUSH CPluginDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (CBrush* brush = CControlColors::Get().Answer(pDC, nCtlColor)) return brush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CPluginDialog::CloseAll() {
    // The innermost first: each ends its own loop.
    const std::vector<CPluginDialog*> open = OpenDialogs();
    // A dialog already closed but not yet destroyed has no window and is passed over.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->GetSafeHwnd()) (*it)->EndDialog(IDCANCEL);
}

int CPluginDialog::OpenCount() { return static_cast<int>(OpenDialogs().size()); }
