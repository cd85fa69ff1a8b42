/*
 * Drives a background search of stored information items from a dialog. A click on the start
 * button goes from OnOK through TakeSearchInput to StartWorker, whose detached thread runs the
 * search and reports by posted notices; WindowProc takes these on the window's thread and at the
 * end hands over to OnSearchDone, which shows the result file. The Shared block, used under its
 * lock, carries the status text across, while the program-wide InfoSearchState carries stop
 * requests and refuses a second search. The button's text records whether this window's own search
 * is running.
 */
#include "info/DlgInfoSearch.h"

#include <mutex>
#include <thread>

#include "app/InfoRecordFiles.h"
#include "platform/StateProbe.h"
#include "chart/framework/PageHostFrame.h"
#include "info/InfoTreeItems.h"
#include "info/InfoListShow.h"
#include "info/InfoSearchJob.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CDlgInfoSearch, CNuvBaseDialog)

namespace {
// These texts are state as well as labels: OnOK, OnCancel and OnDestroy read the button back and
// compare it with kStop to learn whether this window has a search running.
constexpr const char* kStart = "开始检索";
constexpr const char* kStop = "停止检索";
constexpr int kSearchFileKind = 5;

const ResourceRegistrar s_dlgInfoSearchTemplate([] {
    using D = CDlgInfoSearch;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "资讯检索";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT;
    t.rect = RECT{0, 0, 300, 100};
    const DWORD shown = WS_VISIBLE;
    const DWORD hidden = 0;
    t.items = {
        DialogItem("Button", D::IDC_BY_DATE, "按时间检索：", shown | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                   {7, 8, 62, 10}),
        DialogItem(DATETIMEPICK_CLASS, D::IDC_FROM, "", shown | WS_TABSTOP, {72, 6, 102, 13}),
        DialogItem("Static", 0xFFFF, "到", shown | SS_LEFT, {178, 8, 10, 10}),
        DialogItem(DATETIMEPICK_CLASS, D::IDC_TO, "", shown | WS_TABSTOP, {191, 6, 102, 13}),
        DialogItem("Button", D::IDC_BY_TITLE, "按标题关键字：", shown | WS_TABSTOP | BS_AUTORADIOBUTTON,
                   {7, 28, 62, 10}),
        DialogItem("ComboBox", D::IDC_KEYWORDS, "", shown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT,
                   {72, 26, 221, 120}),
        DialogItem("Static", 0xFFFF, "(输入时用\"+\"表示相与关系)", shown | SS_LEFT, {72, 42, 221, 10}),
        // The publisher search has no way in: its controls stay hidden.
        DialogItem("Button", D::IDC_BY_PUBLISHER, "按发表人：", hidden | BS_AUTORADIOBUTTON, {7, 56, 62, 10}),
        DialogItem("ComboBox", D::IDC_PUBLISHER, "", hidden | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT,
                   {72, 54, 140, 120}),
        DialogItem("Static", 0xFFFF, "(仅对券商发表的资讯有效)", hidden | SS_LEFT, {72, 70, 140, 10}),
        DialogItem("Button", D::IDC_PROVIDERS, "资讯商...", hidden | BS_PUSHBUTTON, {243, 54, 50, 14}),
        DialogItem("Static", D::IDC_STATUS, "", shown | SS_LEFT, {7, 62, 286, 10}),
        DialogItem("Button", IDOK, kStart, shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {179, 80, 55, 14}),
        DialogItem("Button", IDCANCEL, "取消", shown | WS_TABSTOP | BS_PUSHBUTTON, {238, 80, 55, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Packs the date as yyyymmdd, so that plain integer comparison follows the calendar: 9 March 2024
// gives 20240000 + 300 + 9 = 20240309. A picker without a window or a valid time gives 0, which
// TakeSearchInput refuses.
int32_t PickerDate(const CDateTimeCtrl& picker) {
    CTime time;
    if (!picker.GetSafeHwnd() || picker.GetTime(time) != GDT_VALID) return 0;
    return time.GetYear() * 10000 + time.GetMonth() * 100 + time.GetDay();
}

// Set when a window initialises. A closing window clears it only if it still points at that
// window, so closing an older one does not lose the newer.
CDlgInfoSearch* g_latest = nullptr;

// The probe's view: caption|mode|status|button 1's text|program state.
std::string SearchProbe() {
    CDlgInfoSearch* dialog = g_latest;
    if (!dialog || !dialog->GetSafeHwnd()) return {};
    CString status, button;
    dialog->GetDlgItemText(CDlgInfoSearch::IDC_STATUS, status);
    dialog->GetDlgItemText(IDOK, button);
    return std::to_string(dialog->Mode()) + "|" + status.GetString() + "|" + button.GetString() + "|" +
           std::to_string(InfoSearchState().load());
}
}  // namespace

// What the worker and the window share. The worker never touches the
// window: it leaves the status text here and posts notices.
struct CDlgInfoSearch::Shared {
    // Guards the fields below. Notices are posted with it held, so OnDestroy cannot clear the
    // handle between the worker's test and its post.
    std::mutex lock;
    HWND window = nullptr;  // cleared when the window goes
    CString status;
    // True while a status notice is queued and not yet handled.
    bool statusPosted = false;
};

namespace {
// ReportFile receives nothing but a path, so the worker leaves its Shared block here for it. Being
// per thread, it is null everywhere except in a running search.
thread_local CDlgInfoSearch::Shared* t_searching = nullptr;
}

CDlgInfoSearch::CDlgInfoSearch(CWnd* parent, void* ownerSlot)
    : CNuvBaseDialog(IDD, parent), m_modeless(ownerSlot != nullptr), m_shared(std::make_shared<Shared>()) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        stateprobe::RegisterField("info.search", [] { return SearchProbe(); });
    }
    // Create runs OnInitDialog before it returns, and that already uses m_shared, so the block has
    // to exist by now.
    if (m_modeless) Create(IDD, parent);
}

CDlgInfoSearch::~CDlgInfoSearch() {
    if (g_latest == this) g_latest = nullptr;
}

// The caller gets a pointer but no ownership: a window that was made deletes its object in
// PostNcDestroy. The static int serves just as a non-null address that selects the modeless form.
CDlgInfoSearch* CDlgInfoSearch::Open(CWnd* parent) {
    static int ownerSlot = 0;
    auto* dialog = new CDlgInfoSearch(parent ? parent : AfxGetMainWnd(), &ownerSlot);
    if (!dialog->GetSafeHwnd()) {
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

CDlgInfoSearch* CDlgInfoSearch::Latest() { return g_latest; }

BOOL CDlgInfoSearch::OnInitDialog() {
    m_from.SubclassDlgItem(IDC_FROM, this);
    m_to.SubclassDlgItem(IDC_TO, this);
    CNuvBaseDialog::OnInitDialog();
    g_latest = this;
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        // From here on the worker has a window to post to.
        m_shared->window = GetSafeHwnd();
    }
    const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
    for (CDateTimeCtrl* picker : {&m_from, &m_to}) {
        picker->SetRange(&first, &last);
        picker->SetFormat("yyyy年MM月dd日 dddd");
    }
    const CTime now = CTime::GetCurrentTime();
    // The suggested range is the last three days: opened on 10 May, it reads 7 May to 10 May.
    m_from.SetTime(now - CTimeSpan(3, 0, 0, 0));
    m_to.SetTime(now);
    CenterWindow();
    SelectMode(m_mode);
    LoadSearchHistory();
    // FALSE keeps the focus that SelectMode has set; TRUE would let the dialog manager move it to
    // the first control.
    return FALSE;
}

void CDlgInfoSearch::SelectMode(int mode) {
    m_mode = mode;
    m_from.EnableWindow(mode == IDC_BY_DATE);
    m_to.EnableWindow(mode == IDC_BY_DATE);
    if (CWnd* combo = GetDlgItem(IDC_KEYWORDS)) combo->EnableWindow(mode == IDC_BY_TITLE);
    if (CWnd* combo = GetDlgItem(IDC_PUBLISHER)) combo->EnableWindow(mode == IDC_BY_PUBLISHER);
    // CheckRadioButton clears every button in the id range and checks one, so the three mode ids
    // have to stay consecutive.
    CheckRadioButton(IDC_BY_DATE, IDC_BY_PUBLISHER, mode);
    // The focus comes after the enabling above, because a disabled control cannot take it.
    if (mode == IDC_BY_DATE) m_from.SetFocus();
    else if (CWnd* combo = GetDlgItem(mode == IDC_BY_PUBLISHER ? IDC_PUBLISHER : IDC_KEYWORDS)) combo->SetFocus();
}

void CDlgInfoSearch::LoadSearchHistory() {
    auto* title = dynamic_cast<CComboBox*>(GetDlgItem(IDC_KEYWORDS));
    auto* publisher = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PUBLISHER));
    for (const CString& name : LoadInfoSearchHistory()) {
        if (title) title->AddString(name.GetString());
        if (publisher) publisher->AddString(name.GetString());
    }
}

BOOL CDlgInfoSearch::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_BY_DATE || id == IDC_BY_TITLE || id == IDC_BY_PUBLISHER)) {
        SelectMode(static_cast<int>(id));
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

// Leaves just the criteria of the current mode set: a date search has no keywords, a keyword
// search has both dates at 0. The result name and the job are built from these members, so
// leftovers of an earlier search must not survive.
bool CDlgInfoSearch::TakeSearchInput() {
    m_fromDate = m_toDate = 0;
    m_keywords.clear();
    if (m_mode == IDC_BY_DATE) {
        m_fromDate = PickerDate(m_from);
        m_toDate = PickerDate(m_to);
        // Equal dates pass and search a single day; 20240310 to 20240309 is refused.
        if (m_toDate < 1 || m_fromDate < 1 || m_toDate < m_fromDate) {
            MessageBox("日期输入不合法!", "提示", MB_OK | MB_ICONEXCLAMATION);
            m_from.SetFocus();
            return false;
        }
        return true;
    }
    const UINT comboId = m_mode == IDC_BY_PUBLISHER ? IDC_PUBLISHER : IDC_KEYWORDS;
    CString text;
    GetDlgItemText(comboId, text);
    const std::vector<CString> keywords = SplitSearchKeywords(text);
    // A text whose name would be empty (only characters a file name cannot
    // hold) has nothing to search under.
    if (text.IsEmpty() || InfoSearchResultName(keywords, 0, 0).IsEmpty()) {
        MessageBox("请输入关键字!", "提示", MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* combo = GetDlgItem(comboId)) combo->SetFocus();
        return false;
    }
    m_keywords = keywords;
    return true;
}

void CDlgInfoSearch::OnOK() {
    CString button;
    GetDlgItemText(IDOK, button);
    if (button == kStop) {
        if (MessageBox("是否停止检索?", "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
            InfoSearchState() = kSearchStop;
            SetDlgItemText(IDOK, kStart);
        }
        return;
    }
    // Another window's search, or one of this window that was told to stop and has not ended yet,
    // makes the click do nothing.
    if (InfoSearchState().load() != kSearchIdle) return;
    if (!TakeSearchInput()) return;
    SetDlgItemText(IDOK, kStop);
    // Kept as a member because OnSearchDone looks for this very path to decide whether anything
    // was found.
    m_resultFile = GetInfoSearchFolder() + InfoSearchResultName(m_keywords, m_fromDate, m_toDate) + ".fav";
    if (!StartWorker()) {
        // A state left at 1 would refuse every later search.
        InfoSearchState() = kSearchIdle;
        SetDlgItemText(IDOK, kStart);
    }
}

namespace {
// Runs on the worker's thread. The notice must be posted, not sent: WindowProc takes the same
// lock, so sending with it held would deadlock. If three paths arrive before the window handles
// the first notice, one message is queued and the third path is shown.
void ReportFile(const CString& path) {
    CDlgInfoSearch::Shared* shared = t_searching;
    if (!shared) return;
    std::lock_guard<std::mutex> guard(shared->lock);
    shared->status = path;
    // One notice waits at a time: the window reads the latest text.
    if (shared->statusPosted || !shared->window) return;
    shared->statusPosted = true;
    ::PostMessage(shared->window, CDlgInfoSearch::kStatusNotice, 0, 0);
}

// The shared pointer is taken by value, so the block outlives a dialog that is deleted while the
// search still runs.
void SearchWorker(std::shared_ptr<CDlgInfoSearch::Shared> shared, InfoSearchJob job) {
    InfoSearchState() = kSearchRunning;
    t_searching = shared.get();
    RunInfoSearch(job, &ReportFile, &InfoSearchState());
    t_searching = nullptr;
    {
        std::lock_guard<std::mutex> guard(shared->lock);
        shared->status = "查找完毕!";
        if (shared->window) ::PostMessage(shared->window, CDlgInfoSearch::kDoneNotice, 0, 0);
    }
    InfoSearchState() = kSearchIdle;
}
}  // namespace

bool CDlgInfoSearch::StartWorker() {
    InfoSearchJob job;
    job.keywords = m_keywords;
    job.fromDate = m_fromDate;
    job.toDate = m_toDate;
    job.resultFile = m_resultFile;
    // Set before the thread exists, so a click in another window is refused at once and this write
    // cannot land after the worker's final kSearchIdle.
    InfoSearchState() = kSearchAsked;
    try {
        // Nobody joins the thread; its end is known by the done notice and the idle state. A
        // thread that cannot be created throws, and OnOK then undoes the state and the button.
        std::thread(SearchWorker, m_shared, std::move(job)).detach();
    } catch (...) {
        return false;
    }
    return true;
}

LRESULT CDlgInfoSearch::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kStatusNotice || message == kDoneNotice) {
        CString status;
        {
            std::lock_guard<std::mutex> guard(m_shared->lock);
            status = m_shared->status;
            // Lets ReportFile post again; the text is copied out so that the control is updated
            // without holding the lock.
            m_shared->statusPosted = false;
        }
        SetDlgItemText(IDC_STATUS, status);
        // May delete this object when the window is modeless, so no member may be used afterwards.
        if (message == kDoneNotice) OnSearchDone();
        return 0;
    }
    return CNuvBaseDialog::WindowProc(message, wParam, lParam);
}

