/*
 * Runs the terminal on a virtual X display of its own and drives it from outside, for end-to-end
 * scenarios. Start makes a scratch folder, fills the program's home there unless one is given,
 * starts Xvfb, then forks the terminal and waits until its probe file names a page. Input goes
 * through xdotool and is followed by Settle, which asks the terminal to acknowledge what it has
 * read. Results come back through the probe file's name=value lines, the X window tree and
 * screenshots. The destructor ends the terminal before the display it is connected to, then keeps
 * or removes the scratch folder.
 */
#include "tests/e2e/E2ESession.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/ui/RenderImage.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Walks PATH entry by entry as a shell would, without starting anything. Empty entries are
// skipped, and an unset PATH falls back to the two usual folders.
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, so each one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

// Both folders are fixed when the tests are compiled, so a test binary works with the build tree
// it came from, whatever the current directory is.
std::string BuildDir() { return CORVEL_E2E_BINARY_DIR; }
std::string SourceDir() { return CORVEL_E2E_SOURCE_DIR; }

// What the demo folder was made from: a new maker makes it again.
std::string MakerStamp() {
    std::string stamp;
    for (const char* tool : {"corvel-demodata", "pyjcgen"}) {
        struct stat info {};
        const std::string file = BuildDir() + "/bin/" + tool;
        if (stat(file.c_str(), &info) == 0) {
            // Size and modification time stand in for the tool's contents. A tool that is absent
            // adds no line, so building it later changes the stamp as well.
            stamp += std::string(tool) + " " + std::to_string(info.st_size) + " " +
                     std::to_string(static_cast<long long>(info.st_mtim.tv_sec)) + "\n";
        }
    }
    // The script goes in whole, so any edit to it makes the demo folder again.
    stamp += ReadBytes(SourceDir() + "/scripts/prepare-home.sh");
    return stamp;
}

// The demo program folder of this build, made once (ctest runs scenarios as
// parallel processes: the first makes it under the lock, the others wait).
bool EnsureDemoHome(std::string& folder, std::string& error) {
    const std::string root = BuildDir() + "/e2e";
    fs::create_directories(root);
    folder = root + "/demo-home";
    const std::string lockPath = root + "/demo-home.lock";
    // The lock is a file beside the demo folder, not in it, because the folder itself is removed
    // and replaced. O_CLOEXEC keeps the descriptor out of the shell started below.
    int lock = open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    // Blocks until no other process holds the lock, which can take as long as making the whole
    // folder.
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
        error = "cannot lock " + lockPath;
        if (lock >= 0) close(lock);
        return false;
    }
    const std::string stamp = MakerStamp();
    // A missing stamp file reads as empty text, so a folder that was never made counts as out of
    // date without a separate check.
    bool ready = ReadBytes(folder + "/.e2e-stamp") == stamp;
    if (!ready) {
        // The folder is made under a second name and renamed when it is complete, so an
        // interrupted run leaves no half-made demo-home behind. Leftovers of such a run are
        // removed first, as the name is reused.
        const std::string fresh = root + "/demo-home.new";
        std::error_code ignored;
        fs::remove_all(fresh, ignored);
        const std::string command = "TZ=Asia/Shanghai bash " + Quote(SourceDir() + "/scripts/prepare-home.sh") + " " +
                                    Quote(BuildDir()) + " " + Quote(fresh) + " >" + Quote(root + "/prepare.log") +
                                    " 2>&1";
        if (std::system(command.c_str()) == 0) {
            // Written after the script has succeeded and before the rename, so a folder that
            // carries the stamp is a finished one.
            std::ofstream(fresh + "/.e2e-stamp", std::ios::binary) << stamp;
            fs::remove_all(folder, ignored);
            fs::rename(fresh, folder, ignored);
            // The rename sets the error code afresh, so this tells whether the rename worked, not
            // the removal before it.
            ready = !ignored;
        }
        if (!ready) error = "could not prepare the demo folder (see " + root + "/prepare.log)";
    }
    flock(lock, LOCK_UN);
    close(lock);
    return ready;
}

// Copies the demo folder to folder; the tip's "show at start-up" switch is
// turned off in the program's profile unless the tip is wanted.
bool CopyDemo(const std::string& folder, bool tipOfTheDay, std::string& error) {
    std::string demo;
    if (!EnsureDemoHome(demo, error)) return false;
    // cp and rm are several times faster than std::filesystem on the
    // demo folder's 4,000 files.
    if (std::system(("cp -r " + Quote(demo) + " " + Quote(folder)).c_str()) != 0) {
        error = "cannot copy the demo folder";
        return false;
    }
    std::error_code ignored;
    // The stamp belongs to the shared folder; the copy should hold just what the program would
    // find in its home.
    fs::remove(folder + "/.e2e-stamp", ignored);
    // Appends to the profile instead of rewriting it. The leading line break ends a last line that
    // may lack one, so the section header starts on its own line.
    if (!tipOfTheDay)
        std::ofstream(folder + "/Setting/CorvelStar.ini", std::ios::binary | std::ios::app) << "\r\n[Tip]\r\nStartUp=1\r\n";
    return true;
}

