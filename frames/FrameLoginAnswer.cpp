// The frame's share of a login: the answer's connection-level steps on the
// GUI thread, the settings worker's start, and the job's completion when
// the worker hands it back.
#include <cstring>

#include "app/LoginValues.h"
#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "app/ProfileIni.h"
#include "app/ServerCapability.h"
#include "app/ui/ProgramGlobals.h"
#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"
#include "comm/CommChannel.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "formula/CVqDataSource.h"
#include "comm/DownloadTemplates.h"
#include "frames/FrameAnswerRoad.h"
#include "html/browser/ChatLauncher.h"
#include "chart/framework/PaneRequests.h"
#include "chart/framework/FrameHelpers.h"
#include "frames/InfoTreeAnswer.h"
#include "frames/InitialTransfer.h"
#include "frames/LoginAnswerFields.h"
#include "frames/ServerSettingsWorker.h"
#include "frames/TradingBarShow.h"
#include "frames/TrayActivity.h"
#include "frames/DlgToolBarInfoTree.h"
#include "platform/Profile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/ByteReader.h"

namespace {

// The two login kinds OnLoginAnswer treats specially. Any other kind still gets its server id
// saved and its channel's mask set.
constexpr WORD kUserServerLogin = 2059;
constexpr WORD kQuoteServerLogin = 258;
// With this bit set, OnLoginAnswer stops after the server id is saved and no settings job is made.
constexpr WORD kFlagNoSettings = 0x20;
constexpr WORD kFlagHkDepth = 0x80;
constexpr const char* kServerIdSection = "服务器标识";
constexpr WPARAM kNotifyLoginDone = 1033;
constexpr WPARAM kCommStatusCommand = 1027;
constexpr LPARAM kWrongVersion = 10;

// RegisterWindowMessage gives the same id for the same text, so the static merely saves repeated
// calls. The id serves twice: as the message number and as the base added to the sub code in
// wParam.
UINT NuvMainMessage() {
    static const UINT id = RegisterWindowMessage("NUV_GET_NUVMAIN");
    return id;
}

UINT CommDataMessage() {
    static const UINT id = RegisterWindowMessage("NUV Comm Data");
    return id;
}

}  // namespace

// Wraps a plain notification as a relay record and hands it to the other overload. The server type
// travels in m_dwValue, which ReportConnected later packs for OnClassLoggedIn. With no notify
// pair, no window is told when the job ends.
int CFrameAnswerRoad::OnLoginAnswer(CommNotify* record) {
    if (!record) return 0;
    RelayRecord relay;
    RelayRecordInit(relay);
    relay.m_hConnection = record->m_hConnection;
    relay.m_dwValue = record->m_dwServerType;
    relay.m_dwTotal = record->m_dwReceived;
    relay.m_dwReceived = record->m_dwReceived;
    relay.m_pData = record->m_pData;
    return OnLoginAnswer(&relay, nullptr);
}

