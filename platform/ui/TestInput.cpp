// Test input through Qt events.
#include "platform/ui/TestInput.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

Qt::MouseButton ButtonOf(int vk) {
    return vk == VK_RBUTTON ? Qt::RightButton : vk == VK_MBUTTON ? Qt::MiddleButton : Qt::LeftButton;
}

QWidget* Target(CWnd* w) { return (w && w->m_hWnd) ? w->Impl()->widget.data() : nullptr; }

void SendMouse(CWnd* w, QEvent::Type type, POINT pt, int vk, Qt::MouseButtons state) {
    QWidget* t = Target(w);
    if (!t) return;
    const QPointF local(pt.x, pt.y);
    const QPointF global = t->mapToGlobal(local.toPoint());
    QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : ButtonOf(vk), state,
                  Qt::NoModifier);
    QApplication::sendEvent(t, &e);
}

int QtKeyOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
        case VK_RETURN: return Qt::Key_Return;
        case VK_ESCAPE: return Qt::Key_Escape;
        case VK_TAB: return Qt::Key_Tab;
        case VK_BACK: return Qt::Key_Backspace;
        case VK_SPACE: return Qt::Key_Space;
        case VK_LEFT: return Qt::Key_Left;
        case VK_RIGHT: return Qt::Key_Right;
        case VK_UP: return Qt::Key_Up;
        case VK_DOWN: return Qt::Key_Down;
        case VK_PRIOR: return Qt::Key_PageUp;
        case VK_NEXT: return Qt::Key_PageDown;
        case VK_HOME: return Qt::Key_Home;
        case VK_END: return Qt::Key_End;
        case VK_DELETE: return Qt::Key_Delete;
        case VK_INSERT: return Qt::Key_Insert;
        case VK_SHIFT: return Qt::Key_Shift;
        case VK_CONTROL: return Qt::Key_Control;
        case VK_MENU: return Qt::Key_Alt;
        default: return 0;
    }
}

}  // namespace

void SimulateMouseDown(CWnd* w, POINT pt, int button) { SendMouse(w, QEvent::MouseButtonPress, pt, button, ButtonOf(button)); }
void SimulateMouseUp(CWnd* w, POINT pt, int button) { SendMouse(w, QEvent::MouseButtonRelease, pt, button, Qt::NoButton); }
void SimulateMouseMove(CWnd* w, POINT pt) { SendMouse(w, QEvent::MouseMove, pt, 0, Qt::NoButton); }
void SimulateClick(CWnd* w, POINT pt, int button) {
    SimulateMouseDown(w, pt, button);
    SimulateMouseUp(w, pt, button);
}
void SimulateDoubleClick(CWnd* w, POINT pt, int button) {
    SimulateClick(w, pt, button);
    SendMouse(w, QEvent::MouseButtonDblClick, pt, button, ButtonOf(button));
    SimulateMouseUp(w, pt, button);
}
void SimulateWheel(CWnd* w, POINT pt, int delta) {
    QWidget* t = Target(w);
    if (!t) return;
    const QPointF local(pt.x, pt.y);
    QWheelEvent e(local, t->mapToGlobal(local.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(t, &e);
}

void SimulateKey(CWnd* w, int vk, const char* textUtf8, bool shift, bool ctrl, bool alt) {
    QWidget* t = Target(w);
    if (!t) return;
    Qt::KeyboardModifiers mods;
    if (shift) mods |= Qt::ShiftModifier;
    if (ctrl) mods |= Qt::ControlModifier;
    if (alt) mods |= Qt::AltModifier;
    const QString text = QString::fromUtf8(textUtf8 ? textUtf8 : "");
    QKeyEvent press(QEvent::KeyPress, QtKeyOf(vk), mods, text);
    QApplication::sendEvent(t, &press);
    QKeyEvent release(QEvent::KeyRelease, QtKeyOf(vk), mods, text);
    QApplication::sendEvent(t, &release);
}

void ProcessPendingEvents(int milliseconds) {
    if (!QCoreApplication::instance()) return;
    // A real nested loop, so the idle step runs as in the program's loop.
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}
