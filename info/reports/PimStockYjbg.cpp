/*
 * Downloads a list of reports or announcements for a set of stocks, turns it into an HTML page and
 * shows it. SetStockList collects the codes and OnOK reads the settings into a StockYjbgRun, which
 * the dialog shares with a worker thread. The worker fetches, builds and writes the page, touching
 * the dialog only through calls run on the GUI thread; a final message lets OnCommData open or
 * announce the page. The run's state carries progress one way and stop or close requests the
 * other. A registry keeps the dialogs, newest first, until they are purged or shut down.
 */
#include "info/reports/PimStockYjbg.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#include "app/DirectoryTable.h"
#include "app/InfoServiceTable.h"
#include "app/MainProfile.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "app/InfoPromptEntry.h"
#include "info/reports/PimReplaceText.h"
#include "info/reports/ReportTable.h"
#include "platform/FileSystem.h"
#include "platform/ForeignPage.h"
#include "platform/GuiTask.h"
#include "platform/Profile.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr const char* kSection = "SETURL";
constexpr WPARAM kOpenInBrowser = 4107;
// Registry size from which GetStockYjbgDialog first clears out older dialogs.
constexpr size_t kRegistryPurge = 10;

ResourceRegistrar s_resources([] {
    DialogTemplate t;
    t.id = CPimStockYjbg::IDD;
    t.caption = "个股研究报告";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    t.faceName = "MS Shell Dlg";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 186, 44};
    // Only the start button and the status line have WS_VISIBLE. The list and the two hints also
    // lie at y = 44 or lower, beyond the dialog's height of 44.
    t.items = {
        DialogItem("Button", IDOK, "开始", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {130, 24, 50, 14}),
        DialogItem("Static", CPimStockYjbg::IDC_STATUS, "", WS_VISIBLE | SS_LEFT, {7, 7, 172, 12}),
        DialogItem("Button", 2, "查询", WS_TABSTOP, {70, 24, 50, 14}),
        DialogItem("SysListView32", CPimStockYjbg::IDC_LIST, "", LVS_REPORT, {7, 44, 172, 40}),
        DialogItem("Static", 0xFFFF, "可直接从键盘输入股票增加代码", SS_LEFT, {7, 86, 172, 10}),
        DialogItem("Static", 0xFFFF, "双击删除股票", SS_LEFT, {7, 98, 172, 10}),
    };
    RegisterDialogTemplate(t);
});

// Profile keys and their defaults for one kind of run. A null attachKey means the kind has no
// attachment address.
struct KindKeys {
    const char* titleKey;
    const char* titleDefault;
    const char* listKey;
    const char* listDefault;
    const char* fileKey;
    const char* fileDefault;
    const char* attachKey;
    const char* attachDefault;
    const char* pageKey;
    const char* pageDefault;
};

// The search kind shares its list, file and page keys with the reports kind; only the title key
// and two defaults differ. A FILENAME entry in the profile therefore gives both kinds the same
// output file. An unknown kind gives null, which ReadSettings turns into empty addresses.
const KindKeys* KeysOf(int kind) {
    static const KindKeys kReports{"Title", "个股研究报告", "CodeUrl",
                                   "/YCPJ/YJBGByCodes.aspx?codes=[CODES]&topcount=[TOPCOUNT]", "FileUrl",
                                   "/YCPJ/YCPJYW.aspx?wjs=[WJ]", nullptr, "", "FILENAME", "GgyjHtml.html"};
    static const KindKeys kNotices{"Gsgg_Title", "信息速递", "Gsgg_CodeUrl",
                                   "/YCPJ/GSGGBycodes.aspx?codes=[CODES]&topcount=[TOPCOUNT]", "Gsgg_FileUrl",
                                   "/YCPJ/GetContentWithHeader.aspx?bmlb=gpgg&istext=yes&wj=[WJ]", "Gsgg_AttachUrl",
                                   "/YCPJ/GetContentWithHeader.aspx?bmlb=gpgg&istext=no&wj=[WZWJ]&lx=[LX]",
                                   "Xxsd_FILENAME", "XxsdHtml.html"};
    static const KindKeys kSearch{"SearchTitle", "研报检索", "CodeUrl",
                                  "/YCPJ/YJBGByCodes.aspx?codes=[CODES]&topcount=[TOPCOUNT]", "FileUrl",
                                  "/YCPJ/YCPJYW.aspx?wjs=[WJ]", nullptr, "", "FILENAME", "SearChHtml.html"};
    switch (kind) {
    case kYjbgReports: return &kReports;
    case kYjbgAnnouncements: return &kNotices;
    case kYjbgSearch: return &kSearch;
    default: return nullptr;
    }
}

