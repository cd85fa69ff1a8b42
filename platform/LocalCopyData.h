// Copy-data messages between programs over a local socket: this system's
// way of sending WM_COPYDATA to another program's window. The receiving
// program listens on a socket file named after its window class in its own
// folder; a message is (kind u32, length u32, bytes), the answer one i32.
#pragma once

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace copydata {

// The largest message body accepted.
constexpr uint32_t kMaxMessageBytes = 1 << 20;

// Whether a program listens on the socket.
bool IsListening(const std::string& socketPath);
// Sends one message and waits for its answer; nothing when nobody listens
// or no answer comes within the timeout.
std::optional<int32_t> Send(const std::string& socketPath, uint32_t kind, const void* data, uint32_t length,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

// The receiving end (the other program's side; tests use it as that
// program). The handlers run on the receiver's own thread.
class Receiver {
public:
    using Handler = std::function<int32_t(uint32_t kind, const std::vector<uint8_t>& bytes)>;
    // A message that began but did not arrive whole (its head or bytes cut
    // short, or a length over kMaxMessageBytes): the kind when its head came
    // (else 0) and the bytes that arrived. The message is not handled and
    // gets no answer.
    using CutHandler = std::function<void(uint32_t kind, size_t received)>;
    ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    // Null when the socket cannot be made. A connection that closes before
    // sending a byte (a listening probe) is no message.
    static std::unique_ptr<Receiver> Start(const std::string& socketPath, Handler handler, CutHandler cut = {});

private:
    Receiver() = default;
    void Serve();
    std::string m_path;
    int m_socket = -1;
    int m_wakePipe[2] = {-1, -1};
    Handler m_handler;
    CutHandler m_cut;
    std::thread m_thread;
};

}  // namespace copydata