// The 0 asks the server to create the atom if nobody has used the name yet, so XCB_ATOM_NONE here
// means that the request failed, not that the name is unknown. Each call costs a round trip.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The code points of UTF-8 text with the bytes of each; a byte that starts
// no valid sequence passes as itself.
std::vector<std::pair<uint32_t, std::string>> Utf8CodePoints(const std::string& text) {
    std::vector<std::pair<uint32_t, std::string>> points;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE6 is at least 0xE0 and below 0xF0, so 3. Bytes 0x80
        // to 0xBF, which can only continue a sequence, get 1 and are passed through singly.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is also passed on byte by byte, so the loop
        // below cannot read past the end.
        if (length == 1 || i + length > text.size()) {
            points.emplace_back(lead, text.substr(i, 1));
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte, and each further byte adds six. For E6
        // 8F 90 the length is 3 and the mask 0x0F: 6, then 0x18F, then 0x63D0.
        uint32_t codePoint = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.emplace_back(codePoint, text.substr(i, length));
        i += length;
    }
    return points;
}

// The key code the display maps to nothing, highest first (the one xdotool
// would borrow too), and the display's key symbols per key code; 0 when
// every code is taken.
std::pair<xcb_keycode_t, uint8_t> SpareKeyCode(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // Key codes run from 8 at the lowest to 255, so the count is at most 248 and fits the byte
    // that the request takes.
    const uint8_t first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
    if (!reply) return {0, 0};
    const uint8_t perCode = reply->keysyms_per_keycode;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
    xcb_keycode_t spare = 0;
    // The reply is a table with one row of perCode symbols for each key code, and row 0 is
    // min_keycode. With first 8, row 247 is key code 255.
    for (int code = count - 1; code >= 0 && !spare; --code) {
        bool empty = true;
        // A key code counts as free when every column of its row is 0; a symbol in a shifted
        // column alone is enough to make it taken.
        for (uint8_t k = 0; k < perCode; ++k) empty = empty && symbols[code * perCode + k] == 0;
        if (empty) spare = static_cast<xcb_keycode_t>(first + code);
    }
    std::free(reply);
    return {spare, perCode};
}

// The spare key code a typed character borrowed, per display.
std::map<std::string, xcb_keycode_t>& BorrowedKeys() {
    // The borrowed code has to be remembered: once a character is mapped onto it, its row is no
    // longer empty and SpareKeyCode would pick another one.
    static std::map<std::string, xcb_keycode_t> keys;
    return keys;
}

// Rewrites the whole row of one key code. The symbol goes into the first two columns, plain and
// shifted, so the key gives the same character either way; a keysym of 0 empties the row again.
void SetKeySymbol(xcb_connection_t* connection, xcb_keycode_t code, uint8_t perCode, xcb_keysym_t keysym) {
    std::vector<xcb_keysym_t> symbols(perCode, 0);
    for (size_t k = 0; k < symbols.size() && k < 2; ++k) symbols[k] = keysym;
    xcb_change_keyboard_mapping(connection, 1, code, perCode, symbols.data());
    // The reply is of no interest, but waiting for it flushes the mapping change and shows that
    // the server has handled it, so the caller may disconnect at once.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Maps keysym onto the display's spare key code (the one borrowed before,
// if any).
bool MapSpareKey(const std::string& display, xcb_keysym_t keysym) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return false;
    }
    // Asked for on every call, since the row width is needed even when a code is already borrowed.
    const auto [spare, perCode] = SpareKeyCode(connection);
    // A display seen for the first time gets an entry of 0, which the next line reads as nothing
    // borrowed yet.
    xcb_keycode_t& borrowed = BorrowedKeys()[display];
    if (!borrowed) borrowed = spare;
    // The row width is 0 when the mapping could not be read; a row needs at least one column to
    // hold the symbol.
    if (borrowed) SetKeySymbol(connection, borrowed, std::max<uint8_t>(perCode, 1), keysym);
    xcb_disconnect(connection);
    return borrowed != 0;
}

// Gives the borrowed key code back to nothing.
void RestoreSpareKey(const std::string& display) {
    const auto borrowed = BorrowedKeys().find(display);
    // Without an entry no character was mapped, so typing plain ASCII does not open a connection
    // here.
    if (borrowed == BorrowedKeys().end()) return;
    if (xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr)) {
        if (!xcb_connection_has_error(connection)) {
            const uint8_t perCode = SpareKeyCode(connection).second;
            SetKeySymbol(connection, borrowed->second, std::max<uint8_t>(perCode, 1), 0);
        }
        xcb_disconnect(connection);
    }
    // The entry goes even if the display could not be reached, so the next character to be mapped
    // looks for a free code afresh.
    BorrowedKeys().erase(borrowed);
}