// Returns 1 solely for an answer flagged as having no settings; dropped answers and fully handled
// ones both give 0. The optional notify points to two values, a window handle and a message
// number.
int CFrameAnswerRoad::OnLoginAnswer(const RelayRecord* record, const DWORD* notify) {
    if (!record || !record->m_pData) return 0;
    // A compressed answer is inflated into a buffer of its own; one that
    // does not inflate is dropped untouched.
    CommNotify event{};
    event.m_dwTotal = record->m_dwTotal;
    event.m_dwReceived = record->m_dwTotal;
    event.m_pData = record->m_pData;
    bool inflated = false;
    const BYTE* answer = UnpackCompressedAnswer(record->m_pData, &event, &inflated);
    if (!answer) return 0;
    const int length = static_cast<int>(event.m_dwTotal);
    // Frees an inflated buffer on each return path, while a plain answer stays the caller's. The
    // buffer is gone once this method returns, so anything the worker needs must be copied into
    // the job.
    struct Release {
        const BYTE* buffer;
        bool owned;
        ~Release() {
            if (owned) delete[] buffer;
        }
    } release{answer, inflated};

    LoginFields f;
    if (!ReadLoginFields(answer, length, f)) return 0;
    CLoginValues& values = GetLoginValues();
    if (f.kind == kUserServerLogin) values.ClearInfoUserStatus();
    if (f.kind == kQuoteServerLogin) values.SetQuoteServerId(f.serverId);
    CCommManager* manager = GetCommManager();
    // A user-server login leaves the connection's number alone. For other kinds the setting takes
    // the low 16 bits of the server id, while the profile gets the whole id under the connection's
    // name.
    if (f.kind != kUserServerLogin) {
        if (CCommConnection* connection = manager->FindConnectionByHandle(record->m_hConnection)) {
            connection->Settings().m_nPluginNumber = static_cast<short>(f.serverId & 0xFFFF);
            CString id;
            id.Format("%d", f.serverId);
            WritePrivateProfileString(kServerIdSection, connection->Settings().m_szName, id, GetMainProfilePath());
        }
    }
    if (f.flags & kFlagNoSettings) return 1;

    if (f.kind == kQuoteServerLogin) {
        ApplyLoginBlocks(answer, length, f.textLength, f.flags);
        SetServerCapabilityWord(f.flags);
    }
    // For type 263 a set flag gives ten times the depth, or 1 when no depth is sent; a clear flag
    // gives 0. So depth 5 becomes 50, and depth 0 becomes 1.
    if (f.type == 263) values.SetHkDepthValue((f.flags & kFlagHkDepth) ? (f.depth > 0 ? 10 * f.depth : 1) : 0);
    CCommChannel* channel = nullptr;
    manager->FindConnectionByHandle(record->m_hConnection, nullptr, &channel);
    // The mask must be stored before the job comes back, because ReportConnected reads it from the
    // channel to choose which initial transfers to start.
    if (f.kind != kUserServerLogin && channel) {
        channel->m_servedMask = f.flags;
        SetServedMarketMask(channel->m_nServerClass, f.flags);
    }

    // Once the thread has started, the job belongs to the worker until it returns to the frame,
    // where OnServerSettingsApplied deletes it. Failed logins get a job too.
    auto* job = new ServerSettingsJob;
    job->answer.assign(answer, answer + LoginJobLength(f, length));
    job->textLength = f.textLength;
    job->connection = *record;
    // The caller's data pointer may be dead by the time the job returns, so it is cleared; the
    // job's bytes are in its own copy. The sizes are those of the unpacked answer.
    job->connection.m_pData = nullptr;
    job->connection.m_dwTotal = job->connection.m_dwReceived = static_cast<DWORD>(length);
    job->frame = m_handle;
    job->message = NuvMainMessage();
    job->isQuoteLogin = f.kind == kQuoteServerLogin;
    job->succeeded = f.result >= 0;
    if (notify) {
        job->notifyWindow = notify[0];
        job->notifyMessage = notify[1];
    }
    // A worker that cannot start leaves the job unused.
    if (!StartServerSettingsThread(job)) delete job;

    // A refused login shows the server's own text, which starts right after the fixed head.
    if (f.result < 0 && f.usableText > 0)
        ShowOpenPrompt(CString(reinterpret_cast<const char*>(answer + kLoginHead), f.usableText).GetString(), 0);
    // User-server logins finish here, without waiting for the worker, since
    // OnServerSettingsApplied skips ReportConnected for them.
    if (f.result >= 0 && f.kind == kUserServerLogin) OnUserServerLoginDone(*record);
    return 0;
}

// The blocks after the text of a successful quote-server login.
void CFrameAnswerRoad::ApplyLoginBlocks(const BYTE* answer, int length, int textLength, WORD flags) {
    GetLoginValues().SetExtraBlock(ReadLoginExtraBlock(answer, length, textLength, flags));
}

// Without a living frame window the main message is still handled, by a direct call; other
// messages give 0.
LRESULT CFrameAnswerRoad::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_frame && ::IsWindow(m_frame)) return ::SendMessage(m_frame, message, wParam, lParam);
    if (message == NuvMainMessage()) return OnGetMainWindow(wParam, lParam);
    return 0;
}

