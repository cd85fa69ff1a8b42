// The connection-status events that "NUV Comm Data" carries in wParam
// (1027 to 1035), handled by the main frame before anything is forwarded to
// the page frame.
//
// Code 1035's account record comes with its length (AccountRecordRef in
// lParam): every field is read within it, and a short record shows nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// lParam of code 1032: the prompt texts the information client hands over
// (kind 1 holds texts).
struct PromptListRecord {
    int kind = 1;
    std::vector<std::string> texts;
};
// Appends the record's texts; nothing for another kind or no record.
void ParsePromptList(const PromptListRecord* record, std::vector<std::string>& out);

// Code 1035 of kind 3: the coin-consumption list window (金币消费明细) takes
// its title and the record's 304-byte entries. The information client's
// windows install it; without it the frame says the window is missing.
constexpr size_t kCoinDetailEntrySize = 304;
using CoinDetailListShower = std::function<void(const std::string& title, const BYTE* entries, uint32_t count)>;
CoinDetailListShower& CoinDetailList();

// The command the page frame gets for code 1030 ("修改密码...").
constexpr UINT ID_CHANGE_PASSWORD = 30057;

// Non-zero when the event was one of the codes above (then nothing is
// forwarded); frame owns the message box of code 1027.
int HandleConnectionStatus(CWnd* frame, WPARAM code, LPARAM lParam);
