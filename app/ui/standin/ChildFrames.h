// Stand-ins for the page frames: the page frame base and the three frame
// classes of the page templates.
#pragma once

#include <vector>

#include "app/PageRecord.h"
#include "platform/ui/Frame.h"

constexpr UINT ID_PAGE_MENU_FIRST = 29794;
constexpr UINT ID_PAGE_MENU_LAST = 30294;

class CVqChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CVqChildFrame)
public:
    // The page record in its filling form: the frame keeps a copy.
    void GetPageRecord(const ::PageRecord* record);
    const ::PageRecord& PageRecordRef() const { return m_pageRecord; }
    BOOL HasPageRecord() const { return m_hasPageRecord; }

    // State flags; bit 1 is set while a page switch activates another frame.
    DWORD m_dwStateFlags = 0;

    int OnCreate(LPCREATESTRUCT lpcs) override;
    // Pages fill the main frame's client area.
    void ActivateFrame(int nCmdShow = -1) override;
    // The frame's start-up work: loads the formula plug-in and opens its
    // compiler link with this window (mode 2).
    void OnGetMainWindow();
    // Repaints every view of every page frame (settings changed).
    void RefreshAllViews();

    // The page's menu commands (29794 to 30294) and typed characters; the
    // stand-in keeps the last of each (0 when none came).
    void OnMenuCommandRange(UINT nID);
    // Page menu commands sent to the frame (WM_COMMAND) are kept the same way.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    UINT m_lastMenuCommand = 0;
    UINT m_lastChar = 0;

    // The page views of the frame in creation order, its current page and its
    // partner page, kept as window handles so that a destroyed page is seen
    // as such. Pages add and remove themselves.
    std::vector<HWND> m_pageViews;
    HWND m_hCurrentPage = nullptr;
    HWND m_hPartnerPage = nullptr;
    void AddPageView(HWND view);
    void RemovePageView(HWND view);

    void OnDestroy() override;

    // The connection operations the main frame calls; the stand-in counts
    // them and returns 1.
    virtual int Reconnect();
    virtual int DisconnectAll();
    int m_reconnects = 0;
    int m_disconnects = 0;

    // "Compile Data" from the main frame: the formula data requests
    // (0x10001 to 0x1000A); 0 for any other code.
    virtual LRESULT OnCompileData(WPARAM code, LPARAM parameter);

private:
    ::PageRecord m_pageRecord;
    BOOL m_hasPageRecord = FALSE;
};

class CChildFrame : public CVqChildFrame {
    DECLARE_DYNCREATE(CChildFrame)
};

class CChildFrameSplit : public CVqChildFrame {
    DECLARE_DYNCREATE(CChildFrameSplit)
};

class CChildFrameSuperStock : public CVqChildFrame {
    DECLARE_DYNCREATE(CChildFrameSuperStock)
};

// The program's current page frame (the last one activated); null once its
// window is gone.
void SetCurrentChildFrame(CVqChildFrame* frame);
CVqChildFrame* GetCurrentChildFrame();

// The active page frame of a frame window (null: the main window), else the
// current page frame, or null.
CVqChildFrame* GetActiveChildFrame(CWnd* frameWindow = nullptr);
// The open page frame that shows the page of that name, or null.
CVqChildFrame* FindFrameByPageName(const char* pageName);