CString Setting(const char* key, const char* fallback) {
    return GetPrivateProfileCString(kSection, key, fallback, GetMainProfilePath());
}

// A missing entry reads as 0, which SetStockList takes as no limit.
int SettingInt(const char* key) {
    return static_cast<int>(GetPrivateProfileInt(kSection, key, 0, GetMainProfilePath()));
}

// No lock guards this list: it belongs to the GUI thread, and worker code does not touch it.
std::vector<CPimStockYjbg*>& Registry() {
    static std::vector<CPimStockYjbg*> dialogs;
    return dialogs;
}

// A run asked to stop or close still counts as busy until its worker sets the state back to idle.
bool IsBusy(int state) { return state != kYjbgIdle; }

}  // namespace

// The workers of the runs: each one is joined at its end or at shut-down.
class StockYjbgWorker {
public:
    static StockYjbgWorker& Instance() {
        static StockYjbgWorker workers;
        return workers;
    }

    bool Start(const std::shared_ptr<StockYjbgRun>& run) {
        // Held while the thread is created, so the Join it posts cannot look for its entry before
        // that is stored.
        std::lock_guard lock(m_mutex);
        const uint64_t id = ++m_next;
        try {
            // The thread holds its own reference to the run, so the run outlives a dialog deleted
            // meanwhile.
            m_threads[id] = std::thread([this, run, id] {
                Run(run);
                // Posted to the GUI thread because a thread cannot join itself.
                guitask::Post([this, id] { Join(id); });
            });
        } catch (const std::system_error&) {
            m_threads.erase(id);
            return false;
        }
        return true;
    }

    // A finished worker is still counted until the GUI thread has carried out its posted Join.
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_threads.size();
    }

    // Must keep serving the GUI while waiting: workers block in RunOnGuiAndWait and their Join
    // calls are posted there, so a plain join on the GUI thread would deadlock.
    bool WaitAll(int timeoutMs) {
        const bool ended =
            guitask::WaitServingGui([this] { return Count() == 0; }, std::chrono::milliseconds(timeoutMs));
        std::lock_guard lock(m_mutex);
        // Threads left after the timeout are detached, since destroying a joinable std::thread
        // ends the program. A Join arriving later finds no entry and returns.
        for (auto& [id, thread] : m_threads)
            if (thread.joinable()) thread.detach();
        m_threads.clear();
        return ended;
    }

