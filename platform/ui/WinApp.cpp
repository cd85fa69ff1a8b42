// CWinApp: start-up, the message loop with its idle step, exit, documents,
// the profile and the command line.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/CrashReport.h"
#include "platform/GbkText.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Resources.h"
#include "platform/ui/OffscreenScreen.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {
// The application object, set by the CWinApp constructor. AfxWinMain and the global Afx calls find
// it here, so it must be constructed before AfxWinMain runs.
CWinApp* g_app = nullptr;

// The copy comes from malloc, so it must be released with free and not delete; null stays null.
char* Dup(const char* s) { return s ? strdup(s) : nullptr; }
// Clears the pointer as well, so a second call does no harm and a new value can be stored right
// after.
void Free(const char*& s) {
    std::free(const_cast<char*>(s));
    s = nullptr;
}

// Qt's warnings, critical and fatal messages are kept for a crash report
// (a fatal one ends in abort), then go where they went before.
QtMessageHandler g_previousMessageHandler = nullptr;

// Debug and info messages have no kind here and are passed straight on. A warning is noted as "Qt
// warning: text (file.cpp:12)"; the place is left out when Qt gives no file name.
void KeepMessageForCrashReport(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const char* kind = type == QtWarningMsg ? "warning" : type == QtCriticalMsg ? "critical" : type == QtFatalMsg ? "fatal" : nullptr;
    if (kind) {
        QByteArray text = QByteArray("Qt ") + kind + ": " + message.toUtf8();
        if (context.file) text += QByteArray(" (") + context.file + ":" + QByteArray::number(context.line) + ")";
        NoteCrashReportMessage(text.constData());
    }
    if (g_previousMessageHandler) g_previousMessageHandler(type, context, message);
}
}  // namespace

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    g_app = this;
    m_pszAppName = Dup(lpszAppName);
}

CWinApp::~CWinApp() {
    delete m_pDocManager;
    m_pDocManager = nullptr;
    Free(m_pszAppName);
    Free(m_pszExeName);
    Free(m_pszProfileName);
    Free(m_pszRegistryKey);
    Free(m_pszHelpFilePath);
    std::free(m_lpCmdLine);
    // Cleared only if it still points here, so that destroying an older object does not unregister
    // a newer one.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

// The code given to PostQuitMessage, or 0 if it was not called. An override that wants the quit
// code must return this value.
int CWinApp::ExitInstance() { return uidetail::QuitCode(); }

int CWinApp::Run() {
    // If InitInstance has already asked to quit, the loop is not entered: the exit request came
    // before exec and would not end it.
    if (!uidetail::QuitRequested() && QCoreApplication::instance()) {
        // Makes the first idle step run with count 0, so the command state is updated before the
        // first input.
        uidetail::NoteActivity();
        QCoreApplication::exec();
    }
    // The loop has taken the quit request, as taking WM_QUIT would.
    const int code = ExitInstance();
    // Cleared after ExitInstance has run. A request left standing would end loops started later.
    uidetail::ClearQuit();
    return code;
}

// Count 0 does the command update and asks for another round; count 1 returns FALSE, which ends
// the idle step. An override can do its own work at higher counts by returning TRUE for longer.
BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        // Command-update pass over the main window's bars and children.
        if (CWnd* main = m_pMainWnd; main && main->m_hWnd && main->IsWindowVisible()) {
            main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            // Checked again, because a handler of the message just sent may have destroyed the
            // window.
            if (main->m_hWnd) main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
    }
    return lCount < 1;
}

// Offers the message to the target window and then to each parent, up to and including the main
// window. For an edit field in a bar the order is field, bar, main window. TRUE stops the walk,
// and the message is not dispatched.
BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg || !pMsg->hwnd) return FALSE;
    CWnd* main = m_pMainWnd;
    HWND stop = main ? main->m_hWnd : nullptr;
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = CWnd::FromHandle(h);
        if (w && w->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the window's own turn, so the main window is asked once and the accelerator
        // step below is not reached.
        if (h == stop) return FALSE;
    }
    // A window outside the main window's tree (a modeless dialog) gets the
    // main window's accelerators last.
    if (main && main->m_hWnd) {
        CWnd* w = CWnd::FromHandle(pMsg->hwnd);
        if (w && w->GetTopLevelParent() != main) return main->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

// --- documents ---------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // Made with the first template and deleted by the destructor. An application without documents
    // has no manager, so the calls below check for null.
    if (!m_pDocManager) m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}
POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}
CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}
// Puts the path at the front and drops an earlier entry that differs at most in case, so a file is
// listed once. With A, B, C in the list, adding "b" gives b, A, C. The oldest entries fall off
// beyond m_nMaxRecentFiles.
void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (!lpszPathName || !*lpszPathName || m_nMaxRecentFiles == 0) return;
    for (auto it = m_recentFiles.begin(); it != m_recentFiles.end(); ++it)
        if (path::EqualsNoCase(it->str(), lpszPathName)) {
            m_recentFiles.erase(it);
            break;
        }
    m_recentFiles.insert(m_recentFiles.begin(), CString(lpszPathName));
    if (m_recentFiles.size() > m_nMaxRecentFiles) m_recentFiles.resize(m_nMaxRecentFiles);
}
// Without documents there is nothing to save, so the answer is TRUE and closing may go on.
BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }
void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
    if (!pszParam) return;
    // Flag names are compared without regard to case, and an unknown flag is ignored.
    if (bFlag) {
        const CString p(pszParam);
        if (p.CompareNoCase("nologo") == 0) m_bShowSplash = FALSE;
        else if (p.CompareNoCase("Embedding") == 0) m_bRunEmbedded = TRUE, m_bShowSplash = FALSE;
        else if (p.CompareNoCase("Automation") == 0) m_bRunAutomated = TRUE, m_bShowSplash = FALSE;
        else if (p.CompareNoCase("Unregister") == 0 || p.CompareNoCase("Unregserver") == 0) m_nShellCommand = AppUnregister;
        else if (p.CompareNoCase("p") == 0) m_nShellCommand = FilePrint;
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
        // Only the default command turns into FileOpen. In "-p a.doc" the flag has already set
        // FilePrint, so the name is stored and the command stays.
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
        m_strPrinterName = pszParam;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    // Starts at 1, as m_args[0] is the program's own name.
    for (size_t i = 1; i < m_args.size(); ++i) {
        const CString& a = m_args[i];
        const bool flag = !a.IsEmpty() && (a[0] == '-' || a[0] == '/');
        // One leading mark is removed: "-nologo" and "/nologo" both arrive as "nologo", but
        // "--nologo" arrives as "-nologo" and matches nothing.
        const CString param = flag ? a.Mid(1) : a;
        rCmdInfo.ParseParam(param, flag, i + 1 == m_args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            // The message maps get the command first, so an application's own handler for
            // ID_FILE_NEW replaces the default one. Success is judged by whether a main window
            // exists afterwards.
            if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen:
            return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
        case CCommandLineInfo::FileNothing:
            return TRUE;
        default:
            return FALSE;
    }
}

// --- profile --------------------------------------------------------------------

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR def) {
    // Without a profile name nothing is read and the default is returned; the write calls return
    // FALSE in that case.
    if (!m_pszProfileName) return CString(def ? def : "");
    return GetPrivateProfileCString(section, entry, def ? def : "", m_pszProfileName);
}
// The result is unsigned, so a default of -1 comes back as 0xFFFFFFFF and must be cast back to
// int.
UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int def) {
    if (!m_pszProfileName) return static_cast<UINT>(def);
    return GetPrivateProfileInt(section, entry, def, m_pszProfileName);
}
BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    return m_pszProfileName && WritePrivateProfileString(section, entry, value, m_pszProfileName);
}
BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return WriteProfileString(section, entry, buf);
}
// Reads what WriteProfileBinary wrote. On success the caller owns the array and must release it
// with delete[]. On a missing entry, an odd length or a letter outside 'A' to 'P' it returns FALSE
// with null and 0 in the outputs.
BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, BYTE** data, UINT* bytes) {
    if (!data || !bytes) return FALSE;
    *data = nullptr;
    *bytes = 0;
    const CString text = GetProfileString(section, entry, "");
    const std::string_view letters = text.view();
    if (letters.empty() || letters.size() % 2 != 0) return FALSE;
    // Held by a unique_ptr until the whole text has been checked, so the early return on a bad
    // letter does not leak it.
    auto out = std::make_unique<BYTE[]>(letters.size() / 2);
    for (size_t i = 0; i < letters.size(); i += 2) {
        // The low half of a byte comes first: "MD" is 12 and 3, which gives 12 | (3 << 4) = 0x3C.
        const int low = letters[i] - 'A', high = letters[i + 1] - 'A';
        if (low < 0 || low > 15 || high < 0 || high > 15) return FALSE;
        out[i / 2] = static_cast<BYTE>(low | (high << 4));
    }
    *bytes = static_cast<UINT>(letters.size() / 2);
    *data = out.release();
    return TRUE;
}
// Writes two letters a byte, low half first, so the text holds no character that is special in a
// profile. Zero bytes write an empty text, which GetProfileBinary reports as FALSE.
BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes) {
    std::string letters;
    letters.reserve(static_cast<size_t>(bytes) * 2);
    for (UINT i = 0; i < bytes; ++i) {
        letters += static_cast<char>('A' + (data[i] & 0x0F));
        letters += static_cast<char>('A' + ((data[i] >> 4) & 0x0F));
    }
    return WriteProfileString(section, entry, letters.c_str());
}
void CWinApp::SetRegistryKey(LPCTSTR key) {
    Free(m_pszRegistryKey);
    m_pszRegistryKey = Dup(key);
}

