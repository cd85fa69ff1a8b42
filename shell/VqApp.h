// CVqApp: the one application object. Its start-up brings up the platform
// services, makes this the only running copy for the program folder, runs
// the base start-up, records the install path, creates the main frame,
// registers the twenty page templates, opens the first page, shows and
// publishes the main window. Its exit runs the exit steps so the settings
// are saved, then the process ends normally (a watchdog ends it by force
// only when shut-down hangs).
#pragma once

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "shell/VqWinApp.h"
#include "app/ProfileIni.h"

class CMultiDocTemplate;

namespace singleinstance {
class Listener;
}

class CVqApp : public CVqWinApp, public CProfileIni {
    DECLARE_MESSAGE_MAP()
public:
    CVqApp();
    ~CVqApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;

    // Setting\Communication.ini, built on first call.
    static CString GetProfileFileName();
    CString GetFileName() override { return GetProfileFileName(); }

    afx_msg void OnAppAbout();
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnWindowNew();

    // The about box's template: 7108 with Setting\about.bmp, else 26106.
    static UINT ChooseAboutTemplate();
    // "HKLM\software\Trevane\VqNewQuote\FilePath" "FileFullPath" = the
    // executable's path; self-registers VODazoded.ocx when present.
    static void RegisterInstallPath();

    // The default page template (CViewQuote), used by the new-window command.
    CMultiDocTemplate* m_pDefaultTemplate = nullptr;

    // How long a running copy gets to close before it is ended by force,
    // and how long shut-down may take before the watchdog ends the process
    // (0: no watchdog).
    int m_singleInstanceWaitMs = 10000;
    int m_shutdownWatchdogMs = 15000;

    // Screenshot mode: at the first idle step after start-up the main window
    // is drawn into this PNG file (native path) and the program exits, with
    // 0 when the file was written.
    std::string m_screenshotPath;

    // Runs once the main window is shown, before the tip of the day (the
    // program's end-to-end state probe starts here).
    std::function<void()> m_onMainWindowShown;

private:
    void AskOtherCopyToClose();
    // Removes the temp files of saves cut short, last written before startMs.
    void RemoveLeftoverTempFiles(int64_t startMs);
    void StartListening();
    void WarnIfFolderReadOnly();
    // A crash report that an earlier run left and no start has told of yet:
    // one run-log line naming it and one notice that leaves the start alone.
    // True when the notice is coming (the tip of the day follows it).
    bool TellOfCrashReport();

    void SaveScreenshotAndQuit();

    std::unique_ptr<singleinstance::Listener> m_instanceListener;
    bool m_screenshotTaken = false;
    UINT_PTR m_screenshotPoll = 0;
    static constexpr int64_t kScreenshotWaitMs = 5000;
};

// The application object.
CVqApp& GetVqApp();

class CDlgPrompt;
// The notice of an earlier run's crash report while it is open, else null.
CDlgPrompt* GetCrashReportNotice();

constexpr UINT IDD_ABOUT_WITH_PICTURE = 7108;
constexpr UINT IDD_ABOUT_PLAIN = 26106;
constexpr UINT IDR_MAINFRAME = 128;
constexpr DWORD kMainFrameStyle = 0x00CF8000;
constexpr DWORD kToolTipStatusBit = 0x40000000;
