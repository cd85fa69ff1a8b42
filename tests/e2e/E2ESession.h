// One run of the real terminal for an end-to-end scenario: a virtual X
// display (Xvfb, 1600 x 1000 unless told otherwise), the terminal on a
// scratch copy of the demo program folder, real X input through xdotool,
// screenshots of the display, and the terminal's state probe (the
// "name=value" lines it writes when CORVEL_E2E_PROBE names a file: see
// platform/StateProbe.h for the mechanism, shell/StateProbeFields.cpp and
// others for the fields).
//
// The demo folder is made once per build (scripts/prepare-home.sh into
// <build>/e2e/demo-home, under a lock) and copied for every session, so a
// scenario may change or damage its folder freely. A scenario whose
// machine has no Xvfb or xdotool is skipped with the reason
// (E2E_SKIP_UNLESS_AVAILABLE).
//
// Texts: this test program is compiled with GBK literals. Probe values are
// the program's GBK bytes, so compare them with plain literals; file-system
// paths are UTF-8, so write Chinese path parts as u8"" literals and pass them
// through Utf8().
#pragma once

#include <sys/types.h>

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Dc.h"

namespace e2e {

using std::chrono::milliseconds;

struct SessionOptions {
    // The display's size.
    int width = 1600;
    int height = 1000;
    // The tip of the day is switched off in the scratch folder unless asked for.
    bool tipOfTheDay = false;
    // Runs on the scratch folder before the terminal starts.
    std::function<void(const std::string& home)> prepareHome;
    // More arguments for the terminal.
    std::vector<std::string> arguments;
    // More environment variables for the terminal (name, value).
    std::vector<std::pair<std::string, std::string>> environment;
    // Runs on this program folder in place instead of on a scratch copy of
    // the demo folder (a restart that keeps the folder's path, or a folder on
    // a file system of the scenario's own). The session does not change it
    // before the start (prepareHome aside) and never removes it.
    std::string home;
};

// Options for a restart on the same program folder: the new session's
// scratch folder starts as a copy of the folder another session left.
SessionOptions RestartOn(const std::string& previousHome);

// Copies this build's demo program folder to folder (which must not exist),
// the tip of the day switched off as Start does; false with the reason.
bool CopyDemoHome(const std::string& folder, std::string& error);

// A top-level window on the display (mapped ones only).
struct Window {
    unsigned id = 0;
    std::string title;  // UTF-8, as the window manager would show it
    int x = 0, y = 0, width = 0, height = 0;
};

class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Why scenarios cannot run on this machine, or empty.
    static std::string Unavailable();

    // Starts the display and the terminal and waits until the main window
    // shows a page. False (with the reason in Error()) when it did not start.
    bool Start(const SessionOptions& options = {});
    const std::string& Error() const { return m_error; }

    // The scratch program folder (UTF-8 path, ends without a separator).
    const std::string& Home() const { return m_home; }
    // A file's path inside the scratch folder: Path(u8"data/...").
    std::string Path(const std::string& relativeUtf8) const { return m_home + "/" + relativeUtf8; }

    // Real X input. Keys take xdotool names ("Return", "F5", "alt+s",
    // "Page_Down"); each call waits until the program has handled the input
    // and what it posted and drew in answer (platform/ui/InputSync.h), and
    // a quarter of a second at least.
    void Key(const std::string& keys);
    void Keys(const std::vector<std::string>& keys);
    // Types UTF-8 text. A character without a key of its own (Chinese)
    // gets a spare key code for it, and is pressed only once the program
    // has read the new key map: xdotool's own way (map, press, map back at
    // once) loses characters when the program reads the map late.
    void Type(const std::string& text);
    // Types a stock code and Enter until the page in front shows that stock
    // (page.stock), at most tries times, pressing Esc between tries: under
    // load a key typed while the keyboard wizard opens can be lost.
    bool ShowStock(const std::string& code, milliseconds wait = milliseconds(8000), int tries = 3);
    // Presses F5 until the page in front is the K-line page (page.id 105),
    // at most tries times; no press when it is already in front.
    bool ShowKLine(milliseconds wait = milliseconds(5000), int tries = 3);
    void Click(int x, int y, int button = 1);
    void DoubleClick(int x, int y);
    // A click with Ctrl held (left: adds a row to a list's selection).
    void ControlClick(int x, int y, int button = 1);
    void MoveMouse(int x, int y);
    void Drag(int fromX, int fromY, int toX, int toY);
    // A drag in parts, for a look while the button is held: the left button
    // pressed at a point, moves in steps to another, the release.
    void Press(int x, int y);
    void MoveHeld(int fromX, int fromY, int toX, int toY);
    void Release();
    // Resizes the main window through the X server (no window manager runs).
    void ResizeMainWindow(int width, int height);

