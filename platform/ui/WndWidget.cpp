// Qt events of a window's widget become the system's messages; the widget
// shows the window's backing image.
#include "platform/ui/detail/WndWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include "platform/GbkText.h"
#include "platform/SysColors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ModalRefusal.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/detail/UiPrivate.h"

namespace uidetail {

namespace {

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

}  // namespace

WndWidget::WndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), m_owner(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

WndWidget::~WndWidget() {
    if (m_owner) {
        m_owner->Impl()->widget = nullptr;
        m_owner->Impl()->ownWidget = nullptr;
    }
}

bool WndWidget::SendMouse(CWnd* w, UINT message, QMouseEvent* e) {
    if (!w || !w->m_hWnd) return false;
    NoteActivity();
    const QPoint p = e->position().toPoint();
    const QPoint g = e->globalPosition().toPoint();
    SetMessageTimeAndPos(UiTickCount(), POINT{g.x(), g.y()});
    // A mouse event carries the modifiers held now: a modifier released while
    // none of our windows had the keyboard (the release of Ctrl+F reaching
    // the dialog that F opens before it has the focus) is up again, or a
    // plain click would act as Ctrl+click.
    SetKeyDown(VK_CONTROL, e->modifiers() & Qt::ControlModifier);
    SetKeyDown(VK_SHIFT, e->modifiers() & Qt::ShiftModifier);
    SetKeyDown(VK_MENU, e->modifiers() & Qt::AltModifier);
    // So do the buttons: a caption drag asks whether the left one is held.
    SetKeyDown(VK_LBUTTON, e->buttons() & Qt::LeftButton);
    SetKeyDown(VK_RBUTTON, e->buttons() & Qt::RightButton);
    HWND self = w->m_hWnd;
    SendSetCursor(w, message, POINT{g.x(), g.y()});
    if (!IsWindow(self)) return true;
    MSG msg{w->m_hWnd, message, MouseKeys(e->buttons(), e->modifiers()),
            MAKELPARAM(static_cast<WORD>(p.x()), static_cast<WORD>(p.y())), UiTickCount(), POINT{g.x(), g.y()}};
    PreTranslateAndDispatch(msg);
    return true;
}

namespace {
bool g_keyTranslated = false;

// A typed character, not a control key (Enter, Tab, Esc, Backspace).
bool TypesText(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

// A typed key that reaches a window while a control inside it has the
// keyboard (an edit box opened in place, by this key's own handling or just
// before it while the key was on its way) types into that control: the key
// goes to the control's widget whole, and nothing of it to the window.
bool PassToFocusedControl(CWnd* first, QKeyEvent* e) {
    const HWND now = TrackedFocus();
    CWnd* control = now && first && now != first->m_hWnd ? CWnd::FromHandle(now) : nullptr;
    if (!control || !first->IsChild(control) || !TypesText(e->text())) return false;
    if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    QWidget* widget = control->Impl()->widget.data();
    // Windows of our own take keys as messages; only a wrapped control types.
    if (!widget || dynamic_cast<WndWidget*>(widget)) return false;
    QKeyEvent again(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                    e->nativeModifiers(), e->text(), e->isAutoRepeat(), e->count());
    QApplication::sendEvent(widget, &again);
    return true;
}
}  // namespace
void NoteKeyTranslated() { g_keyTranslated = true; }
bool TakeKeyTranslated() {
    const bool was = g_keyTranslated;
    g_keyTranslated = false;
    return was;
}

bool WndWidget::SendKey(CWnd* w, QKeyEvent* e, bool down) {
    if (!w || !w->m_hWnd) return false;
    NoteActivity();
    if (down && PassToFocusedControl(w, e)) return true;
    HWND target = w->m_hWnd;
    if (HWND f = TrackedFocus()) {
        CWnd* fw = CWnd::FromHandle(f);
        if (fw && (fw == w || w->IsChild(fw))) target = f;
        // Keys the display queued for this window before an earlier key moved
        // the focus to another top-level window of the program (a popup it
        // opened) go where the focus is now, as typed keys follow a
        // thread-wide focus. Keys sent straight to a widget (not from the
        // display) keep their widget.
        else if (fw && e->spontaneous() && fw->IsWindowVisible() && fw->GetTopLevelParent() != w->GetTopLevelParent())
            target = f;
    }
    const int vk = VkFromQtKey(e->key(), e->modifiers());
    const bool alt = (e->modifiers() & Qt::AltModifier) && vk != VK_MENU;
    const UINT scan = e->nativeScanCode() & 0xFF;
    LPARAM lp = 1 | (static_cast<LPARAM>(scan) << 16);
    if (alt) lp |= (1 << 29);
    if (down && e->isAutoRepeat()) lp |= (1 << 30);
    if (!down) lp |= static_cast<LPARAM>(0xC0000000u);
    SetKeyDown(vk, down);
    TakeKeyTranslated();
    bool swallowed = false;
    if (vk) {
        // F10 is a system key like the Alt combinations (it opens the menu).
        const bool sys = alt || vk == VK_F10;
        MSG msg{target, static_cast<UINT>(down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP)),
                static_cast<WPARAM>(vk), lp, UiTickCount(), {0, 0}};
        swallowed = PreTranslateAndDispatch(msg) != 0;
        // F1 announces help with WM_KEYF1 right after its key-down, while
        // the modifiers are still as they were.
        if (down && vk == VK_F1 && !alt && !(e->modifiers() & Qt::ControlModifier) && CWnd::FromHandle(target)) {
            MSG f1{target, WM_KEYF1, 0, 0, UiTickCount(), {0, 0}};
            PreTranslateAndDispatch(f1);
        }
    }
    const bool translated = TakeKeyTranslated();
    if (!down || (swallowed && !translated) || e->text().isEmpty()) return true;
    if (vk && PassToFocusedControl(CWnd::FromHandle(target), e)) return true;
    // Characters arrive as GBK bytes, a double-byte character as two messages.
    const std::string bytes = FromQt(e->text()).str();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!CWnd::FromHandle(target)) break;
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        MSG msg{target, static_cast<UINT>(alt ? WM_SYSCHAR : WM_CHAR), c, lp, UiTickCount(), {0, 0}};
        PreTranslateAndDispatch(msg);
        if (i + 1 < bytes.size() && PassToFocusedControl(CWnd::FromHandle(target), e)) break;
    }
    return true;
}

