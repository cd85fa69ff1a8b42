/*
 * Looks up windows of other programs over the X connection that Qt already holds and places one
 * inside a host window's widget. Without that connection the lookups answer as if no window
 * existed, so Embed fails as well. An id from FindProcessWindow is checked again by Embed through
 * Exists, since the window may have gone in between. The xcb replies are allocated for the caller
 * and are freed by hand.
 */
#include "platform/ui/ForeignWindow.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "platform/ui/Wnd.h"
#include "platform/ui/detail/UiPrivate.h"

namespace foreignwindow {

namespace {

xcb_connection_t* X11Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The 1 asks for an existing atom only: if no program has used the name yet, the result is
// XCB_ATOM_NONE and nothing is created.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The window's _NET_WM_PID, 0 without one.
uint32_t ProcessOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    uint32_t pid = 0;
    // A window without the property still gives a reply, with format 0, so pid stays 0.
    // FindProcessWindow turns down ids of 0 and below, so that 0 matches nothing.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&pid, xcb_get_property_value(reply), 4);
    std::free(reply);
    return pid;
}

}  // namespace

bool Exists(uint32_t nativeId) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || nativeId == 0) return false;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, nativeId), nullptr);
    const bool found = reply != nullptr;
    std::free(reply);
    return found;
}

uint32_t FindProcessWindow(int pid) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || pid <= 0) return 0;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem <= 0) return 0;
    const xcb_atom_t pidAtom = Atom(connection, "_NET_WM_PID");
    if (pidAtom == XCB_ATOM_NONE) return 0;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, screens.data->root), nullptr);
    if (!tree) return 0;
    uint32_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Asks the direct children of the first screen's root, one round trip each, until the first
    // match.
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
        if (ProcessOf(connection, children[i], pidAtom) == static_cast<uint32_t>(pid)) found = children[i];
    std::free(tree);
    return found;
}

bool Embed(CWnd* host, uint32_t nativeId) {
    if (!host || !host->m_hWnd || !Exists(nativeId)) return false;
    QWidget* widget = host->Impl()->widget;
    if (!widget) return false;
    QWindow* foreign = QWindow::fromWinId(static_cast<WId>(nativeId));
    if (!foreign) return false;
    QWidget* container = QWidget::createWindowContainer(foreign, widget);
    // The layout installs itself on the host's widget, so the widget must not have one yet. The
    // container is the widget's child and goes with it.
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    container->show();
    return true;
}

}  // namespace foreignwindow
