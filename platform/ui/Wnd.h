// CCmdTarget, message maps and CWnd: windows as C++ objects with handles.
//
// Messages: CWnd::WindowProc -> OnWndMsg, which first looks the message up in
// the class's message map (ON_MESSAGE, ON_REGISTERED_MESSAGE, ON_COMMAND ...)
// and then dispatches the standard messages to the virtual On... handlers
// declared below. A class handles WM_PAINT by overriding OnPaint; its
// ON_WM_PAINT() line in the map expands to nothing. Map entries name the
// member without the class: ON_COMMAND(ID_X, OnX).
//
// Windows live on the GUI thread. SendMessage from another thread hands the
// call over to the GUI thread and waits; PostMessage is safe from any thread.
#pragma once

#include <memory>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/ui/Messages.h"

class CCmdTarget;
class CWnd;
class CDC;
class CFont;
class CBrush;
class CScrollBar;
class CFrameWnd;
class CCmdUI;
using HBRUSH = CBrush*;

#ifndef afx_msg
#define afx_msg
#endif

// ---------------------------------------------------------------------------
// Message maps

struct AfxMsgArgs {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT id;       // command or control id (commands, notifications)
    void* extra;   // CCmdUI* for update entries, AFX_NOTIFY* for WM_NOTIFY
};
using AfxMsgThunk = LRESULT (*)(CCmdTarget* target, const AfxMsgArgs& args);

// Entry kinds: a window message (nMessage), a command (WM_COMMAND with nCode),
// a command-update query (WM_COMMAND, CN_UPDATE_COMMAND_UI) or a notification
// (WM_NOTIFY with nCode).
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    const UINT* pRegistered;  // registered messages: the variable holding the id
    AfxMsgThunk pfn;
};
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// WM_NOTIFY routing record (pExtra of OnCmdMsg).
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};
// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

namespace msgmap {
template <class T>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using type = C;
};
template <auto F>
using ClassOf = typename MemberOf<decltype(F)>::type;

template <auto F>
LRESULT Command(CCmdTarget* t, const AfxMsgArgs&) {
    (static_cast<ClassOf<F>*>(t)->*F)();
    return TRUE;
}
template <auto F>
LRESULT CommandEx(CCmdTarget* t, const AfxMsgArgs& a) {
    return (static_cast<ClassOf<F>*>(t)->*F)(a.id);
}
template <auto F>
LRESULT CommandRange(CCmdTarget* t, const AfxMsgArgs& a) {
    (static_cast<ClassOf<F>*>(t)->*F)(a.id);
    return TRUE;
}
template <auto F>
LRESULT UpdateUi(CCmdTarget* t, const AfxMsgArgs& a) {
    (static_cast<ClassOf<F>*>(t)->*F)(static_cast<CCmdUI*>(a.extra));
    return TRUE;
}
template <auto F>
LRESULT Notify(CCmdTarget* t, const AfxMsgArgs& a) {
    auto* n = static_cast<AFX_NOTIFY*>(a.extra);
    (static_cast<ClassOf<F>*>(t)->*F)(n->pNMHDR, n->pResult);
    return TRUE;
}
template <auto F>
LRESULT NotifyRange(CCmdTarget* t, const AfxMsgArgs& a) {
    auto* n = static_cast<AFX_NOTIFY*>(a.extra);
    (static_cast<ClassOf<F>*>(t)->*F)(a.id, n->pNMHDR, n->pResult);
    return TRUE;
}
template <auto F>
LRESULT Message(CCmdTarget* t, const AfxMsgArgs& a) {
    return (static_cast<ClassOf<F>*>(t)->*F)(a.wParam, a.lParam);
}
// Reflected messages: the control's own answer to what it told its parent.
template <auto F>
LRESULT NotifyReflect(CCmdTarget* t, const AfxMsgArgs& a) {
    auto* n = static_cast<AFX_NOTIFY*>(a.extra);
    (static_cast<ClassOf<F>*>(t)->*F)(n->pNMHDR, n->pResult);
    return TRUE;
}
template <auto F>
LRESULT NotifyReflectEx(CCmdTarget* t, const AfxMsgArgs& a) {
    auto* n = static_cast<AFX_NOTIFY*>(a.extra);
    return (static_cast<ClassOf<F>*>(t)->*F)(n->pNMHDR, n->pResult);
}
template <auto F>
LRESULT ControlReflect(CCmdTarget* t, const AfxMsgArgs&) {
    (static_cast<ClassOf<F>*>(t)->*F)();
    return TRUE;
}
template <auto F>
LRESULT ControlReflectEx(CCmdTarget* t, const AfxMsgArgs&) {
    return (static_cast<ClassOf<F>*>(t)->*F)();
}
// wParam the DC, lParam the CTLCOLOR_... kind; the result is the brush.
template <auto F>
LRESULT CtlColorReflect(CCmdTarget* t, const AfxMsgArgs& a) {
    return reinterpret_cast<LRESULT>((static_cast<ClassOf<F>*>(t)->*F)(reinterpret_cast<CDC*>(a.wParam),
                                                                      static_cast<UINT>(a.lParam)));
}
}  // namespace msgmap