void CDlgInfoSearch::OnSearchDone() {
    const bool found = files::IsFile(m_resultFile.view());
    if (found) {
        const CString title = path::Title(m_resultFile.str()).c_str();
        if (IInfoTreeItems* bar = FindInfoTreeItems())
            bar->AddTreeItem("我的检索", title.GetString(), kSearchFileKind, m_resultFile.GetString(), TRUE);
        ShowSearchResult(title, m_resultFile);
    }
    // Has to come before CloseWindow: OnDestroy would otherwise still read kStop and could write
    // kSearchStop after the worker had gone idle, and every later search would be refused.
    SetDlgItemText(IDOK, kStart);
    // Without a hit the window stays open for another try, unless the user had already asked to
    // close it.
    if (found || m_closeAfterSearch) {
        CloseWindow();
        return;
    }
    SetDlgItemText(IDC_STATUS, "没有找到任何数据!");
}

// Closing during this window's own search is put off: the worker is told to end and OnSearchDone
// closes the window. If the button does not read kStop, the running search belongs to another
// window or was already stopped, and this one closes at once.
void CDlgInfoSearch::OnCancel() {
    if (InfoSearchState().load() != kSearchIdle && GetDlgItem(IDOK)) {
        CString button;
        GetDlgItemText(IDOK, button);
        // The worker stops; the window closes when its end arrives.
        if (button == kStop) {
            InfoSearchState() = kSearchClose;
            m_closeAfterSearch = true;
            return;
        }
    }
    CloseWindow();
}

