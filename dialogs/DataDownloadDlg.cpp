/*
 * Shows modeless windows that download market data from the server. Once connected, a window asks
 * for the list of markets and fills its tree; the trader ticks rows and one request goes out for
 * all of them. Answers arrive as window messages, are unpacked and parsed on the GUI thread, and
 * their files are written by the window's worker, so the end notice is queued behind those writes.
 * The open count, the handle list, the close-program choice and the remembered main window are
 * shared by the windows. A window lives on the heap, must be started through
 * StartDownloadDialogThread, and deletes itself once destroyed. The same connection also carries
 * bar edits made in the editor windows it opens.
 */
#include "dialogs/DataDownloadDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/ProfileIni.h"
#include "app/ui/MissingWindowNotice.h"
#include "comm/CommConnection.h"
#include "controls/DlgPrompt.h"
#include "data/DataPaths.h"
#include "data/DownloadedBarFiles.h"
#include "data/HeldTradingDay.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "dialogs/DlgDataMaintain.h"
#include "dialogs/data/DataDownPath.h"
#include "dialogs/data/UpdatePanHouData.h"
#include "chart/framework/AnswerTests.h"
#include "dialogs/CommOptionsDialog.h"
#include "chart/framework/MainFrameHost.h"
#include "chart/framework/PageHostFrame.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/StateProbe.h"
#include "platform/Time.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Resources.h"

namespace {

// Posted from the worker's queue when the end answer's turn comes, which brings the completion
// back to the GUI thread. If the worker does not accept that job, FinishDownload is called
// directly instead.
constexpr UINT kWorkerDone = WM_USER + 100;
constexpr DWORD kConnectOption = 4096;
constexpr const char* kStart = "&B开始";
constexpr const char* kStop = "&S终止";

// Counts windows from construction, not from display. Each way out must lower it once: OnCancel
// does it for an ordinary close, PostNcDestroy for a window destroyed without OnCancel, and the
// starter for a window that could not be created.
std::atomic<int> g_openCount{0};
// The open windows, oldest first (GUI thread).
std::vector<HWND> g_windows;
// One choice for the whole program: a new window's box starts from it, a click in any window
// overwrites it, and it is read when the last window closes.
std::atomic<bool> g_closeProgram{false};
// Taken when a window is started, and looked up again only when the kept handle no longer names a
// window. The hide button and the closing of the program both act on it.
HWND g_rememberedMain = nullptr;

// Item rectangles are left, top, width and height in dialog units, so the status line {6, 188,
// 318, 12} ends at 324 inside a width of 330. The labels share the id 0xFFFF because no code
// addresses them.
ResourceRegistrar s_dataDownloadDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    constexpr DWORD kButton = kShown | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kCheck = kShown | WS_TABSTOP | BS_AUTOCHECKBOX;
    DialogTemplate t;
    t.id = CDataDownload::IDD;
    t.caption = "数据下载/维护(通讯只要配置主服务器即可)";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
    t.rect = RECT{0, 0, 330, 232};
    t.items.push_back(DialogItem(WC_TREEVIEW, CDataDownload::IDC_TREE, "",
                                 kShown | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                     TVS_CHECKBOXES | TVS_SHOWSELALWAYS,
                                 {6, 6, 150, 160}));
    // For a drop-down list the height of 80 includes the opened list, not just the closed box; a
    // small value would leave no room for the entries.
    t.items.push_back(DialogItem("ComboBox", CDataDownload::IDC_OPERATION, "",
                                 kShown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, {164, 6, 90, 80}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "从", kShown | SS_LEFT, {164, 26, 12, 10}));
    t.items.push_back(DialogItem(DATETIMEPICK_CLASS, CDataDownload::IDC_FROM, "", kShown | WS_TABSTOP, {178, 24, 76, 12}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "到", kShown | SS_LEFT, {164, 42, 12, 10}));
    t.items.push_back(DialogItem(DATETIMEPICK_CLASS, CDataDownload::IDC_TO, "", kShown | WS_TABSTOP, {178, 40, 76, 12}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_FILL_ALL, "全部补充", kCheck, {164, 56, 90, 10}));
    t.items.push_back(DialogItem("Static", 0xFFFF, "密码：", kShown | SS_LEFT, {164, 72, 26, 10}));
    t.items.push_back(DialogItem("Edit", CDataDownload::IDC_PASSWORD, "",
                                 kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, {192, 70, 62, 12}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_START, kStart, kButton | BS_DEFPUSHBUTTON, {264, 6, 60, 14}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_SETTINGS, "通讯设置", kButton, {264, 24, 60, 14}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_RECONNECT, "重新连接", kButton, {264, 42, 60, 14}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_ADD_STOCK, "添加商品", kButton, {264, 60, 60, 14}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_NEW_WINDOW, "新建下载", kButton, {264, 78, 60, 14}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_HIDE_MAIN, "隐藏背后窗口", kButton, {264, 96, 60, 14}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_DATA_FOLDER, "设置数据存放路径", kButton, {164, 96, 90, 14}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_AUTO_CLOSE, "完成后自动关闭本窗口。", kCheck, {164, 120, 160, 10}));
    t.items.push_back(DialogItem("Button", CDataDownload::IDC_CLOSE_PROGRAM, "全部完成主程序关闭。", kCheck, {164, 134, 160, 10}));
    t.items.push_back(DialogItem(PROGRESS_CLASS, CDataDownload::IDC_PROGRESS, "", kShown | WS_BORDER, {164, 152, 160, 12}));
    t.items.push_back(DialogItem("Edit", CDataDownload::IDC_BYTES, "",
                                 kShown | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, {6, 172, 318, 12}));
    t.items.push_back(DialogItem("Edit", CDataDownload::IDC_STATUS, "",
                                 kShown | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, {6, 188, 318, 12}));
    t.items.push_back(DialogItem("Button", IDCANCEL, "关闭", kButton, {264, 212, 60, 14}));
    RegisterDialogTemplate(std::move(t));
});

