#include "plugins/Comp/PluginDialog.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CPluginDialog*>& OpenDialogs() {
    static std::vector<CPluginDialog*> dialogs;
    return dialogs;
}

}  // namespace

CPluginDialog::~CPluginDialog() {
    auto& open = OpenDialogs();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

BOOL CPluginDialog::OnInitDialog() {
    OpenDialogs().push_back(this);
    return CDialog::OnInitDialog();
}

void CPluginDialog::CloseAll() {
    // The innermost first: each ends its own loop.
    const std::vector<CPluginDialog*> open = OpenDialogs();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->GetSafeHwnd()) (*it)->EndDialog(IDCANCEL);
}

int CPluginDialog::OpenCount() { return static_cast<int>(OpenDialogs().size()); }