// The modeless window is destroyed, which ends in PostNcDestroy deleting the object; the modal one
// ends through the base class.
void CDlgInfoSearch::CloseWindow() {
    if (m_modeless) {
        DestroyWindow();
        return;
    }
    CNuvBaseDialog::OnCancel();
}

void CDlgInfoSearch::OnDestroy() {
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        // Done first, so that the worker posts nothing more to a handle that is going away.
        m_shared->window = nullptr;
    }
    // A window going away with its search running stops it.
    if (m_closeAfterSearch || InfoSearchState().load() == kSearchRunning) {
        // The child controls still exist during WM_DESTROY, so the button can be read. Its text
        // keeps this window from stopping a search that another one started.
        CString button;
        GetDlgItemText(IDOK, button);
        if (button == kStop) InfoSearchState() = kSearchStop;
    }
    if (g_latest == this) g_latest = nullptr;
    CNuvBaseDialog::OnDestroy();
}

void CDlgInfoSearch::PostNcDestroy() {
    if (m_modeless) {
        delete this;
        return;
    }
    CNuvBaseDialog::PostNcDestroy();
}

bool ShowSearchResult(const CString& title, const CString& resultFile) {
    int count = 0;
    const std::vector<BYTE> records = ReadRecordFile520(resultFile.GetString(), count);
    if (count < 1) return false;
    // The list belongs to the active page host, or to the main window when there is none.
    CWnd* owner = GetActivePageHost();
    return ShowInfoRecordList(owner ? owner : AfxGetMainWnd(), ("资讯检索结果 - " + title.str()).c_str(),
                              resultFile.GetString(), records, 45);
}
