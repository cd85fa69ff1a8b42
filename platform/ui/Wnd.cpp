// CCmdTarget, CCmdUI and CWnd: creation, dispatch, state, geometry,
// painting, timers and modal loops, plus the handle-based calls.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/GbkText.h"
#include "platform/GuiTask.h"
#include "platform/HandleRegistry.h"
#include "platform/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WindowFromPoint.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/PendingBlocks.h"
#include "platform/ui/WindowShape.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/detail/UiPrivate.h"
#include "platform/ui/detail/WndWidget.h"
#include "platform/ui/ModalLoops.h"

using namespace uidetail;

static void ApplyMinMaxInfo(CWnd* wnd);

namespace uidetail {

// One running modal loop, living on the stack of RunModalLoop; WndImpl::modal points to the
// innermost one. The result stays -1 unless EndModalLoop sets it, so a loop that ends because its
// window was destroyed reports -1.
struct ModalFrame {
    QEventLoop loop;
    int result = -1;
    // Cleared by ~WndImpl, so that RunModalLoop, back from exec(), does not write the outer frame
    // into an object that is gone.
    bool alive = true;
};

void BeginPaintOn(CWnd* w, CDC* dc, PAINTSTRUCT* ps);
void EndPaintOn(CWnd* w, CDC* dc, PAINTSTRUCT* ps);

}  // namespace uidetail

namespace {

// The messages being handled, outermost first; back() is the current one. A handler that sends
// another message adds an entry, so the depth is the nesting of dispatches.
std::vector<MSG> g_msgStack;
// Per message of g_msgStack, how many pop-up menus had been shown when its
// handling began.
std::vector<unsigned> g_menusBefore;
// CreateEx adds and Detach removes. Child windows are in it too, so code that wants top-level
// windows has to skip those with WS_CHILD.
std::vector<HWND> g_allWindows;  // creation order
// The top-level window treated as active, null for none. SetActiveWindow sets it; hiding or
// detaching that window clears it and asks ActivateSuccessor for another.
HWND g_active = nullptr;

// Keeps g_msgStack and g_menusBefore in step: one entry in each for the time a message is handled.
// The destructor pops both on every way out of the scope, an exception included, so an index in
// one vector fits the other.
struct MsgStackGuard {
    MsgStackGuard(HWND h, UINT m, WPARAM w, LPARAM l) {
        g_msgStack.push_back(MSG{h, m, w, l, UiTickCount(), {0, 0}});
        g_menusBefore.push_back(TrackedMenuCount());
    }
    ~MsgStackGuard() {
        g_msgStack.pop_back();
        g_menusBefore.pop_back();
    }
};

// The window's current message showed a pop-up menu while it was handled:
// the window answered the right click itself.
bool ShowedMenuDuringCurrentMessage(HWND h) {
    // Menu counts are compared for a difference, not for zero: only a menu shown since this
    // message began counts, not those from earlier messages.
    return !g_msgStack.empty() && g_msgStack.back().hwnd == h && g_menusBefore.back() != TrackedMenuCount();
}

// The test to repeat after each message sent, since a handler may destroy the window. Copy the
// handle to a local before sending and test that copy: m_hWnd is nulled by Detach, and the object
// itself may have been deleted in PostNcDestroy.
bool IsWndHandle(HWND h) { return h && handles::Resolve(HandleFromHwnd(h), kWindowKind) != nullptr; }

// The active top-level window went (hidden or destroyed): as on the system,
// another one becomes active: its owner's top-level window, else the main
// window, when visible and enabled. Later, so that a modal loop that ends
// has enabled its owner again; nothing when a window was activated meanwhile.
void ActivateSuccessor(HWND owner) {
    // The lambda holds the owner's handle, not a pointer. It runs from the event loop, by which
    // time the owner may be destroyed; the handle then fails IsWndHandle and the main window is
    // tried instead.
    QTimer::singleShot(0, [owner] {
        if (g_active) return;
        CWnd* next = IsWndHandle(owner) ? CWnd::FromHandle(owner)->GetTopLevelParent() : nullptr;
        if (!next || !next->IsWindowVisible() || !next->IsWindowEnabled()) next = AfxGetMainWnd();
        if (next && next->GetSafeHwnd() && next->IsWindowVisible() && next->IsWindowEnabled()) next->SetActiveWindow();
    });
}

// The client area is the whole widget with its origin at 0,0. A window that has no widget yet, or
// no longer, has an empty one, so invalidating it does nothing.
QRect ClientQRect(const WndImpl* impl) {
    if (impl->widget) return QRect(QPoint(0, 0), impl->widget->size());
    return QRect();
}

// Turns a Qt timeout into WM_TIMER. Window and timer are looked up again by handle and id, so a
// timeout for a destroyed window or a killed timer is dropped. The callback given to SetTimer
// travels in lParam, and the message passes the pre-translate step like a queued one.
void FireWindowTimer(HWND h, UINT_PTR id) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return;
    auto it = w->Impl()->timers.find(id);
    if (it == w->Impl()->timers.end()) return;
    MSG msg{h, WM_TIMER, id, reinterpret_cast<LPARAM>(it->second.proc), UiTickCount(), {0, 0}};
    NoteActivity();
    PreTranslateAndDispatch(msg);
}

// Thread timers (SetTimer with no window).
struct ThreadTimer {
    QTimer* timer;
    TIMERPROC proc;
};
// Keyed by the id that SetTimer returned. The timeout lambda looks its entry up here each time
// instead of holding a reference, because KillTimer erases entries.
std::map<UINT_PTR, ThreadTimer> g_threadTimers;
// Next id to hand out, counted up from a high start so that it stays apart from the small numbers
// programs usually pick for themselves.
UINT_PTR g_nextThreadTimer = 0x7FFF0001;

}  // namespace

// ===========================================================================
// CCmdTarget

const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", static_cast<int>(sizeof(CCmdTarget)), 0xFFFF, nullptr,
                                                   RUNTIME_CLASS(CObject)};
const CRuntimeClass* CCmdTarget::GetRuntimeClass() const { return RUNTIME_CLASS(CCmdTarget); }
static RuntimeClassRegistrar s_registerCCmdTarget(RUNTIME_CLASS(CCmdTarget));

// The root of the map chain: no base map and only the terminating entry, whose null pfn stops the
// scan. A lookup that reaches it without a match ends in FindEntry returning null.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Searches from the most derived map to the root and returns the first match, so a derived class's
// entry hides one of its base for the same message. Each entry list ends at the first null pfn,
// which means an entry without a handler would cut off everything after it.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            // Registered messages get their number at run time, so the entry holds the address of
            // the variable and is compared through it. Such numbers start at 0xC000; for smaller
            // messages these entries are skipped.
            if (e->pRegistered) {
                if (message >= 0xC000 && *e->pRegistered == message) return e;
                continue;
            }
            if (e->nMessage != message) continue;
            // A reflected message is searched in the map of the control that sent it, so only the
            // notification code has to match and the id plays no part.
            if (message == WM_REFLECT_BASE + WM_COMMAND || message == WM_REFLECT_BASE + WM_NOTIFY) {
                if (e->nCode == code) return e;
            } else if (message == WM_COMMAND || message == WM_NOTIFY) {
                // The id is tested against a range; a single command has nID equal to nLastID. An
                // entry for 100 to 109 takes id 105 but not 110.
                if (e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
            } else {
                return e;
            }
        }
    }
    return nullptr;
}

// Runs this object's handler for a command, a notification or an update request. Given
// pHandlerInfo it only reports that a handler exists and runs nothing. Otherwise the result says
// whether the message was dealt with; FALSE lets an override in a derived class route it to the
// next target.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT message = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    // Notifications arrive with WM_NOTIFY in the high word of nCode. The update code is tested
    // first because it is a code of its own and not such a packed pair.
    if (nCode != CN_UPDATE_COMMAND_UI && HIWORD(static_cast<UINT>(nCode)) == WM_NOTIFY) {
        message = WM_NOTIFY;
        auto* n = static_cast<AFX_NOTIFY*>(pExtra);
        // The full code is taken from the NMHDR because the packed one keeps 16 bits: NM_CLICK is
        // 0xFFFFFFFE, while the low word alone would be 0xFFFE and match no entry.
        code = (n && n->pNMHDR) ? n->pNMHDR->code : LOWORD(static_cast<UINT>(nCode));
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message, code, nID);
    if (!e) return FALSE;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    AfxMsgArgs args{message, 0, 0, nID, pExtra};
    const LRESULT r = e->pfn(this, args);
    // An update handler counts as having handled the request unless it asked for routing to go on;
    // its own return value is not looked at.
    if (nCode == CN_UPDATE_COMMAND_UI && pExtra) return !static_cast<CCmdUI*>(pExtra)->m_bContinueRouting;
    return r != 0;
}

void CCmdTarget::BeginWaitCursor() {
    // Qt stacks override cursors, so each call needs its own EndWaitCursor. Without an application
    // object there is nothing to set.
    if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}
void CCmdTarget::EndWaitCursor() {
    // The test for an existing override cursor makes a surplus call harmless to the stack.
    if (QGuiApplication::instance() && QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// ===========================================================================
// CCmdUI

void CCmdUI::Enable(BOOL bOn) {
    // m_bEnableChanged records that a handler decided, even when it chose the state the item
    // already had. DoUpdate then leaves the state alone.
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
    if (m_pOther) m_pOther->EnableWindow(bOn);
}
void CCmdUI::SetCheck(int nCheck) { m_nCheck = nCheck; }
void CCmdUI::SetRadio(BOOL bOn) { m_nCheck = bOn ? 1 : 0; }
void CCmdUI::SetText(LPCTSTR text) {
    // A null text becomes an empty one and still counts as set, so it clears the item's text
    // rather than leaving it.
    m_strText = text ? text : "";
    m_bTextSet = TRUE;
}
// Asks the target to update this item. When no update handler took it and none called Enable, a
// second, query-only OnCmdMsg finds out whether the command itself has a handler, and the item is
// enabled or disabled accordingly. The query passes an info block, so the command is not run.
BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (!target) return FALSE;
    // Both flags are reset for each request, since their values from an earlier item or target
    // would otherwise decide this one.
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr};
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

// ===========================================================================
// uidetail helpers

namespace uidetail {

// The object may be deleted while its modal loop runs. The loop is told to end, and the frame on
// RunModalLoop's stack is marked so that the code after exec() leaves this object alone.
WndImpl::~WndImpl() {
    if (modal) {
        modal->alive = false;
        modal->loop.exit();
    }
}

// The common way into a window procedure: it records the message for GetCurrentMessage and
// Default, then calls the virtual WindowProc. The window may be gone when it returns, so callers
// that go on using it test the handle again.
LRESULT CallWndProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w) return 0;
    MsgStackGuard guard(w->m_hWnd, message, wParam, lParam);
    // An exception never leaves a message handler: it would unwind the event
    // loop and end the program. It is reported and the message answers 0.
    try {
        return w->WindowProc(message, wParam, lParam);
    } catch (...) {
        char where[48];
        std::snprintf(where, sizeof where, "message 0x%04X", message);
        guitask::ReportUnhandledError(where);
        return 0;
    }
}

// Called by whatever is about to draw into the picture or show it, not at
// each size change: while windows are laid out they pass through sizes
// nobody draws at, and a picture for each would be made and filled for
// nothing. The old picture's part that still fits is kept; only the rest
// takes the class background.
namespace {

// Writes straight into the 32-bit pixels, clipped to the image. QRect's right() and bottom() are
// inclusive, hence <= and + 1: a rectangle with left 2 and width 3 has right 4, and the fill
// covers columns 2, 3 and 4.
void FillImage(QImage& image, const QRegion& area, QRgb colour) {
    for (const QRect& r : area & image.rect()) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line + r.left(), line + r.right() + 1, colour);
        }
    }
}

}  // namespace