private:
    void Join(uint64_t id) {
        std::thread thread;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_threads.find(id);
            if (it == m_threads.end()) return;
            // Taken out under the lock but joined outside it, so Start and Count need not wait for
            // the thread to end.
            thread = std::move(it->second);
            m_threads.erase(it);
        }
        if (thread.joinable()) thread.join();
    }

    // Runs fn on the dialog on the GUI thread while the dialog exists.
    static void OnDialog(const std::shared_ptr<StockYjbgRun>& run, const std::function<void(CPimStockYjbg&)>& fn) {
        // The dialog pointer is tested on the GUI thread, where it is also cleared, so the dialog
        // cannot vanish between the test and the call. Waiting for the call keeps the references
        // captured by fn valid.
        guitask::RunOnGuiAndWait([&] {
            if (run->dialog && run->dialog->GetSafeHwnd()) fn(*run->dialog);
        });
    }

    static void Status(const std::shared_ptr<StockYjbgRun>& run, const CString& text) {
        OnDialog(run, [&](CPimStockYjbg& d) { d.m_status.SetWindowText(text); });
    }

    // Asked between the steps of RunQuery. The download is given no stop callback, so a request
    // made during it takes effect once GetFromWeb returns.
    static bool Ended(const StockYjbgRun& run) {
        return run.state == kYjbgStopRequested || run.state == kYjbgCloseRequested;
    }

    // Returns the finished page, or an empty text on failure or on a request to end; failures
    // leave their reason in the status line.
    static CString RunQuery(const std::shared_ptr<StockYjbgRun>& run) {
        StockYjbgRun& r = *run;
        Status(run, "开始获取...");
        if (Ended(r)) return {};
        CString codes = r.codes;
        if (codes.IsEmpty()) {
            Status(run, "获取股票列表失败！");
            return {};
        }
        // SetStockList puts a comma after each code: "600000,600036," becomes "600000,600036".
        if (codes.Right(1) == ",") codes = codes.Left(codes.GetLength() - 1);
        if (r.listUrl.IsEmpty() || r.serverUrl.IsEmpty() || r.fileUrl.IsEmpty()) {
            Status(run, "获取URL失败！");
            return {};
        }
        CString listUrl = r.listUrl;
        CString top;
        top.Format("%d", r.topCount);
        // With a top count of 20 and two codes, the default query part becomes
        // "codes=600000,600036&topcount=20".
        listUrl.Replace("[TOPCOUNT]", top);
        listUrl.Replace("[CODES]", codes);
        OnDialog(run, [&](CPimStockYjbg& d) { d.SetWindowText(r.title); });
        // Placeholders such as [WJ] are still in these addresses when they go to the table
        // builder. Without an attachment address the second stays empty instead of becoming the
        // bare server address.
        const CString fileUrl = r.serverUrl + r.fileUrl;
        const CString attachUrl = r.attachUrl.IsEmpty() ? CString() : r.serverUrl + r.attachUrl;
        listUrl = r.serverUrl + listUrl;

        Status(run, "正在下载...");
        // Message boxes are off here; an empty answer is reported in the status line instead. The
        // raw answer is also saved when a DataFile is configured.
        const CString answer = CPimReplaceText::GetFromWeb(listUrl, r.dataFile.IsEmpty() ? nullptr : r.dataFile.GetString(),
                                                           nullptr, FALSE, TRUE);
        if (Ended(r)) return {};
        if (answer.IsEmpty()) {
            Status(run, "获取数据失败！");
            return {};
        }
        Status(run, "下载完成...");
        reporttable::TableBuild build;
        build.kind = r.kind;
        build.runState = &r.state;
        build.stylePath = r.stylePath;
        build.status = [&](const CString& text) { Status(run, text); };
        const CString rows = reporttable::BuildReportTable(build, answer, fileUrl, attachUrl);
        r.rowCount = build.rowCount;
        // The builder was given the run state as well, so after a request its rows may be
        // incomplete and are dropped.
        if (Ended(r)) return {};
        Status(run, "获取标题数据完成...");
        if (rows.IsEmpty()) {
            Status(run, "没有相应的数据！");
            return {};
        }
        const CString page = reporttable::BuildReportPage(rows, r.title, r.stylePath);
        // The page holds the report server's cells: marked as foreign, its
        // links never reach the program's commands.
        if (!r.outputFile.IsEmpty()) WriteTextFile(CString(foreignpage::Mark(page.view())), r.outputFile);
        // Run only tests this text for being empty; what gets shown is the written file.
        return page;
    }

    // Takes a run from running back to idle, and each way out sets kYjbgIdle, without which the
    // dialog could neither start again nor close.
    static void Run(const std::shared_ptr<StockYjbgRun>& run) {
        run->state = kYjbgRunning;
        const CString page = RunQuery(run);
        if (!page.IsEmpty()) Status(run, "获取成功！");
        const int state = run->state;
        // Failed without a request: the dialog stays open with the reason in its status line, and
        // the button offers a new start.
        if (page.IsEmpty() && state != kYjbgStopRequested && state != kYjbgCloseRequested) {
            run->state = kYjbgIdle;
            OnDialog(run, [](CPimStockYjbg& d) { d.SetDlgItemText(IDOK, "开始"); });
            return;
        }
        // A stopped run shows nothing, even if its page was finished. OnOK has already reset the
        // button.
        if (state == kYjbgStopRequested) {
            run->state = kYjbgIdle;
            return;
        }
        OnDialog(run, [&](CPimStockYjbg& d) {
            // 1 asks OnCommData for a prompt instead of opening the page: only for announcements
            // that were fetched while the dialog is hidden.
            const LPARAM announce = !d.IsWindowVisible() && run->kind == kYjbgAnnouncements && !page.IsEmpty();
            d.SendMessage(g_uMsgCommData, 0, announce);
        });
        // Read afresh because OnCommData requests the close itself once it has shown the page or
        // the prompt.
        if (run->state == kYjbgCloseRequested) {
            // Idle has to come before WM_CLOSE: OnCancel destroys the window only when the run is
            // not busy, and would otherwise just record another close request.
            run->state = kYjbgIdle;
            OnDialog(run, [](CPimStockYjbg& d) { d.SendMessage(WM_CLOSE); });
            return;
        }
        run->state = kYjbgIdle;
    }

    std::mutex m_mutex;
    std::map<uint64_t, std::thread> m_threads;
    uint64_t m_next = 0;
};

