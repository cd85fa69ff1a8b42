/*
 * Carries the application from start-up through command handling to exit. Start-up settles the
 * profile path and the bar layout file, then sets up the environment, whose returned ex-rights
 * mode goes into the chain. Exit reads the mode back from the chain, so a change made during the
 * run is what gets stored. Page templates collect in a document manager made on demand, which the
 * new-file command then uses.
 */
#include "shell/VqWinApp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ExRightsChain.h"
#include "app/MainProfile.h"
#include "app/UiStateFile.h"
#include "app/ui/EnvironmentCursors.h"
#include "app/ui/PageTemplateIds.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProcessWindowDirectory.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/ChildFrame.h"
#include "pages/PageViewClasses.h"
#include "html/views/VqHtmlView.h"
#include "app/HotKeyTable.h"
#include "app/ui/MenuHookUsers.h"
#include "pages/VqDocManager.h"
#include "platform/ui/Frame.h"

BEGIN_MESSAGE_MAP(CVqWinApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW_COMMAND, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN_COMMAND, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP_COMMAND, OnFilePrintSetup)
    ON_COMMAND_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
    ON_COMMAND(ID_APP_EXIT_COMMAND, OnAppExit)
END_MESSAGE_MAP()

namespace {
constexpr const char* kExRightsSection = "system";
constexpr const char* kExRightsKey = "除权设置";
}  // namespace

// The application holds the owner-drawn menu hook until its exit.
CVqWinApp::CVqWinApp() { HoldMenuHook(); }
// The bar layout file is the application's: it goes with it.
CVqWinApp::~CVqWinApp() { SetUiStateFile(CString()); }

BOOL CVqWinApp::InitInstance() {
    // 1. The profile: Setting\ + "CorvelStar.ini".
    CString setting = GetDirectory(DIR_SETTING);
    CString profile = GetMainProfilePath();
    // Only the file name is kept and the folder replaced: "X/CorvelStar.ini" becomes the setting
    // folder plus "CorvelStar.ini". Without a separator both searches give -1, so Mid(0) keeps the
    // whole name.
    int separator = std::max(profile.ReverseFind('\\'), profile.ReverseFind('/'));
    profile = setting + profile.Mid(separator + 1);
    SetMainProfilePath(profile);
    // The name is heap memory from the C allocator, so it pairs free with strdup; new or delete
    // must not be mixed in here.
    free(const_cast<char*>(m_pszProfileName));
    m_pszProfileName = strdup(profile);
    // 2. Where the main frame keeps its bars.
    SetUiStateFile(setting + "Corvel.UIstate");
    m_strCommandProfile = "CorvelStar";
    // 3. The resource plug-in, once.
    RunResourcePlugin(GetAppDirectory());
    // 4-6. Items, window style, schemes and the ex-rights options; the
    // environment returns the stored ex-rights mode.
    int mode = GetEnvironment()->InitForStartUp();
    LoadEnvironmentCursors(GetEnvironment());
    InstallProcessWindowDirectory();
    LoadHotKeyTable();
    ApplyExRightsModeToChain(mode);
    return TRUE;
}

int CVqWinApp::ExitInstance() {
    // Gives back the hold taken in the constructor.
    ReleaseMenuHook();
    int mode = ExRightsModeFromChain();
    // Written before the base class's exit, while the application's profile name is still in
    // place.
    WriteProfileInt(kExRightsSection, kExRightsKey, mode);
    return CWinApp::ExitInstance();
}

BOOL CVqWinApp::PreTranslateMessage(MSG* pMsg) {
    // F12's key-up goes to no window.
    if (pMsg && pMsg->message == WM_KEYUP && pMsg->wParam == VK_F12) return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

BOOL CVqWinApp::OnIdle(LONG lCount) { return CWinApp::OnIdle(lCount) ? TRUE : FALSE; }

void CVqWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // Created with the first template, so until then OnFileNew has no manager and opens nothing.
    if (!m_pDocManager) m_pDocManager = new CVqDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

BOOL CVqWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    if (rCmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
        // Sent as a command so that a derived class's message map entry is found first. Success is
        // judged by the main window's existence, not by the command's own result.
        OnCmdMsg(ID_FILE_NEW_COMMAND, CN_COMMAND, nullptr, nullptr);
        return m_pMainWnd != nullptr;
    }
    return CWinApp::ProcessShellCommand(rCmdInfo);
}

void CVqWinApp::OnFileNew() {
    // A null value removes the entry instead of storing an empty one.
    WriteProfileString("System", "LastOpenDoc", nullptr);
    if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CVqWinApp::OnFileOpen() { CWinApp::OnFileOpen(); }

void CVqWinApp::OnFilePrintSetup() { CWinApp::OnFilePrintSetup(); }

void CVqWinApp::OnAppExit() {
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CVqWinApp::OnOpenRecentFile(UINT nID) {
    // The subtraction is unsigned, so an id below the range wraps to a huge index and fails the
    // next test too.
    size_t index = nID - ID_FILE_MRU_FIRST;
    if (index >= m_recentFiles.size()) return FALSE;
    // A copy, looked up again by value after a failure, so the right entry goes even if opening
    // reordered the list.
    CString path = m_recentFiles[index];
    if (!OpenDocumentFile(path)) {
        // The file is gone or unreadable: it leaves the list.
        for (auto it = m_recentFiles.begin(); it != m_recentFiles.end(); ++it) {
            if (*it == path) {
                m_recentFiles.erase(it);
                break;
            }
        }
        return FALSE;
    }
    return TRUE;
}

// Without a record the id runs as a menu command and the result is FALSE even when the page
// opened.
BOOL CVqWinApp::ForwardToHtmlPage(UINT id, HtmlForwardRecord* record) {
    if (!record) {
        if (auto* frame = dynamic_cast<CVqChildFrame*>(OpenOrActivatePage(kPageHtml))) frame->OnMenuCommandRange(id);
        return FALSE;
    }
    if (id == g_uMsgGetNuvMain) {
        CString text(record->text ? record->text : "");
        // Text without a dot counts as handled, with no page opened; a dot but no question mark is
        // left to the caller. "a.htm?12" opens the page and runs "12".
        if (text.Find('.') < 0) return TRUE;
        int query = text.Find('?');
        if (query < 0) return FALSE;
        if (CFrameWnd* frame = OpenOrActivatePage(kPageHtml)) {
            if (auto* view = dynamic_cast<CVqHtmlView*>(frame->GetActiveView()))
                view->RunMenuCommand(text.Mid(query + 1));
        }
        return TRUE;
    }
    CFrameWnd* frame = OpenOrActivatePage(kPageHtml);
    if (!frame || !frame->GetActiveView()) return FALSE;
    // Of this key message range only WM_CHAR is passed on: 65 is sent, while 13, 27 and 37 to 40
    // return FALSE, with the page already opened or activated.
    if (record->message >= 256 && record->message <= 265) {
        WPARAM ch = record->wParam;
        if (record->message == WM_CHAR && ch != 13 && ch != 27 && (ch < 37 || ch > 40)) {
            frame->SendMessage(WM_CHAR, record->wParam, record->lParam);
            return TRUE;
        }
    }
    return FALSE;
}