LRESULT CFrameAnswerRoad::OnGetMainWindow(WPARAM wParam, LPARAM lParam) {
    const UINT id = NuvMainMessage();
    // wParam carries the message id plus a sub code. A smaller value is turned away first, as the
    // unsigned subtraction below would wrap.
    if (wParam < id) return DataSinkResult();
    switch (wParam - id) {
    case kSubCodeClassLoggedIn: OnClassLoggedIn(lParam); return 0;
    case kSubCodeServerRedirect: {
        // The redirect answer holds a 20-byte address at offset 20, the port at 40, the switch
        // flag at 42 and the connection handle at 44. This handler frees it whether or not a
        // switch is made.
        const BYTE* answer = reinterpret_cast<const BYTE*>(lParam);
        if (answer) {
            ServerEntry entry;
            const bool switchServer = LoadUnaligned<WORD>(answer + 42) != 0;
            if (switchServer) {
                entry.Reset();
                const char* address = reinterpret_cast<const char*>(answer + 20);
                // An address may fill all 20 bytes without a terminator, so its length is bounded.
                std::memcpy(entry.m_szAddress, address, strnlen(address, 20));
                entry.m_dwPort = static_cast<DWORD>(static_cast<int32_t>(LoadUnaligned<int16_t>(answer + 40)));
                if (CCommConnection* connection = GetCommManager()->FindConnectionByHandle(LoadUnaligned<DWORD>(answer + 44)))
                    GetCommManager()->SwitchToServerEntry(connection, entry);
            }
            FreeServerRedirect(lParam);
        }
        return DataSinkResult();
    }
    case kSubCodeSettingsApplied: return OnServerSettingsApplied(reinterpret_cast<ServerSettingsJob*>(lParam));
    case kSubCodeInfoTreeDone:
        if (const HWND dialog = UserGradeWindowSlot(); dialog && ::IsWindow(dialog)) {
            // The record can live on the stack because SendMessage returns after the dialog has
            // handled it.
            DWORD record[16] = {16, 0, 39, 0};
            ::SendMessage(dialog, g_uMsgPimHqjyData, 2, reinterpret_cast<LPARAM>(record));
        }
        return DataSinkResult();
    default: return DataSinkResult();
    }
}

// Each server class flagged in bits 0-4 (else the type in the high half)
// starts its initial transfer; then the frame's poll timers are armed.
void CFrameAnswerRoad::OnClassLoggedIn(LPARAM bits) {
    // The index is the bit number: bits 0x5 start 258 and 266. With the low five bits clear,
    // 0x01070000 starts type 263 from the high half.
    static const int kTypeOfBit[] = {258, 263, 266, 264, 265};
    const int low = static_cast<int>(bits & 0x1F);
    if (low) {
        for (int bit = 0; bit < 5; ++bit)
            if (low & (1 << bit)) RequestMarketInitData(0, kTypeOfBit[bit]);
    } else {
        RequestMarketInitData(0, static_cast<int>((bits >> 16) & 0xFFFF));
    }
    // The page asks again: after a reconnect its stocks are pushed again.
    // So does every other shown pane (the other page frames, the grids and
    // dialogs that ask for themselves): what it asked before the connection
    // broke is not answered any more.
    RequestPageData();
    CPaneRequests::AskShownAgain();
    // Setting a timer id again on the same window replaces the timer, so repeated logins do not
    // pile them up.
    SetFrameTimer(8, 30000);
    char url[1024] = {};
    GetPrivateProfileString("选项", "弹出框请求_URL", "", url, sizeof url, GetDirectory(DIR_SETTING) + "FilterMenu.cfg");
    // Timer 10 is armed here when FilterMenu.cfg names a request URL.
    if (url[0]) SetFrameTimer(10, 10000);
}

// Takes ownership of the returned job. The job is deleted last, since the steps before it read its
// lists, answer and notify pair.
int CFrameAnswerRoad::OnServerSettingsApplied(ServerSettingsJob* job) {
    if (!job) return 0;
    GetLoginValues().SetGroupTexts(std::vector<CString>(job->outcome.groupList.begin(), job->outcome.groupList.end()));
    SendAccountToTradingBar(job);
    if (auto* source = dynamic_cast<CVqDataSource*>(GetDefaultDataSource())) {
        // Clearing first keeps texts of an earlier login from standing beside the new ones.
        source->ClearExpressTexts();
        for (const std::string& text : job->outcome.expressList) source->AddExpressText(text.c_str());
    }
    CheckVersionList();
    // The kind is read again from the copied answer, because isQuoteLogin alone cannot tell a
    // user-server login from the remaining kinds.
    if (job->succeeded && LoadUnaligned<WORD>(job->answer.data() + 8) != kUserServerLogin) ReportConnected(*job);
    // The waiting window is told after failed logins as well. It may have closed meanwhile, hence
    // the window test.
    if (job->notifyWindow && job->notifyMessage) {
        const HWND notify = HwndFromHandle(job->notifyWindow);
        if (notify && ::IsWindow(notify)) ::PostMessage(notify, job->notifyMessage, kNotifyLoginDone, 0);
    }
    delete job;
    return 0;
}