int MainServerClass() { return CProfileIni().GetSiteMainServerClass(); }

// What the end-to-end tests read of the newest download window: its status
// line and its files received of those expected.
void RegisterProbeFields() {
    // Each window's OnInitDialog comes through here, but the fields are registered once. They hold
    // no window themselves and look up the newest one at every reading, so they stay usable after
    // windows close.
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto newest = [] {
        // Goes from the back because new handles are appended, and skips dead ones because the
        // list is swept only when a window is torn down.
        for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it)
            if (::IsWindow(*it)) return dynamic_cast<CDataDownload*>(CWnd::FromHandle(*it));
        return static_cast<CDataDownload*>(nullptr);
    };
    stateprobe::RegisterField("download.status", [newest] {
        CString text;
        if (CDataDownload* window = newest()) window->GetDlgItemText(CDataDownload::IDC_STATUS, text);
        return std::string(text.GetString());
    });
    stateprobe::RegisterField("download.items", [newest] {
        CDataDownload* window = newest();
        CTreeCtrl* tree = window ? window->Tree() : nullptr;
        HTREEITEM root = tree ? tree->GetRootItem() : nullptr;
        int items = 0;
        for (HTREEITEM item = root ? tree->GetChildItem(root) : nullptr; item; item = tree->GetNextSiblingItem(item))
            ++items;
        // An empty text means that no market list has arrived, while "0" means that the root
        // exists without any rows.
        return root ? std::to_string(items) : std::string();
    });
    // Reads as received/expected, for example "3/12"; both numbers are 0 or left from the last
    // request while no download runs.
    stateprobe::RegisterField("download.files", [newest] {
        CDataDownload* window = newest();
        if (!window) return std::string();
        return std::to_string(window->LastRequest().received) + "/" + std::to_string(window->LastRequest().expected);
    });
}

// Packs a date as yyyymmdd: 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305. Such numbers
// sort like the dates themselves, which ReadRange needs for its comparison.
uint32_t DayOf(const CTime& time) {
    return static_cast<uint32_t>(time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay());
}

int32_t DataKindOf(int operation) {
    switch (operation) {
    case CDataDownload::kOneMinute: return kDataMinuteBars;
    case CDataDownload::kFiveMinute: return kDataFiveMinuteBars;
    case CDataDownload::kDay: return kDataDayBars;
    default: return 0;
    }
}

// Kind 772 is accepted only as a whole file; as bars to be merged it is refused.
bool IsBarKind(int kind, bool merge) {
    return kind == kDataFiveMinuteBars || kind == kDataDayBars || kind == kDataMinuteBars || (!merge && kind == 772);
}

// The code may fill its array without a terminating zero, so the length is bounded by the array
// size.
CString CodeOf(const StockCode& code) {
    return CString(code.m_szCode, static_cast<int>(strnlen(code.m_szCode, sizeof code.m_szCode)));
}

}  // namespace

HWND& CDataDownload::RememberedMainWindow() { return g_rememberedMain; }
int CDataDownload::OpenCount() { return g_openCount.load(); }

// A class of -1 stands for the main server class in the profile. On failure the entry is left as
// it was, so a caller that goes on uses its earlier contents. Each copy takes the size of the
// entry's field, so the matching settings field must be at least that large.
bool CDataDownload::LoadServerEntry(ServerEntry& entry, int serverClass) {
    CProfileIni ini;
    if (serverClass == -1) serverClass = ini.GetSiteMainServerClass();
    CommSettings settings{};
    if (!ini.LoadCurrentServer(settings, serverClass)) return false;
    entry.m_dwPort = settings.m_wPort;
    std::memcpy(entry.m_szAddress, settings.m_szAddress, sizeof entry.m_szAddress);
    std::memcpy(entry.m_szUser, settings.m_szUser, sizeof entry.m_szUser);
    std::memcpy(entry.m_szPassword, settings.m_szPassword, sizeof entry.m_szPassword);
    return true;
}

CDataDownload::CDataDownload() : CNuvBaseDialog(IDD, nullptr) { ++g_openCount; }

// Covers the windows that never went through OnCancel, where the worker is otherwise stopped.
CDataDownload::~CDataDownload() { m_worker.Stop(); }