    // The probe's fields as the terminal last wrote them.
    std::map<std::string, std::string> Probe() const;
    std::string ProbeField(const std::string& name) const;
    // Waits until the field has the value; false after the timeout.
    bool WaitForField(const std::string& name, const std::string& value, milliseconds timeout = milliseconds(8000));
    bool WaitUntil(const std::function<bool()>& done, milliseconds timeout = milliseconds(8000));

    // The display's picture, also saved as <scratch>/shots/<name>.png
    // (not saved for an empty name).
    ImageData Screenshot(const std::string& name);
    // A rectangle "l,t,r,b" of a probe field.
    static bool ParseRect(const std::string& text, int& left, int& top, int& right, int& bottom);
    // In stacking order, the bottom one first.
    std::vector<Window> Windows() const;
    // Whether a mapped top-level window has this title (UTF-8).
    bool HasWindow(const std::string& titleUtf8) const;
    // The mapped top-level window of this title; false when there is none.
    bool FindWindow(const std::string& titleUtf8, Window& found) const;
    // The top-left corner of the mapped top-level window of this title.
    bool WindowAt(const std::string& titleUtf8, int& x, int& y) const;
    // The minimum size a top-level window asks of a window manager
    // (WM_NORMAL_HINTS); false when it asks none.
    bool MinimumSize(unsigned window, int& width, int& height) const;

    bool Running();
    // The terminal's stdout and stderr so far.
    std::string Log() const;
    // Ends the terminal as a session end does (SIGTERM: its orderly exit)
    // and waits for it; the exit status, or -1 when it had to be killed.
    int Stop(milliseconds timeout = milliseconds(15000));
    // Waits for a terminal that ends by itself (an exit through the menu).
    int WaitForExit(milliseconds timeout = milliseconds(15000));
    // 系统 → 退出, and 是 once the question "提示" is shown (a key typed
    // before it shows would go to the page); then WaitForExit.
    int ExitThroughTheMenu(milliseconds timeout = milliseconds(15000));

    // Keeps the scratch folder after the session (a failing scenario's
    // folder is kept anyway) and says where.
    void KeepScratch() { m_keep = true; }

private:
    // A display of the options' size (the main window opens maximised on it).
    bool StartDisplay(int width, int height);
    bool StartTerminal(const SessionOptions& options);
    // Waits until the terminal has handled the input sent so far, and at
    // least pause; where it cannot say (no window of it shown, no answer
    // within a bound), sleeps pause.
    void Settle(milliseconds pause = milliseconds(250));
    bool SyncInput(milliseconds bound);
    // Presses the character on a spare key code (see Type); false when the
    // display has none.
    bool TypeMapped(uint32_t codePoint);
    bool Xdo(const std::string& arguments) const;
    void EndProcess(pid_t& pid, milliseconds grace);
    void NoteExit(int status, milliseconds waited);

    std::string m_error;
    std::string m_scratch;
    std::string m_home;
    std::string m_probe;
    std::string m_display;
    pid_t m_xvfb = -1;
    pid_t m_terminal = -1;
    int m_exitStatus = -1;
    // How the terminal ended (a status, a signal, or killed after a stop that
    // timed out), added to Log() so a failing scenario says which.
    std::string m_exitNote;
    bool m_keep = false;
    uint32_t m_syncSerial = 0;
};

// "u8" text as the char string the file-system paths take.
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The bytes of a file (empty when it cannot be read) and a folder's files
// with their bytes, keyed by the path relative to the folder.
std::string ReadBytes(const std::string& path);
// The parts of a probe value between separators, empty ones kept.
std::vector<std::string> Split(const std::string& text, char separator);
std::map<std::string, std::string> FolderBytes(const std::string& folder);
// The files whose bytes differ between two folder images (or that one lacks).
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after);

}  // namespace e2e

#define E2E_SKIP_UNLESS_AVAILABLE()                                    \
    do {                                                               \
        const std::string why = ::e2e::Session::Unavailable();         \
        if (!why.empty()) GTEST_SKIP() << "no end-to-end run: " << why; \
    } while (0)
