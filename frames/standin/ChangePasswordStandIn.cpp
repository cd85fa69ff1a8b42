/*
 * Keeps one replaceable answer function for the run; while it is empty, running the dialog shows
 * the pending-window notice and returns false with the account block untouched.
 */
#include "frames/standin/ChangePasswordStandIn.h"

#include <utility>

#include "frames/standin/PendingWindows.h"

namespace standin {

namespace {
ChangePasswordAnswer& Answer() {
    static ChangePasswordAnswer answer;
    return answer;
}
}  // namespace

void SetChangePasswordAnswer(ChangePasswordAnswer answer) { Answer() = std::move(answer); }

bool RunChangePasswordDialog(CWnd* owner, const std::string& user, PasswordAccountBlock& account) {
    if (!Answer()) {
        ShowPendingWindow(owner, "修改密码");
        return false;
    }
    return Answer()(user, account);
}

}  // namespace standin
