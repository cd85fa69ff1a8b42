/*
 * Turns connection events and server answers into prompts, stock table updates, progress displays
 * and posts to the frame window. OnConnectionEvent sorts events by number and hands arriving data
 * first to the progress step, then to OnDataEvent. DispatchServerAnswer accepts complete packets
 * and picks a handler from the 16-bit type in the first two bytes, while OnServerNotice handles
 * three notice types in the same way. Handlers read fixed byte offsets, so the length is checked
 * before a field is loaded. Buffers in a record are used during the call; what must live longer is
 * copied and handed over with its ownership.
 */
#include "frames/FrameAnswerRoad.h"
#include "app/ui/HtmlPopups.h"
#include "controls/DlgWaitProgress.h"
#include "frames/AccountReminder.h"
#include "info/CommentaryWindowHook.h"
#include "tasks/ExpressResultLists.h"

#include <cstring>
#include <ctime>

#include "app/InfoIndexReply.h"
#include "app/InfoPathFields.h"
#include "app/MainProfile.h"
#include "app/ProfileIni.h"
#include "app/StockCode.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/PageOpening.h"
#include "bars/IndexStatusBar.h"
#include "bars/IndexTickerTable.h"
#include "comm/CommChannel.h"
#include "controls/DialogTips.h"
#include "controls/OpenPrompt.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/PlausiblePrevClose.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameHelpers.h"
#include "info/InfoListShow.h"
#include "app/InfoPromptEntry.h"
#include "tasks/MarketAlertLists.h"
#include "frames/InfoTreeAnswer.h"
#include "frames/InitPackageQueue.h"
#include "frames/LiveScreenshotHold.h"
#include "frames/ReceivedFiles.h"
#include "frames/TrayActivity.h"
#include "frames/VqChildFrame.h"
#include "chart/framework/TableWindowOps.h"
#include "pages/ViewCutPage.h"
#include "platform/ByteReader.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "platform/Time.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

// DispatchServerAnswer drops a record whose m_state differs from this value, so handlers behind it
// do not see partial packets.
constexpr DWORD kCompletePacket = 4;
// Table answers keep their entry count at byte 16 and their first entry here. Notice 260 uses the
// same offset for its text.
constexpr int kBodyOffset = 20;
// Entry layout as read below: stock code at byte 16, previous close at 24, five-day average volume
// at 28.
constexpr int kStockUpdateEntry = 32;
// Entry layout as read below: stock code at byte 0, an unsigned value at 8, time in seconds at 12,
// price at 16, a float at 20.
constexpr int kMarketAlertEntry = 24;
constexpr int kTickerEntry = 32;
constexpr const char* kReminderSection = "LastUpdated";
constexpr const char* kReminderKey = "账户到期提醒";
constexpr int64_t kSecondsPerDay = 86400;
constexpr WORD kCommentaryAnswerType = 2568;
// Compared literally with the format field of a reply's path. The %s is part of the key and is not
// filled in here.
constexpr const char* kReportInfoKey = "%s报表资讯路径";
constexpr int kInfoReplyBody = 420;  // after the i32 body length at 416
constexpr int kReportPageCommand = 26201;
constexpr uint16_t kAlertExpressCode = 0x9A0;
constexpr uint16_t kSelectionExpressCode = 0x9C0;

// Windows gives the same id for the same string for the whole session. Posts pass this id plus a
// sub-code as wParam: with an id of 0xC100, sub-code 104 travels as 0xC168.
UINT GetNuvMainMessage() {
    static const UINT id = RegisterWindowMessage("NUV_GET_NUVMAIN");
    return id;
}

// The i16 entry count at byte 16 limited to the entries that fit.
int EntryCount(const BYTE* answer, int length, int entrySize) {
    if (length < kBodyOffset) return 0;
    const int count = LoadUnaligned<int16_t>(answer + 16);
    // Example with 32-byte entries: an answer of 90 bytes has room for (90 - 20) / 32 = 2, so a
    // stated count of 5 becomes 2 and a count of -1 becomes 0. Loops over the result stay inside
    // the answer.
    const int fit = (length - kBodyOffset) / entrySize;
    return count < 0 ? 0 : (count < fit ? count : fit);
}

// Kept between calls of PumpWhileWaiting, so OnIdle sees a rising count across them; it returns to
// 0 once a message has been dispatched.
int g_idleCount = 0;