// Tries the UTF-8 title first and the older WM_NAME second. A property that is missing or has
// another type yields no bytes and falls through to the next pair. The limit of 1024 is in 32-bit
// units, so up to 4096 bytes of title are read.
std::string WindowTitle(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t netName, xcb_atom_t utf8) {
    for (auto [property, type] : {std::pair{netName, utf8}, std::pair<xcb_atom_t, xcb_atom_t>{XCB_ATOM_WM_NAME,
                                                                                            XCB_ATOM_STRING}}) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr);
        std::string title;
        if (reply && xcb_get_property_value_length(reply) > 0) {
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<size_t>(xcb_get_property_value_length(reply)));
        }
        std::free(reply);
        if (!title.empty()) return title;
    }
    return {};
}

}  // namespace

// A file that cannot be opened gives the same empty string as an empty file. Callers lean on this:
// the probe file does not exist until the terminal writes it, and a demo folder may not have a
// stamp yet.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Reads every regular file below folder into memory, keyed by its path relative to folder, so that
// snapshots of two folders, or of one folder at two times, can be compared. Folders themselves
// leave no entry.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    // The error-code forms end the walk on a failure instead of throwing; what was read up to then
    // is returned.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->is_regular_file()) files[fs::relative(it->path(), folder).string()] = ReadBytes(it->path().string());
    }
    return files;
}

// Lists files that were altered or removed, in name order, followed by those that were added.
// Before {a:1, b:2} and after {b:3, c:4} give a, b, c.
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : before) {
        auto it = after.find(name);
        if (it == after.end() || it->second != bytes) changed.push_back(name);
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) changed.push_back(name);
    return changed;
}

// An empty answer means that sessions can run here; any other text is the reason they cannot. An
// empty CORVEL_SKIP_E2E or a value of 0 does not skip.
std::string Session::Unavailable() {
    if (const char* off = std::getenv("CORVEL_SKIP_E2E"); off && *off && std::string(off) != "0") {
        return "CORVEL_SKIP_E2E is set";
    }
    if (!OnPath("Xvfb")) return "Xvfb is not installed (package xvfb)";
    if (!OnPath("xdotool")) return "xdotool is not installed (package xdotool)";
    if (access((BuildDir() + "/bin/corvelstar").c_str(), X_OK) != 0) return "the terminal is not built";
    return {};
}

Session::~Session() {
    // The terminal goes first, while its display still answers, so that it can close down in its
    // own way within the grace time.
    EndProcess(m_terminal, std::chrono::milliseconds(3000));
    EndProcess(m_xvfb, std::chrono::milliseconds(2000));
    // Without a scratch folder Start got nowhere, so there is nothing to keep or remove.
    if (m_scratch.empty()) return;
    // Asks about the test that is running now, so a session should be destroyed inside its test
    // for a failure to keep its folder.
    const bool failed = ::testing::Test::HasFailure();
    const char* keepAll = std::getenv("CORVEL_E2E_KEEP");
    if (failed || m_keep || (keepAll && *keepAll && std::string(keepAll) != "0")) {
        std::cerr << "end-to-end scratch folder kept: " << m_scratch << " (terminal.log, shots/, home/)\n";
        if (failed) std::cerr << "terminal output:\n" << Log() << "\n";
        return;
    }
    std::system(("rm -rf " + Quote(m_scratch)).c_str());
}

// Each step needs the one before it: the home lies in the scratch folder, the terminal needs the
// display's number, and the probe needs a running terminal. On false m_scratch may already be set
// and a process may be running; the destructor deals with both.
bool Session::Start(const SessionOptions& options) {
    char pattern[] = "/tmp/corvel-e2e.XXXXXX";
    // mkdtemp replaces the X characters in pattern itself, so parallel processes get separate
    // folders.
    if (!mkdtemp(pattern)) {
        m_error = "cannot make a scratch folder";
        return false;
    }
    m_scratch = pattern;
    // A home given in the options is used in place and not copied, so what the terminal writes
    // there outlives the session.
    m_home = options.home.empty() ? m_scratch + "/home" : options.home;
    m_probe = m_scratch + "/probe.txt";
    fs::create_directories(m_scratch + "/shots");
    if (options.home.empty() && !CopyDemo(m_home, options.tipOfTheDay, m_error)) return false;
    // Runs after the copy and before the terminal starts, so that the terminal finds the changes
    // at start-up. It also runs on a home given in the options.
    if (options.prepareHome) options.prepareHome(m_home);
    if (!StartDisplay(options.width, options.height)) return false;
    if (!StartTerminal(options)) return false;
    // Up once the main window shows a page and the probe says so.
    const bool up = WaitUntil(
        [&] {
            std::map<std::string, std::string> probe = Probe();
            // Looking up a field that is absent adds an empty one to this local map, so missing
            // and empty both mean not yet.
            return !probe["main.rect"].empty() && !probe["page.class"].empty();
        },
        std::chrono::milliseconds(30000));
    if (!up) {
        // Running comes before Log on purpose: if the terminal has ended, it collects the exit
        // status and sets the note that Log then appends.
        m_error = Running() ? "the main window showed no page within 30 s" : "the terminal ended at start-up";
        m_error += "\n" + Log();
        return false;
    }
    Settle(std::chrono::milliseconds(500));
    return true;
}

