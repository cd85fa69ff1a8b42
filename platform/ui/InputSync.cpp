/*
 * Answers a numbered client message once the event loop has gone round several times, so that a
 * test can tell when earlier input has taken effect. The native event filter catches the message,
 * a chain of zero-delay timers counts the rounds, one short timer follows, and then the number is
 * stored and the state probe written. Install must run after the QGuiApplication exists, because
 * the X connection comes from it.
 */
#include "platform/ui/InputSync.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/StateProbe.h"

namespace {

constexpr char kAtomName[] = "_CORVEL_INPUT_SYNC";
// Rounds of the event loop before the answer: the input's own handling, the
// messages it posted, and the paints those asked for.
constexpr int kRounds = 3;
// Timers the input started that fall due this soon still run first.
constexpr int kShortTimerMs = 15;

// Null without a GUI application, or when Qt runs on a platform other than X11.
xcb_connection_t* X11Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

class CInputSync : public QAbstractNativeEventFilter {
public:
    explicit CInputSync(xcb_connection_t* connection) : m_connection(connection) {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(kAtomName)), kAtomName);
        // The reply belongs to the caller and must be freed. If it fails, m_atom stays
        // XCB_ATOM_NONE and Install leaves the filter out.
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            m_atom = reply->atom;
            std::free(reply);
        }
        stateprobe::RegisterField("input.sync", [this] { return m_answered; });
    }

    bool Ready() const { return m_atom != XCB_ATOM_NONE; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !message) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events made with SendEvent, as a test's message is, so it is masked
        // off before comparing.
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->type != m_atom || client->format != 32) return false;
        const std::string number = std::to_string(client->data.data32[0]);
        QTimer::singleShot(0, [this, number] { Round(number, 1); });
        return true;
    }

private:
    // With kRounds at 3, rounds 1 and 2 each arm another zero-delay timer and round 3 starts the
    // 15 ms one.
    void Round(const std::string& number, int round) {
        if (round < kRounds) {
            QTimer::singleShot(0, [this, number, round] { Round(number, round + 1); });
            return;
        }
        QTimer::singleShot(kShortTimerMs, [this, number] { Answer(number); });
    }

    void Answer(const std::string& number) {
        // Everything this program sent before has been handled by the server.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        m_answered = number;
        stateprobe::WriteIfChanged(stateprobe::PathFromEnvironment());
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_atom = XCB_ATOM_NONE;
    std::string m_answered;
};

}  // namespace

namespace inputsync {

void Install() {
    static CInputSync* installed = nullptr;
    if (installed || stateprobe::PathFromEnvironment().empty()) return;
    xcb_connection_t* connection = X11Connection();
    if (!connection) return;
    // Kept to the process's end: the application removes its filters.
    installed = new CInputSync(connection);
    if (installed->Ready()) QCoreApplication::instance()->installNativeEventFilter(installed);
}

}  // namespace inputsync
