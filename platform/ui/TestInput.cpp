// Test input through Qt events.
#include "platform/ui/TestInput.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

// Modifier keys held down by SimulateKeyDown.
Qt::KeyboardModifiers g_heldModifiers;

Qt::KeyboardModifier ModifierOf(int vk) {
    switch (vk) {
        case VK_SHIFT: return Qt::ShiftModifier;
        case VK_CONTROL: return Qt::ControlModifier;
        case VK_MENU: return Qt::AltModifier;
        default: return Qt::NoModifier;
    }
}

Qt::MouseButton ButtonOf(int vk) {
    return vk == VK_RBUTTON ? Qt::RightButton : vk == VK_MBUTTON ? Qt::MiddleButton : Qt::LeftButton;
}

QWidget* Target(CWnd* w) { return (w && w->m_hWnd) ? w->Impl()->widget.data() : nullptr; }

void SendMouse(CWnd* w, QEvent::Type type, POINT pt, int vk, Qt::MouseButtons state) {
    QWidget* t = Target(w);
    if (!t) return;
    // A scroll area (list box ...) takes the mouse on its viewport, as real
    // input reaches it.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(t); area && area->viewport()) {
        const QPoint offset = area->viewport()->pos();
        t = area->viewport();
        pt.x -= offset.x();
        pt.y -= offset.y();
    }
    const QPointF local(pt.x, pt.y);
    const QPointF global = t->mapToGlobal(local.toPoint());
    // The cursor follows simulated input, as GetCursorPos tells handlers.
    QCursor::setPos(global.toPoint());
    QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : ButtonOf(vk), state,
                  g_heldModifiers);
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

// Buttons held down between a simulated press and its release: moves carry
// them, as real moves do.
Qt::MouseButtons g_heldButtons = Qt::NoButton;

void SimulateMouseDown(CWnd* w, POINT pt, int button) {
    g_heldButtons |= ButtonOf(button);
    SendMouse(w, QEvent::MouseButtonPress, pt, button, g_heldButtons);
}
void SimulateMouseUp(CWnd* w, POINT pt, int button) {
    g_heldButtons &= ~Qt::MouseButtons(ButtonOf(button));
    SendMouse(w, QEvent::MouseButtonRelease, pt, button, g_heldButtons);
}
void ParkSimulatedMouse() {
    g_heldButtons = Qt::NoButton;
    if (!QApplication::instance()) return;
    // Far beyond any window a test makes.
    QCursor::setPos(30000, 30000);
    ProcessPendingEvents();
}
void SimulateMouseMove(CWnd* w, POINT pt) { SendMouse(w, QEvent::MouseMove, pt, 0, g_heldButtons); }
void SimulateClick(CWnd* w, POINT pt, int button) {
    SimulateMouseDown(w, pt, button);
    SimulateMouseUp(w, pt, button);
}
void SimulateDoubleClick(CWnd* w, POINT pt, int button) {
    SimulateClick(w, pt, button);
    SendMouse(w, QEvent::MouseButtonDblClick, pt, button, ButtonOf(button));
    SimulateMouseUp(w, pt, button);
}
void SimulateMouseLeave(CWnd* w) {
    QWidget* t = Target(w);
    if (!t) return;
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(t, &e);
}
void SimulateWheel(CWnd* w, POINT pt, int delta) {
    QWidget* t = Target(w);
    if (!t) return;
    const QPointF local(pt.x, pt.y);
    QWheelEvent e(local, t->mapToGlobal(local.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, g_heldModifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(t, &e);
}

namespace {

void SendKeyEvent(QWidget* t, QEvent::Type type, int vk, const QString& text) {
    QKeyEvent e(type, QtKeyOf(vk), g_heldModifiers, text);
    QApplication::sendEvent(t, &e);
}

}  // namespace

void SimulateKeyDown(CWnd* w, int vk) {
    QWidget* t = Target(w);
    if (!t) return;
    // Qt reports a modifier's own press with the modifier already set.
    g_heldModifiers |= ModifierOf(vk);
    SendKeyEvent(t, QEvent::KeyPress, vk, QString());
}

namespace {

// Qt keeps the modifiers of the last key press it delivered and reports them
// as the keyboard's (GetKeyState asks it), also after their release: a press
// of no key, to a window of its own, brings them to what is held.
void TellQtTheHeldModifiers() {
    if (!QApplication::instance()) return;
    QWidget sink;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, g_heldModifiers);
    QApplication::sendEvent(&sink, &press);
}

}  // namespace

void SimulateKeyUp(CWnd* w, int vk) {
    g_heldModifiers &= ~ModifierOf(vk);
    QWidget* t = Target(w);
    if (t) {
        SendKeyEvent(t, QEvent::KeyRelease, vk, QString());
    } else {
        uidetail::SetKeyDown(vk, false);
    }
    if (ModifierOf(vk) != Qt::NoModifier) TellQtTheHeldModifiers();
}

void SimulateKeyUpElsewhere(int vk) {
    g_heldModifiers &= ~ModifierOf(vk);
    if (ModifierOf(vk) != Qt::NoModifier) TellQtTheHeldModifiers();
}

void ReleaseSimulatedKeys() {
    g_heldModifiers = Qt::NoModifier;
    for (int vk = 1; vk < 256; ++vk) uidetail::SetKeyDown(vk, false);
    TellQtTheHeldModifiers();
}

void SimulateKey(CWnd* w, int vk, const char* textUtf8, bool shift, bool ctrl, bool alt) {
    QWidget* t = Target(w);
    if (!t) return;
    const std::pair<bool, int> mods[] = {{shift, VK_SHIFT}, {ctrl, VK_CONTROL}, {alt, VK_MENU}};
    std::vector<int> pressed;
    for (const auto& [wanted, mvk] : mods) {
        if (!wanted || (g_heldModifiers & ModifierOf(mvk))) continue;
        SimulateKeyDown(w, mvk);
        pressed.push_back(mvk);
    }
    const QString text = QString::fromUtf8(textUtf8 ? textUtf8 : "");
    if ((t = Target(w))) SendKeyEvent(t, QEvent::KeyPress, vk, text);
    if ((t = Target(w))) SendKeyEvent(t, QEvent::KeyRelease, vk, text);
    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) SimulateKeyUp(w, *it);
}

