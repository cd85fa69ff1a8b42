// An external program for the external program page's tests: it writes its
// arguments, one a line, to args.txt in the folder it was started in, and
// with "--window" shows a blue top-level window (its _NET_WM_PID set) and
// reports that window's id to the page whose handle ends its command line
// ("/<handle>": page-<handle>.sock in the folder above its own, kind 1); a
// right button press on it asks the page for its menu (kind 516). Then it
// waits to be ended (a minute at most).
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/LocalCopyData.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A mapped 300 x 200 blue window with this process's id; 0 without a display.
uint32_t ShowWindow(xcb_connection_t*& connection) {
    connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) return 0;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {0x2040C0, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    const uint32_t pid = static_cast<uint32_t>(getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                        32, 1, &pid);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    std::ofstream args("args.txt", std::ios::binary);
    bool window = false;
    std::string handle;
    for (int i = 1; i < argc; ++i) {
        args << argv[i] << "\n";
        if (std::strcmp(argv[i], "--window") == 0) window = true;
        if (argv[i][0] == '/') handle = argv[i] + 1;
    }
    args.close();
    xcb_connection_t* connection = nullptr;
    // The page listens in the folder above the program's own.
    char folder[4096] = {};
    const std::string here = getcwd(folder, sizeof folder - 1) ? folder : ".";
    const std::string socket = here.substr(0, here.rfind('/')) + "/page-" + handle + ".sock";
    if (window) {
        if (const uint32_t id = ShowWindow(connection); id && !handle.empty()) copydata::Send(socket, 1, &id, sizeof id);
    }
    for (int i = 0; i < 600; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        while (xcb_generic_event_t* event = connection ? xcb_poll_for_event(connection) : nullptr) {
            const bool menu = (event->response_type & 0x7F) == XCB_BUTTON_PRESS &&
                              reinterpret_cast<xcb_button_press_event_t*>(event)->detail == 3;
            std::free(event);
            if (menu && !handle.empty()) copydata::Send(socket, 516, nullptr, 0);
        }
    }
    if (connection) xcb_disconnect(connection);
    return 0;
}