// 0xFFFFFFFF stands for a class without a background brush. The picture still needs defined pixels
// then, and gets white.
QRgb WndImpl::BackgroundFill() const {
    return (background == 0xFFFFFFFF ? QColor(Qt::white) : ToQColor(background)).rgb();
}

// Brings the backing picture to the widget's size, at least 1 by 1. Growing from 300x200 to
// 400x250 copies the 300x200 part and leaves a strip 100 wide at the right and one 50 high at the
// bottom to fill. With an unchanged size it returns at once, so it is cheap to call before each
// drawing.
void WndImpl::EnsureBacking() {
    if (!widget) return;
    const QSize size = widget->size().expandedTo(QSize(1, 1));
    if (backing.size() == size) return;
    // Painters still open on the old picture must finish first: their output would otherwise miss
    // the copy below.
    FlushPaintersOn(&backing);
    QImage next(size, QImage::Format_RGB32);
    const int w = backing.isNull() ? 0 : std::min(size.width(), backing.width());
    const int h = backing.isNull() ? 0 : std::min(size.height(), backing.height());
    for (int y = 0; y < h; ++y)
        std::memcpy(next.scanLine(y), backing.constScanLine(y), static_cast<size_t>(w) * sizeof(QRgb));
    // The new part takes the background, apart from what children cover:
    // a window under a page of its own is never touched (its memory never
    // paged in) unless a child moves off it.
    const QRect whole(QPoint(0, 0), size);
    const QRegion fresh = QRegion(whole) - QRect(0, 0, w, h);
    const QRegion hidden = fresh & HiddenByChildren();
    FillImage(next, fresh - hidden, BackgroundFill());
    // What was deferred stays so where the old picture is kept; the newly hidden part is added.
    // These pixels hold no defined colour until RevealDeferred fills them, so they must not reach
    // the screen before that.
    deferred = (deferred & QRect(0, 0, w, h)) + hidden;
    backing = next;
}

// The part of this window that its children cover completely, in this window's coordinates. A
// wrong inclusion here would leave unfilled pixels visible, so a child that might let the parent
// show through is left out.
QRegion WndImpl::HiddenByChildren() const {
    QRegion hidden;
    for (const CWnd* c : children) {
        const WndImpl* k = c->m_impl.get();
        // Only a window of this layer paints every pixel of its rectangle
        // (a Qt control may leave its parent showing through).
        if (!k->ownWidget || k->widget != k->ownWidget || !(k->style & WS_VISIBLE)) continue;
        if (k->exStyle & WS_EX_TRANSPARENT) continue;
        const QWidget* cw = k->ownWidget;
        // A child whose widget hangs under another widget has its geometry in that widget's
        // coordinates, which would be wrong here.
        if (cw->parentWidget() != widget.data()) continue;
        hidden += cw->mask().isEmpty() ? QRegion(cw->geometry()) : cw->mask().translated(cw->pos());
    }
    return hidden;
}

// Makes up for the fill that EnsureBacking left out, for the part of the deferred area that has
// come into view. The pixels take the background colour and are marked invalid with an erase
// pending, so the next WM_PAINT draws them. Areas already filled are not in deferred and cost
// nothing.
void WndImpl::RevealDeferred(const QRegion& shown) {
    const QRegion due = deferred & shown;
    if (due.isEmpty()) return;
    deferred -= due;
    FlushPaintersOn(&backing);
    FillImage(backing, due, BackgroundFill());
    invalid += due;
    shownNow += due;
    eraseNeeded = true;
}

// Asks Qt for a repaint and leaves the invalid region alone; callers add to that themselves. With
// redrawing switched off the request is dropped.
void WndImpl::ScheduleScreenUpdate(const QRect& r) {
    if (!widget || redrawOff) return;
    widget->update(r);
    // A list or edit control draws its rows on its viewport: they are part
    // of the window's client area, so they repaint with it.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget.data()); area && area->viewport())
        area->viewport()->update(r.translated(-area->viewport()->pos()));
}

// Compares the widget's geometry with the one last announced and sends messages for the
// difference, so a change that was already reported is not sent twice. CreateEx passes forceSize
// to get the first WM_SIZE and WM_MOVE without a WM_WINDOWPOSCHANGED.
void WndImpl::NotifyGeometry(bool forceSize, bool restacked) {
    if (!widget || !self->m_hWnd) return;
    const QRect g = widget->geometry();
    const bool moved = g.topLeft() != lastGeometry.topLeft();
    const bool sized = g.size() != lastGeometry.size();
    // Stored before anything is sent: a handler that moves or sizes the window again comes back
    // here and must compare with the new geometry, or it would announce this change once more.
    lastGeometry = g;
    HWND h = self->m_hWnd;
    // Every move, size or restacking after creation is announced first as a
    // whole; WM_SIZE and WM_MOVE follow as the parts of it.
    if (!forceSize && (moved || sized || restacked)) {
        const UINT flags = (moved ? 0u : UINT{SWP_NOMOVE}) | (sized ? 0u : UINT{SWP_NOSIZE}) |
                           (restacked ? 0u : UINT{SWP_NOZORDER}) | SWP_NOACTIVATE;
        WINDOWPOS pos{h, nullptr, g.x(), g.y(), g.width(), g.height(), flags};
        CallWndProc(self, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
        if (!IsWndHandle(h)) return;
    }
    if (sized || forceSize) {
        // A new size makes the whole client area invalid, not just the part that was added,
        // because a layout usually depends on the size.
        invalid = QRegion(QRect(QPoint(0, 0), g.size()));
        eraseNeeded = true;
        ScheduleScreenUpdate(QRect(QPoint(0, 0), g.size()));
        const WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        CallWndProc(self, WM_SIZE, kind,
                    MAKELPARAM(static_cast<WORD>(g.width()), static_cast<WORD>(g.height())));
        if (!IsWndHandle(h)) return;
    }
    // Both coordinates are cut to 16 bits; OnWndMsg reads them back as signed. A child at x = -8
    // is sent as 0xFFF8 and arrives as -8.
    if (moved || forceSize)
        CallWndProc(self, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(g.x()), static_cast<WORD>(g.y())));
}

// Takes the window out of everything that refers to it: timers, the parent's list, the global
// list, focus, capture, activation and the handle table. DestroyWindow calls it after WM_DESTROY
// and before WM_NCDESTROY. From here on the handle resolves to nothing, while the CWnd object
// lives on.
void WndImpl::Detach() {
    HWND h = self->m_hWnd;
    for (auto& [id, t] : timers) {
        // Deleted later, not at once, because the window may be destroyed from inside the timeout
        // of one of these timers.
        if (t.timer) {
            t.timer->stop();
            t.timer->deleteLater();
        }
    }
    timers.clear();
    if (CWnd* p = CWnd::FromHandle(parent)) {
        auto& kids = p->Impl()->children;
        kids.erase(std::remove(kids.begin(), kids.end(), self), kids.end());
    }
    g_allWindows.erase(std::remove(g_allWindows.begin(), g_allWindows.end(), h), g_allWindows.end());
    if (TrackedFocus() == h) SetTrackedFocus(nullptr);
    if (TrackedCapture() == h) {
        SetTrackedCapture(nullptr);
        if (widget) widget->releaseMouse();
    }
    // The owner is preferred and the parent is the fallback; the choice itself happens later, when
    // ActivateSuccessor's timer fires.
    if (g_active == h) {
        g_active = nullptr;
        ActivateSuccessor(owner ? owner : parent);
    }
    handles::Release(HandleFromHwnd(h));
    self->m_hWnd = nullptr;
    // The widget outlives this call, since deleteLater leaves the deletion to the event loop. Its
    // link to this object is cut first because the object may be deleted sooner.
    if (ownWidget) ownWidget->DetachOwner();
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
    widget = nullptr;
    ownWidget = nullptr;
    // Painters must let go of the picture before its pixels are released.
    FlushPaintersOn(&backing);
    backing = QImage();
    invalid = QRegion();
    deferred = QRegion();
    shownNow = QRegion();
    if (modal) {
        modal->loop.exit();
    }
}

// Gives the window its Qt widget. A factory registered for the class name comes first, and when
// there is none or it returns null a WndWidget is made. The style bits decide the Qt window flags
// of a top-level window; a child takes none of them.
QWidget* CreateWidgetFor(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
    if (WidgetFactory f = FindWidgetFactory(cs.lpszClass)) {
        if (QWidget* w = f(wnd, parent, cs)) return w;
    }
    Qt::WindowFlags flags = Qt::Widget;
    const DWORD style = static_cast<DWORD>(cs.style);
    if (!(style & WS_CHILD)) {
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the test compares the
        // whole mask. A window with just a border must not count as captioned.
        if ((style & WS_CAPTION) == WS_CAPTION)
            flags = Qt::Window;
        else if (style & WS_POPUP)
            flags = Qt::Tool | Qt::FramelessWindowHint;
        else
            flags = Qt::Window | Qt::FramelessWindowHint;  // draws its own caption (NonClient.h)
        if (cs.dwExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
        if (cs.dwExStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
    }
    auto* widget = new WndWidget(wnd, parent, flags);
    if (!(style & WS_CHILD) && (cs.dwExStyle & WS_EX_NOACTIVATE)) widget->setAttribute(Qt::WA_ShowWithoutActivating);
    return widget;
}

}  // namespace uidetail

// ===========================================================================
// CWnd

const CRuntimeClass CWnd::classCWnd = {"CWnd", static_cast<int>(sizeof(CWnd)), 0xFFFF, &CWnd::CreateObject,
                                       RUNTIME_CLASS(CCmdTarget)};
const CRuntimeClass* CWnd::GetRuntimeClass() const { return RUNTIME_CLASS(CWnd); }
CObject* CWnd::CreateObject() { return new CWnd; }
static RuntimeClassRegistrar s_registerCWnd(RUNTIME_CLASS(CWnd));

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

namespace {
// Gives the four sentinels the pseudo handles that SetWindowPos compares with. Objects in one
// source file are initialised in the order of their definitions, so this must stay below the
// sentinels: a constructor running afterwards would reset their handles.
struct SentinelInit {
    SentinelInit() {
        const_cast<CWnd&>(CWnd::wndTop).m_hWnd = HWND_TOP;
        const_cast<CWnd&>(CWnd::wndBottom).m_hWnd = HWND_BOTTOM;
        const_cast<CWnd&>(CWnd::wndTopMost).m_hWnd = HWND_TOPMOST;
        const_cast<CWnd&>(CWnd::wndNoTopMost).m_hWnd = HWND_NOTOPMOST;
    }
} s_sentinelInit;
}  // namespace

CWnd::CWnd() : m_impl(std::make_unique<WndImpl>(this)) {}

// The qualified call and the language agree here: the derived part is already destroyed, so the
// messages of this DestroyWindow reach only CWnd's own handlers. A derived class that needs its
// WM_DESTROY must have its window destroyed before its destructor ends.
CWnd::~CWnd() {
    // The sentinels carry pseudo handles and own no window.
    if (m_hWnd && IsWndHandle(m_hWnd) && CWnd::FromHandle(m_hWnd) == this) CWnd::DestroyWindow();
}

// Null for a null handle, for one that was released and for a handle of another kind. Code that
// keeps a window across messages holds the handle and comes here again.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    return handles::ResolveAs<CWnd>(HandleFromHwnd(hWnd), kWindowKind);
}