IMPLEMENT_DYNAMIC(CPimStockYjbg, CNuvBaseDialog)

CPimStockYjbg::CPimStockYjbg(CWnd* parent) : CNuvBaseDialog(IDD, parent), m_run(std::make_shared<StockYjbgRun>()) {
    // A plain back pointer, as the run may outlive the dialog; the destructor and PostNcDestroy
    // clear it.
    m_run->dialog = this;
    CNuvBaseDialog::Create(IDD, parent ? parent : AfxGetMainWnd());
}

CPimStockYjbg::~CPimStockYjbg() {
    m_run->dialog = nullptr;
    if (GetSafeHwnd()) {
        // DestroyWindow leads to PostNcDestroy, which would delete this object a second time if
        // the flag were still set.
        m_ownedByRegistry = false;
        DestroyWindow();
    }
}

void CPimStockYjbg::DoDataExchange(CDataExchange* pDX) {
    CNuvBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATUS, m_status);
}

BOOL CPimStockYjbg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    return TRUE;
}

CString CPimStockYjbg::StatusText() const {
    CString text;
    if (m_status.GetSafeHwnd()) m_status.GetWindowText(text);
    return text;
}

// The caption is more than display: OnOK reads it to tell a stop click from a start.
CString CPimStockYjbg::ButtonText() const {
    CString text;
    if (CWnd* button = GetDlgItem(IDOK)) button->GetWindowText(text);
    return text;
}

// The kind must be set beforehand, as it selects the limit. Caption and state are reset first
// because OnOK would otherwise take the call for a stop or ignore it as busy. An empty list starts
// nothing and leaves the dialog open.
void CPimStockYjbg::SetStockList(const std::vector<const StockInfo*>& stocks) {
    SetDlgItemText(IDOK, "开始");
    m_run->state = kYjbgIdle;
    if (stocks.empty()) return;
    m_run->codes.Empty();
    const int kind = m_run->kind;
    const int limit = kind == kYjbgSearch ? SettingInt("SearchCodeLimit")
                      : kind == kYjbgReports || kind == kYjbgAnnouncements ? SettingInt("CodeLimit")
                                                                          : 0;
    // The limit counts positions, null entries included: with a limit of 2, the list A, null, B
    // yields only "A,".
    for (size_t i = 0; i < stocks.size() && (limit <= 0 || i < static_cast<size_t>(limit)); ++i)
        if (stocks[i]) m_run->codes += stocks[i]->GetCode() + ",";
    if (!m_run->codes.IsEmpty()) {
        OnOK();
        return;
    }
    AfxMessageBox("没有要检索的股票信息！", MB_OK);
    OnCancel();
}