// A version list that does not begin with the program's version name ends
// the user's rights and the connections.
void CFrameAnswerRoad::CheckVersionList() {
    const CString list = GetLoginValues().VersionList();
    if (list.IsEmpty()) return;
    const CString name = GetProgramVersionName();
    // The name must stand at position 0: for name "V6", the list "V6;V7" passes and "V5;V6" does
    // not. An empty list or name skips the check.
    if (name.IsEmpty() || list.Find(name) == 0) return;
    GetLoginValues().ClearRights();
    LaunchChatClient(nullptr, 0);
    // Posted rather than sent, so the main window does not act on it in the middle of
    // OnServerSettingsApplied, which may still go on to ReportConnected.
    PostToMainWindow(CommDataMessage(), kCommStatusCommand, kWrongVersion);
}

void CFrameAnswerRoad::ReportConnected(const ServerSettingsJob& job) {
    CCommChannel* channel = nullptr;
    // The connection is looked up again by handle because it may have gone while the worker ran;
    // connection and channel are each tested before use.
    CCommConnection* connection = GetCommManager()->FindConnectionByHandle(job.connection.m_hConnection, nullptr, &channel);
    SetTrayActivity(1.0f);
    if (CDlgWaitProgress* dialog = LoginWaitDialog(); dialog && ::IsWindow(dialog->GetSafeHwnd())) {
        dialog->SetProgress(1.0f);
        CString line;
        if (connection) line.Format("%s:", connection->Settings().m_szName);
        line += "连接成功";
        dialog->AddDetailLine(line);
    }
    if (channel) {
        // Packs the server type above the served mask for OnClassLoggedIn. Type 263 with mask 0x82
        // gives 0x01070082, whose low five bits select type 263 again; with mask 0x80 they are
        // clear and the high half decides.
        const LPARAM bits = static_cast<LPARAM>(((job.connection.m_dwValue & 0xFFFF) << 16) | (channel->m_servedMask & 0xFFFF));
        PostToFrame(NuvMainMessage(), NuvMainMessage() + kSubCodeClassLoggedIn, bits);
    }
    if (connection) connection->SetLoginData(nullptr, 0, 0);
    if (job.isQuoteLogin) RefillInfoTreeBar(FALSE);
}

void CFrameAnswerRoad::SendAccountToTradingBar(ServerSettingsJob*) {
    // Without a trading bar the site file is not read at all.
    if (!FindTradingBar()) return;
    SiteBlock site;
    CProfileIni().LoadSiteInfo(site, CommunicationIniPath());
    ::SendAccountToTradingBar(std::string(site.m_szUser, strnlen(site.m_szUser, sizeof site.m_szUser)).c_str());
}

void CFrameAnswerRoad::OnUserServerLoginDone(const RelayRecord& record) {
    RestartQuoteTemplates(record.m_dwValue);
    ShowTradingBarAfterLogin();
}

// Does nothing without a living frame window. With no callback given, the ticks reach the frame as
// WM_TIMER.
void CFrameAnswerRoad::SetFrameTimer(UINT id, UINT elapse) {
    if (m_frame && ::IsWindow(m_frame)) ::SetTimer(m_frame, id, elapse, nullptr);
}

// Gives FALSE when there is no main window to post to, so callers need no check of their own.
BOOL CFrameAnswerRoad::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* main = AfxGetMainWnd();
    return main && ::IsWindow(main->GetSafeHwnd()) ? ::PostMessage(main->GetSafeHwnd(), message, wParam, lParam) : FALSE;
}

int CFrameAnswerRoad::RequestMarketInitData(int showWait, int serverType) {
    // The leading :: is needed because this member hides the global function of the same name. The
    // frame's handle goes along as the requester.
    return ::RequestMarketInitData(showWait, serverType, static_cast<int32_t>(m_handle));
}
