#include "pages/split/ViewExternExePage.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "app/ui/ProgramLauncher.h"
#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "pages/split/ContentCatalogue.h"
#include "pages/split/VqTabManagerView.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/LocalCopyData.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ForeignWindow.h"

IMPLEMENT_DYNCREATE(CViewExternExePage, CViewCutPage)

namespace {

constexpr int kProgramFolder = 49;
constexpr UINT kStartDelay = 500;
constexpr UINT kFindWindowPeriod = 500;
// An ended program that does not go at once is killed after this.
constexpr std::chrono::milliseconds kEndGrace(1000);

// Every program the pages started and have not ended.
std::set<int>& Programs() {
    static std::set<int> programs;
    return programs;
}

// Ends an own child; the run log says how it went.
void EndProgram(int pid) {
    const bool ended = process::Terminate(pid, kEndGrace);
    AppendRunLog(CString::Formatted(ended ? "外部程序已结束 nProcess:%i" : "外部程序未能结束 nProcess:%i", pid));
}

CString IniPath() { return GetDirectory(kProgramFolder) + "ExternExeProgram.ini"; }

// The holder of the program's window: a plain child of the page.
class CProgramHolder : public CWnd {
protected:
    void PostNcDestroy() override { delete this; }
};

}  // namespace

CViewExternExePage::CViewExternExePage() = default;

CViewExternExePage::~CViewExternExePage() = default;

CString CViewExternExePage::PageSocketPath(uint32_t handle) {
    return GetDirectory(kProgramFolder) + CString::Formatted("page-%u.sock", handle);
}

std::vector<int> CViewExternExePage::RunningPrograms() { return {Programs().begin(), Programs().end()}; }

void TerminateAllExternPrograms() {
    const std::set<int> running = std::exchange(Programs(), {});
    for (int pid : running) EndProgram(pid);
}

int CViewExternExePage::OnCreate(LPCREATESTRUCT lpcs) {
    if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
    // The program's reports come on the receiver's thread and are handed to
    // the page on the GUI thread, found again by its handle.
    const HWND self = GetSafeHwnd();
    const std::string socket = path::ToNative(PageSocketPath(HandleFromHwnd(self)).GetString());
    m_receiver = copydata::Receiver::Start(socket, [self](uint32_t kind, const std::vector<uint8_t>& bytes) -> int32_t {
        if (kind != kReportWindow && kind != kAskForMenu) return 0;
        guitask::Post([self, kind, bytes] {
            if (auto* page = dynamic_cast<CViewExternExePage*>(CWnd::FromHandlePermanent(self)))
                page->OnCopyData(kind, bytes);
        });
        return 1;
    });
    return 0;
}

void CViewExternExePage::ResolveProgram() {
    auto* unit = dynamic_cast<CVqTabManagerView*>(GetParent());
    const int contentId = unit ? unit->GetContentIdOf(this) : 0;
    const ContentEntry* entry = contentId ? FindContentEntry(contentId) : nullptr;
    if (!entry) return;
    m_programKey = entry->programKey;
    const CString ini = IniPath();
    const CString file = GetPrivateProfileCString(m_programKey, "FileName", "", ini);
    m_programPath = GetDirectory(kProgramFolder) + m_programKey + "\\" + file;
    m_parameters = GetPrivateProfileCString(m_programKey, "Param", "", ini);
}

int CViewExternExePage::StartProgram() {
    if (m_programPath.IsEmpty()) ResolveProgram();
    // A key or file name that leaves the folder is no program of it.
    if (m_programKey.FindOneOf("/\\:") >= 0 || m_programPath.Find("..") >= 0 ||
        !files::IsFile(m_programPath.view()))
        return 1;
    // Once per page: the program it keeps runs on.
    if (m_processId > 0) return 0;
    // The program's name comes from a settings file: it starts only when
    // shipped or installed by the trader (asked once otherwise).
    if (!launcher::MayStart(m_programPath, launcher::Caller::kTrader)) return 1;
    std::vector<std::string> args = process::SplitCommandLine(m_parameters.GetString());
    args.push_back("/" + std::to_string(HandleFromHwnd(GetSafeHwnd())));
    const std::string program = path::ToNative(m_programPath.GetString());
    const int pid = process::StartChild(program, args, path::Folder(program));
    if (pid <= 0) {
        AppendRunLog(CString::Formatted("外部程序不能启动：%s", m_programPath.GetString()));
        return 0;
    }
    m_processId = pid;
    Programs().insert(pid);
    if (!HasLiveWindow() && !EmbedWindow(foreignwindow::FindProcessWindow(pid))) SetTimer(kFindWindowTimer, kFindWindowPeriod);
    return 0;
}

