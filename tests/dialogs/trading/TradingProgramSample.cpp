// A trading program for the trading bar's tests, speaking the bar's
// copy-data link as docs/trading-link.md describes it. Started by the bar
// in its own folder as "Exchange /<bar> /1 /1 /Class:Quote<pid>", it
//   - writes its arguments, one a line, to args.txt;
//   - shows a green 400 x 200 top-level window (its _NET_WM_PID set) when a
//     display is there, else makes up a window number;
//   - listens for that window on trade-<window>.sock and appends a line per
//     message to received.txt: "<kind> <bytes>", for kind 100 the code and
//     the latest price, for kind 106 the clicked contract's code;
//   - tells the bar its window (kind 5), a 52-byte record (kind 306) and
//     its login (kind 312: state 1, "127.0.0.1:7001", account "880001");
//   - answers an order dialog's position query (kind 211) with 可开 10,
//     持仓 2, 余额 100000.00 and closable lots 3 (long) and 4 (short), and
//     a new order (kind 315 starting with 1) with its status (kind 208:
//     state 2, result 2, "已报"), each to the window that sent it;
//   - draws on its window the count of quotes and the last message;
//   - ends on the close command (0x0111 with 2), when the terminal that
//     started it is gone, or after ten minutes.
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/LocalCopyData.h"