#define CN_NOTIFY_CODE(code) static_cast<UINT>(MAKELONG(static_cast<WORD>(code), WM_NOTIFY))

#define DECLARE_MESSAGE_MAP()                          \
public:                                                \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;  \
                                                       \
protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                            \
    {0, 0, 0, 0, nullptr, nullptr}                                                   \
    }                                                                                \
    ;                                                                                \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]}; \
    return &messageMap;                                                              \
    }

#define ON_COMMAND(id, fn) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, &msgmap::Command<&ThisClass::fn>},
#define ON_COMMAND_EX(id, fn) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), nullptr, &msgmap::CommandEx<&ThisClass::fn>},
#define ON_COMMAND_RANGE(first, last, fn) \
    {WM_COMMAND, CN_COMMAND, (UINT)(first), (UINT)(last), nullptr, &msgmap::CommandRange<&ThisClass::fn>},
#define ON_UPDATE_COMMAND_UI(id, fn) \
    {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), nullptr, &msgmap::UpdateUi<&ThisClass::fn>},
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) \
    {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (UINT)(first), (UINT)(last), nullptr, &msgmap::UpdateUi<&ThisClass::fn>},
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, &msgmap::Command<&ThisClass::fn>},
#define ON_CONTROL_RANGE(code, first, last, fn) \
    {WM_COMMAND, (UINT)(code), (UINT)(first), (UINT)(last), nullptr, &msgmap::CommandRange<&ThisClass::fn>},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_NOTIFY(code, id, fn) \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), nullptr, &msgmap::Notify<&ThisClass::fn>},
#define ON_NOTIFY_RANGE(code, first, last, fn) \
    {WM_NOTIFY, (UINT)(code), (UINT)(first), (UINT)(last), nullptr, &msgmap::NotifyRange<&ThisClass::fn>},
// Reflection: WM_NOTIFY, WM_COMMAND and the WM_CTLCOLOR... requests a
// control sends its parent come back to the control first as
// WM_REFLECT_BASE + message. A handled reflection ends there, except that an
// _EX handler returning FALSE, and a colour handler returning no brush, let
// the parent handle the message as well.
#define WM_REFLECT_BASE 0xBC00
#define WM_CTLCOLOR 0x0019
#define ON_NOTIFY_REFLECT(code, fn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, nullptr, &msgmap::NotifyReflect<&ThisClass::fn>},
#define ON_NOTIFY_REFLECT_EX(code, fn) \
    {WM_REFLECT_BASE + WM_NOTIFY, (UINT)(code), 0, 0, nullptr, &msgmap::NotifyReflectEx<&ThisClass::fn>},
#define ON_CONTROL_REFLECT(code, fn) \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, nullptr, &msgmap::ControlReflect<&ThisClass::fn>},
#define ON_CONTROL_REFLECT_EX(code, fn) \
    {WM_REFLECT_BASE + WM_COMMAND, (UINT)(code), 0, 0, nullptr, &msgmap::ControlReflectEx<&ThisClass::fn>},
#define ON_WM_CTLCOLOR_REFLECT() \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, nullptr, &msgmap::CtlColorReflect<&ThisClass::CtlColor>},
#define ON_MESSAGE(msg, fn) {(UINT)(msg), 0, 0, 0, nullptr, &msgmap::Message<&ThisClass::fn>},
#define ON_REGISTERED_MESSAGE(var, fn) {0xC000u, 0, 0, 0, &(var), &msgmap::Message<&ThisClass::fn>},