void WndWidget::paintEvent(QPaintEvent* e) {
    if (!m_owner) return;
    CWnd* w = m_owner;
    WndImpl* im = w->Impl();
    HWND h = w->m_hWnd;
    im->EnsureBacking();
    im->RevealDeferred(e->region());
    if (!im->invalid.isEmpty() && !im->inPaint) {
        CallWndProc(w, WM_PAINT, 0, 0);
        if (!IsWindow(h) || !m_owner) return;
        im->invalid = QRegion();
        im->shownNow = QRegion();
    }
    FlushPaintersOn(&im->backing);
    QPainter p(this);
    p.drawImage(e->rect(), im->backing, e->rect());
    if (m_flashes % 2) PaintFlashEdge(p);
}

// The frame of a refused press, in the active caption's colour, over the
// window's edge: shown and hidden a few times, it needs no window manager.
void WndWidget::FlashEdge() {
    const bool running = m_flashes > 0;
    m_flashes = kFlashToggles;
    update();
    if (running) return;
    auto* timer = new QTimer(this);
    QObject::connect(timer, &QTimer::timeout, this, [this, timer] {
        if (--m_flashes <= 0) {
            m_flashes = 0;
            timer->deleteLater();
        }
        update();
    });
    timer->start(kFlashToggleMs);
}

void WndWidget::PaintFlashEdge(QPainter& p) const {
    const COLORREF c = GetSysColor(COLOR_ACTIVECAPTION);
    const QColor colour(GetRValue(c), GetGValue(c), GetBValue(c));
    const QRect r = rect();
    const int w = kFlashWidth;
    p.fillRect(QRect(0, 0, r.width(), w), colour);
    p.fillRect(QRect(0, r.height() - w, r.width(), w), colour);
    p.fillRect(QRect(0, 0, w, r.height()), colour);
    p.fillRect(QRect(r.width() - w, 0, w, r.height()), colour);
}

