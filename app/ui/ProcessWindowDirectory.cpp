/*
 * Builds the list of windows the process tool can see and passes requests on to them. Own windows
 * come from an enumeration on the GUI thread; at most one more comes from the registry record,
 * once its process and executable have been checked. That window enters the handle table under its
 * own kind tag, and the message and activation methods test this tag first, so a foreign handle is
 * never turned into an HWND here. m_foreign owns the records behind those handles until the
 * directory is destroyed.
 */
#include "app/ui/ProcessWindowDirectory.h"

#include <cstdlib>
#include <optional>

#include "app/ui/MainWindowPublication.h"
#include "platform/GuiTask.h"
#include "platform/HandleRegistry.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/ui/Wnd.h"

namespace {

// Kind tag of the handles that stand for other processes' windows.
constexpr uint32_t kForeignWindowKind = 0x464E5744;  // "DWNF"

constexpr int kTextLimit = 1024;  // the process tool looks at 1023 bytes

// The returned length leaves out the terminating null, so a full buffer gives 1023 bytes and a
// longer title is cut. A window without text and a failed call both give an empty string.
CString TextOf(HWND h) {
    char buffer[kTextLimit] = {};
    int n = ::GetWindowText(h, buffer, kTextLimit);
    return CString(buffer, n > 0 ? n : 0);
}

CString ClassOf(HWND h) {
    char buffer[kTextLimit] = {};
    int n = ::GetClassName(h, buffer, kTextLimit);
    return CString(buffer, n > 0 ? n : 0);
}

// EnumWindows callback; param carries the address of the caller's vector. Returning FALSE would
// end the enumeration early, so TRUE is returned for each window.
BOOL CollectWindow(HWND h, LPARAM param) {
    auto* out = reinterpret_cast<std::vector<ProcessWindowInfo>*>(param);
    ProcessWindowInfo info;
    info.window = HandleFromHwnd(h);
    info.processId = static_cast<DWORD>(process::CurrentProcessId());
    info.hasParent = ::GetParent(h) != nullptr;  // owned pop-ups count, as on the system
    info.visible = ::IsWindowVisible(h) != FALSE;
    info.minimised = ::IsIconic(h) != FALSE;
    info.text = TextOf(h);
    info.className = ClassOf(h);
    out->push_back(std::move(info));
    return TRUE;
}

// The wait is what makes capturing out by reference valid: the vector is a local and must outlive
// the enumeration that fills it.
std::vector<ProcessWindowInfo> OwnWindows() {
    std::vector<ProcessWindowInfo> out;
    guitask::RunOnGuiAndWait([&out] { ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&out)); });
    return out;
}

// Accepts a decimal number that fills the whole text and fits 32 bits without being zero. "1234"
// gives 1234; "12a" stops at the 'a' and is refused, and "0x10" stops at the 'x'.
std::optional<uint32_t> ParseHandle(const CString& text) {
    if (text.IsEmpty()) return std::nullopt;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (!end || *end != '\0' || value == 0 || value > 0xFFFFFFFFul) return std::nullopt;
    return static_cast<uint32_t>(value);
}

// The executable of a process, in the system form, compared without case.
bool RunsExecutable(DWORD processId, const CString& exePath) {
    // An unknown path on either side counts as no match, so two empty paths can't pass as the same
    // program.
    std::string running = process::ExecutablePath(static_cast<int>(processId));
    if (running.empty() || exePath.IsEmpty()) return false;
    return CString(path::FromNative(running).c_str()).CompareNoCase(exePath) == 0;
}

}  // namespace

CProcessWindowDirectory::CProcessWindowDirectory() = default;

// The handle table was given raw pointers to these records, so the handles go first; the map frees
// the records after this body.
CProcessWindowDirectory::~CProcessWindowDirectory() {
    for (const auto& [key, record] : m_foreign) handles::Release(record->handle);
}

// The same process and remote handle give the same local handle on each call, so callers can
// compare handles between listings. The lock spans lookup and insertion; otherwise two threads
// could register one window twice.
uint32_t CProcessWindowDirectory::HandleForForeign(DWORD processId, uint32_t remoteHandle) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto key = std::make_pair(processId, remoteHandle);
    auto found = m_foreign.find(key);
    if (found != m_foreign.end()) return found->second->handle;
    // The handle starts as 0 because registering needs the record's address first. Moving the
    // unique_ptr into the map leaves that address unchanged.
    auto record = std::make_unique<ForeignWindow>(ForeignWindow{processId, remoteHandle, 0});
    record->handle = handles::Register(record.get(), kForeignWindowKind);
    uint32_t handle = record->handle;
    m_foreign[key] = std::move(record);
    return handle;
}