// The standard messages reach virtual handlers; their map lines are empty.
#define ON_WM_CREATE()
#define ON_WM_DESTROY()
#define ON_WM_NCDESTROY()
#define ON_WM_CLOSE()
#define ON_WM_PAINT()
#define ON_WM_ERASEBKGND()
#define ON_WM_SIZE()
#define ON_WM_MOVE()
#define ON_WM_GETMINMAXINFO()
#define ON_WM_TIMER()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
#define ON_WM_SHOWWINDOW()
#define ON_WM_ENABLE()
#define ON_WM_ACTIVATE()
#define ON_WM_ACTIVATEAPP()
#define ON_WM_MOUSEMOVE()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_RBUTTONDBLCLK()
#define ON_WM_MBUTTONDOWN()
#define ON_WM_MBUTTONUP()
#define ON_WM_MBUTTONDBLCLK()
#define ON_WM_MOUSEWHEEL()
#define ON_WM_MOUSELEAVE()
#define ON_WM_MOUSEHOVER()
#define ON_WM_MOUSEACTIVATE()
#define ON_WM_SETCURSOR()
#define ON_WM_KEYDOWN()
#define ON_WM_KEYUP()
#define ON_WM_CHAR()
#define ON_WM_SYSKEYDOWN()
#define ON_WM_SYSKEYUP()
#define ON_WM_SYSCHAR()
#define ON_WM_GETDLGCODE()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()
#define ON_WM_CONTEXTMENU()
#define ON_WM_CAPTURECHANGED()
#define ON_WM_COPYDATA()
#define ON_WM_CTLCOLOR()
#define ON_WM_SYSCOMMAND()
#define ON_WM_CANCELMODE()
#define ON_WM_PARENTNOTIFY()
#define ON_WM_SYSCOLORCHANGE()
#define ON_WM_SETTINGCHANGE()
#define ON_WM_MDIACTIVATE()
#define ON_WM_CHILDACTIVATE()

// ---------------------------------------------------------------------------

// Base of every class that receives commands (windows, documents, the
// application).
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Routes a command (nCode CN_COMMAND or a control code), an update query
    // (CN_UPDATE_COMMAND_UI, pExtra = CCmdUI*) or a notification
    // (CN_NOTIFY_CODE(code), pExtra = AFX_NOTIFY*) through this object's map.
    // With pHandlerInfo set it only tells whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Shows the wait cursor while a long step runs.
    void BeginWaitCursor();
    void EndWaitCursor();

    // The map entry for a message (or command) and its target lookup helper.
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);
};

// The state a command-update handler sets for a menu item, a button or a
// tool-bar entry.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    void* m_pMenu = nullptr;      // the menu being updated (CMenu*), if any
    void* m_pSubMenu = nullptr;
    CWnd* m_pOther = nullptr;     // the control being updated, if any
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks target for the update handler; disables the item when neither an
    // update handler nor a command handler exists and disableIfNoHandler.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    // What the handlers set (for menus, bars and tests).
    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
    BOOL m_bTextSet = FALSE;
    CString m_strText;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Window class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800

// Registers a window class by its properties and returns its name (kept for
// the life of the process). A class without CS_DBLCLKS gets a second button
// press instead of a double click. background may be null (no erase).
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

struct CCreateContext;

namespace uidetail {
struct WndImpl;
}

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
    DECLARE_MESSAGE_MAP()
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    // Z-order places for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }
    // The live window of a handle; null for 0 or a handle whose window is gone.
    static CWnd* FromHandle(HWND hWnd);
    // The object bound to the handle by the system's code (created by it or
    // attached by subclassing); null for controls the dialog runtime made
    // itself from a template (platform/ui/Controls.cpp).
    static CWnd* FromHandlePermanent(HWND hWnd);

    // --- subclassing (platform/ui/Controls.cpp) ---
    // This object takes over an existing window: it receives the window's
    // messages first, and the default handling of the window's class (the
    // wrapped Qt widget) stays underneath. FALSE when this object already has
    // a window or the handle is unknown.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Gives the window back to the object that had it; returns the handle.
    HWND UnsubclassWindow();

    // --- creation and destruction ---
    // Class name null means the default class ("AfxWnd"); child windows give
    // their parent and id, top-level windows no parent.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PostNcDestroy();
    // Called by SubclassWindow once this object holds the window.
    virtual void PreSubclassWindow();

    // --- messages ---
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A message this control sent its parent, offered back to the control
    // (reflection); TRUE when the control handled it (*pResult its answer).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The default handling of the message being dispatched now.
    LRESULT Default();
    // The message being dispatched on this thread (null outside a dispatch).
    static const MSG* GetCurrentMessage();

    // --- styles and identity ---
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CString GetClassNameText() const;  // the window class name

    // --- relations ---
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetDescendantWindow(int nID) const;
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
    BOOL IsChild(const CWnd* pWnd) const;

    // --- state ---
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow();
    void BringWindowToTop();
    void SetRedraw(BOOL bRedraw = TRUE);

    // --- text (GBK) ---
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // --- geometry (client origin at 0,0; screen coordinates for window rects) ---
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // --- painting ---
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    // A DC on the window's client area outside WM_PAINT; free it with
    // ReleaseDC (or use CClientDC).
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint);

    // --- timers (ids are pointer-sized) ---
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // --- modal loops ---
    // Runs a nested event loop until EndModalLoop; the idle step sends
    // WM_KICKIDLE to this window. Returns the code given to EndModalLoop.
    virtual int RunModalLoop(DWORD dwFlags = 0);
    virtual void EndModalLoop(int nResult);
    virtual BOOL ContinueModal();
    BOOL IsInModalLoop() const;

    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = 0);

    // The window's big or small icon (WM_SETICON / WM_GETICON); a top-level
    // window shows the big one as its Qt window icon. Returns the previous one.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // The layer's own window state (not for system code).
    uidetail::WndImpl* Impl() const { return m_impl.get(); }

    // --- handlers of the standard messages ---
    afx_msg virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg virtual void OnDestroy();
    afx_msg virtual void OnNcDestroy();
    afx_msg virtual void OnClose();
    afx_msg virtual void OnPaint();
    afx_msg virtual BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg virtual void OnSize(UINT nType, int cx, int cy);
    afx_msg virtual void OnMove(int x, int y);
    afx_msg virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg virtual void OnTimer(UINT_PTR nIDEvent);
    afx_msg virtual void OnSetFocus(CWnd* pOldWnd);
    afx_msg virtual void OnKillFocus(CWnd* pNewWnd);
    afx_msg virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg virtual void OnEnable(BOOL bEnable);
    afx_msg virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg virtual void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg virtual void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg virtual void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg virtual void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg virtual void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg virtual void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg virtual void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg virtual void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg virtual void OnMouseLeave();
    afx_msg virtual void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg virtual UINT OnGetDlgCode();
    afx_msg virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg virtual void OnCaptureChanged(CWnd* pWnd);
    afx_msg virtual BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg virtual void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg virtual void OnCancelMode();
    afx_msg virtual void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg virtual void OnSysColorChange();
    afx_msg virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);

