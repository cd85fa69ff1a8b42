// Frame windows: CFrameWnd (a top-level window with an optional view),
// CMDIFrameWnd (the main window whose client area hosts MDI child frames)
// and CMDIChildWnd. The MDI host is our own: child frames are child windows
// of the frame's MDI client window; a maximised child fills the client.
#pragma once

#include <vector>

#include "platform/ui/DocView.h"
#include "platform/ui/Wnd.h"

class CView;
class CDocument;
class CMDIFrameWnd;
class CMDIChildWnd;
class CControlBar;

// WM_SIZEPARENT record: a frame's RecalcLayout sends it to each child but
// its pane; a control bar takes its space from rect (and moves itself).
struct AFX_SIZEPARENTPARAMS {
    void* hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};

// CBRS_ALIGN_TOP, without the bar header.
constexpr DWORD CBRS_ALIGN_TOP_VALUE = 0x2000;

// The position the class library picks for a new frame.
extern const CRect rectDefault;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame with the caption of string resource nIDResource
    // (first field), its accelerators and icon when registered.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);

    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Control bars (ControlBar.h): the sides bars may dock at; docking at a
    // dock place (AFX_IDW_DOCKBAR_TOP ..., 0 the bar's first allowed side);
    // floating at a point of the frame's client; showing or hiding.
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    BOOL DockControlBar(CControlBar* pBar, UINT nDockBarID = 0);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP_VALUE);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual CFrameWnd* GetActiveFrame();
    virtual CDocument* GetActiveDocument();
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    CString GetTitle() const { return m_strTitle; }
    virtual void OnSetPreviewMode(BOOL, void*) {}
    // Accelerators of LoadFrame's resource id (registered by id).
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    CString m_strTitle;
    BOOL m_bAutoMenuEnable = TRUE;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    // A top-level frame that becomes active gives its active view the focus
    // unless a window of its own has it.
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    CView* m_pViewActive = nullptr;
    CCreateContext* m_pCreateContext = nullptr;  // during creation
    DWORD m_dwDockStyle = 0;
    UINT m_nIDResource = 0;
};

// The windows of the program's frame objects in construction order (the
// module's frame list), taken at the call: a caller that sends to them one by
// one checks each with IsWindow, as a frame may close meanwhile.
std::vector<HWND> AfxSnapshotFrameWindows();

// The MDI client: the window inside an MDI frame that hosts the children.
// It answers WM_MDIACTIVATE, WM_MDIGETACTIVE, WM_MDIMAXIMIZE,
// WM_MDIRESTORE, WM_MDIDESTROY and WM_MDINEXT; WM_MDISETMENU keeps the
// frame menu a child names (returning the previous one) and, like
// WM_MDIREFRESHMENU, has the frame redraw; both answer the kept menu.
class CMDIClientWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, void* pWindowMenu);
    // The active MDI child, and whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDINext();
    void MDIPrev();
    void MDICascade();
    void MDITile(int nType = 0);
    CFrameWnd* GetActiveFrame() override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The focus goes to the active child.
    void OnSetFocus(CWnd* pOldWnd) override;
    CWnd* GetMDIClient() const;

    HWND m_hWndMDIClient = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // WM_MDIACTIVATE reaches this handler on the child that loses and the
    // child that gains activation.
    afx_msg virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