UINT CommDataMessage() {
    static const UINT id = RegisterWindowMessage("NUV Comm Data");
    return id;
}

}  // namespace

// The registry handle lets queued packages and the information tree step name this object by a
// number instead of a pointer. The destructor releases it.
CFrameAnswerRoad::CFrameAnswerRoad(HWND frame) : m_frame(frame), m_handle(handles::Register(this)) {}

CFrameAnswerRoad::~CFrameAnswerRoad() { handles::Release(m_handle); }

// Returned by reference so that callers can store a window here. The window may be destroyed while
// its handle remains, which is why OnDataProgress tests it with IsWindow before use.
HWND& SelectionWindowSlot() {
    static HWND window = nullptr;
    return window;
}

int CFrameAnswerRoad::OnConnectionEvent(WPARAM wParam, CommNotify* record) {
    if (wParam != 0 || !record) return 0;
    CString name;
    // The name stays empty when the handle matches no connection; the event is still handled.
    CCommManager* manager = GetCommManager();
    if (CCommConnection* connection = manager->FindConnectionByHandle(record->m_hConnection))
        name = connection->Settings().m_szName;
    switch (record->m_dwEvent) {
    case 1:
        // The dialog is opened for a first attempt only, so later reconnects do not bring it up.
        if (manager->IsFirstAttemptPendingByHandle(record->m_hConnection)) {
            CString line;
            line.Format("%s:正在尝试连接...", name.GetString());
            if (CDlgWaitProgress* dialog = OpenLoginWaitDialog(CWnd::FromHandle(m_frame))) dialog->AddDetailLine(line);
        }
        return 0;
    case 2:
        OnConnectFailed(record, name);
        OnServerEventForScreenshot(record, false);
        return 0;
    // For this event m_text holds the length of the login data and m_pLogin its address. The
    // length fills both total and received, which marks the answer as fully arrived.
    case 4: {
        RelayRecord answer;
        RelayRecordInit(answer);
        answer.m_dwSize = record->m_dwSize;
        answer.m_hConnection = record->m_hConnection;
        answer.m_dwCode = record->m_dwEvent;
        answer.m_dwValue = record->m_dwServerType;
        answer.m_dwTotal = static_cast<DWORD>(record->m_text);
        answer.m_dwReceived = static_cast<DWORD>(record->m_text);
        answer.m_pData = record->m_pLogin;
        const DWORD pair[2] = {record->m_dwReceived, 0};
        return OnConnectedLoginAnswer(answer, pair);
    }
    case 8:
        SetTrayActivity(-1.0f);
        OnServerEventForScreenshot(record, false);
        return 0;
    case 16:
        // The manager's call is still on the stack: the frame closes later.
        PostToFrame(WM_CLOSE, 0, 0);
        return 0;
    // Progress comes first: the selection window gets the raw record before OnDataEvent processes
    // it.
    case 32:
        OnDataProgress(record);
        OnDataEvent(record);
        OnServerEventForScreenshot(record, IsLocalChannel(record));
        return 0;
    // Status text reaches the wait dialog only during a first attempt, and only if the dialog is
    // already open; none is created here.
    case 256:
        if (manager->IsFirstAttemptPendingByHandle(record->m_hConnection) && LoginWaitDialog() && record->StatusText())
            LoginWaitDialog()->SetStatusText(record->StatusText());
        return 0;
    case 512: return PumpWhileWaiting();
    default: return 0;
    }
}