void WndWidget::resizeEvent(QResizeEvent*) {
    if (!m_owner) return;
    m_owner->Impl()->NotifyGeometry();
    KeepMinimumSize();
}

// A window manager keeps a window at the minimum size it asks for; without
// one (or under one that ignores the hint) an outside resize can squeeze it
// below, where its bars and panels cover each other. The window then grows
// back to its minimum.
void WndWidget::KeepMinimumSize() {
    const QSize least = minimumSize();
    if (!isWindow() || !isVisible() || isMinimized() || (width() >= least.width() && height() >= least.height())) {
        m_growBacks = 0;
        return;
    }
    constexpr int kMostGrowBacks = 3;
    if (++m_growBacks > kMostGrowBacks) return;
    QPointer<WndWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_owner || !self->isVisible() || self->isMinimized()) return;
        const QSize wanted = self->size().expandedTo(self->minimumSize());
        if (wanted != self->size()) self->resize(wanted);
    });
}
void WndWidget::moveEvent(QMoveEvent*) {
    if (m_owner) m_owner->Impl()->NotifyGeometry();
}
void WndWidget::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (m_owner) CallWndProc(m_owner, WM_CLOSE, 0, 0);
}

void WndWidget::mousePressEvent(QMouseEvent* e) {
    if (!m_owner || !m_owner->m_hWnd) return;
    const UINT msg = ButtonMessage(e->button(), 0);
    if (msg == WM_LBUTTONDOWN && OfferBorderPress(e)) return;
    if (m_owner->GetStyle() & WS_CHILD) {
        // A press in a child window asks it first whether to activate (views
        // become the frame's active view here) and whether to eat the click.
        HWND self = m_owner->m_hWnd;
        CWnd* top = m_owner->GetTopLevelParent();
        const LRESULT r = CallWndProc(m_owner, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->m_hWnd : nullptr),
                                      MAKELPARAM(HTCLIENT, static_cast<WORD>(msg)));
        if (!m_owner || !IsWindow(self) || r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return;
    }
    SendMouse(m_owner, msg, e);
}
// A press on the sizing band of a frameless top-level window (over any of
// its children) starts the window manager's resize instead.
bool WndWidget::OfferBorderPress(QMouseEvent* e) {
    CWnd* top = (m_owner->GetStyle() & WS_CHILD) ? m_owner->GetTopLevelParent() : m_owner;
    if (!top || !IsSizableFrameless(top->GetStyle())) return false;
    const QPoint g = e->globalPosition().toPoint();
    const LPARAM at = MAKELPARAM(static_cast<WORD>(g.x()), static_cast<WORD>(g.y()));
    const LRESULT hit = top->SendMessage(WM_NCHITTEST, 0, at);
    if (hit < HTLEFT || hit > HTBOTTOMRIGHT) return false;
    top->SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), at);
    return true;
}

void WndWidget::mouseReleaseEvent(QMouseEvent* e) { SendMouse(m_owner, ButtonMessage(e->button(), 1), e); }
void WndWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!m_owner) return;
    const bool dbl = (m_owner->Impl()->classStyle & CS_DBLCLKS) != 0;
    SendMouse(m_owner, ButtonMessage(e->button(), dbl ? 2 : 0), e);
}
void WndWidget::mouseMoveEvent(QMouseEvent* e) { SendMouse(m_owner, WM_MOUSEMOVE, e); }

void WndWidget::wheelEvent(QWheelEvent* e) {
    if (!m_owner || !m_owner->m_hWnd) return;
    NoteActivity();
    const QPoint g = e->globalPosition().toPoint();
    const int delta = e->angleDelta().y();
    MSG msg{m_owner->m_hWnd, WM_MOUSEWHEEL,
            MAKEWPARAM(static_cast<WORD>(MouseKeys(e->buttons(), e->modifiers())), static_cast<WORD>(static_cast<SHORT>(delta))),
            MAKELPARAM(static_cast<WORD>(g.x()), static_cast<WORD>(g.y())), UiTickCount(), POINT{g.x(), g.y()}};
    PreTranslateAndDispatch(msg);
}