void SimulateCharacterKey(CWnd* w, const char* textUtf8) {
    const QString text = QString::fromUtf8(textUtf8 ? textUtf8 : "");
    if (text.isEmpty()) return;
    const int qtKey = text.at(0).toUpper().unicode();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget* t = Target(w);
        if (!t) return;
        QKeyEvent e(type, qtKey, g_heldModifiers, text);
        QApplication::sendEvent(t, &e);
    }
}

namespace {
int g_menuKeySchedules = 0;
}  // namespace

bool MenuKeysScheduled() { return g_menuKeySchedules > 0; }

void ScheduleMenuKeys(std::vector<int> vks) {
    if (!QCoreApplication::instance() || vks.empty()) return;
    ++g_menuKeySchedules;
    auto* timer = new QTimer(QCoreApplication::instance());
    auto keys = std::make_shared<std::vector<int>>(std::move(vks));
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, keys, ticks] {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup && !keys->empty()) {
            const int vk = keys->front();
            const int qtKey = QtKeyOf(vk);
            keys->erase(keys->begin());
            // Letters and digits type their character, as a keyboard would.
            QString text;
            if (vk >= 'A' && vk <= 'Z') text = QChar(vk - 'A' + 'a');
            else if (vk >= '0' && vk <= '9') text = QChar(vk);
            QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
            QApplication::sendEvent(popup, &press);
            if (QWidget* now = QApplication::activePopupWidget()) {
                QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
                QApplication::sendEvent(now, &release);
            }
        }
        if (keys->empty() || ++*ticks > 400) {
            --g_menuKeySchedules;
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

void TakePendingQuit() {
    uidetail::ClearQuit();
    // A quit asked for while a nested loop ran ended that loop through Qt's
    // exit, which makes every later loop (menus, waits) end at once until the
    // application's own loop starts and ends. Tests have no such loop: start
    // it once, to end at once. exit, not quit: quit first asks every window
    // to close and stays in the loop when one refuses (a window an earlier
    // case left open that asks before closing).
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread()->loopLevel() == 0) {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
}

void ProcessPendingEvents(int milliseconds) {
    if (!QCoreApplication::instance()) return;
    // A real nested loop, so the idle step runs as in the program's loop.
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}
