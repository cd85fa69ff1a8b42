#include "shell/VqApp.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "app/ColumnGroup.h"
#include "app/DirectoryTable.h"
#include "app/ForceExit.h"
#include "app/ProfileHelpers.h"
#include "app/RunLog.h"
#include "app/ScreenshotGate.h"
#include "app/ui/CommandLine.h"
#include "frames/FormulaLibraryStartup.h"
#include "frames/LocalStoreStartup.h"
#include "pages/PageTemplates.h"
#include "frames/PageFrameClasses.h"
#include "data/ReferenceTables.h"
#include "app/ui/ProcessExit.h"
#include "frames/VqMultiDocTemplate.h"
#include "pages/VqDocManager.h"
#include "frames/FrameFormulaDataHost.h"
#include "frames/MainFrame.h"
#include "frames/StartPageQuery.h"
#include "bars/IndexStatusBar.h"
#include "bars/SkinFolder.h"
#include "app/StockLabel.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/MainWindowPublication.h"
#include "dialogs/tools/VerInfoDlg.h"
#include "controls/DlgPrompt.h"
#include "controls/TipDlg.h"
#include "bars/tabs/TabManagerWnd.h"
#include "platform/ForeignPage.h"
#include "platform/FileAccess.h"
#include "platform/AtomicFile.h"
#include "platform/CrashReport.h"
#include "platform/DynLib.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/SessionEnd.h"
#include "platform/SingleInstance.h"
#include "platform/SysColors.h"
#include "platform/Time.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PendingBlocks.h"
#include "platform/ui/RenderImage.h"

BEGIN_MESSAGE_MAP(CVqApp, CVqWinApp)
    ON_COMMAND(ID_APP_ABOUT_COMMAND, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW_COMMAND, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN_COMMAND, OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP_COMMAND, OnFilePrintSetup)
    ON_COMMAND(ID_WINDOW_NEW_COMMAND, OnWindowNew)
END_MESSAGE_MAP()

namespace {

// The template command of the default chart page.
constexpr int kDefaultChartPageCommand = -1;
constexpr const char* kInstallPathKey = "software\\Trevane\\VqNewQuote\\FilePath";

std::vector<std::string> ArgsOf(const std::vector<CString>& args) {
    std::vector<std::string> out;
    for (const CString& a : args) out.push_back(a.str());
    return out;
}

// The window as it shows on a screen: its client area below a caption bar
// with its title, in the caption colours (the window manager draws that bar
// on a display).
// The main frame's menu bar carries its title: no caption bar above it.
bool TitleInMenuBar(CWnd* window) {
    auto* frame = dynamic_cast<CMainFrame*>(window);
    const CMenuBarCtrl* bar = frame ? frame->GetMenuBar() : nullptr;
    return bar && bar->GetDisplayMode() == CMenuBarCtrl::kModeNormal;
}

ImageData PictureWithCaption(CWnd* window) {
    ImageData client = RenderWindowToImage(window);
    if (client.IsNull() || TitleInMenuBar(window)) return client;
    const int width = client.width;
    const int captionHeight = GetSystemMetrics(SM_CYCAPTION) + 3;
    CDC dc;
    CBitmap picture;
    dc.CreateCompatibleDC(nullptr);
    picture.CreateBitmap(width, client.height + captionHeight, 1, 32, nullptr);
    CBitmap* oldBitmap = dc.SelectObject(&picture);
    CRect caption(0, 0, width, captionHeight);
    dc.FillSolidRect(&caption, GetSysColor(COLOR_ACTIVECAPTION));
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = GB2312_CHARSET;
    strncpy(lf.lfFaceName, "宋体", LF_FACESIZE - 1);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&font);
    CString title;
    window->GetWindowText(title);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
    CRect textRect(6, 0, width - 6, captionHeight);
    dc.DrawText(title, -1, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    CDC clientDc;
    CBitmap clientBitmap;
    clientDc.CreateCompatibleDC(nullptr);
    clientBitmap.FromImageData(client);
    CBitmap* oldClient = clientDc.SelectObject(&clientBitmap);
    dc.BitBlt(0, captionHeight, width, client.height, &clientDc, 0, 0, SRCCOPY);
    clientDc.SelectObject(oldClient);
    dc.SelectObject(oldFont);
    ImageData result = dc.GetImageData();
    dc.SelectObject(oldBitmap);
    return result;
}

// A double click on an index ticker: the default chart page takes the
// index (a page with nothing to show hands it to a page of its own and
// closes).
void OpenTickerIndex(const StockCode& code) {
    CFrameWnd* page = OpenOrActivatePage(kDefaultChartPageCommand);
    if (!page) return;
    CStockLabel label;
    label.SetCode(&code);
    page->SendMessage(g_uMsgCompileDragData, 0x1000, reinterpret_cast<LPARAM>(&label));
}

}  // namespace

