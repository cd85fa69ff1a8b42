#include "app/ui/ProgramLauncher.h"

#include <string>

#include "app/RunLog.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/LaunchPolicy.h"
#include "platform/TrustedCode.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace launcher {
namespace {

const char* CallerName(Caller caller) { return caller == Caller::kItem ? "item" : "own entry"; }

void LogRefusal(const CString& path, Caller caller, const std::string& why) {
    AppendRunLog(("program refused (" + std::string(CallerName(caller)) + "): " + path.str().substr(0, 400) + ": " + why)
                     .c_str());
}

// The trader's yes to the program with these bytes; never asked off the
// GUI thread.
bool TraderInstalls(const CString& path) {
    if (!guitask::IsGuiThreadOrNone()) return false;
    std::string bytes;
    const auto size = files::FileSize(path.view());
    if (!size || *size > trustedcode::kMaxCodeFile || !files::ReadAll(path.view(), bytes)) return false;
    const CString text = "要启动的程序不在随程序安装或用户认可的程序之列：\n\n" + path.Left(400) +
                         "\nSHA-256: " + CString(trustedcode::Digest(bytes).c_str()) +
                         "\n\n确认是您自己安装的程序，并允许以后启动它吗？";
    CWnd* main = AfxGetMainWnd();
    if (::MessageBox(main ? main->GetSafeHwnd() : nullptr, text.GetString(), "安全确认",
                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;
    return trustedcode::Trust(path.view(), bytes);
}

}  // namespace

bool MayStart(const CString& path, Caller caller) {
    std::string why;
    if (launch::IsTrustedProgram(path.view(), &why)) return true;
    if (caller == Caller::kTrader && files::IsFile(path.view()) && TraderInstalls(path) &&
        launch::IsTrustedProgram(path.view(), &why))
        return true;
    LogRefusal(path, caller, why);
    return false;
}

INT_PTR Start(HWND owner, const CString& path, const CString& parameters, const CString& folder, Caller caller) {
    if (path.IsEmpty()) return 0;
    const bool local = files::IsFile(path.view()) || files::IsFolder(path.view());
    if (local && !files::IsExecutableFile(path.view())) {
        // A document: never from an item, whatever its name or folder.
        if (caller == Caller::kItem) {
            LogRefusal(path, caller, "no program: a data file is not handed to the desktop's opener");
            return 0;
        }
    } else if (local && !MayStart(path, caller)) {
        return 0;
    } else if (!local && (caller == Caller::kItem || !launch::IsWebAddress(path.view()))) {
        // What is no local file goes to the desktop's opener only as a web
        // or mail address, and never from an item (items open addresses on
        // their own road).
        LogRefusal(path, caller, "no such file, and no web or mail address");
        return 0;
    }
    return ::ShellExecute(owner, nullptr, path.GetString(), parameters.IsEmpty() ? nullptr : parameters.GetString(),
                          folder.IsEmpty() ? nullptr : folder.GetString(), SW_SHOWNORMAL);
}

}  // namespace launcher
