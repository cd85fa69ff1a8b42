#include "controls/SettingDialogHooks.h"

#include "platform/ui/MessageBox.h"

std::function<INT_PTR(CLineAttr&, CWnd*)>& LineStyleDialogRunner() {
    static std::function<INT_PTR(CLineAttr&, CWnd*)> runner;
    return runner;
}

std::function<INT_PTR(EnvOptionItem&, CWnd*)>& OptionDialogRunner() {
    static std::function<INT_PTR(EnvOptionItem&, CWnd*)> runner;
    return runner;
}

std::function<INT_PTR(CWnd*)>& MultiPeriodDialogRunner() {
    static std::function<INT_PTR(CWnd*)> runner;
    return runner;
}

INT_PTR RunLineStyleDialog(CLineAttr& item, CWnd* parent) {
    if (LineStyleDialogRunner()) return LineStyleDialogRunner()(item, parent);
    AfxMessageBox("“线型设置”窗口尚未提供。", MB_OK | MB_ICONINFORMATION);
    return IDCANCEL;
}

INT_PTR RunOptionDialog(EnvOptionItem& item, CWnd* parent) {
    if (OptionDialogRunner()) return OptionDialogRunner()(item, parent);
    AfxMessageBox("“基本参数设置”窗口尚未提供。", MB_OK | MB_ICONINFORMATION);
    return IDCANCEL;
}

INT_PTR RunMultiPeriodDialog(CWnd* parent) { return MultiPeriodDialogRunner() ? MultiPeriodDialogRunner()(parent) : IDOK; }