CVqApp::CVqApp() = default;
CVqApp::~CVqApp() = default;

CVqApp& GetVqApp() { return *dynamic_cast<CVqApp*>(AfxGetApp()); }

CString CVqApp::GetProfileFileName() {
    static CString name;
    if (name.IsEmpty()) name = GetDirectory(DIR_SETTING) + "Communication.ini";
    return name;
}

BOOL CVqApp::InitInstance() {
    // 1. The skin, read before the profile moves to the Setting folder.
    SetCurrentSkin(GetProfileString("当前皮肤", "当前皮肤", "3.14经典皮肤"));
    // 2-3. Picture decoding, the control container, sockets and the rich
    // edit need no start-up step here.
    // 4. The first switch may ask to connect at once.
    g_autoConnectFlag = IsAutoConnectSwitch(ArgsOf(m_args)) ? 1 : 0;
    // Files last written before this moment are no running copy's.
    const int64_t startMs = timeutil::NowMilliseconds();
    // 5. The newest start wins: the running copy is asked to close.
    AskOtherCopyToClose();
    // 6. The program folder.
    InitAppDirectory();
    RemoveLeftoverTempFiles(startMs);
    // Local pages run command links only with evidence: the shipped pages
    // listed when the program folder was prepared (and the pages the
    // program makes this run).
    foreignpage::LoadShippedPages((GetDirectory(DIR_SETTING) + "shipped-pages.lst").view(), GetAppDirectory().view());
    // 7. The base start-up.
    if (!CVqWinApp::InitInstance()) return FALSE;
    // From here every way out clears the page tabs' update lock.
    struct TabUpdateUnlock {
        ~TabUpdateUnlock() { CTabManagerWnd::UnlockUpdate(); }
    } unlockOnReturn;
    // 8.
    RegisterInstallPath();
    // 9. The main frame, before any template exists.
    // A double click on an index ticker shows that index on the default
    // chart page.
    CIndexStatusBar::SetStockOpener(OpenTickerIndex);
    auto* mainFrame = new CMainFrame;
    if (!mainFrame->LoadFrame(IDR_MAINFRAME, kMainFrameStyle)) {
        if (!mainFrame->GetSafeHwnd()) delete mainFrame;
        return FALSE;
    }
    m_pMainWnd = mainFrame;
    // The reference tables (the first page frame wires the formula library
    // and the data layer).
    LoadReferenceTables();
    // 10. The page templates.
    for (const PageTemplateRow& row : kPageTemplateRows) {
        auto* pageTemplate =
            new CVqMultiDocTemplate(kPageResourceId, RUNTIME_CLASS(CNewQuoteDoc), PageFrameClassOf(row.frameKind),
                                    row.viewClass);
        AddDocTemplate(pageTemplate);
        CVqDocManager::SetPageTemplate(row.commandId, pageTemplate);
        if (row.commandId == kPageDefault) m_pDefaultTemplate = pageTemplate;
    }
    SetStartPageInFrontQuery(&CVqDocManager::IsStartPageInFront);
    // 11. The shell command: a plain start opens the first page.
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return FALSE;
    // 12. Deactivating the main window leaves tool tips alone from now on.
    g_toolTipStatus |= kToolTipStatusBit;
    // 13. Shown maximised unless the login settings hide it.
    CString loginFile = GetDirectory(DIR_SETTING) + "userCheckAddr.cfg";
    if (GetIniInt("登录框", "是否隐藏主窗口", 0, loginFile) == 0) m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    // 14. Other programs find the window through the registry store.
    CString title;
    m_pMainWnd->GetWindowText(title);
    PublishMainWindowInRegistry(m_pMainWnd, title);
    StartListening();
    if (m_onMainWindowShown) m_onMainWindowShown();
    WarnIfFolderReadOnly();
    // 15. The tip of the day after the crash notice, when there is one.
    if (!TellOfCrashReport()) ShowTipOfTheDay();
    return TRUE;
}

void CVqApp::RemoveLeftoverTempFiles(int64_t startMs) {
    // A save cut short (the program killed between writing and renaming)
    // left its temp file; no copy runs on this folder now but this one.
    auto log = [](const std::string& name) {
        AppendRunLog(CString("删除中断保存留下的临时文件 ") + CString(path::FromNative(name).c_str()));
    };
    for (const std::string& name : atomicfile::RemoveLeftoverTemps(GetProgramFolder().view(), startMs * 1000000))
        log(name);
    // Folders outside it (the per-user store, folders a user chose) are
    // cleaned by the first save into each; those removals are logged too.
    atomicfile::SetLeftoverRemovalSink(log);
}

