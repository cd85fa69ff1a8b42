/*
 * Routes numbered page-frame messages to the price alarm's list dialog, its settings sheet and the
 * keyboard wizard. InstallAlarmFrameCodes must run first, since it registers HandleAlarmFrameCode
 * with the frames; codes that handler does not know go on to HandleAlarmTextCode. The list dialog
 * is made on first need and then found again through a program-wide window slot.
 */
#include "tasks/alarms/AlarmFrameCodes.h"

#include <cstring>

#include "app/ProgramWindowSlots.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/RequestQuoteData.h"
#include "data/MarketRegistry.h"
#include "chart/framework/CompileDataHandlers.h"
#include "tasks/PushRequests.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/ByteReader.h"
#include "platform/ui/Messages.h"
#include "tasks/alarms/AlarmTextCodes.h"
#include "tasks/alarms/DlgHQAlarmList.h"
#include "tasks/alarms/HQAlarmSetSheet.h"

namespace {


// Null until InstallKeyboardWizardOpener runs; until then OpenWizard answers 0 for any key.
KeyboardWizardOpener g_wizardOpener = nullptr;

// GetKeyState sets the top bit of its signed result while a key is down, so a negative value means
// held. VK_MENU is the Alt key.
bool ModifierDown() {
    return GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0;
}

bool IsLetterOrDigit(unsigned value) {
    return (value >= '0' && value <= '9') || (value >= 'A' && value <= 'Z') || (value >= 'a' && value <= 'z');
}

LRESULT OpenWizard(LPARAM parameter) {
    const auto* request = reinterpret_cast<const KeyboardWizardRequest*>(parameter);
    if (!request || !request->message || !request->target || !g_wizardOpener) return 0;
    if (!OpensKeyboardWizard(*request->message)) return 0;
    return g_wizardOpener(request->target, request->message) ? 1 : 0;
}

// The list's own answer is not passed on: 1 means that a live window got the message.
LRESULT StartOrStop(CPageHostFrame* frame, LPARAM parameter) {
    CDlgHQAlarmList* list = EnsureAlarmListDialog(frame);
    if (!list || !::IsWindow(list->GetSafeHwnd())) return 0;
    if (parameter) {
        list->SendMessage(g_uMsgCompileData, 3, 0);
        TellIndexStatusWindow(0, 0);
    } else {
        list->SendMessage(g_uMsgCompileData, 4, 0);
    }
    return 1;
}

LRESULT ShowList(CPageHostFrame* frame, LPARAM parameter) {
    CDlgHQAlarmList* list = EnsureAlarmListDialog(frame);
    if (!list) return 0;
    if (parameter == 1 || GetAlarmRunningState() == 1)
        list->ShowWindow(SW_SHOW);
    else
        TellIndexStatusWindow(0, 0);
    return 1;
}

// The sheet gets the address of the list's own store, so the list has to live until the modal loop
// ends.
LRESULT RunSettings(CPageHostFrame* frame, LPARAM parameter) {
    CDlgHQAlarmList* list = EnsureAlarmListDialog(frame);
    if (!list) return 0;
    auto* parent = reinterpret_cast<CWnd*>(parameter);
    CHQAlarmSetSheet sheet("预警设置", parent ? parent : frame, 0, &list->Store());
    if (parent) sheet.CascadeFrom(parent);
    return sheet.DoModal();
}

LRESULT RenewPushRequests() {
    RequestPacketList requests;
    BuildPushRequests(PushSourceWindows(), &requests);
    if (!requests.empty()) RequestQuoteData(0, requests, RequestStockList(), 1);
    return 1;
}

}  // namespace

void InstallAlarmFrameCodes() { AddCompileDataHandler(&HandleAlarmFrameCode); }

// Returns whether the code was taken; *result is written only then, and result must not be null.
bool HandleAlarmFrameCode(CPageHostFrame* frame, WPARAM code, LPARAM parameter, LRESULT* result) {
    switch (code) {
    case 23: *result = OpenWizard(parameter); return true;
    case 40: *result = StartOrStop(frame, parameter); return true;
    case 41: *result = ShowList(frame, parameter); return true;
    case 42: *result = RunSettings(frame, parameter); return true;
    case 43: *result = RenewPushRequests(); return true;
    default: return HandleAlarmTextCode(frame, code, parameter, result);
    }
}

CDlgHQAlarmList* EnsureAlarmListDialog(CPageHostFrame* frame) {
    if (CDlgHQAlarmList* list = GetAlarmListDialog()) return list;
    auto* list = new CDlgHQAlarmList(frame);
    // The slot is filled before the window is made, so a lookup during creation already finds this
    // dialog. On failure it is emptied before the delete and never keeps a dangling pointer.
    AlarmListWindowSlot() = list;
    if (!list->CreateHidden(frame)) {
        AlarmListWindowSlot() = nullptr;
        delete list;
        return nullptr;
    }
    return list;
}

void InstallKeyboardWizardOpener(KeyboardWizardOpener opener) { g_wizardOpener = opener; }

// The two messages number keys differently, so each has its own test. F1 arrives as key-down 0x70,
// which as a character would be 'p'; IsLetterOrDigit must therefore see WM_CHAR values only.
bool OpensKeyboardWizard(const MSG& message) {
    if (message.message != WM_CHAR && message.message != WM_KEYDOWN) return false;
    if (ModifierDown()) return false;
    const auto key = static_cast<unsigned>(message.wParam);
    if (message.message == WM_CHAR) return key == 0 || IsLetterOrDigit(key);
    // Key-down codes: 'A'-'Z' and '0'-'9' are the keys' own; the lower-case
    // range holds the numeric pad and the function keys.
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9);
}