// A derived class may change cs here. CreateEx reads style, class, position and parent from cs
// afterwards, not from its own arguments, and gives up when the answer is FALSE.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }
void CWnd::PostNcDestroy() {}
void CWnd::PreSubclassWindow() {}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
    // WS_CHILD is added whatever the caller gave, so a parent is required. The control id travels
    // in the menu argument, as it does on the system, and CreateEx turns it back into a number.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    // One object holds one window at a time; the existing one must be destroyed before the object
    // can be used again.
    if (m_hWnd) return FALSE;
    if (!AfxEnsureUiRuntime()) return FALSE;
    // The initialiser follows the field order of CREATESTRUCT, where height stands before width
    // and y before x.
    CREATESTRUCT cs{lpParam, nullptr, nIDorHMenu, hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle),
                    lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        // A class that deletes itself in PostNcDestroy is freed on this path too, so nothing of
        // the object may be touched after the call.
        PostNcDestroy();
        return FALSE;
    }
    const DWORD style = static_cast<DWORD>(cs.style);
    CWnd* parent = FromHandle(cs.hwndParent);
    const bool child = (style & WS_CHILD) != 0;
    if (child && !parent) return FALSE;

    WndImpl& im = *m_impl;
    im.className = cs.lpszClass ? cs.lpszClass : "AfxWnd";
    const WndClassInfo info = FindWndClass(im.className);
    im.classStyle = info.style;
    im.background = info.background;
    im.classCursor = ClassCursorFor(im.className, info.registered, info.cursor);
    im.shownCursor = im.classCursor;
    im.text = cs.lpszName ? cs.lpszName : "";
    im.style = style;
    im.exStyle = cs.dwExStyle;
    // The menu argument is an id for a child only; a top-level window gets id 0.
    im.id = child ? static_cast<int>(reinterpret_cast<uintptr_t>(cs.hMenu)) : 0;
    im.parent = child ? parent->m_hWnd : nullptr;
    // GetTopLevelParent climbs parents and owners alike, so the owner recorded is the end of that
    // chain and not the child window the caller may have passed.
    im.owner = child ? nullptr : (parent ? parent->GetTopLevelParent()->m_hWnd : nullptr);
    // Registered before the widget exists, so that whatever runs while the widget is made can
    // already resolve the handle.
    m_hWnd = HwndFromHandle(handles::Register(this, kWindowKind));
    g_allWindows.push_back(m_hWnd);

    // CW_USEDEFAULT in x also replaces y, and in the width also the height. A top-level window
    // without a usable width takes three quarters of the screen: 1440 by 810 on one of 1920 by
    // 1080. A child gets 0 instead, and is expected to be placed by its parent.
    int cx = cs.x, cy = cs.y, cw = cs.cx, ch = cs.cy;
    if (!child) {
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        if (cx == CW_USEDEFAULT) cx = 40, cy = 40;
        if (cw == CW_USEDEFAULT || cw <= 0) cw = std::max(200, sw * 3 / 4), ch = std::max(150, sh * 3 / 4);
    } else {
        if (cx == CW_USEDEFAULT) cx = 0, cy = 0;
        if (cw == CW_USEDEFAULT) cw = 0, ch = 0;
    }
    // A top-level window takes its owner's widget as Qt parent; Qt then keeps it above the owner,
    // as owned windows are on the system.
    QWidget* parentWidget = child ? parent->m_impl->widget.data()
                                  : (FromHandle(im.owner) ? FromHandle(im.owner)->m_impl->widget.data() : nullptr);
    im.widget = CreateWidgetFor(this, parentWidget, cs);
    // Null when a factory made a plain Qt control. Code that relies on this layer's own painting
    // tests for that.
    im.ownWidget = dynamic_cast<WndWidget*>(im.widget.data());
    // A new child goes to the end of the list, where GetWindow and WindowFromPoint come to it
    // last.
    if (child) parent->m_impl->children.push_back(this);
    im.widget->setGeometry(cx, cy, std::max(0, cw), std::max(0, ch));
    // Qt shows every child with its parent unless it was hidden on purpose.
    if (child && !(style & WS_VISIBLE)) im.widget->hide();
    if (!child) im.widget->setWindowTitle(ToQt(im.text));
    if (style & WS_DISABLED) im.widget->setEnabled(false);
    // The starting point for NotifyGeometry. Without it the first later call would report a move
    // and a size that are part of the creation.
    im.lastGeometry = im.widget->geometry();
    im.invalid = QRegion(ClientQRect(&im));
    im.eraseNeeded = true;

    HWND self = m_hWnd;
    // As when a class object hooks the creation: the object sees its window
    // before WM_CREATE.
    PreSubclassWindow();
    // From here to the end each step can run program code that destroys the window, so the saved
    // handle is tested after each before the members are used again.
    if (!IsWndHandle(self)) return FALSE;
    // An answer of -1 refuses the creation: the window is destroyed again, unless the handler did
    // so itself, and the caller gets FALSE.
    if (CallWndProc(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (IsWndHandle(self)) DestroyWindow();
        return FALSE;
    }
    if (!IsWndHandle(self)) return FALSE;
    // The first WM_SIZE and WM_MOVE come after WM_CREATE, so a size handler finds the children
    // that the create handler made.
    im.NotifyGeometry(true);
    if (!IsWndHandle(self)) return FALSE;
    if (child && !(im.exStyle & WS_EX_NOPARENTNOTIFY))
        CallWndProc(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(im.id)),
                    reinterpret_cast<LPARAM>(self));
    if (!IsWndHandle(self)) return FALSE;
    if (!child) ApplyMinMaxInfo(this);
    if (!IsWndHandle(self)) return FALSE;
    if (style & WS_VISIBLE) {
        // ShowWindow takes WS_VISIBLE to mean already shown. The bit is cleared so that it sees a
        // change from hidden to shown and sends WM_SHOWWINDOW.
        im.style &= ~WS_VISIBLE;
        ShowWindow((style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
    }
    return IsWndHandle(self);
}

// Destroys from the top down and releases from the bottom up: WM_DESTROY reaches this window
// before its children, and its WM_NCDESTROY comes once children and owned windows are gone. TRUE
// is also the answer when a handler finished the job in between.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || !IsWndHandle(m_hWnd)) return FALSE;
    HWND h = m_hWnd;
    if (m_impl->widget) m_impl->widget->hide();
    CallWndProc(this, WM_DESTROY, 0, 0);
    if (!IsWndHandle(h)) return TRUE;
    // Handles are copied first because each child's Detach removes it from the list being walked,
    // and one child's handler may destroy another.
    std::vector<HWND> kids;
    for (CWnd* c : m_impl->children) kids.push_back(c->m_hWnd);
    for (HWND k : kids)
        if (CWnd* c = FromHandle(k)) c->DestroyWindow();
    // Owned top-level windows go with their owner.
    std::vector<HWND> owned;
    for (HWND o : g_allWindows)
        if (CWnd* w = FromHandle(o); w && w->m_impl->owner == h) owned.push_back(o);
    for (HWND o : owned)
        if (CWnd* w = FromHandle(o)) w->DestroyWindow();
    if (!IsWndHandle(h)) return TRUE;
    m_impl->Detach();
    {
        // Sent by hand instead of through CallWndProc, because Detach has nulled m_hWnd and the
        // message should still carry the old handle. Default() sees the two differ and answers 0.
        // A derived PostNcDestroy may delete the object in here, so nothing but the return may
        // follow.
        MsgStackGuard guard(h, WM_NCDESTROY, 0, 0);
        WindowProc(WM_NCDESTROY, 0, 0);  // may delete this
    }
    return TRUE;
}

// --- dispatch --------------------------------------------------------------

const MSG* CWnd::GetCurrentMessage() { return g_msgStack.empty() ? nullptr : &g_msgStack.back(); }

// Replays the current message with its original parameters into DefWindowProc. That is what the
// base handlers do, so calling a base handler with changed arguments does not change what the
// default processing sees.
LRESULT CWnd::Default() {
    // Only the window's own message: a handler called directly while
    // another window's message runs (a layout step inside a menu command)
    // must not replay that message here.
    const MSG* m = GetCurrentMessage();
    return m && m->hwnd == m_hWnd ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

// The path of each message: OnWndMsg offers it to commands, the message map and the virtual
// handlers, and whatever they leave goes to DefWindowProc. An override that skips the base call
// cuts off all of these.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Gives a control the first say on a message it sent to its parent. The control's own map is
// searched under a number shifted by WM_REFLECT_BASE, so reflected entries do not mix with
// ordinary ones. TRUE means the parent should not handle the message any more.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT dummy = 0;
    if (!pResult) pResult = &dummy;
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        const AFX_MSGMAP_ENTRY* e = hdr ? FindEntry(GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY, hdr->code, 0) : nullptr;
        if (!e) return FALSE;
        AFX_NOTIFY notify{pResult, hdr};
        return e->pfn(this, AfxMsgArgs{WM_REFLECT_BASE + WM_NOTIFY, wParam, lParam, 0, &notify}) != 0;
    }
    if (message == WM_COMMAND) {
        const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (!e) return FALSE;
        *pResult = 0;
        return e->pfn(this, AfxMsgArgs{WM_REFLECT_BASE + WM_COMMAND, wParam, lParam, 0, nullptr}) != 0;
    }
    // The colour requests are consecutive numbers, all reflected as one WM_CTLCOLOR with the kind
    // as an offset: 0 for the message box up to 6 for a static control. A null brush means the
    // control has no opinion, and the parent is asked next.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (!e) return FALSE;
        const LRESULT brush = e->pfn(this, AfxMsgArgs{WM_REFLECT_BASE + WM_CTLCOLOR,
                                                      reinterpret_cast<WPARAM>(CDC::FromHandle(reinterpret_cast<HDC>(wParam))),
                                                      static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX), 0, nullptr});
        *pResult = brush;
        return brush != 0;
    }
    return FALSE;
}

namespace {
// Offers the message to the control that sent it; TRUE when it handled it.
BOOL ReflectToChild(const CWnd* parent, HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CWnd* c = CWnd::FromHandle(child);
    // A window that names itself as the sender is not reflected to, since it is handling the
    // message already.
    if (!c || c == parent) return FALSE;
    return c->OnChildNotify(message, wParam, lParam, pResult);
}
}  // namespace

// A non-null lParam is the control that sent the notification; it is offered the message before
// the command routing. For example wParam 0x00010064 with lParam 0 is accelerator command 100 and
// routes as CN_COMMAND, while the same code 1 from a control stays a notification code.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (lParam && ReflectToChild(this, reinterpret_cast<HWND>(lParam), WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    // Accelerator (1) and menu (0) commands route as plain commands.
    return OnCmdMsg(id, (code == 1 && lParam == 0) ? CN_COMMAND : code, nullptr, nullptr);
}

