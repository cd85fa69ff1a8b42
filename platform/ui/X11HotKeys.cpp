/*
 * Keeps a list of keys grabbed on the X11 root window and turns their presses into posted
 * WM_HOTKEY messages. A request is translated from virtual key to keysym to keycode, grabbed with
 * each lock variant, and listed only once the server has granted them all. The first success
 * installs the event filter, which from then on matches key presses against the same list that
 * adding and removing change. Releasing works from the stored keycode and mask, not from a fresh
 * translation.
 */
#include "platform/ui/X11HotKeys.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/ui/HotKeyKeysyms.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

// One granted key: modifiers and vk as the caller gave them, for the message, and the keycode and
// mask the server was given, for matching and ungrabbing.
struct GrabbedKey {
    HWND window;
    int id;
    UINT modifiers;
    UINT vk;
    xcb_keycode_t keycode;
    uint16_t mask;
};

// Null when there is no QGuiApplication yet or its platform is not X11; callers test for it.
xcb_connection_t* X11Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Takes the first screen in the setup data; XCB_WINDOW_NONE when there is none.
xcb_window_t RootWindow(xcb_connection_t* connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem <= 0) return XCB_WINDOW_NONE;
    return screens.data->root;
}

// The keycode the current keyboard mapping gives the keysym; 0 when none.
xcb_keycode_t KeycodeOf(xcb_connection_t* connection, uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t first = setup->min_keycode;
    // The protocol keeps min_keycode at 8 or above, so the count fits a byte: 8 to 255 gives 248.
    const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
    if (!reply) return 0;
    const xcb_keycode_t keycode =
        FindKeycode(xcb_get_keyboard_mapping_keysyms(reply), xcb_get_keyboard_mapping_keysyms_length(reply),
                    reply->keysyms_per_keycode, first, keysym);
    // The keysym table lies inside the reply, so it is freed only after the search.
    std::free(reply);
    return keycode;
}

void Ungrab(xcb_connection_t* connection, xcb_window_t root, xcb_keycode_t keycode, uint16_t mask) {
    for (uint16_t locks : kX11LockVariants) xcb_ungrab_key(connection, keycode, root, mask | locks);
    // No reply is awaited here, so without the flush the requests could sit in the output buffer
    // and the key stay grabbed.
    xcb_flush(connection);
}

// All four lock variants or none: the server refuses a key another
// client holds.
bool Grab(xcb_connection_t* connection, xcb_window_t root, xcb_keycode_t keycode, uint16_t mask) {
    xcb_void_cookie_t cookies[std::size(kX11LockVariants)];
    // All requests go out before the first check, so the variants share the wait for the server.
    for (size_t i = 0; i < std::size(kX11LockVariants); ++i)
        cookies[i] = xcb_grab_key_checked(connection, 1, root, mask | kX11LockVariants[i], keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    bool granted = true;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            granted = false;
            std::free(error);
        }
    }
    // Some variants may have been granted; ungrabbing one that this client does not hold does
    // nothing.
    if (!granted) Ungrab(connection, root, keycode, mask);
    return granted;
}

// The grabbed keys, and the filter that turns their presses into WM_HOTKEY.
class CX11HotKeys : public QAbstractNativeEventFilter {
public:
    static CX11HotKeys& Instance() {
        // Kept to the process's end: the application removes its filters.
        static auto* keys = new CX11HotKeys;
        return *keys;
    }

    BOOL Add(HWND window, int id, UINT modifiers, UINT vk) {
        xcb_connection_t* connection = X11Connection();
        const uint32_t keysym = KeysymForVirtualKey(vk);
        if (!connection || !keysym) return FALSE;
        const xcb_window_t root = RootWindow(connection);
        const xcb_keycode_t keycode = KeycodeOf(connection, keysym);
        const uint16_t mask = X11ModifierMask(modifiers);
        // The server lets the same client grab a key twice, so Holds must catch duplicates;
        // otherwise removing one entry would ungrab the key for the other.
        if (root == static_cast<xcb_window_t>(XCB_WINDOW_NONE) || keycode == 0 || Holds(keycode, mask)) return FALSE;
        if (!Grab(connection, root, keycode, mask)) return FALSE;
        if (!m_installed) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            m_installed = true;
        }
        m_keys.push_back({window, id, modifiers, vk, keycode, mask});
        return TRUE;
    }

    BOOL Remove(HWND window, int id) {
        xcb_connection_t* connection = X11Connection();
        BOOL removed = FALSE;
        // Runs through the whole list, since one id may own several keys.
        for (auto it = m_keys.begin(); it != m_keys.end();) {
            if (it->window != window || it->id != id) {
                ++it;
                continue;
            }
            // Without a connection the entry is still dropped.
            if (connection) Ungrab(connection, RootWindow(connection), it->keycode, it->mask);
            it = m_keys.erase(it);
            removed = TRUE;
        }
        return removed;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !message) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client; masking it makes 0x82 count as 2, a key
        // press.
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        const uint16_t state = HotKeyStateOf(press->state);
        for (const GrabbedKey& key : m_keys) {
            if (key.keycode != press->detail || key.mask != state) continue;
            // Only these three bits reach lParam: Control+Shift (2 | 4) with key 0x41 gives
            // 0x00410006, and MOD_NOREPEAT is dropped.
            const UINT modifiers = key.modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT);
            PostMessage(key.window, WM_HOTKEY, static_cast<WPARAM>(key.id),
                        MAKELPARAM(static_cast<WORD>(modifiers), static_cast<WORD>(key.vk)));
            // True ends Qt's own handling of the press; Add admits no duplicates, so no later
            // entry could match.
            return true;
        }
        return false;
    }

private:
    // Compares what the server sees, so two requests that translate to the same keycode and mask
    // clash even if their vk differs.
    bool Holds(xcb_keycode_t keycode, uint16_t mask) const {
        for (const GrabbedKey& key : m_keys)
            if (key.keycode == keycode && key.mask == mask) return true;
        return false;
    }

    std::vector<GrabbedKey> m_keys;
    bool m_installed = false;
};

}  // namespace

BOOL GrabX11HotKey(HWND window, int id, UINT modifiers, UINT vk) {
    return window ? CX11HotKeys::Instance().Add(window, id, modifiers, vk) : FALSE;
}

BOOL UngrabX11HotKey(HWND window, int id) { return window ? CX11HotKeys::Instance().Remove(window, id) : FALSE; }