// Takes ownership of the dialog: on failure it is deleted and null is returned, so the caller must
// not touch its pointer again. The window itself is created on the calling thread; only its worker
// runs apart.
CDataDownload* StartDownloadDialogThread(CDataDownload* dialog) {
    if (!dialog) return nullptr;
    if (!::IsWindow(g_rememberedMain)) {
        CWnd* main = AfxGetMainWnd();
        g_rememberedMain = main ? main->GetSafeHwnd() : nullptr;
    }
    // The worker is started first because creating the window already connects, and the answers
    // that follow need a queue to write through.
    if (!dialog->m_worker.Start() || !dialog->Create(CDataDownload::IDD, nullptr)) {
        --g_openCount;
        delete dialog;
        return nullptr;
    }
    dialog->ShowDialogWindow(SW_SHOW);
    return dialog;
}

BOOL CDataDownload::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    m_pTree = dynamic_cast<CTreeCtrl*>(GetDlgItem(IDC_TREE));
    if (auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OPERATION))) {
        static const struct {
            const char* text;
            int operation;
        } kOperations[] = {{"1分钟数据", kOneMinute}, {"5分钟数据", kFiveMinute}, {"日线", kDay}};
        // The operation code travels as item data, and OnStartStop and EnableControls read it from
        // there, so the texts can change freely. The box is not sorted, which keeps index 2 below
        // on the daily bars.
        for (const auto& op : kOperations) list->SetItemData(list->AddString(op.text), static_cast<DWORD_PTR>(op.operation));
        list->SetCurSel(2);
    }
    if (CWnd* folder = GetDlgItem(IDC_DATA_FOLDER)) folder->ShowWindow(SW_HIDE);
    ProposeDates();
    CheckDlgButton(IDC_CLOSE_PROGRAM, g_closeProgram ? BST_CHECKED : BST_UNCHECKED);
    // Must follow the filling of the list and the selection, since it reads the selected operation
    // to decide on the date pickers.
    EnableControls(TRUE);
    m_comm.SetAutoReconnect(0);
    // The channels are tied to this window's handle, so they cannot be made before the window
    // exists, and they must be there before Connect uses them.
    m_comm.CreateChannels(HandleFromHwnd(m_hWnd), 0, 1, 0, 1, 1, 1, 1, 0, nullptr, 0);
    // A folder chosen earlier in the run applies to windows opened later; without one, a folder
    // below the modified-data directory is used. It is created before Connect, so it is there when
    // a named file arrives.
    const CString& today = GetDownloadDataSettings().todayPath;
    m_realtimeFolder = today.IsEmpty() ? GetDirectory(DIR_MODIFIED_DATA) + "时时数据路径\\" : today;
    files::CreateFolderTree(m_realtimeFolder.view());
    g_windows.push_back(m_hWnd);
    RegisterProbeFields();
    Connect();
    return TRUE;
}

void CDataDownload::ProposeDates() {
    // What the folder lacks: from the last trading day it holds up to today
    // (on a live market both are today).
    const int held = LastHeldTradingDay();
    // The held day is a yyyymmdd number and is taken apart by division: 20240305 / 10000 = 2024,
    // 20240305 / 100 % 100 = 3 and 20240305 % 100 = 5.
    const CTime today = CTime::GetCurrentTime();
    const CTime from(held / 10000, held / 100 % 100, held % 100, 0, 0, 0);
    // A held day later than the computer's clock is cut back to today, so the proposed range never
    // starts after it ends.
    if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_FROM))) picker->SetTime(from < today ? from : today);
    if (auto* picker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TO))) picker->SetTime(today);
}

void CDataDownload::Connect() {
    // Passing -1 resolves to the same main server class that MainServerClass gives below, so the
    // address loaded and the connection opened belong together.
    LoadServerEntry(m_entry, -1);
    SetWindowText(CString::Formatted("从 %s:%i 下载", m_entry.m_szAddress, static_cast<int>(m_entry.m_dwPort)));
    m_comm.ConnectWithEntry(MainServerClass(), &m_entry, kConnectOption);
}

// Looked up afresh on each call, with the main server class read from the profile again. The
// result can be null, and callers check for that before sending.
CCommConnection* CDataDownload::Connection() { return m_comm.GetConnection(MainServerClass()); }

void CDataDownload::SetStatus(const CString& text) { SetDlgItemText(IDC_STATUS, text); }

