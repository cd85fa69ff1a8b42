// A loopback HTTP server for tests: listens on 127.0.0.1 (any free port),
// answers each request from a script kept per path, records every request
// and stops with its owner. One connection is served at a time and closed
// after its answer, as an HTTP/1.0 server does.
//
// A path without a script is answered 404. A script is a list of answers
// given in turn; the last one repeats. An answer can leave out its
// Content-Length (the body then ends with the connection), come slowly in
// pieces, stop after part of its body, or be a redirect.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Socket.h"

namespace httpserver {

struct HttpAnswer {
    int status = 200;
    std::string reason;  // empty: the usual text of the status
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool contentLength = true;   // false: no Content-Length header
    int delayMs = 0;             // pause before the status line
    size_t pieceBytes = 0;       // >0: the body goes in pieces of this size ...
    int pieceDelayMs = 0;        // ... with this pause before each piece
    size_t cutAfter = SIZE_MAX;  // the link closes after this many body bytes
};

HttpAnswer Ok(std::string body);
HttpAnswer Status(int status, std::string body = {});
HttpAnswer Redirect(int status, std::string location);

struct RecordedHttpRequest {
    std::string method;
    std::string target;   // as sent on the request line
    std::string version;  // "HTTP/1.0"
    std::string headerText;  // every line after the request line
    std::string body;
    // The first header of that name (case-insensitive), trimmed.
    std::string Header(const std::string& name) const;
};

class LoopbackHttpServer {
public:
    LoopbackHttpServer() = default;
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Listens on 127.0.0.1; the port, or 0 when listening failed.
    uint16_t Start();
    void Stop();
    uint16_t Port() const { return m_port; }
    // "127.0.0.1:<port>" and "http://127.0.0.1:<port>" followed by path.
    std::string HostPort() const;
    std::string Url(const std::string& path) const;

    // The answers to the path (the request target without its query, or
    // the whole target when a script names it with its query).
    void Script(const std::string& path, std::vector<HttpAnswer> answers);
    void Script(const std::string& path, HttpAnswer answer) { Script(path, std::vector<HttpAnswer>{std::move(answer)}); }

    std::vector<RecordedHttpRequest> Requests() const;
    size_t RequestCount(const std::string& path) const;
    // Waits up to timeoutMs until at least n requests came.
    bool WaitForRequests(size_t n, int timeoutMs) const;

private:
    struct PathScript {
        std::vector<HttpAnswer> answers;
        size_t next = 0;
    };
    void AcceptLoop();
    void Serve(net::TcpSocket& client);
    bool ReadRequest(net::TcpSocket& client, RecordedHttpRequest& request);
    HttpAnswer NextAnswer(const std::string& target);
    void SendAnswer(net::TcpSocket& client, const HttpAnswer& answer);
    bool Pause(int ms) const;

    net::TcpListener m_listener;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<std::string, PathScript> m_scripts;
    std::vector<RecordedHttpRequest> m_requests;
};

}  // namespace httpserver
