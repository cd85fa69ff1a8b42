// The password-change dialog until the dialogs of the login subsystem bring
// it: with no answer installed the trader is told in Chinese that the window
// is not available yet and nothing is changed; tests install the answer the
// dialog gives (its 192-byte account block, or a cancel).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/WinTypes.h"

class CWnd;

namespace standin {

using PasswordAccountBlock = std::array<BYTE, 192>;
// The dialog's answer for the logged-in user: true and the account block on
// OK, false on cancel.
using ChangePasswordAnswer = std::function<bool(const std::string& user, PasswordAccountBlock& account)>;
void SetChangePasswordAnswer(ChangePasswordAnswer answer);

// Runs the dialog for the user (the account field preset to it); true with
// the filled block on OK.
bool RunChangePasswordDialog(CWnd* owner, const std::string& user, PasswordAccountBlock& account);

}  // namespace standin