LRESULT CDataDownload::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Registered messages get their numbers at run time, so they are compared with if instead of
    // being switch cases. The same text yields the same number for every window in the session.
    static const UINT commData = RegisterWindowMessage("NUV Comm Data");
    static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
    // Only notices with wParam 0 reach the connection handling; others under this message are
    // swallowed and do not go on to the base class.
    if (message == commData) return wParam == 0 ? m_comm.OnCommData(this, wParam, lParam) : 0;
    if (message == kWorkerDone) {
        FinishDownload();
        return 0;
    }
    if (message == dragData) {
        const auto* record = reinterpret_cast<const uint8_t*>(lParam);
        // A drop is ignored when it comes from this very window, when wParam is 515, or while
        // there is no market list to add to. The stock code sits 260 bytes into the record and is
        // copied out, so its alignment there does not matter.
        if (record && wParam != 515 && reinterpret_cast<HWND>(wParam) != m_hWnd && m_root) {
            StockCode code{};
            std::memcpy(&code, record + 260, sizeof code);
            AddStock(code);
        }
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

LRESULT CDataDownload::OnConnectionEvent(CommNotify* record) {
    if (!record) return 0;
    switch (record->m_dwEvent) {
    case kCommEventLoggingIn: SetStatus("正在尝试连接..."); return 0;
    case kCommEventText: {
        const char* reason = record->FailureText();
        SetStatus(reason && *reason ? CString("服务器无权访问，原因：") + reason
                                    : CString("不能够连接到服务器,请确认地址、端口是否正确！"));
        return 0;
    }
    case kCommEventConnected:
        // The list is asked for only while the tree has no root. Connecting again after 终止
        // therefore keeps the rows and their ticks, whereas 重新连接 clears the tree first and so gets
        // a new list.
        if (!m_root) SendMarketListRequest();
        return 1;
    case kCommEventData: {
        SetDlgItemText(IDC_BYTES, CString::Formatted("%u / %u", record->m_dwReceived, record->m_dwTotal));
        // Partial data only moves the byte counter above; the answer is handled once, when it is
        // complete.
        if (record->m_state != kCommDataComplete || !record->m_pData) return 0;
        bool owns = false;
        // Unpacking works on a copy of the notice, so the connection's own record keeps its sizes,
        // and the copy's total is the length that goes with the returned bytes.
        CommNotify copy = *record;
        const BYTE* data = UnpackCompressedAnswer(record->m_pData, &copy, &owns);
        if (data) OnDownloadAnswer(std::string_view(reinterpret_cast<const char*>(data), copy.m_dwTotal));
        // Only a buffer newly made by the unpacking is freed here. After this point the bytes are
        // gone, which is why the handlers copy what they queue for the worker.
        if (owns) delete[] data;
        return 0;
    }
    case kCommEventConnecting: SetStatus("正在连接..."); return 0;
    default: return 0;
    }
}

void CDataDownload::SendMarketListRequest() {
    CCommConnection* connection = Connection();
    if (!connection) return;
    SetStatus("请求可下载数据列表...");
    // The window's address, cut to 32 bits, is sent as an identifying number; nothing here turns
    // it back into a pointer.
    const std::string packet = BuildDownloadRequest(static_cast<int32_t>(reinterpret_cast<uintptr_t>(this)),
                                                    kDownloadMarketList, 0, 0, 0, 0, {});
    connection->Send(packet.data(), static_cast<DWORD>(packet.size()));
}

void CDataDownload::AddMarkets(const std::vector<DownloadMarket>& markets) {
    // A new list replaces everything, including stocks added by hand and all ticks.
    ResetTree();
    if (!m_pTree) return;
    m_root = m_pTree->InsertItem("所有品种");
    // The root carries -1 instead of a record pointer. Code that reads item data as a StockCode
    // must therefore start at the root's children, as AddStock and TickedRecords do.
    m_pTree->SetItemData(m_root, static_cast<DWORD_PTR>(-1));
    for (const DownloadMarket& market : markets) {
        auto record = std::make_unique<StockCode>();
        // The code text stays empty in a market's record; that is how OnStartStop tells a whole
        // market from a single stock.
        record->m_wMarket = market.type;
        HTREEITEM item = m_pTree->InsertItem(market.name, m_root);
        // The tree holds a bare pointer and m_records owns the record. Moving the unique_ptr into
        // the vector, or the vector growing later, does not move the record itself, so the pointer
        // stays valid until ResetTree.
        m_pTree->SetItemData(item, reinterpret_cast<DWORD_PTR>(record.get()));
        m_records.push_back(std::move(record));
    }
    m_pTree->Expand(m_root, TVE_EXPAND);
    SetStatus("");
}

// Does nothing for a stock the program does not know, before the market list has arrived, or when
// the stock already has a row; in the last case its tick stays as it is. The known stock's own
// code is stored, not the one passed in.
void CDataDownload::AddStock(const StockCode& code) {
    const StockInfo* stock = FindStock(&code, false);
    if (!stock || !m_root || !m_pTree) return;
    for (HTREEITEM item = m_pTree->GetChildItem(m_root); item; item = m_pTree->GetNextSiblingItem(item)) {
        const auto* record = reinterpret_cast<const StockCode*>(m_pTree->GetItemData(item));
        if (record && IsSameStockCode(record, &stock->m_code)) return;
    }
    auto record = std::make_unique<StockCode>(stock->m_code);
    HTREEITEM item = m_pTree->InsertItem(CodeOf(stock->m_code), m_root);
    m_pTree->SetItemData(item, reinterpret_cast<DWORD_PTR>(record.get()));
    // A stock added by hand is plainly wanted, so it is ticked at once, unlike the market rows.
    m_pTree->SetCheck(item, TRUE);
    m_records.push_back(std::move(record));
    m_pTree->Expand(m_root, TVE_EXPAND);
}

// The rows go before the records because they point into them, and the root is cleared first so
// that nothing called meanwhile takes the tree for a filled one.
void CDataDownload::ResetTree() {
    m_root = nullptr;
    if (m_pTree) m_pTree->DeleteAllItems();
    m_records.clear();
}

// Asks only the root's direct children; the root's own tick is not looked at. The records are
// returned as copies and so outlast a later ResetTree.
std::vector<StockCode> CDataDownload::TickedRecords() const {
    std::vector<StockCode> records;
    if (!m_root || !m_pTree) return records;
    CTreeCtrl& tree = *m_pTree;
    for (HTREEITEM item = tree.GetChildItem(m_root); item; item = tree.GetNextSiblingItem(item))
        if (tree.GetCheck(item))
            if (const auto* record = reinterpret_cast<const StockCode*>(tree.GetItemData(item))) records.push_back(*record);
    return records;
}

void CDataDownload::OnDownloadAnswer(std::string_view bytes) {
    DownloadAnswer answer;
    if (!ParseDownloadAnswer(bytes, answer)) return;
    // Notices are recognised by type before the kind is looked at, and they do not count towards
    // the progress.
    if (answer.type == kDownloadNoticeType) {
        CString text(answer.data);
        text.Trim();
        // A prompt of its own (it deletes itself when closed): the download
        // goes on while it is shown.
        if (!text.IsEmpty()) (new CDlgPrompt(this, text, nullptr))->CreatePrompt();
        return;
    }
    auto* progress = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS));
    switch (answer.kind) {
    case kDownloadMarkets: AddMarkets(answer.markets); return;
    case kDownloadWholeFile:
    case kDownloadMergeBars:
    case kDownloadDeleted:
        if (progress) progress->SetPos(m_request.received);
        // Counts answers, not files written: an empty answer or one of an unaccepted kind is
        // counted too, although WriteBars then drops it. Otherwise the bar would fall behind the
        // expected number.
        ++m_request.received;
        if (progress) progress->SetPos(m_request.received);
        if (answer.kind == kDownloadDeleted) SetStatus("正在删除： " + CodeOf(answer.code));
        else WriteBars(answer, answer.kind == kDownloadMergeBars);
        return;
    case kDownloadNamedFile:
        if (progress) progress->SetPos(0);
        WriteNamedFile(answer);
        return;
    case kDownloadEnd:
        // Shown once the worker has written everything that came before.
        if (!m_worker.Post([window = m_hWnd] { ::PostMessage(window, kWorkerDone, 0, 0); })) FinishDownload();
        return;
    default: return;
    }
}