// Reports the failure in the wait dialog if one is open, then stores the reason on the channel.
// The prompt and the summary tip follow only when there is both a channel and a reason.
void CFrameAnswerRoad::OnConnectFailed(const CommNotify* record, const CString& name) {
    const char* reason = record->FailureText();
    if (CDlgWaitProgress* dialog = LoginWaitDialog()) {
        dialog->SetProgress(1.0f);
        CString line;
        if (reason)
            line.Format("登录失败,服务器%s:%s", name.GetString(), reason);
        else
            line.Format("登录失败,服务器%s:请查看网络", name.GetString());
        dialog->AddDetailLine(line);
        dialog->SetProgress(0.0f);
    }
    SetTrayActivity(-1.0f);
    CCommManager* manager = GetCommManager();
    CCommChannel* channel = nullptr;
    manager->FindConnectionByHandle(record->m_hConnection, nullptr, &channel);
    if (!channel) return;
    // No reason given: an older text is cleared so that the channel does not keep showing the
    // cause of an earlier failure.
    if (!reason) {
        if (!channel->m_statusText.IsEmpty()) channel->m_statusText.Empty();
        return;
    }
    channel->m_statusText = reason;
    if (record->m_state != 0) {
        ShowOpenPrompt(channel->m_statusText.GetString(), 0);
        // Either bit of the mask is enough: a server type of 0x002 or 0x100 posts the command,
        // 0x004 does not. Being posted, it runs after this event has returned.
        if (record->m_dwServerType & 0x102) PostToFrame(WM_COMMAND, kConnectCommand, 0);
        manager->EnableReconnectTimers(false, static_cast<int>(record->m_dwServerType), true);
    }
    // A one-shot request: the flag is cleared below once the tip is shown, so further failures
    // stay quiet until it is set again.
    if (manager->m_bShowSummary) {
        RECT rect{};
        if (m_frame) {
            ::GetClientRect(m_frame, &rect);
            // The tip is placed from the client area's bottom right corner in screen coordinates.
            // A corner at (1920, 1040) puts it at (1915, 1022).
            POINT corner{rect.right, rect.bottom};
            ::ClientToScreen(m_frame, &corner);
            rect.right = corner.x;
            rect.bottom = corner.y;
        }
        ShowDialogTip(rect.right - 5, rect.bottom - 18, "连接/断开", manager->BuildStatusText().GetString(), 0, 0);
        manager->m_bShowSummary = 0;
    }
}

void CFrameAnswerRoad::OnDataProgress(const CommNotify* record) {
    const bool local = IsLocalChannel(record);
    // With fewer than two bytes received the type counts as 0, which the range test below rejects.
    const WORD type = record->m_pData && record->m_dwReceived >= 2 ? LoadUnaligned<WORD>(record->m_pData) : 0;
    // The zero test on the total also protects the division below.
    if (local || type < 256 || type > 0x8FFF || record->m_dwTotal == 0) return;
    HWND selection = SelectionWindowSlot();
    // Sent, not posted: the window works on the record's own pointer and must finish before this
    // call goes on.
    if (selection && ::IsWindow(selection))
        ::SendMessage(selection, CommDataMessage(), 0, reinterpret_cast<LPARAM>(record));
    // Example: 512 bytes received of 2048 give 0.25.
    const float fraction = static_cast<float>(record->m_dwReceived) / static_cast<float>(record->m_dwTotal);
    // Status tickers leave the wait dialog's bar alone and show in the tray even while that dialog
    // is open.
    if (LoginWaitDialog() && type != kStatusTickerAnswerType)
        LoginWaitDialog()->SetProgress(fraction);
    else
        SetTrayActivity(fraction);
}

int CFrameAnswerRoad::OnConnectedLoginAnswer(const RelayRecord& answer, const DWORD* pair) {
    return OnLoginAnswer(&answer, pair);
}

int CFrameAnswerRoad::PumpWhileWaiting() {
    MSG message{};
    CWinApp* app = AfxGetApp();
    // PM_NOREMOVE leaves a waiting message in the queue, so idle work stops as soon as one
    // arrives. The loop also ends when OnIdle has no more to do or there is no application object.
    while (!::PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        const bool more = app && app->OnIdle(g_idleCount);
        ++g_idleCount;
        if (!more) break;
    }
    // Idle work may have ended with the queue still empty; then nothing was pumped and the result
    // is 0.
    if (!::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) return 0;
    ::DispatchMessage(&message);
    g_idleCount = 0;
    return 1;
}