// --- commands -----------------------------------------------------------------------

void CWinApp::OnFileNew() {
    if (m_pDocManager) m_pDocManager->OnFileNew();
}
void CWinApp::OnFileOpen() {
    if (m_pDocManager) m_pDocManager->OnFileOpen();
}
void CWinApp::OnFilePrintSetup() {}
void CWinApp::OnAppExit() {
    // Goes through the main window's WM_CLOSE handling instead of ending the loop directly, so the
    // window can still refuse to close.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}
BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    const size_t index = nID - ID_FILE_MRU_FILE1;
    // The first test is needed because the unsigned subtraction wraps for a smaller id.
    // ID_FILE_MRU_FILE1 + 2 stands for the third entry.
    if (nID < ID_FILE_MRU_FILE1 || index >= m_recentFiles.size()) return FALSE;
    // A copy, because opening the file may reorder the list and the index would then name another
    // entry.
    const CString path = m_recentFiles[index];
    if (!OpenDocumentFile(path)) {
        // A file that could not be opened leaves the list. The command still counts as handled, so
        // TRUE is returned either way.
        auto it = std::find(m_recentFiles.begin(), m_recentFiles.end(), path);
        if (it != m_recentFiles.end()) m_recentFiles.erase(it);
    }
    return TRUE;
}

// --- globals --------------------------------------------------------------------------

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->GetMainWnd() : nullptr; }
const char* AfxGetAppName() { return (g_app && g_app->m_pszAppName) ? g_app->m_pszAppName : ""; }
HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

namespace {

// Texts of Qt's file dialogs that its Chinese catalogue lacks (the type
// column's "Folder" ...): asked after the catalogue, so they never replace
// one of its texts.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // QTranslator calls itself empty while no file is loaded. The texts here are built in, so it
    // has to say otherwise for Qt to install it as a working translator.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        // A null string means "no translation", and Qt then asks the next translator. The context
        // test keeps a common word such as "File" from being translated elsewhere.
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const struct {
            const char* source;
            const char16_t* text;
        } kTexts[] = {{"Folder", u"文件夹"}, {"Drive", u"驱动器"}, {"File", u"文件"}, {"%1 File", u"%1 文件"},
                      {"Computer", u"计算机"}, {"Shortcut", u"快捷方式"}, {"Alias", u"别名"}};
        for (const auto& entry : kTexts)
            if (std::strcmp(entry.source, sourceText) == 0) return QString::fromUtf16(entry.text);
        return {};
    }
};

// The off-screen screen's description, read when the window system starts
// and removed then.
std::string g_offscreenConfig;

}  // namespace

// Sets up a virtual screen of the given size at 96 dpi. It must be called before the QApplication
// is created, which is when Qt reads the variable. If the description can't be written, Qt's plain
// off-screen platform is used with its own size.
void UseOffscreenScreen(int width, int height) {
    char name[] = "/tmp/corvel-screen.XXXXXX";
    // mkstemp creates the file and replaces the X letters in name itself, so name is the real path
    // from here on.
    const int fd = ::mkstemp(name);
    if (fd < 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    const std::string text = "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " +
                             std::to_string(width) + ", \"height\": " + std::to_string(height) +
                             ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
    // A short write counts as a failure too, since Qt would read a cut-off description.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written) {
        ::unlink(name);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    // Remembered so that CreateQtApplication can delete the file; until then it must stay on disk.
    g_offscreenConfig = name;
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + name);
}

