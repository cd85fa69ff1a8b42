// Private to the window half: what every standard control shares, so that a
// control class can live in its own file (platform/ui/DateTimeCtrl.cpp ...)
// beside the ones in Controls.cpp.
//
// - Bridged<QtWidget>: input becomes the system's messages first; the Qt
//   widget sees a mouse or key event only when the message reached the
//   control class's default handling (ControlDefault).
// - ControlDefault: the default handling of every control class; classes of
//   other files add theirs with RegisterControlDefault.
// - RuntimeControl<T>: the objects the dialog runtime makes for template
//   controls (deleted with their window, unknown to FromHandlePermanent);
//   RegisterTemplateControl names the class for a window class name.
#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

#include "platform/ui/Wnd.h"
#include "platform/ui/detail/UiPrivate.h"

namespace uidetail {

// Sends the event as the system's message; true when it came through to the
// control class's default handling (and the window still exists).
bool SendMouseReachesDefault(HWND h, UINT message, QMouseEvent* e);
bool SendKeyReachesDefault(HWND h, QKeyEvent* e, bool down);

template <class Base>
class Bridged : public Base {
public:
    template <class... A>
    explicit Bridged(HWND h, A&&... a) : Base(std::forward<A>(a)...), m_hwnd(h) {
        this->setMouseTracking(true);
    }
    HWND Hwnd() const { return m_hwnd; }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (SendMouseReachesDefault(m_hwnd, ButtonMessage(e->button(), 0), e)) Base::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (SendMouseReachesDefault(m_hwnd, ButtonMessage(e->button(), 1), e)) Base::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (SendMouseReachesDefault(m_hwnd, ButtonMessage(e->button(), 2), e)) Base::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (SendMouseReachesDefault(m_hwnd, WM_MOUSEMOVE, e)) Base::mouseMoveEvent(e);
    }
    // A key the Qt widget ignores would travel on to the parent widget and
    // arrive a second time as the focus window's message: keys stop here.
    void keyPressEvent(QKeyEvent* e) override {
        if (SendKeyReachesDefault(m_hwnd, e, true)) Base::keyPressEvent(e);
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (SendKeyReachesDefault(m_hwnd, e, false)) Base::keyReleaseEvent(e);
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override {
        if (CWnd* w = CWnd::FromHandle(m_hwnd); w && TrackedFocus() != m_hwnd) w->SetFocus();
        Base::focusInEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        if (CWnd* w = CWnd::FromHandle(m_hwnd); w && w->Impl()->trackLeave) {
            w->Impl()->trackLeave = false;
            w->SendMessage(WM_MOUSELEAVE);
        }
        Base::leaveEvent(e);
    }
    bool focusNextPrevChild(bool) override { return false; }

    HWND m_hwnd;
};

// A class's own default handling: true when it answered the message (in *r);
// false passes it on to the common window handling.
using ControlDefaultHandler = bool (*)(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r);
void RegisterControlDefault(const char* className, ControlDefaultHandler handler);
// What DefWindowProc of every control class calls.
LRESULT ControlDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam);

// Marks an object as the runtime's own (true) or forgets it (false).
void NoteRuntimeObject(const CWnd* w, bool own);

template <class Base>
class RuntimeControl : public Base {
public:
    RuntimeControl() { NoteRuntimeObject(this, true); }
    ~RuntimeControl() override { NoteRuntimeObject(this, false); }
    void PostNcDestroy() override { delete this; }
};

// The object a template control of this window class gets (a new
// RuntimeControl<...>).
using TemplateControlMaker = CWnd* (*)();
void RegisterTemplateControl(const char* className, TemplateControlMaker maker);

}  // namespace uidetail
