#include "plugins/Comp/FormulaFileTransfer.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

int ImportFormulaFile(CWnd* owner) {
    MessageBox(owner ? owner->GetSafeHwnd() : nullptr, "“导入”尚未提供。", "公式管理", MB_OK | MB_ICONINFORMATION);
    return 0;
}

void ExportFormulaFile(CWnd* owner, void*, int) {
    MessageBox(owner ? owner->GetSafeHwnd() : nullptr, "“导出”尚未提供。", "公式管理", MB_OK | MB_ICONINFORMATION);
}
