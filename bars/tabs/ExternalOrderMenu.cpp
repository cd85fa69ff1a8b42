/*
 * Turns the non-empty entries of one profile section into a choice and hands the chosen value to
 * the installed runner. The menu is filled in any case but shown only when the count is not
 * exactly one.
 */
#include "bars/tabs/ExternalOrderMenu.h"

#include <vector>

#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "chart/framework/PageHostFrame.h"
#include "controls/NuvMenu.h"
#include "platform/ui/Menu.h"

namespace {
// Null until a runner is set; a choice then has no effect.
LinkCommandRunner g_linkRunner = nullptr;
}  // namespace

void SetLinkCommandRunner(LinkCommandRunner runner) { g_linkRunner = runner; }

void RunExternalOrderMenu(CWnd* owner, int x, int y) {
    if (!GetActivePageHost()) return;
    const char* section = "外部委托设置";
    std::vector<CString> keys;
    GetIniKeyNames(section, keys, GetMainProfilePath());
    CNuvMenu menu;
    menu.CreatePopupMenu();
    std::vector<CString> values;
    for (const CString& key : keys) {
        CString value;
        ReadIniString(section, key, value, GetMainProfilePath());
        if (value.IsEmpty()) continue;
        values.push_back(value);
        // The id is the position in values plus one, since 0 means a dismissed menu. With the
        // second of three entries empty, the others get 1 and 2.
        menu.AppendMenu(MF_STRING, values.size(), key);
    }
    auto run = [&](const CString& value) {
        if (g_linkRunner) g_linkRunner(value, section, "");
    };
    if (values.size() == 1) {
        run(values.front());
        return;
    }
    const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD, x, y, owner);
    if (chosen >= 1 && chosen <= values.size()) run(values[chosen - 1]);
}
