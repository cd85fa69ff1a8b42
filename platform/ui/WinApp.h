// The application object: one global CWinApp-derived object per program.
// AfxWinMain builds the Qt application, calls InitInstance, runs the message
// loop (Run, with OnIdle in its idle step) and ExitInstance.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Wnd.h"

class CDocManager;
class CDocTemplate;

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;
    // One argument; bFlag when it began with "-" or "/" (which is dropped).
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
    DECLARE_MESSAGE_MAP()
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // --- the framework's steps ---
    virtual BOOL InitApplication() { return TRUE; }
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop; returns the exit code given to PostQuitMessage.
    virtual int Run();
    // Idle step, called with a count that restarts at 0 after each message;
    // return TRUE to be called again.
    virtual BOOL OnIdle(LONG lCount);
    // Every keyboard and mouse message and every posted message passes here
    // before its window gets it; TRUE swallows it. The default walks the
    // window's parents up to the main window calling their PreTranslateMessage.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg) { return FALSE; }
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    // A cursor resource, or a standard cursor (IDC_...) (platform/ui/Cursor.h).
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(UINT nIDCursor) const;
    // An icon resource (platform/ui/Resources.h).
    HICON LoadIcon(UINT nIDResource) const;

    // --- documents ---
    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    virtual BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // --- profile (m_pszProfileName) ---
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // Binary values in the profile: each byte as two letters 'A' + nibble,
    // the low nibble first. GetProfileBinary allocates *ppData with new[]
    // (the caller deletes it); FALSE for a missing or malformed value.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes);
    void SetRegistryKey(LPCTSTR lpszRegistryKey);

    // --- commands ---
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();
    afx_msg BOOL OnOpenRecentFile(UINT nID);

    // --- members the system reads and sets directly ---
    // Strings the framework allocates with malloc; a program that replaces
    // one frees the old one with free() and gives a strdup'ed copy.
    const char* m_pszAppName = nullptr;
    const char* m_pszExeName = nullptr;
    const char* m_pszProfileName = nullptr;
    const char* m_pszRegistryKey = nullptr;
    const char* m_pszHelpFilePath = nullptr;
    char* m_lpCmdLine = nullptr;   // the arguments after the program name, blank-separated
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;
    CDocManager* m_pDocManager = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // The recent-file list (most recent first, at most 4 entries).
    std::vector<CString> m_recentFiles;
    UINT m_nMaxRecentFiles = 4;
    // The arguments as given (GBK), program name first.
    std::vector<CString> m_args;
};

// The one application object and its main window.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
const char* AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

// Program entry: call from main() with the arguments; returns the exit code.
int AfxWinMain(int argc, char** argv);

// Makes sure the Qt application exists (tests, tools); installs the GUI
// hand-over and marks this thread as the GUI thread. Returns FALSE without
// a usable display platform.
BOOL AfxEnsureUiRuntime();
