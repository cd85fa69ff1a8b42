// The external chat program QQ-Exe\InfoExchange.exe: starting it, telling a
// running one to show itself or to close, and passing it records. Its
// "window" (class CQQJstDlg) is a local socket of that name in the chat
// folder; messages are copy-data records (platform/LocalCopyData.h).
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

constexpr DWORD kChatClose = 1001;
constexpr DWORD kChatShow = 1002;
constexpr DWORD kChatRecord = 1033;
constexpr int kChatRecordSize = 140;

CString GetChatFolder();
CString GetChatProgramPath();
// The socket the running chat program listens on (native path).
std::string GetChatWindowPath();
// Whether the chat program's window exists.
bool FindChatWindow();
// Ends every running copy of the chat program; how many.
int TerminateChatProcesses();

// The number after the last "_" of an account name when that "_" is not
// the first character and the number is 1 or more; else 0.
int32_t ChatNumberOfAccount(const char* account);

// mode 0 closes a running chat program, mode 1 shows it or starts it.
// 1 when done; 0 when the program is missing, there is no target window
// (null: the main window) or no chat number is known.
int LaunchChatClient(HWND target, int mode);
// Sends a 140-byte record (kind 1033) and returns the program's answer; 0
// after a failure message.
int SendToChatClient(BYTE* record);