void CVqApp::AskOtherCopyToClose() {
    std::string folder = path::ToNative(GetProgramFolder().view());
    if (folder.empty()) return;
    auto result = singleinstance::AskOtherCopyToClose(folder, std::chrono::milliseconds(m_singleInstanceWaitMs));
    switch (result.outcome) {
        case singleinstance::ClaimOutcome::NoOtherCopy:
            break;
        case singleinstance::ClaimOutcome::OtherClosed:
        case singleinstance::ClaimOutcome::OtherKilled:
            LogProcessLine(CString::Formatted("成功关闭 nProcess:%i", result.otherPid));
            break;
        case singleinstance::ClaimOutcome::KillFailed:
            LogProcessLine(CString::Formatted("ForceExit错误号:%i,nProcess:%i", result.error, result.otherPid));
            break;
    }
}

void CVqApp::WarnIfFolderReadOnly() {
    // Quotes still show from what can be read, but nothing the trader
    // changes can be kept: say so once, before any work is lost.
    const CString folder = GetProgramFolder();
    if (folder.IsEmpty() || fileaccess::CanWriteInFolder(folder.view())) return;
    const CString shown(path::FromNative(path::ToNative(folder.view())).c_str());
    const CString text = "程序目录“" + shown + "”是只读的：行情可以查看，但数据、版面、公式和设置都不会保存。";
    AppendRunLog(text);
    std::fprintf(stderr, "corvelstar: %s\n", gbk::ToUtf8(text.view()).c_str());
    // Once the main window runs its loop, so that start-up goes on.
    guitask::Post([text] { AfxMessageBox(text, MB_OK | MB_ICONWARNING); });
}

namespace {

CDlgPrompt* g_crashNotice = nullptr;

}  // namespace

CDlgPrompt* GetCrashReportNotice() {
    return g_crashNotice && ::IsWindow(g_crashNotice->GetSafeHwnd()) ? g_crashNotice : nullptr;
}

bool CVqApp::TellOfCrashReport() {
    // Reports are appended, so a size other than the one last told is a
    // report no start has told of; the size told is kept in the profile.
    const std::string report = GetCrashReportPath();
    const std::optional<files::Stamp> stamp = report.empty() ? std::nullopt : files::GetStampNative(report);
    const CString size = stamp && stamp->size > 0 ? CString::Formatted("%llu", static_cast<unsigned long long>(stamp->size))
                                                  : CString();
    if (GetProfileString("异常报告", "已提示大小", "") == size) return false;
    WriteProfileString("异常报告", "已提示大小", size);
    if (size.IsEmpty()) return false;
    const CString shown(path::FromNative(report).c_str());
    AppendRunLog("上次运行异常结束，异常报告已写入 " + shown);
    std::fprintf(stderr, "corvelstar: %s\n", gbk::ToUtf8(("上次运行异常结束，异常报告已写入 " + shown).view()).c_str());
    // A modeless notice once the main window runs its loop: the start goes
    // on and the trader closes it when read.
    const CString text = "上次运行异常结束。异常报告已保存在：\r\n" + shown +
                         "\r\n\r\n报告中有各线程的调用栈，可以交给技术支持人员分析。";
    guitask::Post([text] {
        if (GetCrashReportNotice()) return;
        auto* notice = new CDlgPrompt(AfxGetMainWnd(), text.GetString(), &g_crashNotice);
        // A notice of its own, with its button; the tip of the day follows
        // it rather than lying over it.
        notice->SetPlainTitle("异常报告");
        notice->SetClosedHandler([] {
            // Later, and only while the main window stays (not at the exit).
            guitask::Post([] {
                CWnd* main = AfxGetMainWnd();
                if (main && ::IsWindow(main->GetSafeHwnd()) && main->IsWindowVisible()) ShowTipOfTheDay();
            });
        });
        if (!notice->CreatePrompt()) ShowTipOfTheDay();
    });
    return true;
}

void CVqApp::StartListening() {
    HWND mainWindow = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    // A newer copy asks this one to close, or the session ends (logout,
    // shutdown, Ctrl+C): the main frame closes without asking, as if the
    // user had closed it, so the exit steps save the settings. A dialog or
    // message box open at that moment is cancelled first: the command that
    // waits on it must not go on with its windows gone.
    auto closeOnGuiThread = [mainWindow] {
        // Nothing more is read from the servers from here on, and what they
        // sent that waits for the GUI goes unread: the close does not queue
        // behind a flooding server.
        PendingBlocks::StopAllProducers();
        guitask::Post([mainWindow] {
            AfterEndingModalLoops([mainWindow] {
                if (auto* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandle(mainWindow))) frame->CloseWithoutAsking();
                else PostQuitMessage(0);
            });
        });
    };
    sessionend::Install(closeOnGuiThread);
    std::string folder = path::ToNative(GetProgramFolder().view());
    if (folder.empty()) return;
    m_instanceListener = singleinstance::Listener::Start(folder, closeOnGuiThread);
}

