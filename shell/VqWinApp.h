// CVqWinApp: the program's application base class. It points the profile
// at Setting\CorvelStar.ini, runs the resource plug-in, builds the
// environment's items, applies the stored ex-rights mode (and stores it
// again at exit), and names the file the main frame keeps its bars in
// (app/UiStateFile.h). Pages open through app/ui/PageOpening.h.
#pragma once

#include "app/PageRecord.h"
#include "app/ui/AppCommandIds.h"
#include "app/ui/PageOpening.h"
#include "platform/ui/WinApp.h"

class CFrameWnd;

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

    // The name of the main frame's command profile.
    CString m_strCommandProfile;
};
