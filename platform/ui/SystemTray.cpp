/*
 * Keeps one Qt tray icon per (window, id) pair in a process-wide map and turns add, modify and
 * delete requests into changes to it. Add and modify both copy the request through Apply, while
 * clicks travel back by a lookup in the same map and a posted message.
 */
#include "platform/ui/SystemTray.h"

#include <QSystemTrayIcon>

#include <map>
#include <memory>
#include <utility>

#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

struct TrayEntry {
    std::unique_ptr<QSystemTrayIcon> icon;
    UINT callback = 0;
};

std::map<std::pair<HWND, UINT>, TrayEntry>& Icons() {
    static std::map<std::pair<HWND, UINT>, TrayEntry> icons;
    return icons;
}

// Copies only the fields whose flag is set, so a modify with NIF_TIP alone keeps the picture and
// callback as they were.
void Apply(TrayEntry& e, const NOTIFYICONDATA& d) {
    if (d.uFlags & NIF_MESSAGE) e.callback = d.uCallbackMessage;
    if (d.uFlags & NIF_ICON) e.icon->setIcon(QIcon(QPixmap::fromImage(IconImage(d.hIcon))));
    if (d.uFlags & NIF_TIP) e.icon->setToolTip(ToQt(d.szTip));
    if ((d.uFlags & NIF_INFO) && d.szInfo[0])
        e.icon->showMessage(ToQt(d.szInfoTitle), ToQt(d.szInfo), QSystemTrayIcon::Information,
                            static_cast<int>(d.uTimeout));
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD dwMessage, NOTIFYICONDATA* d) {
    if (!d || !IsWindow(d->hWnd)) return FALSE;
    const auto key = std::make_pair(d->hWnd, d->uID);
    auto& icons = Icons();
    auto it = icons.find(key);
    switch (dwMessage) {
        case NIM_ADD: {
            if (it != icons.end() || !QSystemTrayIcon::isSystemTrayAvailable()) return FALSE;
            TrayEntry& e = icons[key];
            e.icon = std::make_unique<QSystemTrayIcon>();
            Apply(e, *d);
            const HWND owner = d->hWnd;
            const UINT id = d->uID;
            // The handler captures the key, not the entry, and looks it up on each activation: a
            // callback changed by NIM_MODIFY takes effect at once, and a callback of 0 posts
            // nothing.
            QObject::connect(e.icon.get(), &QSystemTrayIcon::activated, [owner, id](QSystemTrayIcon::ActivationReason r) {
                auto found = Icons().find(std::make_pair(owner, id));
                if (found == Icons().end() || !found->second.callback) return;
                // Any other reason, a middle click included, counts as a left press.
                const UINT mouse = r == QSystemTrayIcon::DoubleClick ? WM_LBUTTONDBLCLK
                                   : r == QSystemTrayIcon::Context  ? WM_RBUTTONUP
                                                                    : WM_LBUTTONDOWN;
                ::PostMessage(owner, found->second.callback, id, mouse);
            });
            e.icon->show();
            return TRUE;
        }
        case NIM_MODIFY:
            if (it == icons.end()) return FALSE;
            Apply(it->second, *d);
            return TRUE;
        case NIM_DELETE:
            if (it == icons.end()) return FALSE;
            // Erasing the entry destroys the QSystemTrayIcon it owns, which also takes the icon
            // off the tray and ends its connection.
            icons.erase(it);
            return TRUE;
        default: return FALSE;
    }
}