// Lets Xvfb choose a free display number and reads it back through a pipe. A fixed number would
// clash between scenarios that run in parallel.
bool Session::StartDisplay(int width, int height) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        m_error = "pipe failed";
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_xvfb = fork();
    if (m_xvfb == 0) {
        // A process group of its own lets EndProcess reach whatever this process starts, by
        // signalling the group. StartTerminal does the same.
        setpgid(0, 0);
        close(pipeFds[0]);
        // The write end stays open across exec, so its number can be passed as text for
        // -displayfd.
        const std::string fd = std::to_string(pipeFds[1]);
        int log = open((m_scratch + "/xvfb.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached if exec fails. _exit leaves at once, without running the exit handlers or
        // flushing the buffers that the child copied from the test process.
        _exit(127);
    }
    // With the parent's copy closed, Xvfb holds the last write end. If it dies, the read below
    // returns 0 and ends the wait early instead of running to the deadline.
    close(pipeFds[1]);
    // Xvfb writes the display number it chose once it accepts clients.
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        pollfd wait{pipeFds[0], POLLIN, 0};
        // Short waits let the loop look at the deadline; a timeout or an interrupted poll just
        // goes round again.
        if (poll(&wait, 1, 200) <= 0) continue;
        char buffer[16];
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
        // The number may arrive in pieces, so it is complete when its line break has come: 99 and
        // a line break give display :99.
        if (number.find('\n') != std::string::npos) break;
    }
    close(pipeFds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        m_error = "Xvfb did not start: " + ReadBytes(m_scratch + "/xvfb.log");
        return false;
    }
    m_display = ":" + number;
    return true;
}