void CDataDownload::WriteBars(const DownloadAnswer& answer, bool merge) {
    if (answer.data.empty() || !IsBarKind(answer.dataKind, merge)) return;
    const CString path = BuildDataFilePath(&answer.code, static_cast<uint16_t>(answer.dataKind), kPathOrdinary, "", nullptr);
    if (path.IsEmpty()) return;
    std::string bytes(answer.data);
    // The job owns its path and bytes and does not refer to the window, so it depends neither on
    // the answer's buffer nor on the controls.
    m_worker.Post([path, bytes = std::move(bytes), merge] { SaveDownloadedBars(path, bytes, merge); });
    // Shown when the write is queued, which can be before the file is on disk.
    SetStatus(path);
    SetDlgItemText(IDC_BYTES, CodeOf(answer.code));
}

// The server names the file: it goes through the delivery gate, which takes
// it only into the program's real-time data folder (a refusal has its
// run-log line there, and the status line stays as it was).
void CDataDownload::WriteNamedFile(const DownloadAnswer& answer) {
    if (answer.data.empty()) return;
    const std::string name(answer.name.view());
    // This check only decides the status line. The job is queued in either case, and the gate
    // receives the same folder and name again when it writes.
    const delivery::Verdict verdict = delivery::Check(delivery::kNamedDownload, m_realtimeFolder, name);
    m_worker.Post([folder = m_realtimeFolder, name, bytes = std::string(answer.data)] {
        delivery::Write(delivery::kNamedDownload, folder, name, bytes);
    });
    if (verdict.allowed) SetStatus(verdict.path);
}

void CDataDownload::FinishDownload() {
    m_downloading = false;
    if (IsDlgButtonChecked(IDC_AUTO_CLOSE)) {
        // OnCancel ends in the deletion of this object, so no member may be used after it; the
        // return must stay directly behind.
        OnCancel();
        return;
    }
    SetDlgItemText(IDC_START, kStart);
    SetStatus("顺利完成");
    SetDlgItemText(IDC_BYTES, "");
    // Fills the bar even if fewer answers came than expected: with 8 received of 10 it still goes
    // to 10, since markets are counted from the local stock tables.
    if (auto* progress = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS))) progress->SetPos(m_request.expected);
    EnableControls(TRUE);
}