// The sending control comes first, then this window's map through OnCmdMsg. Both write their
// answer through the same result pointer; a local stands in for it when the caller passed none.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr) return FALSE;
    LRESULT dummy = 0;
    if (ReflectToChild(this, hdr->hwndFrom, WM_NOTIFY, wParam, lParam, pResult ? pResult : &dummy)) return TRUE;
    AFX_NOTIFY notify{pResult ? pResult : &dummy, hdr};
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), static_cast<int>(CN_NOTIFY_CODE(hdr->code)), &notify, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Sorts a message to its handler. WM_COMMAND and WM_NOTIFY have their own routing, then the
// message map is searched, and only then does the switch call the virtual handler, so a map entry
// takes precedence over an override. FALSE leaves the message to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT r = 0;
    if (message == WM_COMMAND) {
        // An unhandled command goes on to DefWindowProc, which answers 0; the sender can tell the
        // two cases apart by the 1 below.
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        *pResult = r;
        return TRUE;
    }
    if (const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message, 0, 0)) {
        AfxMsgArgs args{message, wParam, lParam, 0, nullptr};
        *pResult = e->pfn(this, args);
        return TRUE;
    }
    // Unpacked for every message but meaningful just for those that carry a point in lParam.
    const CPoint pt(lParam);
    switch (message) {
        case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
        case WM_DESTROY: OnDestroy(); break;
        case WM_NCDESTROY: OnNcDestroy(); break;
        case WM_CLOSE: OnClose(); break;
        case WM_PAINT: OnPaint(); break;
        case WM_ERASEBKGND: r = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); break;
        // Width and height are read as unsigned words, the position below as signed ones, since a
        // window can lie left of or above its origin.
        case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
        case WM_MOVE: OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); break;
        case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); break;
        case WM_TIMER: OnTimer(wParam); break;
        case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
        case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); break;
        case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
        case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); break;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
            break;
        case WM_ACTIVATEAPP: OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); break;
        case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), pt); break;
        case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), pt); break;
        case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), pt); break;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), pt); break;
        case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), pt); break;
        case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), pt); break;
        case WM_RBUTTONDBLCLK: OnRButtonDblClk(static_cast<UINT>(wParam), pt); break;
        case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wParam), pt); break;
        case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wParam), pt); break;
        case WM_MBUTTONDBLCLK: OnMButtonDblClk(static_cast<UINT>(wParam), pt); break;
        case WM_MOUSEWHEEL:
            // The wheel distance is a signed high word: 0xFF88 is -120, one notch towards the
            // user.
            r = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), pt);
            break;
        case WM_MOUSELEAVE: OnMouseLeave(); break;
        case WM_MOUSEHOVER: OnMouseHover(static_cast<UINT>(wParam), pt); break;
        case WM_MOUSEACTIVATE:
            r = OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_SETCURSOR:
            r = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
            break;
        // For key messages the low word of lParam is the repeat count and the high word holds the
        // flags.
        case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
        case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
        case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
        case WM_SYSKEYDOWN: OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
        case WM_SYSKEYUP: OnSysKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
        case WM_SYSCHAR: OnSysChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
        case WM_GETDLGCODE: r = OnGetDlgCode(); break;
        case WM_HSCROLL:
            OnHScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)),
                      reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
            break;
        case WM_VSCROLL:
            OnVScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)),
                      reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
            break;
        case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), pt); break;
        case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); break;
        case WM_COPYDATA:
            r = OnCopyData(FromHandle(reinterpret_cast<HWND>(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
            break;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            // The handler gets the kind of control as an offset from the first request, the same
            // numbering that OnChildNotify uses.
            r = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                     FromHandle(reinterpret_cast<HWND>(lParam)),
                                                     message - WM_CTLCOLORMSGBOX));
            break;
        case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); break;
        case WM_CANCELMODE: OnCancelMode(); break;
        case WM_PARENTNOTIFY: OnParentNotify(LOWORD(wParam), lParam); break;
        case WM_SYSCOLORCHANGE: OnSysColorChange(); break;
        case WM_SETTINGCHANGE: OnSettingChange(static_cast<UINT>(wParam), reinterpret_cast<LPCTSTR>(lParam)); break;
        default: return FALSE;
    }
    *pResult = r;
    return TRUE;
}

// What a window does when no handler took the message; the base handlers come here through
// Default(). Several cases send further messages or destroy the window, so a caller must not rely
// on the object afterwards without testing its handle.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_PAINT: {
            // Painting nothing still has to run the begin and end pair, which takes care of the
            // erase and the invalid region.
            PAINTSTRUCT ps{};
            BeginPaint(&ps);
            EndPaint(&ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            if (!dc) return 0;
            COLORREF fill = m_impl->background;
            // A dialog has no class brush: it erases with the brush its
            // WM_CTLCOLORDLG answer names (the button face by default), the
            // colour its labels paint behind their text.
            if (fill == 0xFFFFFFFF && GetClassNameText() == "#32770") {
                const auto* brush = reinterpret_cast<CBrush*>(
                    SendMessage(WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(m_hWnd)));
                if (brush && brush->GetLogBrush().lbStyle != BS_NULL) fill = brush->GetLogBrush().lbColor;
            }
            // Answering 0 says that nothing was erased, which is right for a class that has no
            // brush.
            if (fill == 0xFFFFFFFF) return 0;
            CRect rc;
            GetClientRect(&rc);
            // FillSolidRect leaves its colour behind as the background colour of the context, so
            // the old one is put back for the handler that draws text next.
            const COLORREF bk = dc->GetBkColor();
            dc->FillSolidRect(&rc, fill);
            dc->SetBkColor(bk);
            return 1;
        }
        case WM_SETTEXT:
            // The text is copied; a null lParam clears it. Only a top-level window hands it on to
            // Qt as a title.
            m_impl->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (m_impl->widget && !(m_impl->style & WS_CHILD)) m_impl->widget->setWindowTitle(ToQt(m_impl->text));
            return TRUE;
        case WM_GETTEXT: {
            auto* buf = reinterpret_cast<char*>(lParam);
            if (!buf || wParam == 0) return 0;
            const std::string_view s(m_impl->text.GetString(), static_cast<size_t>(m_impl->text.GetLength()));
            // One byte of the buffer is kept for the terminator: with wParam 5 at most 4 bytes are
            // copied. The answer counts the bytes without the terminator.
            const size_t n = gbk::CutLength(s, wParam - 1);
            std::memcpy(buf, s.data(), n);
            buf[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: return m_impl->text.GetLength();
        case WM_SETFONT:
            // Only the pointer is kept, so the font object has to stay alive as long as the window
            // uses it.
            m_impl->font = reinterpret_cast<CFont*>(wParam);
            if (LOWORD(lParam)) Invalidate();
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(m_impl->font);
        case WM_MOUSEACTIVATE: return MA_ACTIVATE;
        case WM_NCHITTEST: {
            // Only a sizable window without a native frame has borders to be hit. For the others
            // each point is client area.
            if (!IsSizableFrameless(m_impl->style)) return HTCLIENT;
            RECT rc;
            GetWindowRect(&rc);
            // Screen coordinates may be negative with a second screen to the left or above, so
            // both words are read as signed.
            const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            return BorderHitCode(rc, p);
        }
        case WM_NCLBUTTONDOWN:
            // The window manager moves a window by its caption and sizes it
            // by its borders.
            if (!(m_impl->style & WS_CHILD) && (wParam == HTCAPTION || (wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT)))
                uidetail::RequestWindowManager(m_hWnd, static_cast<int>(wParam));
            return 0;
        case WM_QUERYENDSESSION: return TRUE;
        case WM_RBUTTONUP: {
            // The system's default turns a right-button release into a
            // context-menu request at the screen position, unless the
            // window showed its own menu for it.
            if (ShowedMenuDuringCurrentMessage(m_hWnd)) return 0;
            // The message has client coordinates and WM_CONTEXTMENU wants screen ones.
            POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            ClientToScreen(&p);
            SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                        MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
            return 0;
        }
        case WM_SETICON: {
            // Anything but ICON_BIG counts as the small icon, which keeps the index valid. The
            // previous icon is returned, and the caller decides what happens to it.
            const int kind = wParam == ICON_BIG ? ICON_BIG : ICON_SMALL;
            HICON old = m_impl->icons[kind];
            m_impl->icons[kind] = reinterpret_cast<HICON>(lParam);
            if (kind == ICON_BIG && m_impl->widget && !(m_impl->style & WS_CHILD)) {
                const QImage img = IconImage(m_impl->icons[kind]);
                m_impl->widget->setWindowIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
            }
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_GETICON: return reinterpret_cast<LRESULT>(m_impl->icons[wParam == ICON_BIG ? ICON_BIG : ICON_SMALL]);
        case WM_SETCURSOR:
            // The parent decides first; then the class cursor in the client area.
            if ((m_impl->style & WS_CHILD) && GetParent() && GetParent()->SendMessage(WM_SETCURSOR, wParam, lParam))
                return TRUE;
            // The answer stays FALSE although a cursor was set. A parent that merely sets its own
            // class cursor therefore does not stop the child, whose cursor is set afterwards and
            // wins.
            if (LOWORD(lParam) == HTCLIENT && m_impl->classCursor) ::SetCursor(m_impl->classCursor);
            if (const UINT sizing = SizingCursorId(static_cast<SHORT>(LOWORD(lParam)))) {
                ::SetCursor(::LoadCursor(nullptr, sizing));
                return TRUE;
            }
            return FALSE;
        case WM_KEYF1: {
            // F1 becomes a WM_HELP that names this window and its id together with the mouse
            // position. If it stays unhandled, it climbs through the parents by the case below.
            HELPINFO hi{sizeof(HELPINFO), HELPINFO_WINDOW, m_impl->id, m_hWnd, 0, {0, 0}};
            ::GetCursorPos(&hi.MousePos);
            SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
            return 0;
        }
        case WM_HELP:
        case WM_MOUSEWHEEL:
        case WM_CONTEXTMENU:
            // Unhandled help, wheel and context-menu messages go up to the
            // parent; a context menu the window showed is not offered to it.
            if (message == WM_CONTEXTMENU && ShowedMenuDuringCurrentMessage(m_hWnd)) return 0;
            // SendMessage gives the parent's handlers their turn, and the parent's default passes
            // the message on again, so it climbs until a handler takes it or a top-level window
            // ends it with 0.
            if ((m_impl->style & WS_CHILD) && GetParent()) return GetParent()->SendMessage(message, wParam, lParam);
            return 0;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command itself: a double click on the
            // caption sends 0xF032, which masks to SC_MAXIMIZE, 0xF030.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessage(WM_CLOSE); break;
                case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
                case SC_MAXIMIZE: ShowWindow(SW_MAXIMIZE); break;
                case SC_RESTORE: ShowWindow(SW_RESTORE); break;
                default: break;
            }
            return 0;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORMSGBOX:
            // The brush decides what lies behind a control's text: the button face for dialogs,
            // labels and buttons, and below the window colour for fields that hold data.
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        default: return 0;
    }
}

// Goes through the handle-based call, so a window that is gone answers 0 and a call from another
// thread is carried over to the GUI thread.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}
// Sends to each child and, with bDeep, to its children right after it. Handles are copied and
// resolved again before each use, because a handler may destroy the child just served or one still
// waiting.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    std::vector<HWND> kids;
    for (CWnd* c : m_impl->children) kids.push_back(c->m_hWnd);
    for (HWND k : kids) {
        CWnd* c = FromHandle(k);
        if (!c) continue;
        CallWndProc(c, message, wParam, lParam);
        if (bDeep && (c = FromHandle(k))) c->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL));
}

// --- base handlers -----------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The handlers that merely call Default() ignore their arguments and replay the message as it was
// received. Called directly, outside that message, they do nothing beyond what Default() finds
// current.
void CWnd::OnDestroy() { Default(); }
// The last message of a window. When it was the main window, the application's pointer is cleared
// and the message loop is asked to end. PostNcDestroy must stay the last call, since an override
// may delete the object.
void CWnd::OnNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    Default();
    PostNcDestroy();
}
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
// Runs in the parent when a control asks for its colours. A dialog asking about itself passes its
// own handle, so that case skips the reflection and goes to the default brush.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT) {
    // The control's own colours first (its reflected request).
    if (const MSG* m = GetCurrentMessage(); m && pWnd && pWnd != this) {
        LRESULT brush = 0;
        if (pWnd->OnChildNotify(m->message, m->wParam, m->lParam, &brush)) return reinterpret_cast<HBRUSH>(brush);
    }
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }

// --- styles, identity, relations -------------------------------------------

DWORD CWnd::GetStyle() const { return m_impl->style; }
DWORD CWnd::GetExStyle() const { return m_impl->exStyle; }

// Bits in both masks end up set, because removal comes first: style 5 with remove 4 and add 2
// gives 3. Only WS_DISABLED is carried over to the widget; the other bits change the stored style
// alone. FALSE means nothing changed.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    const DWORD old = m_impl->style;
    const DWORD next = (old & ~dwRemove) | dwAdd;
    if (next == old) return FALSE;
    m_impl->style = next;
    if (m_impl->widget && ((old ^ next) & WS_DISABLED)) m_impl->widget->setEnabled(!(next & WS_DISABLED));
    // With flags given, SetWindowPos is called without moving, sizing or restacking, so that just
    // the requested flags take effect.
    if (nFlags) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | nFlags);
    return TRUE;
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    const DWORD old = m_impl->exStyle;
    const DWORD next = (old & ~dwRemove) | dwAdd;
    if (next == old) return FALSE;
    m_impl->exStyle = next;
    if (nFlags) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | nFlags);
    return TRUE;
}
int CWnd::GetDlgCtrlID() const { return m_impl->id; }
int CWnd::SetDlgCtrlID(int nID) {
    const int old = m_impl->id;
    m_impl->id = nID;
    return old;
}
CString CWnd::GetClassNameText() const { return m_impl->className; }

// A child answers its parent and a pop-up its owner, as the system call does. Any other top-level
// window answers null even if it has an owner; GetOwner finds that one.
CWnd* CWnd::GetParent() const {
    if (m_impl->style & WS_CHILD) return FromHandle(m_impl->parent);
    if (m_impl->style & WS_POPUP) return FromHandle(m_impl->owner);
    return nullptr;
}

// Moves the window to another parent in both structures, the lists of children and the Qt widgets,
// and returns the previous parent. The style bits stay as they are: WS_CHILD is not changed here.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    CWnd* old = FromHandle(m_impl->parent);
    if (old == pWndNewParent) return old;
    if (old) {
        auto& kids = old->m_impl->children;
        kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
    }
    m_impl->parent = pWndNewParent ? pWndNewParent->m_hWnd : nullptr;
    if (pWndNewParent) pWndNewParent->m_impl->children.push_back(this);
    if (m_impl->widget) {
        // Qt's setParent hides the widget and resets its position, so the position is saved and
        // the widget shown again when the style says it is visible.
        const QPoint pos = m_impl->widget->pos();
        if (pWndNewParent && pWndNewParent->m_impl->widget)
            m_impl->widget->setParent(pWndNewParent->m_impl->widget, Qt::Widget);
        else
            m_impl->widget->setParent(nullptr, Qt::Window);
        m_impl->widget->move(pos);
        if (m_impl->style & WS_VISIBLE) m_impl->widget->show();
    }
    return old;
}

CWnd* CWnd::GetOwner() const {
    if (CWnd* o = FromHandle(m_impl->owner)) return o;
    return GetParent();
}
void CWnd::SetOwner(CWnd* pOwnerWnd) { m_impl->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr; }

// Climbs by parent from a child and by owner from a top-level window until neither exists. From a
// control in an owned dialog the result is therefore the dialog's owner at the end of the chain,
// not the dialog. SetActiveWindow needs the dialog itself and walks the parents on its own.
CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    for (;;) {
        CWnd* up = (w->m_impl->style & WS_CHILD) ? FromHandle(w->m_impl->parent) : FromHandle(w->m_impl->owner);
        if (!up) return const_cast<CWnd*>(w);
        w = up;
    }
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
    return nullptr;
}

// Starts with this window if it is a frame, otherwise with the nearest frame above it, and goes on
// to the outermost. Null when no frame lies on the way up.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this))
                                                          : GetParentFrame();
    while (frame) {
        CFrameWnd* up = frame->GetParentFrame();
        if (!up) break;
        frame = up;
    }
    return frame;
}

// Looks at direct children only and returns the first match in list order, so with a shared id the
// order of the list decides.
CWnd* CWnd::GetDlgItem(int nID) const {
    for (CWnd* c : m_impl->children)
        if (c->m_impl->id == nID) return c;
    return nullptr;
}
// The direct children are searched before any grandchild, so a near window wins over a deeper one
// with the same id.
CWnd* CWnd::GetDescendantWindow(int nID) const {
    if (CWnd* c = GetDlgItem(nID)) return c;
    for (CWnd* c : m_impl->children)
        if (CWnd* d = c->GetDescendantWindow(nID)) return d;
    return nullptr;
}

// Siblings are neighbours in the parent's list, which RaiseAmongSiblings keeps with the topmost
// first. A top-level window has no such list here, so the sibling commands give null for it.
CWnd* CWnd::GetWindow(UINT nCmd) const {
    if (nCmd == GW_CHILD) return m_impl->children.empty() ? nullptr : m_impl->children.front();
    if (nCmd == GW_OWNER) return FromHandle(m_impl->owner);
    CWnd* parent = (m_impl->style & WS_CHILD) ? FromHandle(m_impl->parent) : nullptr;
    if (!parent) return nullptr;
    const auto& sib = parent->m_impl->children;
    auto it = std::find(sib.begin(), sib.end(), this);
    if (it == sib.end()) return nullptr;
    switch (nCmd) {
        case GW_HWNDFIRST: return sib.front();
        case GW_HWNDLAST: return sib.back();
        case GW_HWNDNEXT: return (it + 1 != sib.end()) ? *(it + 1) : nullptr;
        case GW_HWNDPREV: return it != sib.begin() ? *(it - 1) : nullptr;
        default: return nullptr;
    }
}

// True for descendants at any depth but not for the window itself. The climb stops at the first
// window without WS_CHILD, so a pop-up owned by this window is not its child.
BOOL CWnd::IsChild(const CWnd* pWnd) const {
    if (!pWnd) return FALSE;
    for (CWnd* p = (pWnd->m_impl->style & WS_CHILD) ? FromHandle(pWnd->m_impl->parent) : nullptr; p;
         p = (p->m_impl->style & WS_CHILD) ? FromHandle(p->m_impl->parent) : nullptr)
        if (p == this) return TRUE;
    return FALSE;
}

// --- state -------------------------------------------------------------------