// Sets up the child's environment and arguments after the fork, so the test process's own
// environment stays as it was. StartDisplay must have filled in m_display by then.
bool Session::StartTerminal(const SessionOptions& options) {
    m_terminal = fork();
    if (m_terminal == 0) {
        setpgid(0, 0);
        int log = open((m_scratch + "/terminal.log").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        setenv("DISPLAY", m_display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("TZ", "Asia/Shanghai", 1);
        setenv("CORVEL_E2E_PROBE", m_probe.c_str(), 1);
        // Each session keeps its own settings store: a font zoom or tool-bar
        // state one scenario saves must not reach the scenarios after it.
        setenv("XDG_CONFIG_HOME", (m_scratch + "/config").c_str(), 1);
        // Comes after the settings above and overwrites, so a scenario can replace any of them,
        // the time zone for example.
        for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
        const std::string exe = BuildDir() + "/bin/corvelstar";
        std::vector<std::string> args{exe, "--home", m_home};
        args.insert(args.end(), options.arguments.begin(), options.arguments.end());
        std::vector<char*> argv;
        // argv points into the strings of args, so args must be complete before this loop; adding
        // to it later could move them.
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    // True means that the fork worked. A program that could not be executed shows up as exit
    // status 127, which Start finds through Running.
    return m_terminal > 0;
}

// Gives the terminal time to react to input. When it acknowledges, pause counts from the start of
// the call, not from the answer; without an acknowledgement the full pause follows the failed
// attempt.
void Session::Settle(milliseconds pause) {
    const auto start = Clock::now();
    if (!SyncInput(std::chrono::milliseconds(2000))) {
        std::this_thread::sleep_for(pause);
        return;
    }
    // The input is handled; what it started on a short timer (a column fit,
    // a page's fill) still gets the rest of the pause. On a loaded machine
    // the answer can take longer than the pause: the input is never left
    // unhandled behind the next one.
    const auto rest = start + pause - Clock::now();
    // With a pause of 500 ms and an answer after 120 ms, 380 ms are left to sleep; an answer after
    // 700 ms leaves none.
    if (rest > Clock::duration::zero()) std::this_thread::sleep_for(rest);
}

// Sends a numbered message to the terminal's main window and waits until the probe file shows that
// number. False means that no acknowledgement was seen: switched off, no terminal or window, no
// such probe field, or bound ran out.
bool Session::SyncInput(milliseconds bound) {
    // CORVEL_E2E_NO_SYNC=1 goes back to the plain pause (to compare the two).
    static const bool off = std::getenv("CORVEL_E2E_NO_SYNC") && *std::getenv("CORVEL_E2E_NO_SYNC") == '1';
    if (off || m_terminal <= 0 || m_display.empty()) return false;
    xcb_connection_t* connection = xcb_connect(m_display.c_str(), nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return false;
    }
    // The main window: the largest shown one (a program the terminal started
    // may show windows of its own, which would not answer).
    xcb_window_t target = XCB_WINDOW_NONE;
    uint32_t largest = 0;
    for (const Window& window : Windows()) {
        const uint32_t area = static_cast<uint32_t>(window.width) * static_cast<uint32_t>(window.height);
        if (area > largest) {
            largest = area;
            target = window.id;
        }
    }
    const xcb_atom_t atom = Atom(connection, "_CORVEL_INPUT_SYNC");
    // A new number for each attempt keeps the answer to an earlier message from passing for this
    // one.
    const uint32_t serial = ++m_syncSerial;
    if (target != XCB_WINDOW_NONE && atom != XCB_ATOM_NONE) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target;
        event.type = atom;
        event.data.data32[0] = serial;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client has selected.
        xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        // The round trip makes sure that the server has the message before the connection is
        // closed.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    xcb_disconnect(connection);
    if (target == XCB_WINDOW_NONE || atom == XCB_ATOM_NONE) return false;
    // A terminal without the answer (the field is registered at its start)
    // is not waited for.
    if (!Probe().count("input.sync")) return false;
    const std::string wanted = std::to_string(serial);
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        if (ProbeField("input.sync") == wanted) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return false;
}

// The arguments go to the shell as they are, so callers put free text through Quote first. DISPLAY
// is set for this one command and not in the test process.
bool Session::Xdo(const std::string& arguments) const {
    const std::string command = "DISPLAY=" + m_display + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// keys is a key name or a combination in xdotool's spelling, such as Return or alt+s, not text to
// type.
void Session::Key(const std::string& keys) {
    Xdo("key --delay 40 " + Quote(keys));
    Settle();
}

void Session::Keys(const std::vector<std::string>& keys) {
    // Each key settles before the next is sent, so a menu opened by one is there for the one after
    // it.
    for (const std::string& key : keys) Key(key);
}

// Types runs of ASCII in one command each and maps every other character onto a borrowed key. a提b
// becomes three steps: type a, press the mapped key, type b.
void Session::Type(const std::string& text) {
    std::string ascii;
    auto typeAscii = [&] {
        if (!ascii.empty()) Xdo("type --delay 60 " + Quote(ascii));
        ascii.clear();
    };
    for (const auto& [codePoint, bytes] : Utf8CodePoints(text)) {
        if (codePoint < 0x80) {
            ascii += bytes;
            continue;
        }
        // The pending ASCII must go out first, or the mapped character would overtake it.
        typeAscii();
        // With no key code to borrow, the character is left to xdotool's own way of typing it.
        if (!TypeMapped(codePoint)) Xdo("type --delay 60 " + Quote(bytes));
    }
    typeAscii();
    // Restored once after the whole text and not after each character, since every change of the
    // map is news that the terminal has to read.
    RestoreSpareKey(m_display);
    Settle();
}

bool Session::TypeMapped(uint32_t codePoint) {
    // Unicode key symbols are 0x01000000 + the code point (Latin-1 ones are
    // their own value).
    const uint32_t keysym = codePoint < 0x100 ? codePoint : 0x01000000u + codePoint;
    if (!MapSpareKey(m_display, keysym)) return false;
    // The map notice is queued before this message: once the terminal
    // answers, it has read the map that holds the character.
    SyncInput(std::chrono::milliseconds(2000));
    char name[16];
    std::snprintf(name, sizeof name, "0x%x", keysym);
    Xdo(std::string("key --delay 40 ") + name);
    // The next character may put another symbol on the same key code, so this key press has to be
    // read while the map still holds its character.
    SyncInput(std::chrono::milliseconds(2000));
    return true;
}

// Coordinates are those of the whole display. --sync makes xdotool wait for the pointer to arrive,
// so the click lands on the new place.
void Session::Click(int x, int y, int button) {
    Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
    Settle();
}

void Session::ControlClick(int x, int y, int button) {
    // Key down, click and key up travel in one command, so Ctrl is not left held for the input
    // that follows.
    Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " keydown ctrl click " +
        std::to_string(button) + " keyup ctrl");
    Settle();
}

void Session::DoubleClick(int x, int y) {
    // Both clicks come from one xdotool call, 80 ms apart; two separate commands would put a
    // process start and a settle between them.
    Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click --repeat 2 --delay 80 1");
    Settle();
}

void Session::MoveMouse(int x, int y) {
    Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    Settle(std::chrono::milliseconds(100));
}

// Presses, moves and releases without settling in between; Press, MoveHeld and Release do the same
// in parts, for scenarios that look at the state during a drag.
void Session::Drag(int fromX, int fromY, int toX, int toY) {
    Xdo("mousemove --sync " + std::to_string(fromX) + " " + std::to_string(fromY) + " mousedown 1");
    // In steps, so that the program sees the pointer move.
    for (int step = 1; step <= 8; ++step) {
        // Multiplying before dividing makes the last step land exactly on the target: from 10 to
        // 30, step 1 gives 12 and step 8 gives 30.
        const int x = fromX + (toX - fromX) * step / 8, y = fromY + (toY - fromY) * step / 8;
        Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    }
    Xdo("mouseup 1");
    Settle();
}

// Leaves the button down: Release has to follow, or later input arrives as part of a drag.
void Session::Press(int x, int y) {
    Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
    Settle();
}

// Moves the pointer without pressing anything itself, so it needs Press before it. The first
// position sent is already an eighth of the way from the start point.
void Session::MoveHeld(int fromX, int fromY, int toX, int toY) {
    for (int step = 1; step <= 8; ++step) {
        const int x = fromX + (toX - fromX) * step / 8, y = fromY + (toY - fromY) * step / 8;
        Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    }
    Settle();
}

void Session::Release() {
    Xdo("mouseup 1");
    Settle();
}

void Session::ResizeMainWindow(int width, int height) {
    // Kept in a local variable because main points into it.
    std::vector<Window> windows = Windows();
    const Window* main = nullptr;
    for (const Window& w : windows) {
        // Takes the largest shown window for the main one, as SyncInput does; of two equal ones
        // the first stays.
        if (!main || w.width * w.height > main->width * main->height) main = &w;
    }
    if (!main) return;
    Xdo("windowsize " + std::to_string(main->id) + " " + std::to_string(width) + " " + std::to_string(height));
    Settle(std::chrono::milliseconds(500));
}

// Reads the file anew on each call, so the result is a snapshot; fields that must belong together
// should come from one call.
std::map<std::string, std::string> Session::Probe() const {
    std::map<std::string, std::string> fields;
    std::stringstream lines(ReadBytes(m_probe));
    std::string line;
    while (std::getline(lines, line)) {
        // Splits at the first equals sign, so a value may contain more of them: a=b=c gives a the
        // value b=c. Lines without one are skipped, and of two lines with the same name the later
        // wins.
        const size_t equals = line.find('=');
        if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

// An absent field and an empty one look the same here; use Probe and count where the difference
// matters, as SyncInput does.
std::string Session::ProbeField(const std::string& name) const {
    std::map<std::string, std::string> fields = Probe();
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

bool Session::WaitForField(const std::string& name, const std::string& value, milliseconds timeout) {
    // Waiting for an empty value is met at once by a field that does not exist.
    return WaitUntil([&] { return ProbeField(name) == value; }, timeout);
}

// Tests the condition before the deadline, so it is tried at least once even with a timeout of 0,
// and once more after the last sleep. The deadline does not cut short a condition that itself
// takes long.
bool Session::WaitUntil(const std::function<bool()>& done, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        if (done()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Types the code, confirms it and waits for the probe to name that stock. wait applies to each
// try, so a failing call can take tries times as long.
bool Session::ShowStock(const std::string& code, milliseconds wait, int tries) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        Type(code);
        Key("Return");
        if (WaitForField("page.stock", code, wait)) return true;
        // Closes whatever the failed try left open, so that the next one starts typing afresh.
        Key("Escape");
    }
    return false;
}

bool Session::ShowKLine(milliseconds wait, int tries) {
    for (int attempt = 0; attempt < tries; ++attempt) {
        // A page that arrived just after the last wait ended is noticed here and is not sent
        // another F5.
        if (ProbeField("page.id") != "105") Key("F5");
        if (WaitForField("page.id", "105", wait)) return true;
    }
    return false;
}

// On false x and y keep the values they had.
bool Session::WindowAt(const std::string& titleUtf8, int& x, int& y) const {
    Window window;
    if (!FindWindow(titleUtf8, window)) return false;
    x = window.x;
    y = window.y;
    return true;
}

// Gives one part more than there are separators and keeps the empty ones: a,,b gives a, an empty
// part and b, and empty text gives a single empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Expects four whole numbers with commas between them, such as 0,0,800,600. On false the numbers
// before the mismatch have already been stored, so the outputs should not be used.
bool Session::ParseRect(const std::string& text, int& left, int& top, int& right, int& bottom) {
    return std::sscanf(text.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) == 4;
}

// Returns the whole display, not just the main window. If the display cannot be reached or the
// picture has an unexpected size, the image stays null and no file is written.
ImageData Session::Screenshot(const std::string& name) {
    Settle(std::chrono::milliseconds(300));
    ImageData image;
    xcb_connection_t* connection = xcb_connect(m_display.c_str(), nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return image;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, ~0u),
        nullptr);
    if (reply) {
        const int width = screen->width_in_pixels, height = screen->height_in_pixels;
        const size_t bytes = static_cast<size_t>(xcb_get_image_data_length(reply));
        // 24-bit depth is stored as 32 bits a pixel, blue first.
        if (bytes >= static_cast<size_t>(width) * height * 4) {
            const uint8_t* data = xcb_get_image_data(reply);
            image.width = width;
            image.height = height;
            image.argb.resize(static_cast<size_t>(width) * height);
            for (size_t i = 0; i < image.argb.size(); ++i) {
                const uint8_t* p = data + i * 4;
                // Bytes 0x10, 0x20, 0x30 are blue, green and red and give 0xFF302010. The fourth
                // byte is padding, so alpha is set to opaque here.
                image.argb[i] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            }
        }
        std::free(reply);
    }
    xcb_disconnect(connection);
    // An empty name takes the picture for comparison without leaving a file. The same name used
    // twice writes to the same path.
    if (!image.IsNull() && !name.empty()) SaveImageDataToPng(image, (m_scratch + "/shots/" + name + ".png").c_str());
    return image;
}

bool Session::HasWindow(const std::string& titleUtf8) const {
    Window found;
    return FindWindow(titleUtf8, found);
}

// The title must match as a whole, byte for byte. If several windows share it, the first in the
// order of Windows, the lowest in the stack, is taken.
bool Session::FindWindow(const std::string& titleUtf8, Window& found) const {
    for (const Window& w : Windows())
        if (w.title == titleUtf8) {
            found = w;
            return true;
        }
    return false;
}

bool Session::MinimumSize(unsigned window, int& width, int& height) const {
    xcb_connection_t* connection = xcb_connect(m_display.c_str(), nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return false;
    }
    // WM_SIZE_HINTS: flags, four unused words, then the minimum width and
    // height; flag 16 says the program set them.
    constexpr uint32_t kMinSizeFlag = 16;
    bool found = false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr);
    // Words 5 and 6 are read below, so at least seven words of four bytes must have come back; a
    // shorter property counts as no minimum.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 7 * 4) {
        const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        if (words[0] & kMinSizeFlag) {
            width = static_cast<int>(words[5]);
            height = static_cast<int>(words[6]);
            found = true;
        }
    }
    std::free(reply);
    xcb_disconnect(connection);
    return found;
}

// Lists the direct children of the root window that are shown, from the bottom of the stack to the
// top. Their positions are relative to the root, so they can be passed to Click as they are. An
// unreachable display gives an empty list.
std::vector<Window> Session::Windows() const {
    std::vector<Window> windows;
    xcb_connection_t* connection = xcb_connect(m_display.c_str(), nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return windows;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t netName = Atom(connection, "_NET_WM_NAME"), utf8 = Atom(connection, "UTF8_STRING");
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr);
    if (tree) {
        xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            // A window can go away between the tree query and this one. Its reply is then null and
            // it is skipped, as it is for the geometry below.
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!viewable) continue;
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[i]), nullptr);
            if (!geometry) continue;
            Window window;
            window.id = children[i];
            window.x = geometry->x;
            window.y = geometry->y;
            window.width = geometry->width;
            window.height = geometry->height;
            std::free(geometry);
            window.title = WindowTitle(connection, children[i], netName, utf8);
            windows.push_back(window);
        }
        std::free(tree);
    }
    xcb_disconnect(connection);
    return windows;
}

