// The page frame's "Compile Data" codes of the price alarm:
//   23  {message, window}: a typed key opens the keyboard wizard at that
//       window (nonzero when it opened)
//   40  creates the alarm list; nonzero starts the alarm, 0 stops it
//   41  creates the alarm list and shows it when asked (1) or running
//   42  creates the alarm list and runs the settings sheet "预警设置"
//   43  renews the real-time push requests of the stocks the alarm list
//       and the scrolling ticker show
// and those of the alarm-text window (tasks/alarms/AlarmTextCodes.h).
#pragma once

#include <vector>

#include "tasks/PushRequests.h"
#include "platform/WinTypes.h"

class CDlgHQAlarmList;
class CPageHostFrame;
class CWnd;
struct MSG;

// What code 23 carries.
struct KeyboardWizardRequest {
    const MSG* message = nullptr;
    CWnd* target = nullptr;
};

// Adds the alarm codes to the page frames (the composition root calls it).
void InstallAlarmFrameCodes();
bool HandleAlarmFrameCode(CPageHostFrame* frame, WPARAM code, LPARAM parameter, LRESULT* result);

// The program's alarm list, made (hidden, owned by frame) when missing.
CDlgHQAlarmList* EnsureAlarmListDialog(CPageHostFrame* frame);

// BuildPushRequests: tasks/PushRequests.h.

// The keyboard wizard's opener (the wizard installs it); without one no
// key opens anything.
using KeyboardWizardOpener = BOOL (*)(CWnd* target, const MSG* message);
void InstallKeyboardWizardOpener(KeyboardWizardOpener opener);
// Whether a key message opens the wizard: a character or key-down of a
// letter or digit without Ctrl, Shift or Alt, or the character 0 (an empty
// search).
bool OpensKeyboardWizard(const MSG& message);
