/*
 * Picks the dialog for a mode and hands the accepted server back in the caller's settings.
 * SetCommIniPath must have named a file first; until then only a notice appears and the result is
 * 0.
 */
#include "plugins/Recv/CommOptionsDialogs.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "plugins/Recv/ConnectDialog.h"
#include "plugins/Recv/ServerSettingsDialog.h"

namespace {

// Built on first use, so it does not depend on the order in which static objects start.
CString& CommIniPath() {
    static CString path;
    return path;
}

// The class the connection serves: its type code, else its name.
int ClassOfSettings(const CommSettings* settings) {
    if (!settings) return kServerClassQuotes;
    if (const int byType = ServerClassOfType(static_cast<int>(settings->m_dwServerType & 0xFFFF))) return byType;
    // Worked on as a copy so that the name can be given a closing zero without changing the
    // caller's record.
    CommSettings copy = *settings;
    copy.m_szName[sizeof copy.m_szName - 1] = '\0';
    const int byName = ServerRecordBook::ClassOfName(copy.m_szName);
    return byName ? byName : kServerClassQuotes;
}

}  // namespace

void SetCommIniPath(const char* path) {
    // An empty or null path keeps the one set earlier.
    if (path && *path) CommIniPath() = path;
}

int RunCommOptionsDialog(int mode, CommSettings* settings, intptr_t owner) {
    CWnd* parent = owner ? CWnd::FromHandle(HwndFromHandle(static_cast<uint32_t>(owner))) : nullptr;
    if (CommIniPath().IsEmpty()) {
        ::MessageBox(nullptr, "还没有可用的通讯设置文件。", "提示", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (mode == 2) {
        ServerSettingsDialog dialog(CommIniPath(), parent);
        return dialog.DoModal() == IDOK ? 1 : 0;
    }
    ConnectDialog dialog(CommIniPath(), ClassOfSettings(settings), parent);
    if (dialog.DoModal() != IDOK) return 0;
    // Without settings the choice is still saved by the dialog, but not handed back.
    if (settings) ApplyServerRecord(*settings, dialog.Chosen(), nullptr);
    return 1;
}