void CFrameAnswerRoad::DispatchServerAnswer(const CommNotify* record, int received, DWORD handle) {
    if (!record || record->m_state != kCompletePacket || !record->m_pData) return;
    const BYTE* answer = record->m_pData;
    // The smaller of the caller's count and the record's own: 100 against 80 gives 80. Handlers
    // trust this length for their bounds.
    const int length = received < static_cast<int>(record->m_dwReceived) ? received
                                                                         : static_cast<int>(record->m_dwReceived);
    if (length < 2) return;
    const WORD type = LoadUnaligned<WORD>(answer);
    // File answers are recognised before the switch and return early, so a type claimed here does
    // not reach a case below.
    if (IsReceivedFileAnswer(answer, length)) {
        OnReceivedFileAnswer(type, record, answer, length);
        HandleReceivedFile(m_frame, type, record, answer, length);
        // A downloaded file may be the bottom status page.
        if (type == 1285)
            if (CIndexStatusBar* bar = GetIndexStatusBar()) bar->NotifyBottomStatusPage();
        return;
    }
    switch (type) {
    case 2060: OnServerDisconnects(answer, length); break;
    case 3332: case 3082:
        // The overridable step runs first, then the shared tree handling, which gets the registry
        // handle. The frame is told only when that handling returns true.
        OnInfoTreeAnswer(type, record, answer, length);
        if (HandleInfoTreeAnswer(m_handle, type, record, answer, length))
            PostToFrame(GetNuvMainMessage(), GetNuvMainMessage() + kSubCodeInfoTreeDone, 0);
        break;
    case 2310: OnInfoPopup(record); break;
    case 1282: OnInfoIndexReply(record, answer, length); break;
    case 257: OnMarketInitPackage(record, length, handle); break;
    case kStatusTickerAnswerType: OnStatusTickers(answer, length); break;
    case kCommentaryAnswerType: OnCommentary(answer, length); break;
    case 261: UpdateStockInfoFromAnswer(answer, length); break;
    case 2575: case 2576: case 1036: case 5120: OnExpressData(answer, length); break;
    case 2572: OnMarketAlerts(answer, length); break;
    default: break;  // 3334, 268, 2061 and unknown types: nothing here
    }
}

// The record is passed by address, so it is sent synchronously while the caller still holds it.
void CFrameAnswerRoad::OnInfoPopup(const CommNotify* record) {
    if (IInfoPrompt* prompt = FindOrCreateInfoPrompt(true))
        if (CWnd* window = prompt->PromptWindow())
            window->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(record));
}

// An index reply: the featured information of the current request opens the
// information text page (stock codes keep only the entries naming them); a
// reply to the report information paths replaces them and refreshes the
// report page.
void CFrameAnswerRoad::OnInfoIndexReply(const CommNotify* record, const BYTE* answer, int length) {
    // A reply that belongs to the current request but cannot be opened as featured information
    // still goes through the report path test below.
    const bool current = length > 0 && FeaturedInfoRequests().Takes(answer, static_cast<size_t>(length));
    if (current && OpenFeaturedInfoReply(record, answer, length)) return;
    const InfoPathFields fields = SplitInfoPathFields(InfoReplyPathText(answer, length).c_str());
    if (fields.format != kReportInfoKey || length < kInfoReplyBody) return;
    const int32_t bodyLength = LoadUnaligned<int32_t>(answer + kInfoReplyBody - 4);
    // Example: with 1000 bytes in the answer and a stated body of 600, only 580 follow the header,
    // so 580 are used.
    const int usable = bodyLength < length - kInfoReplyBody ? bodyLength : length - kInfoReplyBody;
    // The paths must be replaced before the refresh, because the report page refills its column
    // from them.
    LoadReportInfoPaths(reinterpret_cast<const char*>(answer + kInfoReplyBody), usable, &ReportInfoPaths());
    RefreshReportPage();
}

// Each step may yield null: a page in another kind of frame, no active page, no table or no
// refresh hook. The refresh is then skipped.
void CFrameAnswerRoad::RefreshReportPage() {
    // The report page in front refills its 雷 column with the new paths.
    auto* frame = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(kReportPageCommand));
    CViewCutPage* page = frame ? frame->GetActiveCutPage() : nullptr;
    CWnd* table = page ? page->GetMainTable() : nullptr;
    if (const TableWindowOps& ops = GetTableWindowOps(); table && ops.refreshInfoMine) ops.refreshInfoMine(table);
}

// The real-time commentary window, created on the first answer; a window
// created for an answer that brings nothing closes again. The keyboard
// focus stays where it was.
void CFrameAnswerRoad::OnCommentary(const BYTE* answer, int length) {
    const CommentaryWindowHook& hook = CommentaryWindowHooks();
    // All three hooks are needed to find, create and fill the window; with one unset the answer is
    // dropped.
    if (!hook.current || !hook.create || !hook.addAnswer) return;
    // Read before a window is created or shown, since both can move the focus.
    const HWND focus = ::GetFocus();
    CWnd* window = hook.current();
    const bool created = window == nullptr;
    if (created && !(window = hook.create(m_frame ? CWnd::FromHandle(m_frame) : nullptr))) return;
    // Any result but 1 means nothing was added. Only a window made for this answer is closed then;
    // one that was already open stays as it is.
    if (hook.addAnswer(window, answer, length) != 1) {
        if (created) window->SendMessage(WM_CLOSE);
    } else {
        window->ShowWindow(window->IsIconic() ? SW_RESTORE : SW_SHOW);
        window->BringWindowToTop();
    }
    // The earlier focus window may have been destroyed in the meantime, hence the second test.
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
}