bool CProcessWindowDirectory::IsForeign(uint32_t window) const {
    return handles::Resolve(window, kForeignWindowKind) != nullptr;
}

// Writes to out only after the record has passed its checks. The handle is also registered only
// then, so a stale record adds nothing to m_foreign.
bool CProcessWindowDirectory::PublishedWindow(ProcessWindowInfo& out) {
    using registry::Root;
    const CString key = PublishedWindowKey();
    auto handle = registry::GetString(Root::CurrentUser, key, "Handle");
    auto exe = registry::GetString(Root::CurrentUser, key, "Name");
    auto pid = registry::GetDword(Root::CurrentUser, key, "ProcessId");
    if (!handle || !exe || !pid) return false;
    std::optional<uint32_t> remote = ParseHandle(*handle);
    // The own process is skipped because OwnWindows already lists its windows; without this the
    // main window would appear twice.
    if (!remote || *pid == 0 || static_cast<int>(*pid) == process::CurrentProcessId()) return false;
    // A record left by a copy that has ended, or whose id now belongs to
    // another program, names no window.
    if (!process::IsAlive(static_cast<int>(*pid)) || !RunsExecutable(*pid, *exe)) return false;
    out = ProcessWindowInfo{};
    out.window = HandleForForeign(*pid, *remote);
    out.processId = *pid;
    // Visibility is assumed, not queried. The parent, minimised and class fields keep the values
    // of a fresh ProcessWindowInfo, and a missing title becomes an empty text.
    out.visible = true;
    out.text = registry::GetString(Root::CurrentUser, key, "Title").value_or(CString());
    return true;
}

std::vector<ProcessWindowInfo> CProcessWindowDirectory::TopLevelWindows() {
    std::vector<ProcessWindowInfo> out = OwnWindows();
    ProcessWindowInfo published;
    if (PublishedWindow(published)) out.push_back(std::move(published));
    return out;
}

// The message id is registered on the first send to an own window and kept in the static.
// SendMessage waits for the window's answer, which becomes the result.
intptr_t CProcessWindowDirectory::SendShareMessage(uint32_t window) {
    if (IsForeign(window)) return 0;
    static const UINT shareMessage = RegisterWindowMessage("AllProgramShareMsg");
    return static_cast<intptr_t>(::SendMessage(HwndFromHandle(window), shareMessage, 1, 0));
}

void CProcessWindowDirectory::Activate(uint32_t window, bool showHidden) {
    if (IsForeign(window)) return;
    HWND h = HwndFromHandle(window);
    guitask::RunOnGuiAndWait([h, showHidden] {
        CWnd* w = CWnd::FromHandle(h);
        if (!w) return;
        // Restoring and showing come before the focus calls, since a minimised or hidden window
        // can't usefully take the focus. A hidden window stays hidden unless showHidden is set.
        if (w->IsIconic()) w->ShowWindow(SW_RESTORE);
        if (showHidden && !w->IsWindowVisible()) w->ShowWindow(SW_SHOW);
        w->SetForegroundWindow();
        w->SetActiveWindow();
        w->SetFocus();
    });
}

intptr_t CProcessWindowDirectory::SendCopyData(uint32_t window, uint32_t sender, uintptr_t id, const void* data,
                                               size_t size) {
    // The size field of COPYDATASTRUCT is a DWORD: a size of 0x100000000 would be cut to 0, so it
    // is refused.
    if (IsForeign(window) || size > 0xFFFFFFFFu) return 0;
    // The record lives on this stack and data is not copied here. Both need to last only until
    // SendMessage returns, so a receiver must copy what it wants to keep.
    COPYDATASTRUCT record{id, static_cast<DWORD>(size), const_cast<void*>(data)};
    return static_cast<intptr_t>(::SendMessage(HwndFromHandle(window), WM_COPYDATA,
                                               static_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&record)));
}

void InstallProcessWindowDirectory() {
    // Created on the first call and never deleted; a further call installs the same object again.
    static auto* directory = new CProcessWindowDirectory;
    SetProcessWindowDirectory(directory);
}
