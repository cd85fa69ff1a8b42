// CVqWinApp: the program's application base class. It points the profile
// at Setting\CorvelStar.ini, runs the resource plug-in, builds the
// environment's items, applies the stored ex-rights mode (and stores it
// again at exit), and offers the page-opening entry point OpenOrActivatePage.
#pragma once

#include "app/PageRecord.h"
#include "platform/ui/WinApp.h"

class CFrameWnd;
class CFormulaDataSourceBase;

// What ForwardToHtmlPage receives: a text (URL form) and a window message.
struct HtmlForwardRecord {
    const char* text;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CVqWinApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    CVqWinApp();
    ~CVqWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnIdle(LONG lCount) override;
    void AddDocTemplate(CDocTemplate* pTemplate) override;
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo) override;

    // Opens or activates the HTML page and hands it a command, a URL
    // command or a character; see the .cpp.
    virtual BOOL ForwardToHtmlPage(UINT id, HtmlForwardRecord* record);

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();
    afx_msg BOOL OnOpenRecentFile(UINT nID);

    // The file the main frame keeps its bar layout in, and the name of its
    // command profile.
    CString m_strUIStateFile;
    CString m_strCommandProfile;

    // The chain of formula data sources whose ex-rights bits start-up sets
    // and exit reads.
    static CFormulaDataSourceBase* GetExRightsChain();
    // The ex-rights mode the chain stands for: -1, 1 or 0.
    static int ExRightsModeFromChain();
    static void ApplyExRightsModeToChain(int mode);
};

// Opens the page of template id (the record may be null) or activates the
// frame that shows it; the frame only when it is a live window, else null
// (also on any exception).
CFrameWnd* OpenOrActivatePage(int templateId, PageRecord* record = nullptr, int a = 0, int b = 0, int c = 0);
inline CFrameWnd* OpenOrActivatePageEx(int, int, int templateId, PageRecord* record = nullptr, int a = 0,
                                       int b = 0, int c = 0) {
    return OpenOrActivatePage(templateId, record, a, b, c);
}

constexpr UINT ID_APP_ABOUT_COMMAND = 57664;
constexpr UINT ID_FILE_NEW_COMMAND = 57600;
constexpr UINT ID_FILE_OPEN_COMMAND = 57601;
constexpr UINT ID_FILE_PRINT_SETUP_COMMAND = 57606;
constexpr UINT ID_FILE_MRU_FIRST = 57616;
constexpr UINT ID_FILE_MRU_LAST = 57631;
constexpr UINT ID_WINDOW_NEW_COMMAND = 57613;
constexpr UINT ID_APP_EXIT_COMMAND = 57665;