bool CViewExternExePage::HasLiveWindow() const {
    return m_container && ::IsWindow(m_container) && foreignwindow::Exists(m_windowId);
}

bool CViewExternExePage::EmbedWindow(uint32_t nativeId) {
    if (nativeId == 0 || !foreignwindow::Exists(nativeId) || !GetSafeHwnd()) return false;
    if (m_container && ::IsWindow(m_container)) ::DestroyWindow(m_container);
    m_container = nullptr;
    auto* holder = new CProgramHolder;
    if (!holder->Create(nullptr, "", WS_CHILD | WS_VISIBLE, GetContentRect(), this, 1)) {
        delete holder;
        return false;
    }
    if (!foreignwindow::Embed(holder, nativeId)) {
        holder->DestroyWindow();
        return false;
    }
    m_container = holder->GetSafeHwnd();
    m_windowId = nativeId;
    KillTimer(kFindWindowTimer);
    PlaceWindow();
    Invalidate();
    return true;
}

void CViewExternExePage::PlaceWindow() {
    if (!m_container || !::IsWindow(m_container)) return;
    const CRect area = GetContentRect();
    ::MoveWindow(m_container, area.left, area.top, area.Width(), area.Height(), TRUE);
}

void CViewExternExePage::StopProgram() {
    KillTimer(kFindWindowTimer);
    if (m_container && ::IsWindow(m_container)) {
        ::ShowWindow(m_container, SW_HIDE);
        ::DestroyWindow(m_container);
    }
    m_container = nullptr;
    m_windowId = 0;
    if (m_processId > 0) {
        // Only a program this page started and nobody ended yet.
        if (Programs().erase(m_processId)) EndProgram(m_processId);
        m_processId = 0;
    }
}

int CViewExternExePage::OnCopyData(uint32_t kind, const std::vector<uint8_t>& bytes) {
    if (kind == kReportWindow) {
        uint32_t id = 0;
        if (bytes.size() >= sizeof id) std::memcpy(&id, bytes.data(), sizeof id);
        EmbedWindow(id);
        return 1;
    }
    if (kind == kAskForMenu) {
        // The press landed in the program's window, which this process never
        // sees: the page becomes its frame's active view as a press on it
        // would make it, so the menu's commands reach its unit. A page opens
        // its menu when the button is released: a whole click at the corner.
        CFrameWnd* frame = GetParentFrame();
        SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(frame ? frame->GetSafeHwnd() : nullptr),
                    MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
        PostMessage(WM_RBUTTONDOWN, 0, 0);
        PostMessage(WM_RBUTTONUP, 0, 0);
        return 1;
    }
    return 0;
}

void CViewExternExePage::ArmStartTimer() { SetTimer(kStartTimer, kStartDelay); }

int CViewExternExePage::ShowPage(const CStockParam& request, BOOL, BOOL, int, BOOL) {
    if (&request != &GetPageRequest()) SetPageRequest(request);
    if (!HasLiveWindow()) StartProgram();
    return 0;
}

int CViewExternExePage::ShowStockRecord(const StockInfo* stock, DWORD) {
    if (!stock) return 0;
    GetPageRequest().m_code = stock->m_code;
    return 1;
}

void CViewExternExePage::OnDraw(CDC* pDC) {
    if (HasLiveWindow()) return;
    const CRect content = GetContentRect();
    pDC->FillSolidRect(&content, GetBackgroundColour());
}

void CViewExternExePage::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    PlaceWindow();
}

void CViewExternExePage::OnTimer(UINT_PTR id) {
    if (id == kStartTimer) {
        KillTimer(kStartTimer);
        StartProgram();
        return;
    }
    if (id == kFindWindowTimer) {
        // Until the program shows its window, or ends without one.
        if (m_processId <= 0 || !process::IsAlive(m_processId)) KillTimer(kFindWindowTimer);
        else EmbedWindow(foreignwindow::FindProcessWindow(m_processId));
        return;
    }
    CViewCutPage::OnTimer(id);
}

void CViewExternExePage::OnDestroy() {
    StopProgram();
    m_receiver.reset();
    CViewCutPage::OnDestroy();
}

LRESULT CViewExternExePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kStopMessage) {
        StopProgram();
        Invalidate();
        return 0;
    }
    return CViewCutPage::WindowProc(message, wParam, lParam);
}