// Depends on m_request.operation, which the caller must set first. When it returns false, start
// and end may already have been overwritten and must not be used.
bool CDataDownload::ReadRange(uint32_t& start, uint32_t& end) {
    if (IsDlgButtonChecked(IDC_FILL_ALL)) {
        // Both ends carry the same special value, and the pickers are not read at all.
        start = end = kDownloadWholeHistory;
        return true;
    }
    CTime from, to;
    auto* fromPicker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_FROM));
    auto* toPicker = dynamic_cast<CDateTimeCtrl*>(GetDlgItem(IDC_TO));
    if (fromPicker) fromPicker->GetTime(from);
    if (toPicker) toPicker->GetTime(to);
    start = DayOf(from);
    end = DayOf(to);
    bool valid = true;
    // Daily requests keep yyyymmdd. Minute requests are re-encoded, with the flag telling the
    // start of the range from its end; if the start cannot be encoded, the end is not tried.
    if (m_request.operation != kDay) {
        // Minute dates from 2033 on do not fit the request's 32 bits.
        valid = EncodeMinuteDate(start, false, start) && EncodeMinuteDate(end, true, end);
    }
    // One single day is a valid range. A start of 20240310 with an end of 20240305 is refused, as
    // the smaller number is the earlier day.
    if (!valid || end < start) {
        ::MessageBox(m_hWnd, "起始终止日期不对", "提示", MB_OK | MB_ICONINFORMATION);
        if (fromPicker) fromPicker->SetFocus();
        return false;
    }
    return true;
}

// One button does both jobs, chosen by m_downloading. Stopping drops the connection but not the
// worker's queue, so files already received are still written.
void CDataDownload::OnStartStop() {
    if (m_downloading) {
        // Connecting again drops the running download's connection first.
        m_comm.ConnectWithEntry(MainServerClass(), &m_entry, kConnectOption);
        m_downloading = false;
        SetDlgItemText(IDC_START, kStart);
        SetStatus("用户终止");
        SetDlgItemText(IDC_BYTES, "");
        EnableControls(TRUE);
        return;
    }
    CCommConnection* connection = Connection();
    if (!connection) {
        SetStatus("没有连接服务器，请关闭重新打开!");
        return;
    }
    if (!connection->IsConnected()) {
        SetStatus("没有连接服务器，请重新连接!");
        return;
    }
    auto* progress = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS));
    if (progress) progress->SetPos(0);
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OPERATION));
    const int selected = list ? list->GetCurSel() : -1;
    // With nothing selected the operation becomes 0, which the next test turns into a focus on the
    // list instead of a request.
    const int operation = selected >= 0 ? static_cast<int>(list->GetItemData(selected)) : 0;
    if (operation <= 0) {
        if (list) list->SetFocus();
        return;
    }
    // Set before ReadRange, which decides by it whether the dates need the minute encoding.
    m_request.operation = static_cast<int16_t>(operation);
    m_request.dataKind = DataKindOf(operation);
    uint32_t start = 0, end = 0;
    if (!ReadRange(start, end)) return;
    if (!m_root) {
        SetStatus("没有选中要下载的项,同时确认是否连接到服务器!");
        if (m_pTree) m_pTree->SetFocus();
        return;
    }
    const std::vector<StockCode> records = TickedRecords();
    if (records.empty()) {
        SetStatus("没有选中要下载的项!");
        if (m_pTree) m_pTree->SetFocus();
        return;
    }
    // Expected answers: one for each single stock and the local stock count for each market. Two
    // stocks and a market of 1500 give 1502. The mask 0xFFF0 drops the lowest four bits of the
    // type, so 0x1101 is looked up as 0x1100; a market not found adds nothing.
    int expected = 0;
    for (const StockCode& record : records) {
        if (record.m_szCode[0] != '\0') {
            ++expected;
        } else if (const MarketInfo* market = GetMarketInfo(static_cast<MarketType>(record.m_wMarket & 0xFFF0))) {
            expected += market->GetStockCount();
        }
    }
    m_request.start = start;
    m_request.end = end;
    CString password;
    GetDlgItemText(IDC_PASSWORD, password);
    // An empty or non-numeric password becomes 0, and digits are read up to the first other
    // character, so "12ab" gives 12.
    m_request.password = static_cast<int32_t>(std::strtol(password.GetString(), nullptr, 10));
    m_request.expected = expected;
    m_request.received = 0;
    if (progress) {
        progress->SetRange32(0, expected);
        progress->SetPos(0);
    }
    const std::string packet = BuildDownloadRequest(static_cast<int32_t>(reinterpret_cast<uintptr_t>(this)), kDownloadBars,
                                                    m_request.dataKind, start, end, m_request.password, records);
    connection->Send(packet.data(), static_cast<DWORD>(packet.size()));
    // Reached only after all the checks, so a refused start leaves the button and the controls as
    // they were.
    m_downloading = true;
    SetDlgItemText(IDC_START, kStop);
    EnableControls(FALSE);
}

