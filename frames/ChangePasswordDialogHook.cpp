/*
 * Holds one replaceable callback in a function-local static, created on first use. A run passes
 * the user and account straight to it; the owner window serves only the notice.
 */
#include "frames/ChangePasswordDialogHook.h"

#include <utility>

#include "app/ui/MissingWindowNotice.h"

namespace {
ChangePasswordDialogFn& Installed() {
    static ChangePasswordDialogFn dialog;
    return dialog;
}
}  // namespace

void SetChangePasswordDialog(ChangePasswordDialogFn dialog) { Installed() = std::move(dialog); }

bool RunChangePasswordDialog(CWnd* owner, const std::string& user, PasswordAccountBlock& account) {
    if (!Installed()) {
        ShowMissingWindowNotice(owner, "修改密码");
        return false;
    }
    return Installed()(user, account);
}