bool CFrameAnswerRoad::HasFormulaPlugin() { return g_pCompDll != nullptr; }

// Uses the plug-in pointer without a test, so callers ask HasFormulaPlugin first, as OnExpressData
// does.
void CFrameAnswerRoad::OpenExpress(ExpressRequest* request) { g_pCompDll->OpenExpress(0, request); }

// Alert and selection results of the server's formula data go through the
// formula plug-in to the alarm lists; key 4 would go to the replay window,
// of which there is none.
void CFrameAnswerRoad::OnExpressData(const BYTE* answer, int length) {
    // Eight bytes are the least that hold the key at bytes 4 to 7.
    if (length < 8 || !HasFormulaPlugin()) return;
    const int32_t key = LoadUnaligned<int32_t>(answer + 4);
    // Static, so the callback objects outlive each request that refers to them.
    static ExpressResultCallback alerts{&AddToAlertResultLists};
    static ExpressResultCallback selections{&AddToSelectionResultLists};
    ExpressResultCallback* callback = key == 1 ? &alerts : key == 2 ? &selections : nullptr;
    if (!callback) return;
    // The request has 32-bit fields for the answer and the callback, so both go in as registry
    // handles. They are released right after OpenExpress and resolve only during that call.
    const uint32_t answerHandle = handles::Register(const_cast<BYTE*>(answer));
    const uint32_t callbackHandle = handles::Register(callback);
    ExpressRequest request;
    request.Init(key == 1 ? kAlertExpressCode : kSelectionExpressCode);
    // The data block starts at byte 12 of the request, so data + 4 is byte 16; the other offsets
    // follow the same sum.
    StoreUnaligned<uint32_t>(request.data + 4, HandleFromHwnd(m_frame));  // byte 16
    StoreUnaligned<int32_t>(request.data + 12, 2);                      // byte 24
    StoreUnaligned<uint32_t>(request.data + 16, answerHandle);          // byte 28
    StoreUnaligned<uint32_t>(request.data + 20, callbackHandle);        // byte 32
    OpenExpress(&request);
    handles::Release(callbackHandle);
    handles::Release(answerHandle);
}

void CFrameAnswerRoad::OnServerDisconnects(const BYTE* answer, int length) {
    if (length < 24) return;
    const int32_t textLength = LoadUnaligned<int32_t>(answer + 20);
    // Example: a 60-byte answer has room for 36 bytes of text, so a stated 100 becomes 36; a
    // negative length becomes 0 and gives an empty text.
    const int usable = textLength < 0 ? 0 : (textLength < length - 24 ? textLength : length - 24);
    const CString text(reinterpret_cast<const char*>(answer + 24), usable);
    // A nonzero byte 2 makes the disconnection silent; the steps below run either way.
    if (answer[2] == 0) ShowOpenPrompt(text.GetString(), 0);
    CCommManager* manager = GetCommManager();
    manager->EnableReconnectTimers(false, -1);
    manager->ToggleConnection(-1);
    // A value of 1 at byte 4 asks for a new connection. The command is posted last, so the frame
    // takes it up after the calls above are done.
    if (LoadUnaligned<int32_t>(answer + 4) == 1) PostToFrame(WM_COMMAND, kConnectCommand, 0);
}

// Builds a package that can outlive the record: the bytes are copied and this object is named by
// its handle, which takes the place of a length in m_dwReceived. The length is in m_dwTotal.
void CFrameAnswerRoad::OnMarketInitPackage(const CommNotify* record, int received, DWORD handle) {
    if (received <= 0) return;
    auto* package = new RelayRecord;
    RelayRecordInit(*package);
    package->m_hConnection = handle;
    package->m_dwValue = record->m_dwServerType;
    package->m_state = 1;
    package->m_dwTotal = static_cast<DWORD>(received);
    package->m_dwReceived = m_handle;  // the owning frame
    auto* copy = new BYTE[static_cast<size_t>(received)];
    std::memcpy(copy, record->m_pData, static_cast<size_t>(received));
    package->m_pData = copy;
    // Ownership of the package and its copied data passes on here; neither may be touched or freed
    // afterwards.
    QueueInitPackage(package);
}