// Also collects the exit status if the process has just ended, which is why it is not const. After
// that m_terminal is -1, so no later call can signal a process that was given the same number.
bool Session::Running() {
    if (m_terminal <= 0) return false;
    int status = 0;
    if (waitpid(m_terminal, &status, WNOHANG) != m_terminal) return true;
    m_terminal = -1;
    NoteExit(status, milliseconds(0));
    return false;
}

std::string Session::Log() const {
    std::string log = ReadBytes(m_scratch + "/terminal.log");
    if (!m_exitNote.empty()) log += "\n[e2e] " + m_exitNote + "\n";
    return log;
}

void Session::NoteExit(int status, milliseconds waited) {
    // A status of -1 stands for an end by signal, so it cannot be confused with an exit status,
    // which lies between 0 and 255.
    m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string after = " (" + std::to_string(waited.count()) + " ms after the wait began)";
    if (WIFSIGNALED(status)) {
        // The crash reporter appends to one file beside the program.
        const std::string report = ReadBytes(BuildDir() + "/bin/corvelstar.RPT");
        // Takes the last 3000 bytes, where the newest report is: a file of 5000 bytes is shown
        // from byte 2000, a shorter one from its start.
        m_exitNote = "terminal ended by signal " + std::to_string(WTERMSIG(status)) + after +
                     "; the end of the crash reports:\n" + report.substr(report.size() > 3000 ? report.size() - 3000 : 0);
    } else {
        m_exitNote = "terminal ended with status " + std::to_string(m_exitStatus) + after;
    }
}

