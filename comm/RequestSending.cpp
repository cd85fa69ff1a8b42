/*
 * Sends request packets to the server connections or the local data channel, and hands arriving
 * answers on to windows and to local storage. A request goes from SendRequestAuto, which finds its
 * class, to SendServerRequest, which picks a connection and falls back on the local channel. For
 * an answer, ForwardAnswer serves the receivers in a fixed order and ends with the registered
 * dialogs, while ForwardAnswerToLocalChannel offers it for storing. The recorder, hook, option and
 * dialog list are plain globals without locks.
 */
#include "comm/RequestSending.h"

#include <algorithm>
#include <cstring>

#include "app/ProgramWindowSlots.h"
#include "app/RequestSwitch.h"
#include "comm/CommManager.h"
#include "controls/TitleToolBarDlg.h"
#include "data/MarketRegistry.h"
#include "data/MarketInfo.h"
#include "data/LocalDataChannel.h"
#include "platform/GuiTask.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

int g_localDataOption = 1;
RequestActivityHook g_activityHook = nullptr;

void ReportActivity(float level) {
    if (g_activityHook) g_activityHook(level);
}
ServerRequestRecorder g_requestRecorder;
std::vector<HWND> g_openDialogs;

UINT CommDataMessage() {
    static const UINT id = RegisterWindowMessage("NUV Comm Data");
    return id;
}

UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

int SendToLocalChannel(WORD code, DWORD value, const void* data, int length, DWORD extra) {
    const DWORD handle = GetLocalStoreHandle();
    if (!handle) return 0;
    // The record is a local that points at the caller's data; nothing is copied here, so data must
    // stay valid through SendData.
    LocalChannelRecord record;
    record.m_wCode = code;
    record.m_dwValue = value;
    record.m_dwLength = static_cast<DWORD>(length);
    record.m_pData = data;
    record.m_dwExtra = extra;
    return GetLocalDataChannel().SendData(handle, &record);
}

}  // namespace

void SetLocalDataOption(int value) { g_localDataOption = value; }
int LocalDataOption() { return g_localDataOption; }

int SendServerRequest(const void* data, int length, int flags, int serverClass) {
    if (!guitask::IsGuiThread()) return 0;
    // The recorder comes before the on/off switch, so a direct call reaches it even while requests
    // are off; SendRequestAuto tests the switch earlier and then doesn't get here.
    if (g_requestRecorder) return g_requestRecorder(data, length, flags, serverClass);
    if (!ArePageRequestsEnabled()) return 0;
    CCommConnection* connection = nullptr;
    int sent = 0;
    if (!(flags & kSendNotToServer)) {
        int foundClass = kNoServerClass;
        connection = GetCommManager()->FindOpenConnection(serverClass, &foundClass);
        // The search may answer with a connection of another class. Under this flag that counts as
        // no connection, which leaves the local channel as the one way out.
        if (connection && (flags & kSendOwnClassOnly) && foundClass != serverClass) connection = nullptr;
        if (connection && connection->m_hHandle) {
            ReportActivity(0.0f);
            sent = connection->Send(data, static_cast<DWORD>(length));
        }
    }
    const bool haveHandle = connection && connection->m_hHandle;
    // The local channel is skipped just when a connection took the packet and kSendAlsoLocal is
    // clear. With flags 0 a send result of 120 is returned as it is, while a result of 0 hands the
    // packet to the local channel, whose result then replaces it.
    if (GetLocalStoreHandle() && !(haveHandle && !(flags & kSendAlsoLocal) && sent)) {
        // Without a usable connection the mode is 1, whatever the option says.
        const DWORD mode = haveHandle ? static_cast<DWORD>(g_localDataOption) : 1;
        return SendToLocalChannel(kLocalAnswerRequest, 0, data, length, mode);
    }
    return sent;
}

void SetServerRequestRecorder(ServerRequestRecorder recorder) { g_requestRecorder = std::move(recorder); }

bool HasServerConnection(int serverClass) {
    if (g_requestRecorder) return true;
    int foundClass = kNoServerClass;
    CCommConnection* connection = GetCommManager()->FindOpenConnection(serverClass, &foundClass);
    return connection && connection->m_hHandle;
}

int SendRequestAuto(const void* data, int length, int flags, int serverClass) {
    if (!ArePageRequestsEnabled()) return 0;
    if (serverClass == kNoServerClass) {
        serverClass = GetRequestServerClass(data, length);
        if (serverClass == kNoServerClass) return -1;
    }
    return SendServerRequest(data, length, flags, serverClass);
}

bool AlwaysStoredLocally(WORD type) {
    switch (type) {
    case 0x0A0F: case 0x0A10: case 0x040C: case 0x040F: case 0x1400: case 0x1401: case 0x0A08:
        return true;
    // Both ends belong to the range: 0x0505 is stored regardless, 0x0506 depends on the option.
    default: return type >= 0x0501 && type <= 0x0505;
    }
}

int GetExchangeCommonDate() {
    const MarketInfo* shanghai = GetMarketInfo(0x1100);
    const MarketInfo* shenzhen = GetMarketInfo(0x1200);
    if (!shanghai || !shenzhen || shanghai->Head().m_lDate != shenzhen->Head().m_lDate) return 0;
    return shanghai->Head().m_lDate;
}