void CDataDownload::EnableControls(BOOL on) {
    for (UINT id : {IDC_OPERATION, IDC_TREE, IDC_DATA_FOLDER, IDC_FILL_ALL, IDC_FROM, IDC_TO})
        if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->EnableWindow(on);
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_OPERATION));
    const int selected = list ? list->GetCurSel() : -1;
    const int operation = selected >= 0 ? static_cast<int>(list->GetItemData(selected)) : 0;
    if (operation >= kOneMinute && operation <= kDay) {
        if (CWnd* fillAll = GetDlgItem(IDC_FILL_ALL)) fillAll->EnableWindow(TRUE);
        // A request for the whole history ignores the dates, so the pickers are usable only while
        // that box is not ticked.
        const BOOL dates = !IsDlgButtonChecked(IDC_FILL_ALL);
        for (UINT id : {IDC_FROM, IDC_TO})
            if (CWnd* picker = GetDlgItem(static_cast<int>(id))) picker->EnableWindow(dates);
    }
}

BOOL CDataDownload::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Tested ahead of the click filter below, which would pass a selection change on to the base
    // class.
    if (id == IDC_OPERATION && HIWORD(wParam) == CBN_SELCHANGE) {
        EnableControls(TRUE);
        return TRUE;
    }
    if (HIWORD(wParam) != BN_CLICKED) return CNuvBaseDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_START: OnStartStop(); return TRUE;
    case IDC_FILL_ALL: {
        // The box switches itself before it sends its click, so the state read here is already the
        // new one.
        const BOOL dates = !IsDlgButtonChecked(IDC_FILL_ALL);
        for (UINT picker : {IDC_FROM, IDC_TO})
            if (CWnd* control = GetDlgItem(static_cast<int>(picker))) control->EnableWindow(dates);
        return TRUE;
    }
    case IDC_CLOSE_PROGRAM: g_closeProgram = IsDlgButtonChecked(IDC_CLOSE_PROGRAM) != 0; return TRUE;
    case IDC_SETTINGS:
        // The settings apply to the next connection: this window's are
        // dropped first, and the trader connects again by 重新连接.
        m_comm.DisconnectAll();
        ShowCommOptionsDialog();
        // Reloads the entry at once, because starting or stopping uses the one kept in m_entry.
        LoadServerEntry(m_entry, -1);
        return TRUE;
    case IDC_RECONNECT:
        // The tree has to be empty before connecting, otherwise the connected event would not ask
        // for the market list.
        ResetTree();
        Connect();
        EnableControls(TRUE);
        SetDlgItemText(IDC_START, kStart);
        m_downloading = false;
        return TRUE;
    case IDC_ADD_STOCK: {
        // The wizard is opened from a key message, so one is made up as if '6' had been typed in
        // this window.
        MSG key{m_hWnd, WM_CHAR, '6', 0, 0, {0, 0}};
        CPageHostFrame::OpenKeyboardWizard(this, &key);
        return TRUE;
    }
    case IDC_NEW_WINDOW: StartDownloadDialogThread(new CDataDownload); return TRUE;
    case IDC_HIDE_MAIN: {
        const HWND main = g_rememberedMain;
        if (!::IsWindow(main)) return TRUE;
        // Read before the switch below; the caption then names what the next click will do.
        const bool visible = ::IsWindowVisible(main);
        ::ShowWindow(main, visible ? SW_HIDE : SW_SHOW);
        SetDlgItemText(IDC_HIDE_MAIN, visible ? "显示背后窗口" : "隐藏背后窗口");
        return TRUE;
    }
    default: return CNuvBaseDialog::OnCommand(wParam, lParam);
    }
}

void CDataDownload::OnCancel() {
    // Guards against a second close while the steps below run, and tells PostNcDestroy that the
    // open count has already been lowered.
    if (m_closing) return;
    m_closing = true;
    const int left = --g_openCount;
    // The last window to close takes the program with it if that was chosen. The close message is
    // posted, not sent, so this window finishes its own teardown first, and the question before
    // exit is switched off.
    if (left == 0 && g_closeProgram && ::IsWindow(g_rememberedMain)) {
        CMainFrameHost::s_askBeforeExit = 0;
        ::PostMessage(g_rememberedMain, WM_CLOSE, 0, 0);
    }
    ResetTree();
    // The connections go before the worker so that no further answer queues work on a stopped one.
    // DestroyWindow comes last because it leads to the deletion of this object.
    m_comm.CloseAll();
    m_worker.Stop();
    DestroyWindow();
}

void CDataDownload::PostNcDestroy() {
    // The editors send through this window: they go with it.
    const std::vector<CUpdatePanHouData*> editors = m_barEditors;
    // Walks a copy, because an editor being destroyed may remove itself from m_barEditors through
    // ForgetBarEditor.
    for (CUpdatePanHouData* editor : editors)
        if (editor->GetSafeHwnd()) editor->DestroyWindow();
    m_barEditors.clear();
    OnDialogDestroyed();
    g_windows.erase(std::remove_if(g_windows.begin(), g_windows.end(), [](HWND w) { return !::IsWindow(w); }),
                    g_windows.end());
    if (!m_closing) --g_openCount;
    // The window must have been created with new, and nothing may use it after this.
    delete this;
}

