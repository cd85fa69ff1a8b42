// The connection-status events that "NUV Comm Data" carries in wParam
// (1027 to 1035), handled by the main frame before anything is forwarded to
// the page frame.
//
// Code 1035's account record comes with its length (AccountRecordRef in
// lParam): every field is read within it, and a short record shows nothing.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

class CWnd;

enum ConnectionStatusCode : WPARAM {
    kStatusConnectionLost = 1027,  // lParam 10: account restricted to a place; else an error number
    kStatusNotice = 1028,
    kStatusPasswordChange = 1030,
    kStatusNotice2 = 1031,
    kStatusPromptList = 1032,
    kStatusAccountState = 1034,  // lParam: CommNotify of an information-service packet
    kStatusAccountRecord = 1035,  // lParam: AccountRecordRef
};

// lParam of code 1035.
struct AccountRecordRef {
    const BYTE* data = nullptr;
    uint32_t length = 0;
};

// The command the page frame gets for code 1030 ("修改密码...").
constexpr UINT ID_CHANGE_PASSWORD = 30057;

// Non-zero when the event was one of the codes above (then nothing is
// forwarded); frame owns the message box of code 1027.
int HandleConnectionStatus(CWnd* frame, WPARAM code, LPARAM lParam);