// Fills the run on the GUI thread before the worker starts. The worker reads these strings without
// a lock, so this must not be called during a run; the busy check in OnOK sees to that.
bool CPimStockYjbg::ReadSettings() {
    StockYjbgRun& r = *m_run;
    const KindKeys* keys = KeysOf(r.kind);
    r.serverUrl = Setting("ServerUrl", "");
    r.topCount = SettingInt(r.kind == kYjbgSearch ? "SearchTopCount" : "TopCount");
    const CString dataFile = Setting("DataFile", "");
    r.dataFile = dataFile.IsEmpty() ? CString() : GetDirectory(DIR_SETTING) + dataFile;
    r.listUrl = keys ? Setting(keys->listKey, keys->listDefault) : CString();
    r.title = keys ? Setting(keys->titleKey, keys->titleDefault) : CString();
    r.fileUrl = keys ? Setting(keys->fileKey, keys->fileDefault) : CString();
    r.attachUrl = keys && keys->attachKey ? Setting(keys->attachKey, keys->attachDefault) : CString();
    const CString page = keys ? Setting(keys->pageKey, keys->pageDefault) : CString();
    r.outputFile = GetDirectory(DIR_SETTING) + page;
    r.stylePath = GetDirectory(DIR_SETTING) + "Style_HTML.dat";
    return true;
}