void WndWidget::keyPressEvent(QKeyEvent* e) { SendKey(m_owner, e, true); }
void WndWidget::keyReleaseEvent(QKeyEvent* e) { SendKey(m_owner, e, false); }

void WndWidget::focusInEvent(QFocusEvent*) {
    if (!m_owner || !m_owner->m_hWnd) return;
    HWND self = m_owner->m_hWnd;
    HWND old = TrackedFocus();
    if (old == self) return;
    if (CWnd* o = CWnd::FromHandle(old)) CallWndProc(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(self), 0);
    if (!m_owner || !IsWindow(self)) return;
    SetTrackedFocus(self);
    CallWndProc(m_owner, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

void WndWidget::focusOutEvent(QFocusEvent* e) {
    if (!m_owner || !m_owner->m_hWnd) return;
    if (TrackedFocus() != m_owner->m_hWnd) return;
    // Focus moving to another window of ours is reported by its focus-in.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) {
        SetTrackedFocus(nullptr);
        CallWndProc(m_owner, WM_KILLFOCUS, 0, 0);
    }
}

void WndWidget::leaveEvent(QEvent*) {
    if (!m_owner || !m_owner->Impl()->trackLeave) return;
    m_owner->Impl()->trackLeave = false;
    CallWndProc(m_owner, WM_MOUSELEAVE, 0, 0);
}

namespace {

// The window that should be active instead of a disabled one: a dialog it
// owns that runs its modal loop (the one that disabled it), else the last
// visible, enabled top-level window it owns, or null. A modeless window the
// disabled one also owns never comes up over the modal dialog.
QWidget* EnabledOwnedWindow(const CWnd* disabled) {
    QWidget* found = nullptr;
    QWidget* modal = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* ww = dynamic_cast<WndWidget*>(top);
        CWnd* w = ww ? ww->Owner() : nullptr;
        if (!w || w == disabled || !w->m_hWnd || !top->isVisible() || !w->IsWindowEnabled()) continue;
        for (CWnd* o = w->GetOwner(); o; o = o->GetOwner()) {
            if (o == disabled) {
                found = top;
                auto* dialog = dynamic_cast<CDialog*>(w);
                if (dialog && (dialog->m_nFlags & WF_MODALLOOP)) modal = top;
                break;
            }
        }
    }
    return modal ? modal : found;
}

}  // namespace

namespace {

int g_refusedPresses = 0;

// A press on a window disabled under a modal dialog: the dialog comes to
// the front with the keyboard and flashes. False when no dialog blocks the
// window.
bool RefusePress(const CWnd* disabled) {
    QWidget* dialog = EnabledOwnedWindow(disabled);
    if (!dialog) return false;
    ++g_refusedPresses;
    dialog->raise();
    dialog->activateWindow();
    if (auto* window = dynamic_cast<WndWidget*>(dialog)) window->FlashEdge();
    QApplication::alert(dialog);
    QApplication::beep();
    return true;
}

}  // namespace

// A press that Qt would drop on a disabled window (its children pass it
// up) is refused here when a modal dialog blocks the window.
bool WndWidget::event(QEvent* e) {
    const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    if (press && isWindow() && !isEnabled() && m_owner && m_owner->m_hWnd && RefusePress(m_owner)) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void WndWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && m_owner && isWindow() && isActiveWindow()) {
        // A disabled window (the owner of a modal dialog) is not activated:
        // the dialog is, so that its keys reach it wherever the pointer is.
        if (!m_owner->IsWindowEnabled()) {
            if (QWidget* dialog = EnabledOwnedWindow(m_owner)) {
                QPointer<QWidget> target(dialog);
                QTimer::singleShot(0, dialog, [target] {
                    if (!target || !target->isVisible()) return;
                    target->raise();
                    target->activateWindow();
                });
                QWidget::changeEvent(e);
                return;
            }
        }
        NoteSystemActivation(m_owner);
    }
    QWidget::changeEvent(e);
}

void WndWidget::contextMenuEvent(QContextMenuEvent* e) {
    // WM_CONTEXTMENU comes from the right-button release, as on the system.
    e->accept();
}

}  // namespace uidetail

int RefusedPressCount() { return uidetail::g_refusedPresses; }