int ForwardAnswerToLocalChannel(const void* answer, int length, int storedLength) {
    if (!answer || length < 2 || !GetLocalStoreHandle()) return 0;
    WORD type;
    std::memcpy(&type, answer, sizeof type);
    if (!AlwaysStoredLocally(type) && !g_localDataOption) return 0;
    return SendToLocalChannel(kLocalStoreAnswer, static_cast<DWORD>(GetExchangeCommonDate()), answer, length,
                              static_cast<DWORD>(storedLength));
}

bool IsClassOpen(int serverClass) {
    CCommConnection* c = GetCommManager()->FindOpenConnection(serverClass);
    return c && c->m_hHandle && c->IsConnected();
}

int CountConnectedClasses() { return GetCommManager()->CountConnected(nullptr); }

namespace {
// strnlen stops at the field's size, so a name that fills all 64 bytes without a NUL is still read
// within its field.
CString FieldOf(const char* field, size_t size) { return CString(std::string_view(field, strnlen(field, size))); }

// The title bar's help page takes the quotes connection's login.
[[maybe_unused]] const bool g_loginSourceInstalled =
    (CTitleToolBarDlg::SetLoginSource([] { return GetLoginUser(); }, [] { return GetLoginPassword(); }), true);
}  // namespace

CString GetLoginUser(CCommConnection* connection) {
    if (!connection) connection = GetCommManager()->GetConnection(kServerClassQuotes);
    return connection ? FieldOf(connection->Settings().m_szUser, 64) : CString();
}

CString GetLoginPassword(CCommConnection* connection) {
    if (!connection) connection = GetCommManager()->GetConnection(kServerClassQuotes);
    return connection ? FieldOf(connection->Settings().m_szPassword, 64) : CString();
}

bool IsAlternateChannel(const CommNotify* record) {
    // The test against 0 matters when there is no local store: a record with handle 0 would
    // otherwise seem to come from it.
    if (record) return record->m_hConnection != 0 && record->m_hConnection == GetLocalStoreHandle();
    CCommConnection* quotes = GetCommManager()->GetConnection(kServerClassQuotes);
    return !quotes || !quotes->m_hHandle;
}

void InstallRequestActivityHook(RequestActivityHook hook) { g_activityHook = hook; }

void ReconnectQuotes(CCommConnection* connection) {
    if (!connection || connection->m_hHandle) return;
    if (!connection->Connect()) {
        connection->m_hHandle = 0;
        ReportActivity(-1.0f);
    }
}

void DisconnectAll() {
    CCommManager* manager = GetCommManager();
    // The timers stop first, so no reconnect tick is left to reopen a class once it is
    // disconnected.
    manager->EnableReconnectTimers(false);
    manager->ToggleConnection(-1);
}

void RegisterOpenDialog(HWND window) {
    // A window registered twice gets each broadcast twice, until UnregisterOpenDialog removes both
    // entries.
    if (window) g_openDialogs.push_back(window);
}

void UnregisterOpenDialog(HWND window) {
    // Going down from the end keeps the indexes still to be visited right after an erase.
    for (size_t i = g_openDialogs.size(); i-- > 0;)
        if (g_openDialogs[i] == window) g_openDialogs.erase(g_openDialogs.begin() + static_cast<std::ptrdiff_t>(i));
}

void BroadcastToOpenDialogs(WPARAM wParam, const CommNotify* record) {
    // A copy: a dialog may close itself while it handles the answer.
    const std::vector<HWND> windows = g_openDialogs;
    // The copy may still hold windows destroyed by an earlier receiver, so each is tested just
    // before its send.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (::IsWindow(*it)) ::SendMessage(*it, CommDataMessage(), wParam, reinterpret_cast<LPARAM>(record));
}

WPARAM AnswerSourceFlag(const CommNotify* record) {
    CCommConnection* quotes = GetCommManager()->GetConnection(kServerClassQuotes);
    return quotes && record && record->m_hConnection != quotes->m_hHandle ? 1 : 0;
}

void ForwardAnswer(const AnswerReceivers& to, const CommNotify* record) {
    const UINT message = CommDataMessage();
    const auto lParam = reinterpret_cast<LPARAM>(record);
    const WPARAM flag = AnswerSourceFlag(record);
    // A pane list shuts out the view, even when none of its windows exists any more.
    if (!to.panes.empty()) {
        for (HWND pane : to.panes)
            if (::IsWindow(pane)) ::SendMessage(pane, message, flag, lParam);
    } else if (to.view) {
        ::SendMessage(to.view, message, flag, lParam);
    }
    if (to.bar) ::SendMessage(to.bar, message, reinterpret_cast<WPARAM>(to.bar), lParam);
    if (to.browseDialog) ::SendMessage(to.browseDialog, message, flag, lParam);
    // The program's alarm list takes every answer while it runs.
    HWND alarmList = to.alarmList;
    if (!alarmList && AlarmListWindowSlot()) alarmList = AlarmListWindowSlot()->GetSafeHwnd();
    if (alarmList && ::IsWindow(alarmList) && ::SendMessage(alarmList, CompileDataMessage(), 5, 0) == 1)
        ::SendMessage(alarmList, message, 0, lParam);
    if (to.historyWindow) ::SendMessage(to.historyWindow, message, 0, lParam);
    if (to.linkedAnalysis && ::IsWindow(to.linkedAnalysis) && ::IsWindowVisible(to.linkedAnalysis))
        ::SendMessage(to.linkedAnalysis, message, 0, lParam);
    // The dialogs get wParam 0, not the source flag that the panes get.
    BroadcastToOpenDialogs(0, record);
}