protected:
    friend struct uidetail::WndImpl;
    std::unique_ptr<uidetail::WndImpl> m_impl;
};

#define CW_USEDEFAULT (static_cast<int>(0x80000000))
// RunModalLoop flags.
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004
// WM_MOUSEACTIVATE results and WM_NCHITTEST's client code.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
#define HTCLIENT 1

// Asks for WM_MOUSELEAVE (TME_LEAVE) when the mouse leaves the window.
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_CANCEL 0x80000000
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* tme) { return TrackMouseEvent(tme); }

// WM_SETICON / WM_GETICON kinds.
#define ICON_SMALL 0
#define ICON_BIG 1

// CTL colour kinds of OnCtlColor.
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// ---------------------------------------------------------------------------
// The handle-based calls. All of them accept a stale or null handle and then
// do nothing (returning 0 / FALSE / null).

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Posts message with lParam pointing at block (from std::malloc, owned from
// here on): on the GUI thread the window's handler runs with it, then the
// block is freed; a window gone by then only frees it. Safe from any thread,
// and nothing of the caller's code runs later (a plug-in may unload).
BOOL PostMessageWithBlock(HWND hWnd, UINT message, WPARAM wParam, void* block);
// The same, counted in pending (bytes is the block's size) from the post
// until the block is handled or dropped; dropped unread once pending is
// closed, however long before the close it was posted.
BOOL PostMessageWithBlock(HWND hWnd, UINT message, WPARAM wParam, void* block, size_t bytes,
                          const std::shared_ptr<class PendingBlocks>& pending);
// Ends the running message loop (and every nested one) with exitCode.
void PostQuitMessage(int exitCode);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL DestroyWindow(HWND hWnd);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetDlgItem(HWND hDlg, int nID);
int GetDlgCtrlID(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT nCmd);
BOOL SetWindowText(HWND hWnd, LPCSTR text);
int GetWindowText(HWND hWnd, LPSTR buffer, int maxCount);
int GetWindowTextLength(HWND hWnd);
int GetClassName(HWND hWnd, LPSTR buffer, int maxCount);
LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG value);
BOOL GetClientRect(HWND hWnd, LPRECT rect);
BOOL GetWindowRect(HWND hWnd, LPRECT rect);
BOOL MoveWindow(HWND hWnd, int x, int y, int w, int h, BOOL repaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ClientToScreen(HWND hWnd, LPPOINT pt);
BOOL ScreenToClient(HWND hWnd, LPPOINT pt);
BOOL InvalidateRect(HWND hWnd, LPCRECT rect, BOOL erase);
BOOL UpdateWindow(HWND hWnd);
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent);
// Finds a top-level window of this process by class name and/or title.
HWND FindWindow(LPCSTR className, LPCSTR windowName);
// Calls the callback for every top-level window of this process (owned
// pop-ups included), oldest first, until it returns FALSE.
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
// Key state as the system reports it: high bit set while the key is down.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int nVirtKey);
DWORD GetMessageTime();
DWORD GetMessagePos();
void MessageBeep(UINT type);

// The posted-message queue: PeekMessage sees posted messages only (input
// arrives through the event loop); PM_REMOVE takes the message out.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
BOOL TranslateMessage(const MSG* lpMsg);
// Runs pending events once (input, timers, posted messages) without waiting.
void AfxPumpPendingMessages();