// One set for the whole run, made at the first call and shared by all windows.
DownloadDataSettings& GetDownloadDataSettings() {
    static DownloadDataSettings settings;
    return settings;
}

INT_PTR CDataDownload::OnDataPath() {
    DownloadDataSettings& settings = GetDownloadDataSettings();
    CDataDownPath dialog(this);
    dialog.m_strTodayPath = m_realtimeFolder;
    dialog.m_strAfterHoursPath = GetAfterHoursRoot();
    dialog.m_nNoTodayFill = settings.noTodayFill;
    dialog.m_nTicks = settings.ticks;
    dialog.m_nOtherLayout = settings.otherLayout;
    dialog.m_nLargeIntraday = settings.largeIntraday;
    const INT_PTR answer = dialog.DoModal();
    // Cancelling leaves the settings and folders untouched, since the dialog worked on its own
    // copies.
    if (answer != IDOK) return answer;
    if (!dialog.m_strTodayPath.IsEmpty()) {
        // Kept twice: the shared setting serves windows opened later, the member this one at once.
        // Other windows already open keep their folder. An empty input changes neither.
        settings.todayPath = dialog.m_strTodayPath;
        m_realtimeFolder = dialog.m_strTodayPath;
        files::CreateFolderTree(m_realtimeFolder.view());
    }
    SetAfterHoursRoot(dialog.m_strAfterHoursPath);
    settings.forward = dialog.m_nForward;
    settings.noTodayFill = dialog.m_nNoTodayFill;
    settings.ticks = dialog.m_nTicks;
    settings.otherLayout = dialog.m_nOtherLayout;
    settings.largeIntraday = dialog.m_nLargeIntraday;
    // Forwarding to another server has no window in this program: the
    // switch is kept, and the trader is told instead of nothing showing.
    if (settings.forward) ShowMissingWindowNotice(this, "数据转发");
    return answer;
}

// Null for a period without a text or when the editor does not open. The editors are remembered so
// that they can be closed together with this window, through which they send.
CUpdatePanHouData* CDataDownload::OpenBarEditor(int period) {
    if (!BarEditPeriodText(period)) return nullptr;
    CUpdatePanHouData* editor = CUpdatePanHouData::Open(this, nullptr, period);
    if (editor) m_barEditors.push_back(editor);
    return editor;
}

// An editor must be taken out before its object goes away, since PostNcDestroy follows every
// pointer still listed. Removing one that is not listed does nothing.
void CDataDownload::ForgetBarEditor(CUpdatePanHouData* editor) {
    m_barEditors.erase(std::remove(m_barEditors.begin(), m_barEditors.end(), editor), m_barEditors.end());
}

bool CDataDownload::BarEditKindOf(int period, uint16_t& dataType, uint16_t& multiplier) {
    // The editor's codes map onto the bar upload's periods: 1-minute,
    // 5-minute, 15/30/60 minutes as 5-minute x 3, 6, 12, week and month as
    // day x 7 and x 30, day. 120 minutes has no server period.
    static constexpr struct {
        int editCode, uploadCode;
    } kCodes[] = {{121, 1}, {122, 2}, {123, 3}, {124, 4}, {125, 5}, {127, 7}, {128, 8}, {129, 6}};
    // Code 123 maps to upload code 3, the 5-minute bars times 3. A code not in the table, such as
    // 126, gives false and leaves both outputs unset.
    for (const auto& c : kCodes)
        if (c.editCode == period) return UploadPeriodOf(c.uploadCode, dataType, multiplier);
    return false;
}

// Returns 1 when the connection took the packet and 0 otherwise; a 1 does not say that the server
// accepted the change. The trader is asked only after the connection, the period and the bars have
// passed, with No as the default answer.
int CDataDownload::SendBarEdit(int period, const StockCode& code, const BarRecord* bars, int count) {
    CCommConnection* connection = Connection();
    if (!connection || !connection->IsConnected()) {
        SetStatus("没有连接服务器，请关闭重新打开!");
        return 0;
    }
    uint16_t dataType = 0, multiplier = 0;
    if (!BarEditKindOf(period, dataType, multiplier)) {
        const char* text = BarEditPeriodText(period);
        SetStatus(CString(text ? text : "该周期") + "不能修改到服务器");
        return 0;
    }
    if (!bars || count <= 0) return 0;
    if (::MessageBox(GetSafeHwnd(), "您执行了修改服务器数据的操作，确认是否继续?", "提示",
                     MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2) != IDYES)
        return 0;
    CString password;
    GetDlgItemText(IDC_PASSWORD, password);
    // The bars are copied into the packet's own list, so the caller's array has to last only for
    // this call.
    const std::string packet =
        BuildBarUploadPacket(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), dataType, multiplier,
                             static_cast<int32_t>(std::strtol(password.GetString(), nullptr, 10)), code,
                             std::vector<BarRecord>(bars, bars + count));
    return connection->Send(packet.data(), static_cast<DWORD>(packet.size())) ? 1 : 0;
}
