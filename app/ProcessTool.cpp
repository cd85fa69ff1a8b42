/*
 * Finds processes by executable path, picks among their top-level windows, and starts programs or
 * shortcut targets. Window searches read the installed directory through WindowsOf, so they find
 * nothing until SetProcessWindowDirectory has been given one. Path search and launching both
 * resolve shortcuts first. A process id from FindProcessByPath can be fed straight into the window
 * methods, 0 included.
 */
#include "app/ProcessTool.h"

#include <atomic>
#include <cstdlib>

#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/Path.h"
#include "platform/Process.h"

namespace {

std::atomic<IProcessWindowDirectory*> g_windows{nullptr};

// Native paths are UTF-8: only ASCII letters are folded.
std::string FoldAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Keeps the closing slash, so "/opt/a/x" gives "/opt/a/" and a relative name can be appended
// directly.
std::string NativeFolder(const std::string& p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

bool EndsWithLnk(std::string_view p) {
    return p.size() >= 4 && path::EqualsNoCase(p.substr(p.size() - 4), ".lnk");
}

// %NAME% is replaced by the environment variable's value; unknown names and
// a lone '%' stay as written.
std::string ExpandEnvironment(const std::string& s) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t close = s[i] == '%' ? s.find('%', i + 1) : std::string::npos;
        if (close != std::string::npos && close > i + 1) {
            std::string name = s.substr(i + 1, close - i - 1);
            if (const char* v = std::getenv(name.c_str())) {
                out += v;
                i = close + 1;
                continue;
            }
        }
        // After an unknown name only the opening '%' is copied and scanning resumes right behind
        // it, so its closing '%' may open the next name: with A unset, "%A%HOME%" still expands
        // HOME.
        out += s[i++];
    }
    return out;
}

std::vector<ProcessWindowInfo> WindowsOf(DWORD processId) {
    std::vector<ProcessWindowInfo> out;
    IProcessWindowDirectory* dir = g_windows.load();
    // Id 0 is the not-found answer of FindProcessByPath, so it must match no window.
    if (!dir || processId == 0) return out;
    for (auto& w : dir->TopLevelWindows())
        if (w.processId == processId) out.push_back(std::move(w));
    return out;
}

CString Cut1023(const CString& s) { return s.Left(static_cast<int>(gbk::CutLength(s.view(), 1023))); }

}  // namespace

void SetProcessWindowDirectory(IProcessWindowDirectory* directory) { g_windows.store(directory); }
IProcessWindowDirectory* GetProcessWindowDirectory() { return g_windows.load(); }

CProcessList::CProcessList() {
    for (const auto& p : process::ListProcesses()) {
        CProcessListEntry e;
        e.processId = static_cast<DWORD>(p.pid);
        if (!p.exePath.empty()) e.exePath = path::FromNativeToSystem(p.exePath);
        m_entries.push_back(std::move(e));
    }
}

// With exactLongPath FALSE the first process matching either way wins, so a program from the same
// folder that is listed earlier is returned before the exact one. ASCII case is ignored.
DWORD CProcessTool::FindProcessByPath(const char* programPath, BOOL exactLongPath) {
    if (!programPath || !*programPath) return 0;
    CString target;
    // Links resolved, since /proc reports the resolved executable.
    const char* program = ResolveShortcut(programPath, target) ? target.GetString() : programPath;
    const std::string wanted = FoldAscii(files::CanonicalNative(program));
    const std::string wantedFolder = NativeFolder(wanted);
    for (const auto& p : process::ListProcesses()) {
        if (p.exePath.empty()) continue;
        std::string exe = FoldAscii(p.exePath);
        if (exe == wanted) return static_cast<DWORD>(p.pid);
        // An empty folder never matches: it would pair unreadable entries.
        if (!exactLongPath && !wantedFolder.empty() && NativeFolder(exe) == wantedFolder)
            return static_cast<DWORD>(p.pid);
    }
    return 0;
}