// Returns 0 only for a null answer. Any other answer gives 1, even if no stock changed.
int CFrameAnswerRoad::UpdateStockInfoFromAnswer(const BYTE* answer, int length) {
    if (!answer) return 0;
    bool changed = false;
    int refused = 0;
    const int count = EntryCount(answer, length, kStockUpdateEntry);
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = answer + kBodyOffset + i * kStockUpdateEntry;
        const StockCode code = LoadUnaligned<StockCode>(entry + 16);
        StockInfo* stock = FindStock(&code, false);
        // Codes missing from the stock table are skipped; no entry is created for them.
        if (!stock) continue;
        const LONG first = LoadUnaligned<LONG>(entry + 24), second = LoadUnaligned<LONG>(entry + 28);
        if (stock->m_lPrevClose == first || stock->m_lAvgVolume5 == second) continue;
        // The base every page draws the day against: the entry is taken
        // whole or not at all.
        if (!IsPlausiblePrevClose(first, *stock) || !IsPlausibleAverageVolume(second)) {
            ++refused;
            continue;
        }
        stock->m_lPrevClose = first;
        stock->m_lAvgVolume5 = second;
        // Pages are notified per stock, after both values are stored, while the data request below
        // is made once for the whole answer.
        NotifyPageObjectsOfStock(stock);
        changed = true;
    }
    ReportRefusedPrevCloses("代码更新", refused);
    if (changed) RequestPageData();
    return 1;
}

// The index tickers of the status bar: each record's code and quote block
// goes to the ticker table, then the whole answer to the index status
// window, while both exist.
void CFrameAnswerRoad::OnStatusTickers(const BYTE* answer, int length) {
    const int count = EntryCount(answer, length, kTickerEntry);
    // Without the bar or the ticker table the whole answer is dropped. The table is filled first,
    // so it already holds the new quotes when the bar gets the answer.
    if (CIndexStatusBar* bar = GetIndexStatusBar(); bar && GetIndexTickerTable()) {
        for (int i = 0; i < count; ++i) {
            const BYTE* entry = answer + kBodyOffset + i * kTickerEntry;
            const StockCode code = LoadUnaligned<StockCode>(entry);
            // Entries start at byte 20 of a raw buffer, so code and quote are copied out with
            // unaligned loads instead of being read through a cast pointer.
            const IndexQuote quote = LoadUnaligned<IndexQuote>(entry + sizeof(StockCode));
            GetIndexTickerTable()->UpdateTickerQuote(&code, &quote);
        }
        bar->OnIndexAnswer(answer, length);
    }
}

void CFrameAnswerRoad::OnMarketAlerts(const BYTE* answer, int length) {
    const int count = EntryCount(answer, length, kMarketAlertEntry);
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = answer + kBodyOffset + i * kMarketAlertEntry;
        const StockCode code = LoadUnaligned<StockCode>(entry);
        StockInfo* stock = FindStock(&code, false);
        if (!stock) continue;
        MarketAlertEntry alert;
        alert.stock.CopyFrom(*stock);
        alert.text = MarketAlertText(LoadUnaligned<uint32_t>(entry + 8), LoadUnaligned<float>(entry + 20)).GetString();
        std::tm local{};
        // If the conversion fails the alert is still added, with its time text left unset.
        if (timeutil::ToLocal(LoadUnaligned<int32_t>(entry + 12), local)) {
            CString time;
            time.Format("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
            alert.time = time.GetString();
        }
        const int32_t price = LoadUnaligned<int32_t>(entry + 16);
        CString priceText;
        // The price is in thousandths: 12340 is shown as 12.340.
        priceText.Format("%.3f", price / 1000.0);
        alert.price = priceText.GetString();
        // The raw integers are compared, so rounding plays no part; a price equal to the previous
        // close counts as not above.
        alert.aboveReference = price > stock->m_lPrevClose;
        AddToMarketAlertLists(alert);
    }
}