namespace {

constexpr uint32_t kWindowKind = 5, kQuoteKind = 100, kClickKind = 106, kBarRecordKind = 306, kLoginKind = 312;
constexpr uint32_t kCloseKind = 0x0111;
constexpr uint32_t kPositionKind = 211, kOrderKind = 315, kStatusKind = 208;
constexpr size_t kPositionQuerySize = 22, kOrderSize = 2074, kPositionSize = 162, kStatusSize = 1110;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

struct Screen {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
};

// A mapped window with this process's id and a text context; false without a display.
bool ShowWindow(Screen& s) {
    s.connection = xcb_connect(nullptr, nullptr);
    if (!s.connection || xcb_connection_has_error(s.connection)) return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(s.connection)).data;
    s.window = xcb_generate_id(s.connection);
    const uint32_t values[] = {0x1E7A32, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(s.connection, XCB_COPY_FROM_PARENT, s.window, screen->root, 0, 0, 400, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const uint32_t pid = static_cast<uint32_t>(getpid());
    xcb_change_property(s.connection, XCB_PROP_MODE_REPLACE, s.window, Atom(s.connection, "_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    const xcb_font_t font = xcb_generate_id(s.connection);
    xcb_open_font(s.connection, font, 5, "fixed");
    s.gc = xcb_generate_id(s.connection);
    const uint32_t gcValues[] = {0xFFFFFF, 0x1E7A32, font};
    xcb_create_gc(s.connection, s.gc, s.window, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, gcValues);
    xcb_map_window(s.connection, s.window);
    xcb_flush(s.connection);
    return true;
}

void DrawLines(Screen& s, const std::vector<std::string>& lines) {
    if (!s.connection) return;
    xcb_clear_area(s.connection, 0, s.window, 0, 0, 0, 0);
    int y = 20;
    for (const std::string& line : lines) {
        xcb_image_text_8(s.connection, static_cast<uint8_t>(std::min<size_t>(line.size(), 255)), s.window, s.gc, 10, y,
                         line.c_str());
        y += 16;
    }
    xcb_flush(s.connection);
}

std::string Code(const std::vector<uint8_t>& bytes, size_t at) {
    if (bytes.size() < at + 6) return "?";
    std::string code(reinterpret_cast<const char*>(bytes.data() + at), 6);
    code.resize(std::strlen(code.c_str()));
    return code;
}

struct State {
    std::mutex mutex;
    int quotes = 0;
    std::string last = "-";
    std::atomic<bool> closing{false};
    std::atomic<bool> changed{true};
};

// One message to the bar: the sending window, then the record.
void SendToBar(const std::string& socket, uint32_t kind, uint32_t window, const void* record, size_t size) {
    std::vector<uint8_t> bytes(4 + size);
    std::memcpy(bytes.data(), &window, 4);
    std::memcpy(bytes.data() + 4, record, size);
    copydata::Send(socket, kind, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    std::string bar;
    long terminal = 0;
    {
        std::ofstream args("args.txt", std::ios::binary);
        for (int i = 1; i < argc; ++i) {
            args << argv[i] << "\n";
            if (i == 1 && argv[i][0] == '/') bar = argv[i] + 1;
            if (std::strncmp(argv[i], "/Class:Quote", 12) == 0) terminal = std::atol(argv[i] + 12);
        }
    }
    if (bar.empty()) return 2;
    Screen screen;
    const uint32_t window = ShowWindow(screen) ? screen.window : 0x4A000000u | (static_cast<uint32_t>(getpid()) & 0xFFFF);

    State state;
    const std::string barSocket = "trade-" + bar + ".sock";
    auto receiver = copydata::Receiver::Start(
        "trade-" + std::to_string(window) + ".sock", [&](uint32_t kind, const std::vector<uint8_t>& bytes) -> int32_t {
            char line[160];
            if (kind == kQuoteKind && bytes.size() >= 4 + 131) {
                float latest = 0;
                std::memcpy(&latest, bytes.data() + 4 + 7, 4);
                std::snprintf(line, sizeof line, "%u %zu %s %.2f", kind, bytes.size(), Code(bytes, 4).c_str(), latest);
            } else if (kind == kClickKind && bytes.size() >= 4 + 52) {
                // The click record's code (a market word, then six characters) is at 5.
                std::snprintf(line, sizeof line, "%u %zu %s", kind, bytes.size(), Code(bytes, 4 + 5 + 2).c_str());
            } else {
                std::snprintf(line, sizeof line, "%u %zu", kind, bytes.size());
            }
            std::ofstream("received.txt", std::ios::binary | std::ios::app) << line << "\n";
            {
                std::lock_guard<std::mutex> lock(state.mutex);
                if (kind == kQuoteKind) ++state.quotes;
                state.last = line;
            }
            state.changed = true;
            uint32_t command = 0;
            if (kind == kCloseKind && bytes.size() >= 8) std::memcpy(&command, bytes.data() + 4, 4);
            if (command == 2) state.closing = true;
            // The sender's handle comes first; answers go to that window
            // through the bar's socket (from another thread: this one
            // answers the bar's send).
            uint32_t sender = 0;
            if (bytes.size() >= 4) std::memcpy(&sender, bytes.data(), 4);
            if (kind == kPositionKind && bytes.size() >= 4 + kPositionQuerySize) {
                std::vector<uint8_t> position(kPositionSize, 0);
                std::strcpy(reinterpret_cast<char*>(position.data() + 58), "10");
                std::strcpy(reinterpret_cast<char*>(position.data() + 90), "2");
                std::strcpy(reinterpret_cast<char*>(position.data() + 122), "100000.00");
                const int32_t closable[2] = {3, 4};
                std::memcpy(position.data() + 154, closable, sizeof closable);
                std::thread([barSocket, sender, position] {
                    SendToBar(barSocket, kPositionKind, sender, position.data(), position.size());
                }).detach();
            } else if (kind == kOrderKind && bytes.size() >= 4 + kOrderSize && bytes[4] == 1) {
                // The order number is the order form's (at 4 of the record) fifth byte on.
                std::vector<uint8_t> status(kStatusSize, 0);
                std::memcpy(status.data() + 4, bytes.data() + 4 + 4 + 4, 4);
                status[285] = 2;
                const int32_t accepted = 2;
                std::memcpy(status.data() + 306, &accepted, 4);
                std::strcpy(reinterpret_cast<char*>(status.data() + 310), "\xD2\xD1\xB1\xA8");  // 已报 (GBK)
                std::thread([barSocket, sender, status] {
                    SendToBar(barSocket, kStatusKind, sender, status.data(), status.size());
                }).detach();
            }
            return 1;
        });
    if (!receiver) return 3;

    uint8_t windowRecord[20] = {};
    std::memcpy(windowRecord + 8, &window, 4);
    SendToBar(barSocket, kWindowKind, window, windowRecord, sizeof windowRecord);
    uint8_t barRecord[52] = {};
    SendToBar(barSocket, kBarRecordKind, window, barRecord, sizeof barRecord);
    uint8_t login[268] = {};
    const uint32_t loggedIn = 1;
    std::memcpy(login + 4, &loggedIn, 4);
    std::strcpy(reinterpret_cast<char*>(login + 8), "127.0.0.1:7001");
    std::strcpy(reinterpret_cast<char*>(login + 136), "880001");
    SendToBar(barSocket, kLoginKind, window, login, sizeof login);

    for (int tick = 0; tick < 6000 && !state.closing; ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (terminal > 0 && kill(static_cast<pid_t>(terminal), 0) != 0) break;
        while (xcb_generic_event_t* event = screen.connection ? xcb_poll_for_event(screen.connection) : nullptr) {
            if ((event->response_type & 0x7F) == XCB_EXPOSE) state.changed = true;
            std::free(event);
        }
        if (state.changed.exchange(false)) {
            std::lock_guard<std::mutex> lock(state.mutex);
            DrawLines(screen, {"SAMPLE TRADING PROGRAM", "account 880001", "quotes " + std::to_string(state.quotes),
                               "last " + state.last});
        }
    }
    receiver.reset();
    if (screen.connection) xcb_disconnect(screen.connection);
    return 0;
}