// A top-level window is asked for its tracking limits (WM_GETMINMAXINFO)
// when it is created and when it is maximised; the limits it sets bound
// what the user and the window manager may do.
static void ApplyMinMaxInfo(CWnd* wnd) {
    // The handler gets a structure filled with the default limits and may change it. The widget is
    // bound only by those that differ from the defaults afterwards.
    QWidget* w = wnd->Impl()->widget;
    if (!w) return;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const POINT noMaximum{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    MINMAXINFO info{};
    info.ptMaxSize = {screenWidth, screenHeight};
    info.ptMaxPosition = {0, 0};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    // Qt's own maximum stands for no limit, so an untouched value can be recognised below.
    info.ptMaxTrackSize = noMaximum;
    const MINMAXINFO defaults = info;
    CallWndProc(wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    if (!IsWndHandle(wnd->m_hWnd)) return;
    // Only limits the window asked for bind it: small tool windows keep
    // their sizes.
    if (info.ptMinTrackSize.x != defaults.ptMinTrackSize.x || info.ptMinTrackSize.y != defaults.ptMinTrackSize.y)
        w->setMinimumSize(std::max(0, static_cast<int>(info.ptMinTrackSize.x)),
                          std::max(0, static_cast<int>(info.ptMinTrackSize.y)));
    if (info.ptMaxTrackSize.x != defaults.ptMaxTrackSize.x || info.ptMaxTrackSize.y != defaults.ptMaxTrackSize.y)
        w->setMaximumSize(std::clamp(static_cast<int>(info.ptMaxTrackSize.x), 0, QWIDGETSIZE_MAX),
                          std::clamp(static_cast<int>(info.ptMaxTrackSize.y), 0, QWIDGETSIZE_MAX));
}

// Changes the style bits, then the widget, and sends the messages that go with it. The result is
// the visibility before the call, not success: showing a hidden window returns FALSE. Each handler
// may destroy the window, hence the repeated handle tests.
BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!m_hWnd) return FALSE;
    WndImpl& im = *m_impl;
    const BOOL wasVisible = (im.style & WS_VISIBLE) != 0;
    HWND self = m_hWnd;
    QWidget* w = im.widget;
    const bool child = (im.style & WS_CHILD) != 0;
    if (nCmdShow == SW_HIDE) {
        if (!wasVisible) return FALSE;
        // Sent while the style still says visible, so the handler sees the state that is about to
        // end.
        CallWndProc(this, WM_SHOWWINDOW, FALSE, 0);
        if (!IsWndHandle(self)) return wasVisible;
        im.style &= ~WS_VISIBLE;
        if (w) w->hide();
        if (TrackedCapture() == self) ReleaseCapture();
        // A hidden window keeps neither the focus nor the activation: the
        // next SetFocus or SetActiveWindow of it or another window acts.
        if (HWND focus = TrackedFocus(); focus && (focus == self || IsChild(FromHandle(focus)))) {
            // The focus is cleared before WM_KILLFOCUS goes out: a handler that asks GetFocus gets
            // null, and one that sets a new focus is not undone afterwards.
            SetTrackedFocus(nullptr);
            if (CWnd* o = FromHandle(focus)) CallWndProc(o, WM_KILLFOCUS, 0, 0);
        }
        if (g_active == self && !child) {
            g_active = nullptr;
            ActivateSuccessor(im.owner ? im.owner : im.parent);
        }
        return wasVisible;
    }
    if (!wasVisible) {
        CallWndProc(this, WM_SHOWWINDOW, TRUE, 0);
        if (!IsWndHandle(self)) return wasVisible;
    }
    im.style |= WS_VISIBLE;
    CWnd* parent = child ? FromHandle(im.parent) : nullptr;
    // A child of an MDI client is maximised, minimised and restored by that client, which arranges
    // its windows. It is recognised by the class name, whatever its case.
    const bool inMdiClient = parent && parent->m_impl->className.CompareNoCase("MDICLIENT") == 0;
    switch (nCmdShow) {
        case SW_SHOWMAXIMIZED:
            im.style = (im.style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            if (inMdiClient) {
                parent->SendMessage(WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(self));
                if (w) w->show();
            } else if (w && !child) {
                ApplyMinMaxInfo(this);
                if (!IsWndHandle(self)) return wasVisible;
                // The geometry is set directly to the screen area without task bars, since
                // NotifyGeometry reads it from the widget below; the limits from ApplyMinMaxInfo
                // still apply to it.
                if (QScreen* s = QGuiApplication::primaryScreen()) w->setGeometry(s->availableGeometry());
                w->setWindowState(Qt::WindowMaximized);
                w->show();
            } else if (w) {
                w->show();
            }
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            im.style = (im.style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            if (inMdiClient) parent->SendMessage(MdiMinimizeMessage(), reinterpret_cast<WPARAM>(self));
            if (!IsWndHandle(self)) return wasVisible;
            if (w && !child) w->showMinimized();
            else if (w) w->show();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            // Only a window that is maximised or minimised needs restoring; an ordinary one is
            // just shown where it is.
            if (im.style & (WS_MAXIMIZE | WS_MINIMIZE)) {
                im.style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
                if (inMdiClient) parent->SendMessage(WM_MDIRESTORE, reinterpret_cast<WPARAM>(self));
                if (w && !child) w->showNormal();
            }
            if (w) w->show();
            break;
        default:
            if (w) w->show();
            break;
    }
    // Reports whatever the switch did to position and size. If nothing changed, nothing is sent.
    if (IsWndHandle(self)) im.NotifyGeometry();
    // A dialog, frame or captioned top-level window shown by the ways that
    // activate on the system becomes the active window (and asks the display
    // for the keys); tool windows and other pop-ups do not.
    const bool activating = nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOWMAXIMIZED ||
                            nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWDEFAULT;
    const bool takesActivation = (im.style & WS_CAPTION) == WS_CAPTION || dynamic_cast<CDialog*>(this) ||
                                 dynamic_cast<CFrameWnd*>(this);
    if (activating && !child && takesActivation && !(GetExStyle() & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) &&
        IsWndHandle(self) &&
        IsWindowEnabled())
        SetActiveWindow();
    return wasVisible;
}

// The window and all its parents up to the top-level window must have WS_VISIBLE. A child can thus
// have the bit set and still not be visible, because its parent is hidden.
BOOL CWnd::IsWindowVisible() const {
    if (!m_hWnd) return FALSE;
    for (const CWnd* w = this; w; w = (w->m_impl->style & WS_CHILD) ? FromHandle(w->m_impl->parent) : nullptr)
        if (!(w->m_impl->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}
BOOL CWnd::IsIconic() const { return (m_impl->style & WS_MINIMIZE) != 0; }
BOOL CWnd::IsZoomed() const { return (m_impl->style & WS_MAXIMIZE) != 0; }

// Returns whether the window was disabled before, not whether the call worked. Asking for the
// state it already has ends early and sends no WM_ENABLE.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    const BOOL wasDisabled = (m_impl->style & WS_DISABLED) != 0;
    if (!m_hWnd || (wasDisabled == !bEnable)) return wasDisabled;
    if (bEnable)
        m_impl->style &= ~WS_DISABLED;
    else
        m_impl->style |= WS_DISABLED;
    if (m_impl->widget) m_impl->widget->setEnabled(bEnable != 0);
    // A disabled window gives up the focus without a WM_KILLFOCUS; no other window gets it here.
    if (!bEnable && TrackedFocus() == m_hWnd) SetTrackedFocus(nullptr);
    CallWndProc(this, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}
BOOL CWnd::IsWindowEnabled() const { return m_hWnd && !(m_impl->style & WS_DISABLED); }

// The old window hears WM_KILLFOCUS while it still counts as focused, then the change is recorded,
// and then the new window hears WM_SETFOCUS. The result is the window that had the focus before,
// or null if that one is gone.
CWnd* CWnd::SetFocus() {
    HWND old = TrackedFocus();
    if (!m_hWnd) return FromHandle(old);
    if (old == m_hWnd) return this;
    HWND self = m_hWnd;
    if (CWnd* o = FromHandle(old)) CallWndProc(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(self), 0);
    if (!IsWndHandle(self)) return FromHandle(old);
    // Recorded before Qt is told, because Qt may deliver its focus events inside setFocus and they
    // should find the new state.
    SetTrackedFocus(self);
    if (m_impl->widget) m_impl->widget->setFocus(Qt::OtherFocusReason);
    CallWndProc(this, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return FromHandle(old);
}
CWnd* CWnd::GetFocus() { return FromHandle(TrackedFocus()); }

// The new holder is recorded before the old one hears WM_CAPTURECHANGED, so GetCapture inside that
// handler already gives the new window.
CWnd* CWnd::SetCapture() {
    HWND old = TrackedCapture();
    if (!m_hWnd) return FromHandle(old);
    SetTrackedCapture(m_hWnd);
    // Qt lets only a visible widget grab the mouse; for a hidden one the capture is just recorded.
    if (m_impl->widget && m_impl->widget->isVisible()) m_impl->widget->grabMouse();
    if (old && old != m_hWnd)
        if (CWnd* o = FromHandle(old)) CallWndProc(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return FromHandle(old);
}
CWnd* CWnd::GetCapture() { return FromHandle(TrackedCapture()); }

namespace {
// Set for the moment in which an activation that came from the display is being recorded, so that
// SetActiveWindow does not ask the display for what it has just done.
thread_local bool t_systemActivation = false;
}  // namespace

void uidetail::NoteSystemActivation(CWnd* w) {
    t_systemActivation = true;
    w->SetActiveWindow();
    t_systemActivation = false;
}

CWnd* CWnd::SetActiveWindow() {
    // Only the outermost call made for a system activation skips the request;
    // WM_ACTIVATE handlers that activate another window ask as usual.
    const bool fromSystem = std::exchange(t_systemActivation, false);
    // The window's own top-level window (a dialog or pop-up is one itself,
    // not its owner).
    CWnd* top = this;
    while ((top->m_impl->style & WS_CHILD) && FromHandle(top->m_impl->parent)) top = FromHandle(top->m_impl->parent);
    // With the window active already, no messages are sent; the display is asked again only if the
    // widget is visible and lacks the focus there.
    HWND old = g_active;
    if (old == top->m_hWnd) {
        // Made active while hidden (the display knew nothing of it): ask again.
        QWidget* w = top->m_impl->widget;
        if (w && !fromSystem && w->isVisible() && QGuiApplication::focusWindow() != w->windowHandle())
            w->activateWindow();
        return top;
    }
    // Recorded before WM_ACTIVATE goes out, so handlers that ask for the active window get the new
    // one. The old window is told first, with the new one's handle, then the new window with the
    // old one's.
    g_active = top->m_hWnd;
    if (top->m_impl->widget && !fromSystem) top->m_impl->widget->activateWindow();
    if (CWnd* o = FromHandle(old)) CallWndProc(o, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top->m_hWnd));
    if (IsWndHandle(top->m_hWnd)) CallWndProc(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    return FromHandle(old);
}
// Falls back to Qt's active window when none is recorded, and only if that is a widget of this
// layer; for other Qt windows the answer is null.
CWnd* CWnd::GetActiveWindow() {
    if (CWnd* w = FromHandle(g_active)) return w;
    if (QWidget* a = QApplication::activeWindow())
        if (auto* ww = dynamic_cast<WndWidget*>(a)) return ww->Owner();
    return nullptr;
}
BOOL CWnd::SetForegroundWindow() {
    SetActiveWindow();
    if (m_impl->widget) m_impl->widget->raise();
    return TRUE;
}
CWnd* CWnd::GetForegroundWindow() { return GetActiveWindow(); }
void CWnd::BringWindowToTop() {
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// While redrawing is off, InvalidateRect still collects the invalid area but requests no repaint.
// Switching it on again makes Qt update the widget.
void CWnd::SetRedraw(BOOL bRedraw) {
    m_impl->redrawOff = !bRedraw;
    if (m_impl->widget) m_impl->widget->setUpdatesEnabled(bRedraw != 0);
}

// --- text ---------------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR lpszString) {
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}
int CWnd::GetWindowText(LPTSTR buf, int nMaxCount) const {
    // nMaxCount includes the terminator, so a buffer of 1 yields just an empty string.
    if (!buf || nMaxCount <= 0) return 0;
    return static_cast<int>(
        ::SendMessage(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(buf)));
}
// Asks for the length first and gives a buffer one byte larger: a text of 3 bytes needs 4 with its
// terminator. The string is built from the count actually copied, which may be smaller.
void CWnd::GetWindowText(CString& rString) const {
    const int n = GetWindowTextLength();
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    const int got = GetWindowText(buf.data(), n + 1);
    rString = CString(buf.data(), got);
}
int CWnd::GetWindowTextLength() const { return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0)); }
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont), bRedraw);
}
CFont* CWnd::GetFont() const { return reinterpret_cast<CFont*>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)); }

// --- geometry ------------------------------------------------------------------

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (!lpRect) return;
    const QRect r = ClientQRect(m_impl.get());
    *lpRect = RECT{0, 0, r.width(), r.height()};
}
void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (!lpRect) return;
    if (!m_impl->widget) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    // A top-level widget's geometry is in screen coordinates already; a child's is relative to its
    // parent and must be mapped. Right and bottom are exclusive: a window at x = 100 with width 50
    // has right 150.
    const QPoint tl = m_impl->widget->isWindow() ? m_impl->widget->geometry().topLeft()
                                                 : m_impl->widget->mapToGlobal(QPoint(0, 0));
    *lpRect = RECT{tl.x(), tl.y(), tl.x() + m_impl->widget->width(), tl.y() + m_impl->widget->height()};
}
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}
void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
    if (r) MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

// Puts a window on top of its siblings, in the drawing order and in the
// parent's list of children.
static void RaiseAmongSiblings(CWnd* w) {
    // The front of the parent's list is the topmost child, and WindowFromPoint and GetWindow rely
    // on that. The Qt order and the list must therefore be changed together.
    uidetail::WndImpl* im = w->Impl();
    if (im->widget) im->widget->raise();
    if (CWnd* p = (im->style & WS_CHILD) ? CWnd::FromHandle(im->parent) : nullptr) {
        auto& kids = p->Impl()->children;
        kids.erase(std::remove(kids.begin(), kids.end(), w), kids.end());
        kids.insert(kids.begin(), w);
    }
}

// The one place where position, size, stacking and visibility change together.
// WM_WINDOWPOSCHANGING goes out first, then the result is applied, and NotifyGeometry announces
// what really changed. A null pWndInsertAfter means no restacking, even without SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    if (!m_hWnd || !m_impl->widget) return FALSE;
    // The window may still change or refuse the new place before it is taken.
    HWND self = m_hWnd;
    const bool restack = !(nFlags & SWP_NOZORDER) && pWndInsertAfter;
    WINDOWPOS want{self, restack ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags};
    CallWndProc(this, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&want));
    QWidget* w = m_impl->widget;
    if (!IsWndHandle(self) || !w) return FALSE;
    // The values come back from the structure, flags included, so a handler can cancel a move by
    // adding SWP_NOMOVE or correct the size.
    x = want.x;
    y = want.y;
    cx = want.cx;
    cy = want.cy;
    nFlags = want.flags;
    QRect g = w->geometry();
    if (!(nFlags & SWP_NOMOVE)) g.moveTo(x, y);
    if (!(nFlags & SWP_NOSIZE)) g.setSize(QSize(std::max(0, cx), std::max(0, cy)));
    if (g != w->geometry()) w->setGeometry(g);
    if (!IsWndHandle(self)) return FALSE;
    // Worked out again, because the handler may have added SWP_NOZORDER since the first time.
    const bool restacked = !(nFlags & SWP_NOZORDER) && pWndInsertAfter;
    if (restacked) {
        const HWND after = want.hwndInsertAfter;
        if ((after == HWND_TOPMOST || after == HWND_NOTOPMOST) && !(m_impl->style & WS_CHILD)) {
            // Stay-on-top of a top-level window is set and cleared here.
            const bool on = after == HWND_TOPMOST;
            if (on != ((m_impl->exStyle & WS_EX_TOPMOST) != 0)) {
                m_impl->exStyle = on ? (m_impl->exStyle | WS_EX_TOPMOST) : (m_impl->exStyle & ~WS_EX_TOPMOST);
                // Changing a window flag makes Qt hide the widget, so one that was visible has to
                // be shown again.
                const bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
                if (visible) w->show();
            }
        }
        // HWND_TOPMOST also raises the window, while HWND_NOTOPMOST only clears the flag above and
        // leaves the order alone.
        if (after == HWND_TOP || after == HWND_TOPMOST) {
            RaiseAmongSiblings(this);
        } else if (after == HWND_BOTTOM) {
            w->lower();
            if (CWnd* p = (m_impl->style & WS_CHILD) ? FromHandle(m_impl->parent) : nullptr) {
                auto& kids = p->m_impl->children;
                kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
                kids.push_back(this);
            }
        } else if (CWnd* a = FromHandle(after); a && a->m_impl->widget) {
            // Placed directly beneath the given window, in the list right behind it: with a, b, c,
            // putting c after a gives a, c, b. If that window is not a sibling, this one goes to
            // the end.
            w->stackUnder(a->m_impl->widget);
            if (CWnd* p = (m_impl->style & WS_CHILD) ? FromHandle(m_impl->parent) : nullptr) {
                auto& kids = p->m_impl->children;
                kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
                auto it = std::find(kids.begin(), kids.end(), a);
                kids.insert(it == kids.end() ? kids.end() : it + 1, this);
            }
        }
    }
    // SW_SHOWNA shows without activating, since SetWindowPos itself does not activate here.
    if (nFlags & SWP_SHOWWINDOW) ShowWindow(SW_SHOWNA);
    if (IsWndHandle(self) && (nFlags & SWP_HIDEWINDOW)) ShowWindow(SW_HIDE);
    if (IsWndHandle(self)) m_impl->NotifyGeometry(false, restacked);
    return TRUE;
}

