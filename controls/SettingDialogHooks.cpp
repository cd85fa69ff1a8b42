/*
 * Keeps one replaceable callback per dialog and runs it through a wrapper that supplies the answer
 * when none is installed; the accessors return references, so assigning to one installs a dialog.
 */
#include "controls/SettingDialogHooks.h"

#include "app/ui/MissingWindowNotice.h"

std::function<INT_PTR(CLineAttr&, CWnd*)>& LineStyleDialogRunner() {
    // Built on the first call, so code that installs a runner during static initialisation finds
    // it ready.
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
    ShowMissingWindowNotice(parent, "线型设置");
    return IDCANCEL;
}

INT_PTR RunOptionDialog(EnvOptionItem& item, CWnd* parent) {
    if (OptionDialogRunner()) return OptionDialogRunner()(item, parent);
    ShowMissingWindowNotice(parent, "基本参数设置");
    return IDCANCEL;
}

INT_PTR RunMultiPeriodDialog(CWnd* parent) { return MultiPeriodDialogRunner() ? MultiPeriodDialogRunner()(parent) : IDOK; }