// One button both starts and stops, told apart by its caption. The stop question defaults to No.
void CPimStockYjbg::OnOK() {
    if (ButtonText().CompareNoCase("停止") == 0) {
        if (MessageBox("是否停止?", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
            // Only a request. Until the worker has noticed it, a click on start is ignored by the
            // busy check below.
            m_run->state = kYjbgStopRequested;
            SetDlgItemText(IDOK, "开始");
        }
        return;
    }
    if (IsBusy(m_run->state)) return;
    SetDlgItemText(IDOK, "停止");
    ReadSettings();
    m_run->state = kYjbgStarting;
    if (!StockYjbgWorker::Instance().Start(m_run)) {
        m_run->state = kYjbgIdle;
        return;
    }
    // Blocks for at most 9 x 20 = 180 ms. Run leaves kYjbgStarting before its first call to the
    // GUI thread, so the wait can end although that thread is not serving calls.
    for (int i = 0; i < 9 && m_run->state == kYjbgStarting; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A busy dialog only records the wish, and Run sends WM_CLOSE when it ends. An idle one loses its
// window, but with the flag cleared the object stays in the registry until a purge or the
// shut-down deletes it.
void CPimStockYjbg::OnCancel() {
    if (IsBusy(m_run->state)) {
        m_run->state = kYjbgCloseRequested;
        return;
    }
    m_ownedByRegistry = false;
    DestroyWindow();
}

void CPimStockYjbg::PostNcDestroy() {
    m_run->dialog = nullptr;
    // With the flag still set, the window went down by another way than OnCancel or the
    // destructor, so the object leaves the registry and deletes itself. No member may be used
    // after that.
    if (!m_ownedByRegistry) return;
    auto& dialogs = Registry();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
    delete this;
}

LRESULT CPimStockYjbg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The test for 0 keeps WM_NULL from matching should the message number be unset.
    if (message != 0 && message == g_uMsgCommData) return OnCommData(wParam, lParam);
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

// Returns 1 when the message was dealt with and 0 when nothing could be shown. The close request
// set here makes Run close the dialog afterwards.
LRESULT CPimStockYjbg::OnCommData(WPARAM, LPARAM lParam) {
    const CString& file = m_run->outputFile;
    CPageHostFrame* frame = GetActivePageHost();
    if (lParam == 0 && !file.IsEmpty() && files::Exists(file.view()) && frame) {
        CStockLabel label;
        label.m_lId = 0;
        label.SetText(file);
        // The label lives on the stack, which is enough because SendMessage returns only after the
        // frame has handled it.
        frame->SendMessage(g_uMsgCompileDragData, kOpenInBrowser, reinterpret_cast<LPARAM>(&label));
        m_run->state = kYjbgCloseRequested;
        return 1;
    }
    if (lParam == 1) {
        // Leaves without a close request, so the hidden dialog remains and Run sets it to idle.
        if (GetInfoServiceTable().IsFeatureDenied("信息速递")) return 1;
        CString text;
        // Announces one less than the row count: 21 rows give 20 items.
        text.Format("获取信息速递%d条,点击打开信息速递！", m_run->rowCount - 1);
        if (IInfoPrompt* prompt = FindOrCreateInfoPrompt(true)) prompt->ShowLabelPrompt(text, file, nullptr);
        m_run->state = kYjbgCloseRequested;
        return 1;
    }
    SetDlgItemText(IDOK, "开始");
    m_status.SetWindowText("获取..");
    return 0;
}

CPimStockYjbg* GetStockYjbgDialog(CWnd* parent, bool create) {
    auto& dialogs = Registry();
    if (dialogs.size() >= kRegistryPurge) {
        // The loop walks a copy, since closing a dialog can change the registry. With 10 entries
        // of which 6 have no window, those 6 are deleted, while the other 4 stay listed and are
        // told to close; their objects go in a later purge.
        const std::vector<CPimStockYjbg*> all = dialogs;
        dialogs.clear();
        for (CPimStockYjbg* dialog : all) {
            if (!dialog) continue;
            if (!dialog->GetSafeHwnd()) {
                delete dialog;
                continue;
            }
            dialogs.push_back(dialog);
            // A running dialog closes when its run ends.
            if (IsBusy(dialog->RunState())) dialog->SetRunState(kYjbgCloseRequested);
            else dialog->SendMessage(WM_CLOSE);
        }
    }
    if (create) {
        auto* dialog = new CPimStockYjbg(parent);
        // Placed in front so that front() below gives the newest dialog. Without create, the
        // result is the newest one listed, or null.
        dialogs.insert(dialogs.begin(), dialog);
    }
    return dialogs.empty() ? nullptr : dialogs.front();
}

void OpenReportSearch(const std::vector<const StockInfo*>& stocks) {
    CPimStockYjbg* dialog = GetStockYjbgDialog(nullptr, true);
    if (!dialog || !dialog->GetSafeHwnd()) return;
    // Has to precede SetStockList, which picks the code limit by kind and starts the run at once.
    dialog->SetKind(kYjbgSearch);
    dialog->ShowWindow(SW_SHOW);
    dialog->SetStockList(stocks);
}

const std::vector<CPimStockYjbg*>& StockYjbgDialogs() { return Registry(); }

// The order matters: request the end of all runs, wait for the workers while serving the GUI, then
// delete the dialogs. FALSE means some worker outlasted the timeout; it keeps its run alive, but
// the dialog pointer in it is null by then, so its later calls do nothing.
bool CloseStockYjbgDialogs(int timeoutMs) {
    for (CPimStockYjbg* dialog : std::vector<CPimStockYjbg*>(Registry()))
        if (dialog && dialog->GetSafeHwnd()) dialog->SetRunState(kYjbgCloseRequested);
    const bool ended = StockYjbgWorker::Instance().WaitAll(timeoutMs);
    const std::vector<CPimStockYjbg*> all = Registry();
    // Emptied before the deletions, which work through the copy. Clearing the ownership flag
    // leaves the deletion to this loop alone.
    Registry().clear();
    for (CPimStockYjbg* dialog : all) {
        if (!dialog) continue;
        dialog->m_ownedByRegistry = false;
        delete dialog;
    }
    return ended;
}

size_t RunningStockYjbgWorkers() { return StockYjbgWorker::Instance().Count(); }