int CVqApp::ExitInstance() {
    m_instanceListener.reset();
    // The exit steps run and the process then ends normally; only when they
    // hang does the watchdog end it by force (ForceExit logs that).
    ArmShutdownWatchdog(m_shutdownWatchdogMs);
    const int result = CVqWinApp::ExitInstance();
    // A quit that did not pass through the main frame's close (the
    // screenshot run), or a grid made during the close, leaves the column
    // catalogue built; nothing draws any more.
    ReleaseColumnCatalogue();
    UninstallFrameFormulaDataHost();
    StopLocalStore();
    UnwireFormulaLibrary();
    return result;
}

BOOL CVqApp::OnIdle(LONG lCount) {
    if (!m_screenshotPath.empty() && !m_screenshotTaken) {
        // The start page's report may still wait for its first quotes: at
        // most five seconds, looking again every 100 ms.
        if (IsScreenshotReady(static_cast<int64_t>(GetTickCount64()), kScreenshotWaitMs)) {
            SaveScreenshotAndQuit();
        } else if (!m_screenshotPoll) {
            m_screenshotPoll = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {});  // wakes the idle pass
        }
    }
    return CVqWinApp::OnIdle(lCount);
}

void CVqApp::SaveScreenshotAndQuit() {
    m_screenshotTaken = true;
    if (m_screenshotPoll) ::KillTimer(nullptr, m_screenshotPoll);
    m_screenshotPoll = 0;
    std::string systemPath = path::FromNative(m_screenshotPath);
    BOOL saved = m_pMainWnd && (TitleInMenuBar(m_pMainWnd) ? RenderWindowToPng(m_pMainWnd, systemPath.c_str())
                                                           : SaveImageDataToPng(PictureWithCaption(m_pMainWnd),
                                                                                systemPath.c_str()));
    PostQuitMessage(saved ? 0 : 1);
}

void CVqApp::RegisterInstallPath() {
    std::string exe = process::CurrentExecutablePath();
    if (!exe.empty()) {
        std::string systemPath = path::FromNative(exe);
        if (systemPath.size() < MAX_PATH) {
            registry::SetString(registry::Root::LocalMachine, kInstallPathKey, "FileFullPath", systemPath.c_str());
        }
    }
    CString control = GetAppDirectory() + "VODazoded.ocx";
    if (!files::Exists(control.view())) return;
    HMODULE module = dynlib::Load(control.view());
    if (!module) return;
    using RegisterServerFn = HRESULT (*)();
    if (auto fn = reinterpret_cast<RegisterServerFn>(dynlib::Symbol(module, "DllRegisterServer"))) fn();
    dynlib::Free(module);
}

UINT CVqApp::ChooseAboutTemplate() {
    CString picture = GetDirectory(DIR_SETTING) + "about.bmp";
    return files::Exists(picture.view()) ? IDD_ABOUT_WITH_PICTURE : IDD_ABOUT_PLAIN;
}

void CVqApp::OnAppAbout() {
    CVerInfoDlg dialog(ChooseAboutTemplate());
    dialog.DoModal();
}

void CVqApp::OnFileNew() { CVqWinApp::OnFileNew(); }
void CVqApp::OnFileOpen() { CVqWinApp::OnFileOpen(); }
void CVqApp::OnFilePrintSetup() { CVqWinApp::OnFilePrintSetup(); }

void CVqApp::OnWindowNew() {
    CMultiDocTemplate* pageTemplate = m_pDefaultTemplate;
    if (!pageTemplate) return;
    CDocument* doc = pageTemplate->CreateNewDocument();
    CFrameWnd* frame = nullptr;
    bool made = false;
    if (doc) {
        BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = pageTemplate->CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (frame) {
            pageTemplate->SetDefaultTitle(doc);
            made = doc->OnNewDocument() != FALSE;
        }
    }
    if (!made) {
        if (frame) {
            if (doc) doc->m_bAutoDelete = FALSE;
            frame->DestroyWindow();
        }
        if (doc) {
            pageTemplate->RemoveDocument(doc);
            delete doc;
        }
        AfxMessageBox(IDS_FAILED_TO_CREATE_DOC);
        return;
    }
    pageTemplate->InitialUpdateFrame(frame, doc, TRUE);
}