void CWnd::ClientToScreen(LPPOINT p) const {
    if (!p || !m_impl->widget) return;
    const QPoint g = m_impl->widget->mapToGlobal(QPoint(p->x, p->y));
    *p = POINT{g.x(), g.y()};
}
// A RECT is laid out as two points, left with top and right with bottom, and each corner is
// converted by itself.
void CWnd::ClientToScreen(LPRECT r) const {
    if (!r) return;
    ClientToScreen(reinterpret_cast<LPPOINT>(&r->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&r->right));
}
void CWnd::ScreenToClient(LPPOINT p) const {
    if (!p || !m_impl->widget) return;
    const QPoint g = m_impl->widget->mapFromGlobal(QPoint(p->x, p->y));
    *p = POINT{g.x(), g.y()};
}
void CWnd::ScreenToClient(LPRECT r) const {
    if (!r) return;
    ScreenToClient(reinterpret_cast<LPPOINT>(&r->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&r->right));
}
// Goes by way of screen coordinates; with a null target the points stay there.
void CWnd::MapWindowPoints(CWnd* to, LPPOINT pts, UINT n) const {
    for (UINT i = 0; i < n; ++i) {
        ClientToScreen(&pts[i]);
        if (to) to->ScreenToClient(&pts[i]);
    }
}
void CWnd::MapWindowPoints(CWnd* to, LPRECT r) const { MapWindowPoints(to, reinterpret_cast<LPPOINT>(r), 2); }

// Centres over the given window, else over the owner, else on the screen. With an area starting at
// 100 that is 800 wide and a window of 300, x is 100 + (800 - 300) / 2 = 350. A window larger than
// the area gets a position before its start.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    CRect mine;
    GetWindowRect(&mine);
    CRect area;
    CWnd* ref = pAlternateOwner ? pAlternateOwner : GetOwner();
    if (ref && ref->m_hWnd)
        ref->GetWindowRect(&area);
    else
        area = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    int x = area.left + (area.Width() - mine.Width()) / 2;
    int y = area.top + (area.Height() - mine.Height()) / 2;
    // SetWindowPos takes a child's position relative to its parent, so the screen result is
    // converted.
    if (m_impl->style & WS_CHILD) {
        POINT p{x, y};
        if (CWnd* parent = GetParent()) parent->ScreenToClient(&p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- painting -------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }

// Adds to the invalid region and requests a repaint; WM_PAINT comes later or through UpdateWindow.
// The rectangle is clipped to the client area, and an empty remainder does nothing. bErase can
// only ask for the erase: FALSE does not take back one already pending.
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    if (!m_hWnd) return;
    const QRect client = ClientQRect(m_impl.get());
    const QRect r = lpRect ? (ToQRect(*lpRect).normalized() & client) : client;
    if (r.isEmpty()) return;
    m_impl->invalid += r;
    if (bErase) m_impl->eraseNeeded = true;
    m_impl->ScheduleScreenUpdate(r);
}

void CWnd::ValidateRect(LPCRECT lpRect) {
    if (!lpRect)
        m_impl->invalid = QRegion();
    else
        m_impl->invalid -= ToQRect(*lpRect);
}

// Paints at once if something is invalid. Inside a running paint it returns, so a paint handler
// that calls it does not recurse.
void CWnd::UpdateWindow() {
    if (!m_hWnd || m_impl->inPaint || m_impl->invalid.isEmpty()) return;
    HWND self = m_hWnd;
    CallWndProc(this, WM_PAINT, 0, 0);
    // A handler that never validated would be asked forever; the system's
    // own default validates, so do the same.
    if (IsWndHandle(self)) m_impl->invalid = QRegion();
}

// The children are redrawn in full, as the given rectangle is in this window's coordinates, and
// they come before this window's own update. Invalidating precedes the update, so both flags
// together repaint immediately.
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT flags) {
    if (!m_hWnd) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE) ValidateRect(lpRectUpdate);
    std::vector<HWND> kids;
    if (flags & RDW_ALLCHILDREN)
        for (CWnd* c : m_impl->children) kids.push_back(c->m_hWnd);
    for (HWND k : kids)
        if (CWnd* c = FromHandle(k)) c->RedrawWindow(nullptr, nullptr, flags);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow();
    return TRUE;
}

// Gives the bounding rectangle, which may take in valid parts between separate invalid ones. The
// result tells whether anything is invalid, also without a rectangle to fill.
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL) {
    const QRect b = m_impl->invalid.boundingRect();
    if (lpRect) *lpRect = b.isEmpty() ? RECT{0, 0, 0, 0} : FromQRect(b);
    return !b.isEmpty();
}

// The context is allocated for the caller, who must hand it to ReleaseDC, where it is deleted.
CDC* CWnd::GetDC() { return new CClientDC(this); }
int CWnd::ReleaseDC(CDC* pDC) {
    delete pDC;
    return 1;
}
// Allocates the context that EndPaint deletes. EndPaint finds it through ps->hdc, so the structure
// must come back unchanged and each call needs its partner.
CDC* CWnd::BeginPaint(LPPAINTSTRUCT ps) {
    auto* dc = new CDC;
    BeginPaintOn(this, dc, ps);
    return dc;
}
void CWnd::EndPaint(LPPAINTSTRUCT ps) {
    CDC* dc = ps ? CDC::FromHandle(ps->hdc) : nullptr;
    EndPaintOn(this, dc, ps);
    delete dc;
}

// --- timers ---------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    if (!m_hWnd) return 0;
    // An id in use keeps its timer: the new interval and callback replace the old ones and the
    // count starts over.
    TimerEntry& t = m_impl->timers[nIDEvent];
    if (!t.timer) {
        t.timer = new QTimer;
        HWND h = m_hWnd;
        // Connected once, when the timer is made. It captures the handle and the id instead of
        // this, so a late timeout cannot reach a deleted object.
        QObject::connect(t.timer, &QTimer::timeout, t.timer, [h, nIDEvent] { FireWindowTimer(h, nIDEvent); });
    }
    t.proc = lpfnTimer;
    // Intervals below 10 ms are raised to 10, the system's own minimum, so 1 becomes 10. The upper
    // bound keeps the value within the int that QTimer takes.
    t.timer->start(static_cast<int>(std::clamp<UINT>(nElapse, 10u, 0x7FFFFFFFu)));
    return nIDEvent ? nIDEvent : 1;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto it = m_impl->timers.find(nIDEvent);
    if (it == m_impl->timers.end()) return FALSE;
    if (it->second.timer) {
        // The timer may be killed from its own WM_TIMER handler, while its signal is still being
        // delivered, so the deletion waits for the event loop.
        it->second.timer->stop();
        it->second.timer->deleteLater();
    }
    m_impl->timers.erase(it);
    return TRUE;
}

// --- modal loops ------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD dwFlags) {
    // Blocks in a nested event loop until EndModalLoop or the destruction of the window ends it.
    // The frame of an outer loop on the same window is put back afterwards.
    if (!m_hWnd) return -1;
    ModalFrame frame;
    ModalFrame* outer = m_impl->modal;
    m_impl->modal = &frame;
    if ((dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE)) ShowWindow(SW_SHOWNORMAL);
    PushModal(this);
    const ModalWaitWatch watch([this] { return DescribeModalWindow("modal window", this); });
    // Once the program is quitting no new loop starts, and the call returns the initial -1.
    if (!QuitRequested()) frame.loop.exec();
    PopModal(this);
    if (frame.alive) m_impl->modal = outer;
    return frame.result;
}
void CWnd::EndModalLoop(int nResult) {
    // Ends the innermost loop with this result. The pointer is cleared at once, so ContinueModal
    // answers FALSE and a second call has no effect, though exec() returns only after the current
    // handler does.
    if (!m_impl->modal) return;
    m_impl->modal->result = nResult;
    m_impl->modal->loop.exit();
    m_impl->modal = nullptr;
}
BOOL CWnd::ContinueModal() { return m_impl->modal != nullptr; }
BOOL CWnd::IsInModalLoop() const { return m_impl->modal != nullptr; }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    return ::MessageBox(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
    if (!tme) return FALSE;
    CWnd* w = CWnd::FromHandle(tme->hwndTrack);
    if (!w) return FALSE;
    // Only the request for WM_MOUSELEAVE is recorded, and TME_CANCEL together with TME_LEAVE
    // withdraws it.
    if (tme->dwFlags & TME_LEAVE) w->Impl()->trackLeave = !(tme->dwFlags & TME_CANCEL);
    return TRUE;
}

// ===========================================================================
// Handle-based calls

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Delivers the message directly and returns the handler's answer. On another thread the call
    // waits while the GUI thread runs it, which is why r can be captured by reference. The handle
    // is resolved again there, as the window may have gone in the meantime; the answer is then 0.
    if (!IsWndHandle(hWnd)) return 0;
    if (!guitask::IsGuiThread()) {
        LRESULT r = 0;
        guitask::RunOnGuiAndWait([&] {
            if (CWnd* w = CWnd::FromHandle(hWnd)) r = CallWndProc(w, message, wParam, lParam);
        });
        return r;
    }
    return CallWndProc(CWnd::FromHandle(hWnd), message, wParam, lParam);
}

// Takes over a block allocated with malloc and frees it on each path: at once for an unknown
// window, otherwise after the handler has run. The handler must copy what it wants to keep.
BOOL PostMessageWithBlock(HWND hWnd, UINT message, WPARAM wParam, void* block) {
    if (!IsWndHandle(hWnd)) {
        std::free(block);
        return FALSE;
    }
    guitask::Post([hWnd, message, wParam, block] {
        if (CWnd* w = CWnd::FromHandle(hWnd)) CallWndProc(w, message, wParam, reinterpret_cast<LPARAM>(block));
        std::free(block);
    });
    return TRUE;
}

