#include "tools/httpserver/LoopbackHttpServer.h"

#include <algorithm>
#include <cctype>

namespace httpserver {
namespace {

// Checked before each receive, so the head can pass this limit by up to one buffer of 4096 bytes.
constexpr size_t kMaxRequestHead = 64 * 1024;
constexpr size_t kMaxRequestBody = 16 * 1024 * 1024;
// Applies to each receive, not to the request as a whole.
constexpr int kReadTimeoutMs = 3000;

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
// 127 can be.
std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Also removes the '\r' that HeaderIn leaves by splitting at '\n'. Text of nothing but blanks
// gives an empty string.
std::string Trim(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// The first line with the name wins, in any case: "content-length: 12\r" gives "12". A missing
// header and an empty one both give an empty string.
std::string HeaderIn(const std::string& headerText, const std::string& name)
{
    const std::string wanted = Lower(name);
    size_t start = 0;
    while (start < headerText.size()) {
        size_t end = headerText.find('\n', start);
        if (end == std::string::npos) end = headerText.size();
        const std::string line = headerText.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon != std::string::npos && Lower(line.substr(0, colon)) == wanted) return Trim(line.substr(colon + 1));
    }
    return {};
}

// Used by SendAnswer only when the answer brings no reason of its own; a code not listed, such as
// 403, gets "Status".
const char* ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 500: return "Internal Server Error";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

}  // namespace

HttpAnswer Ok(std::string body)
{
    HttpAnswer answer;
    answer.body = std::move(body);
    return answer;
}

HttpAnswer Status(int status, std::string body)
{
    HttpAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

HttpAnswer Redirect(int status, std::string location)
{
    HttpAnswer answer;
    answer.status = status;
    answer.headers.emplace_back("Location", std::move(location));
    return answer;
}

std::string RecordedHttpRequest::Header(const std::string& name) const
{
    return HeaderIn(headerText, name);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    Stop();
}

// Port 0 lets the system pick a free port, which is returned; 0 means the thread already exists or
// listening failed. m_stop must be cleared before the thread starts, or after an earlier Stop the
// new AcceptLoop would end at once.
uint16_t LoopbackHttpServer::Start()
{
    std::string error;
    if (m_thread.joinable() || !m_listener.Listen("127.0.0.1", 0, error)) return 0;
    m_port = m_listener.Port();
    m_stop = false;
    m_thread = std::thread([this] { AcceptLoop(); });
    return m_port;
}

// The thread is joined before the listener closes, because AcceptLoop still uses it. Joining can
// take as long as a receive in progress, up to kReadTimeoutMs. Must not be called from the server
// thread, which would wait for itself.
void LoopbackHttpServer::Stop()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    m_listener.Close();
}

std::string LoopbackHttpServer::HostPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://" + HostPort() + path;
}

void LoopbackHttpServer::Script(const std::string& path, std::vector<HttpAnswer> answers)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Replaces any earlier script for the path and starts again at its first answer.
    m_scripts[path] = PathScript{std::move(answers), 0};
}

std::vector<RecordedHttpRequest> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Returns a copy made under the lock, so the caller can read it while the thread adds more.
    return m_requests;
}

// "/a" counts both "/a" and "/a?x=1", while "/a?x=1" counts only that exact target.
size_t LoopbackHttpServer::RequestCount(const std::string& path) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<size_t>(std::count_if(m_requests.begin(), m_requests.end(), [&](const RecordedHttpRequest& r) {
        return r.target == path || r.target.substr(0, r.target.find('?')) == path;
    }));
}

// n is the total recorded, not the number arriving after the call; it returns at once when that
// many are there, and false on timeout.
bool LoopbackHttpServer::WaitForRequests(size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= n; });
}

void LoopbackHttpServer::AcceptLoop()
{
    while (!m_stop) {
        net::TcpSocket client;
        // The short wait lets the loop look at m_stop about every 50 ms while no client connects.
        if (m_listener.Accept(client, 50) != net::IoResult::Ok) continue;
        Serve(client);
    }
}

void LoopbackHttpServer::Serve(net::TcpSocket& client)
{
    RecordedHttpRequest request;
    // A request that cannot be read is neither recorded nor answered.
    if (!ReadRequest(client, request)) return;
    const HttpAnswer answer = NextAnswer(request.target);
    {
        // Recorded before the answer goes out, so a client that has its answer finds its request
        // in the list. The lock ends with this block, so slow answers do not hold up callers.
        std::lock_guard<std::mutex> hold(m_lock);
        m_requests.push_back(request);
    }
    m_changed.notify_all();
    SendAnswer(client, answer);
}

