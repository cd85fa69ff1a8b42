// The password-change dialog as the page frame runs it for 修改密码: the
// program installs the dialog (its 192-byte account block on OK); without
// one the trader is told in Chinese that the window is not available and
// nothing is changed. Tests install their own answer.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/WinTypes.h"

class CWnd;

using PasswordAccountBlock = std::array<BYTE, 192>;
// The dialog for the logged-in user: true and the account block on OK,
// false on cancel.
using ChangePasswordDialogFn = std::function<bool(const std::string& user, PasswordAccountBlock& account)>;
void SetChangePasswordDialog(ChangePasswordDialogFn dialog);

// Runs the dialog for the user (the account field preset to it); true with
// the filled block on OK.
bool RunChangePasswordDialog(CWnd* owner, const std::string& user, PasswordAccountBlock& account);