// As above, but with the queued bytes counted in pending. Add comes before the post and Done after
// the block is freed, so the count covers blocks that are still in the queue, and each Add has its
// Done even when the message is dropped. Without a counter the plain form is used.
BOOL PostMessageWithBlock(HWND hWnd, UINT message, WPARAM wParam, void* block, size_t bytes,
                          const std::shared_ptr<PendingBlocks>& pending) {
    if (!pending) return PostMessageWithBlock(hWnd, message, wParam, block);
    if (!IsWndHandle(hWnd) || pending->Closed()) {
        std::free(block);
        return FALSE;
    }
    pending->Add(bytes);
    guitask::Post([hWnd, message, wParam, block, bytes, pending] {
        // Once the program or the producer closes, what it queued goes unread.
        if (!PendingBlocks::ProducersStopped() && !pending->Closed())
            if (CWnd* w = CWnd::FromHandle(hWnd)) CallWndProc(w, message, wParam, reinterpret_cast<LPARAM>(block));
        std::free(block);
        pending->Done(bytes);
    });
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return IsWndHandle(hWnd); }
BOOL IsWindowVisible(HWND h) { CWnd* w = CWnd::FromHandle(h); return w && w->IsWindowVisible(); }
BOOL IsWindowEnabled(HWND h) { CWnd* w = CWnd::FromHandle(h); return w && w->IsWindowEnabled(); }
BOOL IsIconic(HWND h) { CWnd* w = CWnd::FromHandle(h); return w && w->IsIconic(); }
BOOL IsZoomed(HWND h) { CWnd* w = CWnd::FromHandle(h); return w && w->IsZoomed(); }
BOOL IsChild(HWND p, HWND c) {
    CWnd* wp = CWnd::FromHandle(p);
    return wp && wp->IsChild(CWnd::FromHandle(c));
}
BOOL ShowWindow(HWND h, int cmd) { CWnd* w = CWnd::FromHandle(h); return w ? w->ShowWindow(cmd) : FALSE; }
BOOL EnableWindow(HWND h, BOOL b) { CWnd* w = CWnd::FromHandle(h); return w ? w->EnableWindow(b) : FALSE; }
BOOL DestroyWindow(HWND h) { CWnd* w = CWnd::FromHandle(h); return w ? w->DestroyWindow() : FALSE; }
// A null or unknown handle takes the focus away from whichever window has it and returns that
// window.
HWND SetFocus(HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) {
        HWND old = TrackedFocus();
        if (CWnd* o = CWnd::FromHandle(old)) {
            SetTrackedFocus(nullptr);
            CallWndProc(o, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    CWnd* old = w->SetFocus();
    return old ? old->m_hWnd : nullptr;
}
HWND SetCapture(HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return nullptr;
    CWnd* old = w->SetCapture();
    return old ? old->m_hWnd : nullptr;
}
// The record is cleared first, so that the handler of WM_CAPTURECHANGED finds no capture and may
// set a new one. Without a capture nothing is sent.
BOOL ReleaseCapture() {
    HWND h = TrackedCapture();
    SetTrackedCapture(nullptr);
    if (CWnd* w = CWnd::FromHandle(h)) {
        if (w->Impl()->widget) w->Impl()->widget->releaseMouse();
        CallWndProc(w, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}
HWND GetActiveWindow() { CWnd* w = CWnd::GetActiveWindow(); return w ? w->m_hWnd : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND h) { CWnd* w = CWnd::FromHandle(h); return w ? w->SetForegroundWindow() : FALSE; }
HWND GetParent(HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    CWnd* p = w ? w->GetParent() : nullptr;
    return p ? p->m_hWnd : nullptr;
}
HWND GetDlgItem(HWND h, int id) {
    CWnd* w = CWnd::FromHandle(h);
    CWnd* c = w ? w->GetDlgItem(id) : nullptr;
    return c ? c->m_hWnd : nullptr;
}
int GetDlgCtrlID(HWND h) { CWnd* w = CWnd::FromHandle(h); return w ? w->GetDlgCtrlID() : 0; }
HWND GetWindow(HWND h, UINT cmd) {
    CWnd* w = CWnd::FromHandle(h);
    CWnd* r = w ? w->GetWindow(cmd) : nullptr;
    return r ? r->m_hWnd : nullptr;
}
BOOL SetWindowText(HWND h, LPCSTR text) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return FALSE;
    w->SetWindowText(text);
    return TRUE;
}
int GetWindowText(HWND h, LPSTR buf, int n) { CWnd* w = CWnd::FromHandle(h); return w ? w->GetWindowText(buf, n) : 0; }
int GetWindowTextLength(HWND h) { CWnd* w = CWnd::FromHandle(h); return w ? w->GetWindowTextLength() : 0; }
int GetClassName(HWND h, LPSTR buf, int n) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w || !buf || n <= 0) return 0;
    const CString name = w->GetClassNameText();
    // Leaves room for the terminator: with n = 4 the name Button becomes But and 3 is returned.
    const size_t len = std::min<size_t>(static_cast<size_t>(name.GetLength()), static_cast<size_t>(n - 1));
    std::memcpy(buf, name.GetString(), len);
    buf[len] = '\0';
    return static_cast<int>(len);
}
LONG GetWindowLong(HWND h, int index) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return 0;
    switch (index) {
        case GWL_STYLE: return static_cast<LONG>(w->GetStyle());
        case GWL_EXSTYLE: return static_cast<LONG>(w->GetExStyle());
        case GWL_ID: return w->GetDlgCtrlID();
        case GWL_USERDATA: return w->Impl()->userData;
        default: return 0;
    }
}
LONG SetWindowLong(HWND h, int index, LONG value) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return 0;
    const LONG old = GetWindowLong(h, index);
    switch (index) {
        // All old bits are removed and the new value is added, which replaces the style as a whole
        // but keeps ModifyStyle's handling of WS_DISABLED.
        case GWL_STYLE: w->ModifyStyle(0xFFFFFFFFu, static_cast<DWORD>(value)); break;
        case GWL_EXSTYLE: w->ModifyStyleEx(0xFFFFFFFFu, static_cast<DWORD>(value)); break;
        case GWL_ID: w->SetDlgCtrlID(value); break;
        case GWL_USERDATA: w->Impl()->userData = value; break;
        default: return 0;
    }
    return old;
}
BOOL GetClientRect(HWND h, LPRECT r) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w || !r) return FALSE;
    w->GetClientRect(r);
    return TRUE;
}
BOOL GetWindowRect(HWND h, LPRECT r) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w || !r) return FALSE;
    w->GetWindowRect(r);
    return TRUE;
}
BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return FALSE;
    w->MoveWindow(x, y, cx, cy, repaint);
    return TRUE;
}
BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return FALSE;
    // The CWnd form wants an object for the insert position, and the handle may be a pseudo handle
    // without one. This temporary only carries the handle and gives it back before its destructor
    // runs.
    CWnd tmp;
    tmp.m_hWnd = after;
    const BOOL r = w->SetWindowPos((flags & SWP_NOZORDER) ? nullptr : &tmp, x, y, cx, cy, flags);
    tmp.m_hWnd = nullptr;
    return r;
}
BOOL ClientToScreen(HWND h, LPPOINT p) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return FALSE;
    w->ClientToScreen(p);
    return TRUE;
}
BOOL ScreenToClient(HWND h, LPPOINT p) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return FALSE;
    w->ScreenToClient(p);
    return TRUE;
}
BOOL InvalidateRect(HWND h, LPCRECT r, BOOL erase) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return FALSE;
    w->InvalidateRect(r, erase);
    return TRUE;
}
BOOL UpdateWindow(HWND h) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w) return FALSE;
    w->UpdateWindow();
    return TRUE;
}

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (h) {
        CWnd* w = CWnd::FromHandle(h);
        return w ? w->SetTimer(id, elapse, proc) : 0;
    }
    // Without a window there is nobody to receive WM_TIMER, so a callback is required.
    if (!proc || !AfxEnsureUiRuntime()) return 0;
    // A given id is used only if it names a running thread timer, which is then restarted.
    // Otherwise a new id is assigned and the caller has to keep the returned one.
    UINT_PTR tid = id && g_threadTimers.count(id) ? id : g_nextThreadTimer++;
    ThreadTimer& t = g_threadTimers[tid];
    if (!t.timer) {
        t.timer = new QTimer;
        QObject::connect(t.timer, &QTimer::timeout, t.timer, [tid] {
            auto it = g_threadTimers.find(tid);
            if (it == g_threadTimers.end()) return;
            NoteActivity();
            // The callback may kill its own timer and so erase this entry; nothing of it is used
            // after the call.
            it->second.proc(nullptr, WM_TIMER, tid, UiTickCount());
        });
    }
    t.proc = proc;
    t.timer->start(static_cast<int>(std::clamp<UINT>(elapse, 10u, 0x7FFFFFFFu)));
    return tid;
}

BOOL KillTimer(HWND h, UINT_PTR id) {
    if (h) {
        CWnd* w = CWnd::FromHandle(h);
        return w ? w->KillTimer(id) : FALSE;
    }
    auto it = g_threadTimers.find(id);
    if (it == g_threadTimers.end()) return FALSE;
    it->second.timer->stop();
    // Deleted later because this can be called from the timer's own callback.
    it->second.timer->deleteLater();
    g_threadTimers.erase(it);
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (!lpEnumFunc) return FALSE;
    // A copy: the callback may create or destroy windows.
    const std::vector<HWND> windows = g_allWindows;
    for (HWND h : windows) {
        CWnd* w = CWnd::FromHandle(h);
        // Windows destroyed since the copy was made are skipped, and so are children.
        if (!w || (w->GetStyle() & WS_CHILD)) continue;
        if (!lpEnumFunc(h, lParam)) break;
    }
    return TRUE;
}

namespace {

// Visible, not transparent to the mouse, and hit by the point. Right and bottom are outside, so a
// point on the edge between two adjacent windows belongs to one of them only.
bool ShowsPoint(CWnd* w, POINT pt) {
    if (!w || !w->IsWindowVisible() || IsMouseTransparent(w->GetSafeHwnd())) return false;
    RECT r;
    w->GetWindowRect(&r);
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

}  // namespace

HWND WindowFromPoint(POINT pt) {
    // The newest visible top-level window under the point (the foreground
    // window first), then its topmost visible child there, level by level.
    CWnd* found = nullptr;
    if (CWnd* fore = CWnd::FromHandle(::GetForegroundWindow()); ShowsPoint(fore, pt)) found = fore;
    // Walked backwards, since the list is in creation order and the newest window is wanted first.
    for (auto it = g_allWindows.rbegin(); !found && it != g_allWindows.rend(); ++it) {
        CWnd* w = CWnd::FromHandle(*it);
        if (w && !(w->GetStyle() & WS_CHILD) && ShowsPoint(w, pt)) found = w;
    }
    while (found) {
        CWnd* inner = nullptr;
        // The list has the topmost child first, so the first hit is the one on top. The descent
        // ends at a window with no child under the point.
        for (CWnd* child : found->Impl()->children)
            if (ShowsPoint(child, pt)) {
                inner = child;
                break;
            }
        if (!inner) break;
        found = inner;
    }
    return found ? found->GetSafeHwnd() : nullptr;
}

// Returns the oldest top-level window that matches. A null argument matches everything; the class
// name is compared without regard to case, the title exactly. Hidden windows are found as well.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    for (HWND h : g_allWindows) {
        CWnd* w = CWnd::FromHandle(h);
        if (!w || (w->GetStyle() & WS_CHILD)) continue;
        if (className && w->GetClassNameText().CompareNoCase(className) != 0) continue;
        if (windowName && w->Impl()->text != windowName) continue;
        return h;
    }
    return nullptr;
}