namespace uidetail {
void CreateQtApplication(int& argc, char** argv) {
    // AfxWinMain and AfxEnsureUiRuntime both lead here; the second one finds the application
    // already made.
    if (QCoreApplication::instance()) return;
    // Installed before the QApplication so that start-up messages are kept as well. Doing it twice
    // would make the handler its own predecessor, and each message would recurse without end.
    if (!g_previousMessageHandler) g_previousMessageHandler = qInstallMessageHandler(KeepMessageForCrashReport);
    // With neither an X nor a Wayland display named, Qt could not open a screen and would abort. A
    // platform chosen in the environment is left alone.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are kept by reference, so callers must pass storage that lives as long as the
    // application; both use statics.
    auto* app = new QApplication(argc, argv);
    if (!g_offscreenConfig.empty()) {
        ::unlink(g_offscreenConfig.c_str());
        g_offscreenConfig.clear();
    }
    // Closing the last window would otherwise end the loop by itself; here the end comes through
    // PostQuitMessage.
    app->setQuitOnLastWindowClosed(false);
    // The standard dialogs (files, colours, fonts, buttons) speak the
    // program's language: Qt's Chinese translations, where installed, and
    // before them (so asked after them) the texts they lack.
    QCoreApplication::installTranslator(new MissingQtTexts(app));
    // Installed last, and Qt asks the latest translator first, so the catalogue wins over
    // MissingQtTexts.
    auto* translator = new QTranslator(app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
}  // namespace uidetail

// Start-up in order: Qt application, UI runtime, arguments and names, InitApplication,
// InitInstance, then Run. The application object must already exist; without it, or without the
// runtime, the result is 1.
int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    // Qt is given the program name alone, so it does not interpret or remove any of the program's
    // own arguments.
    static int qtArgc = 1;
    static char* qtArgv[2] = {argv && argc > 0 ? argv[0] : const_cast<char*>("corvelstar"), nullptr};
    uidetail::CreateQtApplication(qtArgc, qtArgv);
    if (!AfxEnsureUiRuntime()) return 1;

    app->m_args.clear();
    std::string cmdLine;
    for (int i = 0; i < argc; ++i) {
        // Arguments arrive as UTF-8 and are kept in GBK, the encoding of the program's texts.
        const std::string a = gbk::FromUtf8(argv[i] ? argv[i] : "");
        app->m_args.emplace_back(a);
        if (i == 0) continue;
        if (!cmdLine.empty()) cmdLine += ' ';
        // An argument with a space is quoted, so "a b.txt" and -p are joined as "a b.txt" -p. The
        // program name is kept in m_args but left out of this line.
        cmdLine += a.find(' ') != std::string::npos ? "\"" + a + "\"" : a;
    }
    std::free(app->m_lpCmdLine);
    app->m_lpCmdLine = strdup(cmdLine.c_str());
    const std::string exe = path::ExecutablePath();
    std::string title = path::Title(path::FromNativeToSystem(exe));
    if (title.empty()) title = "corvelstar";
    // Names already set, such as one passed to the constructor, are kept; the gaps are filled from
    // the executable's title. InitInstance can therefore rely on all three.
    if (!app->m_pszExeName) app->m_pszExeName = Dup(title.c_str());
    if (!app->m_pszProfileName) app->m_pszProfileName = Dup((title + ".INI").c_str());
    if (!app->m_pszAppName) {
        CString name;
        // The title from the resources comes first, the executable's title second.
        app->m_pszAppName = Dup(AfxLoadString(AFX_IDS_APP_TITLE, name) ? name.GetString() : title.c_str());
    }

    int code = 0;
    // If InitApplication fails, InitInstance is not called. After either failure a main window
    // that was already made is destroyed, and ExitInstance still runs to clean up and give the
    // exit code.
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        code = app->ExitInstance();
    } else {
        code = app->Run();
    }
    return code;
}