uint32_t CProcessTool::FindProcessWindow(DWORD processId, DWORD flags, const char* className) {
    IProcessWindowDirectory* dir = g_windows.load();
    for (const auto& w : WindowsOf(processId)) {
        if (w.hasParent) continue;
        if (className && *className && Cut1023(w.className).CompareNoCase(className) != 0) continue;
        if (!(flags & FIND_UNTITLED) && Cut1023(w.text).IsEmpty()) continue;
        // Asked last, since it sends a message to the window; the checks above need only the data
        // already collected.
        if (!(flags & FIND_ANY_ANSWER) && dir->SendShareMessage(w.window) == 0) continue;
        return w.window;
    }
    return 0;
}

uint32_t CProcessTool::ActivateProcessWindow(DWORD processId) {
    for (const auto& w : WindowsOf(processId)) {
        if (w.hasParent || w.text.IsEmpty()) continue;
        // Hidden windows are candidates here, hence the true that lets Activate show them.
        g_windows.load()->Activate(w.window, true);
        return w.window;
    }
    return 0;
}

BOOL CProcessTool::ActivateVisibleProcessWindow(DWORD processId) {
    for (const auto& w : WindowsOf(processId)) {
        if (w.hasParent || w.text.IsEmpty() || !w.visible) continue;
        g_windows.load()->Activate(w.window, false);
        return TRUE;
    }
    return FALSE;
}

CString CProcessTool::BuildCommandLine(const char* programPath, const char* arguments) {
    CString path = programPath ? programPath : "";
    // Quoting keeps a path with blanks in one piece: /my app/a with the argument -x becomes "/my
    // app/a" -x.
    CString line = (path.Find(' ') >= 0 || path.Find('\t') >= 0) ? "\"" + path + "\"" : path;
    if (arguments && *arguments) {
        line += ' ';
        line += arguments;
    }
    return line;
}

int CProcessTool::Launch(const char* programPath, const char* arguments, const char* folder) {
    if (!programPath || !*programPath) return -1;
    CString target;
    if (ResolveShortcut(programPath, target)) {
        // Only the target is started: arguments and folder are not used for a shortcut.
        process::StartDetached(path::ToNative(target.view()), {});
        return -1;
    }
    // The program itself must be there and be executable; a document has no
    // associated program here.
    std::string program = programPath;
    const bool relative = !path::IsSeparatorAt(program, 0);
    // Joined before the check, so that the file tested is also the file started.
    if (relative && folder && *folder) program = path::Join(folder, program);
    if (!files::IsExecutableFile(program)) return -1;
    const std::string native = path::ToNative(program);

    // The command line is split back into arguments as the system would;
    // the first is the program. Arguments go to the program as UTF-8.
    std::vector<std::string> argv = process::SplitCommandLine(BuildCommandLine(programPath, arguments).str());
    std::vector<std::string> args;
    for (size_t i = 1; i < argv.size(); ++i) args.push_back(gbk::ToUtf8(argv[i]));
    std::string workDir = (folder && *folder) ? path::ToNative(folder) : std::string();
    return process::StartDetached(native, args, workDir);
}

BOOL CProcessTool::ResolveShortcut(const char* shortcutPath, CString& target) {
    if (!shortcutPath || !EndsWithLnk(shortcutPath)) return FALSE;
    const auto stored = files::LinkTarget(shortcutPath);
    if (!stored) return FALSE;
    std::string link = ExpandEnvironment(*stored);
    if (link.empty()) return FALSE;
    // Expansion has to come first, as "%HOME%/x" shows its leading slash only afterwards. A
    // relative target counts from the shortcut's own folder: "/a/b/x.lnk" holding "bin/p" gives
    // "/a/b/bin/p".
    if (link[0] != '/') link = NativeFolder(path::ToNative(shortcutPath)) + link;
    target = path::FromNativeToSystem(link);
    return TRUE;
}