namespace {

std::string FirstLine(const std::string& path) {
    std::string text = ReadBytes(path);
    if (const size_t end = text.find('\n'); end != std::string::npos) text.resize(end);
    return text;
}

// Each thread's name, state, kernel wait and system call as /proc shows
// them: what is left to say where the threads stood when gdb cannot attach.
std::string ThreadStates(pid_t pid) {
    std::string text;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& entry : fs::directory_iterator(tasks, error)) {
        const std::string dir = entry.path().string();
        const std::string stat = FirstLine(dir + "/stat");
        // The thread name stands in parentheses and may itself contain spaces or parentheses, so
        // the search is for the last closing one. In 12 (a) b) S 1 the state S is two characters
        // after it.
        const size_t close = stat.rfind(')');
        const std::string state = close != std::string::npos && close + 2 < stat.size() ? stat.substr(close + 2, 1) : "?";
        text += entry.path().filename().string() + " " + FirstLine(dir + "/comm") + " state " + state + " wchan " +
                FirstLine(dir + "/wchan") + " syscall " + FirstLine(dir + "/syscall") + "\n";
    }
    return text;
}

// The stacks of a live process's threads, as gdb prints them, frames only
// and capped so that a failure message stays readable; without gdb (or when
// it may not attach) what it said and each thread's state from /proc.
std::string ThreadStacks(pid_t pid) {
    // timeout bounds a gdb that hangs, and 2>&1 brings its complaints into the output, where they
    // serve as the explanation if there are no stacks.
    const std::string command = "timeout 30 gdb -p " + std::to_string(pid) +
                                " -batch -ex 'set print frame-arguments none' -ex 'thread apply all bt 20' 2>&1 | head -2000";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe) {
        char buffer[4096];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    std::string frames, said;
    std::istringstream lines(output);
    int frameLines = 0;
    for (std::string line; std::getline(lines, line);) {
        // Stack lines begin with # or Thread. The rest is gdb's talk, kept up to about 600 bytes
        // in case no stack line turns up.
        if (line.rfind("#", 0) == 0 || line.rfind("Thread", 0) == 0) {
            if (++frameLines <= 400) frames += line + "\n";
        } else if (said.size() < 600) {
            said += line + "\n";
        }
    }
    if (!frames.empty()) return frames;
    return "(no stacks from gdb: " + (said.empty() ? std::string("no output") : said) + ")\n" + ThreadStates(pid);
}

}  // namespace

