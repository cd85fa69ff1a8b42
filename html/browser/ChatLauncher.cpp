/*
 * Controls the external chat program through its files, its processes and copy-data messages to
 * its socket. LaunchChatClient asks a running program to show itself or close, or starts a new one
 * after storing the account's chat number in the login rights. SendToChatClient needs a program
 * that is already listening and does not start one. Both fall back on the main window when a
 * window handle is needed.
 */
#include "html/browser/ChatLauncher.h"

#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/ForceExit.h"
#include "app/LoginValues.h"
#include "app/ProfileIni.h"
#include "platform/FileSystem.h"
#include "platform/LocalCopyData.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr const char* kChatWindowClass = "CQQJstDlg";

HWND MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

// False means that no reply came; answer is then left as the caller set it.
bool SendKind(DWORD kind, const void* data = nullptr, uint32_t length = 0, int32_t* answer = nullptr) {
    const std::optional<int32_t> reply = copydata::Send(GetChatWindowPath(), kind, data, length);
    if (reply && answer) *answer = *reply;
    return reply.has_value();
}

}  // namespace

CString GetChatFolder() { return GetProgramFolder() + "QQ-Exe\\"; }

CString GetChatProgramPath() { return GetChatFolder() + "InfoExchange.exe"; }

std::string GetChatWindowPath() { return path::ToNative((GetChatFolder() + kChatWindowClass).view()); }

bool FindChatWindow() { return copydata::IsListening(GetChatWindowPath()); }

int TerminateChatProcesses() { return CProcessManager().TerminateByPath(GetChatProgramPath()); }

// "abc_123" gives 123, while "_123", "abc_" and "abc_12x" give 0.
int32_t ChatNumberOfAccount(const char* account) {
    const CString name = account ? account : "";
    const int underscore = name.ReverseFind('_');
    if (underscore < 1) return 0;
    const CString digits = name.Mid(underscore + 1);
    if (digits.IsEmpty()) return 0;
    char* end = nullptr;
    const long number = std::strtol(digits.GetString(), &end, 10);
    return end && *end == '\0' && number >= 1 && number <= 0x7FFFFFFF ? static_cast<int32_t>(number) : 0;
}

int LaunchChatClient(HWND target, int mode) {
    if (!target) target = MainWindow();
    if (!target) return 0;
    if (!files::IsFile(GetChatProgramPath().view())) return 0;
    if (FindChatWindow()) {
        // Mode 0 yields 1001 (close) and mode 1 yields 1002 (show).
        SendKind(kChatClose + (mode & 1));
        if (mode == 1) return 1;
    }
    // Reached in mode 1 only when no window was found: copies still running without one are ended
    // before a new start.
    TerminateChatProcesses();
    if (mode == 0) return 1;

    SiteBlock& site = GetSiteBlock();
    // The length is bounded because the user field may fill its array without a terminating null.
    const CString account(site.m_szUser, static_cast<int>(strnlen(site.m_szUser, sizeof site.m_szUser)));
    if (const int32_t number = ChatNumberOfAccount(account)) {
        GetLoginValues().EditRights([&](RightsTable& rights) { rights.chatNumber = number; });
    } else {
        AfxMessageBox("账号[" + account + "]不具备聊天功能", MB_OK);
    }
    // Tests the stored rights rather than the number just parsed, so a number set earlier still
    // allows the start after the message above.
    if (GetLoginValues().Rights().chatNumber < 1) return 0;
    CProfileIni().LoadSiteInfo(GetSiteBlock());
    process::StartDetached(path::ToNative(GetChatProgramPath().view()), {}, path::ToNative(GetChatFolder().view()));
    return 1;
}

// The record must be writable and 140 bytes long: its last eight bytes, at offsets 132 and 136,
// are overwritten here.
int SendToChatClient(BYTE* record) {
    if (!record) return 0;
    if (!FindChatWindow()) {
        AfxMessageBox("服务中心没有启动，请先启动服务中心！", MB_OK);
        return 0;
    }
    const int32_t kind = 15;
    const uint32_t main = HandleFromHwnd(MainWindow());
    std::memcpy(record + 132, &kind, sizeof kind);
    std::memcpy(record + 136, &main, sizeof main);
    int32_t answer = 0;
    // An answer of -1 counts as a failure, just like no reply.
    if (!SendKind(kChatRecord, record, kChatRecordSize, &answer) || answer == -1) {
        AfxMessageBox("通讯库不匹配错误！", MB_OK);
        return 0;
    }
    return answer;
}