// Gives back the type of any answer of two bytes or more, including unknown types and ones too
// short to act on; 0 means there was no readable type.
int CFrameAnswerRoad::OnServerNotice(const BYTE* answer, int length, const CommNotify* record) {
    if (!answer || length < 2) return 0;
    const WORD type = LoadUnaligned<WORD>(answer);
    if (type == 260) {
        if (length < kBodyOffset) return type;
        const int32_t textLength = LoadUnaligned<int32_t>(answer + 16);
        if (textLength < 1) return type;
        const int usable = textLength < length - kBodyOffset ? textLength : length - kBodyOffset;
        const CString text(reinterpret_cast<const char*>(answer + kBodyOffset), usable);
        // Both values must match for the message popup; every other text goes to the open prompt.
        if (LoadUnaligned<int32_t>(answer + 8) == 0x0F01 && LoadUnaligned<int32_t>(answer + 4) == 14)
            ShowMessagePopup(text.GetString());
        else
            ShowOpenPrompt(text.GetString(), 0);
    } else if (type == 270) {
        if (length < kServerRedirectSize) return type;
        auto* copy = new BYTE[kServerRedirectSize];
        std::memcpy(copy, answer, kServerRedirectSize);
        // The connection handle is written over bytes 44 to 47 of the copy, so the receiver can
        // tell which connection the order came on; 0 when there is no record.
        const DWORD handle = record ? record->m_hConnection : 0;
        std::memcpy(copy + 44, &handle, sizeof handle);
        // A successful post hands the copy to the receiver, which frees it with
        // FreeServerRedirect. A failed one, as with no frame window, leaves it here to be deleted.
        if (!PostToFrame(GetNuvMainMessage(), GetNuvMainMessage() + kSubCodeServerRedirect, reinterpret_cast<LPARAM>(copy)))
            delete[] copy;
    } else if (type == 259) {
        RemindAccountExpiry(answer, length, record);
        // Posted whether or not a reminder was shown.
        PostToFrame(GetNuvMainMessage(), GetNuvMainMessage() + kSubCodeAccountAnswer, 0);
    }
    return type;
}

void CFrameAnswerRoad::RemindAccountExpiry(const BYTE* answer, int length, const CommNotify* record) {
    // 72 bytes reach just past the day count at 68, the last field read here.
    if (length < 72 || !record || !IsMainClassConnection(record->m_hConnection)) return;
    const int32_t days = LoadUnaligned<int32_t>(answer + 68);
    if (days < 1 || days > 30) return;
    const CString profile = GetMainProfilePath();
    const int64_t now = timeutil::NowSeconds();
    const int64_t last = static_cast<int32_t>(GetPrivateProfileInt(kReminderSection, kReminderKey, 0, profile));
    // A stamp of 0 means no reminder is on record. Otherwise a full day must pass: 86399 seconds
    // after the last one is too early, 86400 is enough.
    if (last != 0 && now - last < kSecondsPerDay) return;
    CString stamp;
    stamp.Format("%lld", static_cast<long long>(now));
    // Stamped before the reminder appears, so another answer handled from here on does not show it
    // twice.
    WritePrivateProfileString(kReminderSection, kReminderKey, stamp, profile);
    const char* user = reinterpret_cast<const char*>(answer + 48);
    CString text;
    // The name field runs from byte 48 to the day count at 68 and may fill all 20 bytes with no
    // terminator, so its length is bounded by strnlen.
    text.Format("%s您好,您的帐户还有 %i 天将要到期，请关注，谢谢！", CString(user, static_cast<int>(strnlen(user, 20))).GetString(),
                days);
    ShowAccountReminder(text.GetString());
}

// The leading :: selects the free function; without it the method would call itself.
void CFrameAnswerRoad::QueueInitPackage(RelayRecord* package) { ::QueueInitPackage(package); }

// Does nothing here; a derived class overrides it to update its pages for the changed stock.
void CFrameAnswerRoad::NotifyPageObjectsOfStock(StockInfo*) {}

void CFrameAnswerRoad::RequestPageData() {}

// An unknown handle counts as not main class, so no expiry reminder is shown for it.
bool CFrameAnswerRoad::IsMainClassConnection(DWORD handle) {
    int serverClass = -1;
    if (!GetCommManager()->FindConnectionByHandle(handle, &serverClass)) return false;
    return IsMainServerType(0, serverClass) != FALSE;
}

// FALSE also covers a missing frame window; the code posting notice 270 relies on this to free its
// copy.
BOOL CFrameAnswerRoad::PostToFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_frame ? ::PostMessage(m_frame, message, wParam, lParam) : FALSE;
}

// The record was allocated as a BYTE array, so it is cast back to that type and freed with
// delete[].
void FreeServerRedirect(LPARAM record) { delete[] reinterpret_cast<BYTE*>(record); }