int Session::ExitThroughTheMenu(milliseconds timeout) {
    Keys({"alt+s", "x"});
    // The question has to be open before y is sent, or the key would go elsewhere. The result is
    // not checked: if the window does not come, the exit fails and WaitForExit reports which
    // windows were shown.
    WaitUntil([&] { return HasWindow(Utf8(u8"提示")); });
    Key("y");
    return WaitForExit(timeout);
}

// Returns the exit status, or -1 if the terminal ended by a signal or had to be killed here.
// Either way the terminal is gone afterwards and Log carries a note on how it ended.
int Session::WaitForExit(milliseconds timeout) {
    // Already collected, by Running for example: the status recorded then is given again.
    if (m_terminal <= 0) return m_exitStatus;
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(m_terminal, &status, WNOHANG);
        if (done == m_terminal) {
            m_terminal = -1;
            // deadline - timeout is the moment the wait began, so the note tells how long the exit
            // took.
            NoteExit(status, std::chrono::duration_cast<milliseconds>(Clock::now() - (deadline - timeout)));
            return m_exitStatus;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // What was on the screen and where each thread stood say what the exit
    // waited on (a dialog left open, a join on a blocked worker).
    std::string shown;
    // Windows and stacks must be gathered before EndProcess, since both vanish with the process.
    // The stacks can add up to about 30 s to the timeout.
    for (const Window& window : Windows()) shown += " [" + window.title + "]";
    const std::string stacks = ThreadStacks(m_terminal);
    EndProcess(m_terminal, std::chrono::milliseconds(0));
    m_exitStatus = -1;
    m_exitNote = "terminal still running " + std::to_string(timeout.count()) +
                 " ms after the wait began; killed. Windows shown:" + shown + "\nThreads:\n" + stacks;
    return m_exitStatus;
}

// Asks with SIGTERM and waits. A terminal that handles the signal returns its own exit status; one
// that is ended by it gives -1.
int Session::Stop(milliseconds timeout) {
    if (m_terminal <= 0) return m_exitStatus;
    kill(m_terminal, SIGTERM);
    return WaitForExit(timeout);
}

// Sends SIGTERM, allows grace for a voluntary end, then kills. pid is set to -1, so a second call
// does nothing.
void Session::EndProcess(pid_t& pid, milliseconds grace) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + grace;
    int status = 0;
    // 0 means still running. The process number ends the loop because the process has been
    // collected, and -1 ends it because there is no such child to wait for.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            // The negative number signals the whole process group, so programs started by this
            // process go too. The second kill covers a child that has not yet made its own group.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            // Blocks until the killed process is collected, so it does not remain as a zombie.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid = -1;
}

// Gives scenarios a demo folder outside a session, with the tip turned off. As in CopyDemo, folder
// must not exist yet.
bool CopyDemoHome(const std::string& folder, std::string& error) { return CopyDemo(folder, false, error); }

// Lets a new session continue with the files of an earlier one. The folder name is captured by
// value, but the folder is read when Start runs, so the earlier session must not have removed it
// by then.
SessionOptions RestartOn(const std::string& previousHome) {
    SessionOptions options;
    options.prepareHome = [previousHome](const std::string& home) {
        // Lays the earlier files over the fresh demo copy. Files of the same name are replaced,
        // and those that the earlier session deleted are present again. A failed copy throws.
        fs::copy(previousHome, home, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    };
    return options;
}

}  // namespace e2e