bool LoopbackHttpServer::ReadRequest(net::TcpSocket& client, RecordedHttpRequest& request)
{
    std::string data;
    size_t headEnd = std::string::npos;
    char buffer[4096];
    // The blank line may be split over two receives, so all the data so far is searched each time.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (m_stop || data.size() > kMaxRequestHead) return false;
        size_t got = 0;
        if (client.Receive(buffer, sizeof buffer, got, kReadTimeoutMs) != net::IoResult::Ok) return false;
        data.append(buffer, got);
    }
    const size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    // The first and the last space bound the target, which may hold spaces itself: "GET /a b
    // HTTP/1.0" gives "/a b". A line with fewer than two spaces is refused.
    const size_t space1 = line.find(' ');
    const size_t space2 = line.rfind(' ');
    if (space1 == std::string::npos || space2 == space1) return false;
    request.method = line.substr(0, space1);
    request.target = line.substr(space1 + 1, space2 - space1 - 1);
    request.version = line.substr(space2 + 1);
    // Keeps the line end of the last header; with no headers lineEnd equals headEnd and the length
    // comes to 0.
    request.headerText = data.substr(lineEnd + 2, headEnd + 2 - (lineEnd + 2));
    // Body bytes may have arrived together with the head, so they are taken over before reading
    // on.
    request.body = data.substr(headEnd + 4);
    const std::string length = request.Header("Content-Length");
    // Text that is not a number counts as 0, and a larger length is cut to kMaxRequestBody.
    const size_t wanted = length.empty() ? 0 : std::min<size_t>(std::strtoull(length.c_str(), nullptr, 10), kMaxRequestBody);
    while (request.body.size() < wanted) {
        size_t got = 0;
        // A body that stops early is kept as far as it came, and the request still counts as read.
        if (client.Receive(buffer, sizeof buffer, got, kReadTimeoutMs) != net::IoResult::Ok) break;
        request.body.append(buffer, got);
    }
    return true;
}

HttpAnswer LoopbackHttpServer::NextAnswer(const std::string& target)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // An exact target with its query goes before the bare path, so one query can have its own
    // script.
    auto it = m_scripts.find(target);
    if (it == m_scripts.end()) it = m_scripts.find(target.substr(0, target.find('?')));
    if (it == m_scripts.end() || it->second.answers.empty()) return Status(404, "not found");
    PathScript& script = it->second;
    // Answers go out in order and the last one repeats: a script of A, B gives A, B, B and so on.
    const HttpAnswer& answer = script.answers[std::min(script.next, script.answers.size() - 1)];
    ++script.next;
    return answer;
}

// Sleeps in steps of 5 ms so that Stop can cut a long delay short; false tells the caller to give
// up sending.
bool LoopbackHttpServer::Pause(int ms) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!m_stop && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !m_stop;
}

void LoopbackHttpServer::SendAnswer(net::TcpSocket& client, const HttpAnswer& answer)
{
    if (answer.delayMs > 0 && !Pause(answer.delayMs)) return;
    std::string head = "HTTP/1.0 " + std::to_string(answer.status) + " " +
                       (answer.reason.empty() ? ReasonOf(answer.status) : answer.reason) + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    // Announces the full body even when cutAfter sends less: with 100 bytes and cutAfter 40 the
    // client is told 100 and gets 40.
    if (answer.contentLength) head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!client.SendAll(head.data(), head.size())) return;
    const size_t total = std::min(answer.body.size(), answer.cutAfter);
    // Without a piece size the body goes out in one piece. The minimum of 1 keeps the step from
    // being 0 for an empty body; 10 bytes in pieces of 4 go out as 4, 4 and 2.
    const size_t piece = answer.pieceBytes > 0 ? answer.pieceBytes : std::max<size_t>(total, 1);
    for (size_t sent = 0; sent < total; sent += piece) {
        // The pause comes before the first piece too, so the client gets the head some time ahead
        // of the body.
        if (answer.pieceDelayMs > 0 && !Pause(answer.pieceDelayMs)) return;
        const size_t n = std::min(piece, total - sent);
        if (!client.SendAll(answer.body.data() + sent, n)) return;
    }
    client.Shutdown();
}

}  // namespace httpserver
