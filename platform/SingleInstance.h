// One running copy per program folder, the newest start winning.
//
// A running copy listens on a local socket in its program folder. A new
// copy asks it to close (it answers with its process id and closes the way
// the user would, saving its settings), waits a bounded time for that
// process to end, and ends it by force only when it does not. Then the new
// copy listens itself.
//
// Protocol (one line each way): "CLOSE\n" -> "PID <decimal id>\n".
#pragma once

#include <thread>  // std::chrono types (<chrono> itself does not build with the GBK execution charset)
#include <functional>
#include <memory>
#include <string>

namespace singleinstance {

// The socket's file in a program folder (native path). A folder this
// process cannot write in (a read-only mount) has its socket in the user's
// runtime folder instead ($XDG_RUNTIME_DIR, else /tmp), named after the folder.
std::string SocketPathFor(const std::string& nativeFolder);
std::string SocketPathFor(const std::string& nativeFolder, bool folderWritable);

enum class ClaimOutcome {
    NoOtherCopy,   // nobody listened
    OtherClosed,   // the other copy ended by itself within the wait
    OtherKilled,   // it did not; it was ended by force
    KillFailed,    // it could not be ended; two copies run
};

struct ClaimResult {
    ClaimOutcome outcome = ClaimOutcome::NoOtherCopy;
    int otherPid = 0;
    int error = 0;  // errno of a failed forced end
};

// Asks the copy listening in the folder to close; see the file comment.
// After a forced end it waits up to 500 ms for the process to go.
ClaimResult AskOtherCopyToClose(const std::string& nativeFolder, std::chrono::milliseconds wait);

// The listening end. onCloseRequest runs on the listener's own thread for
// each close request (after the answer is sent); it must hand the work to
// the GUI thread itself.
class Listener {
public:
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Null when the socket cannot be made (the program then runs without).
    static std::unique_ptr<Listener> Start(const std::string& nativeFolder, std::function<void()> onCloseRequest);

    const std::string& Path() const { return m_path; }

private:
    Listener() = default;
    void Serve();

    std::string m_path;
    int m_socket = -1;
    int m_wakePipe[2] = {-1, -1};
    std::function<void()> m_onClose;
    struct Thread;
    std::unique_ptr<Thread> m_thread;
};

}  // namespace singleinstance
