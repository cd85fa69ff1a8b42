/*
 * Fetches one URL over plain HTTP and hands the answer to a window, either on the caller's thread
 * or on a detached worker that retries. Control runs from StartHttpDownload through RunDownload
 * and HttpDownloadToWindow to HttpRequestRaw, which takes the URL apart with ParseHttpUrl. The
 * busy flag is shared between threads: the start sets it and the worker clears it when its
 * attempts are over. The worker owns copies of the strings, so the caller's pointers may go once
 * the start returns.
 */
#include "comm/RawHttpDownload.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/Http.h"
#include "platform/ui/Wnd.h"

namespace {

std::atomic<bool> g_busy{false};
std::atomic<int> g_pauseMs{300};

constexpr int kAttempts = 10;
constexpr size_t kProtocolSize = 19;
constexpr size_t kHostSize = 127;
constexpr size_t kPathSize = 2047;

bool IsHostChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == ':';
}

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Cut(const std::string& text, size_t bufferSize)
{
    // bufferSize counts the terminating NUL of a C buffer, so 19 leaves 18 characters.
    return text.substr(0, bufferSize - 1);
}

int Fail(CString* errorText, const char* text)
{
    if (errorText && text) *errorText = text;
    return 1;
}

// The extra header text as whole lines without their line ends.
std::vector<std::string> HeaderLines(const char* text)
{
    std::vector<std::string> lines;
    if (!text) return lines;
    std::string rest = text;
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('\n', start);
        if (end == std::string::npos) end = rest.size();
        std::string line = rest.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

struct DownloadJob {
    std::string url, saveName, forName;
    WPARAM wParam = 0;
    long value = 0;
    HWND window = nullptr;
    UINT message = 0;
};

void RunDownload(const DownloadJob& job)
{
    // Ten attempts have at most nine pauses between them, 2700 ms at the default setting. A result
    // of 0 ends the loop even when the window has gone, because the answer itself did arrive.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        HttpRawAnswer result;
        if (HttpDownloadToWindow(job.url.c_str(), job.saveName.c_str(), job.forName.c_str(), job.wParam, job.value,
                                 job.window, job.message, result, nullptr) == 0)
            break;
        if (attempt + 1 < kAttempts) std::this_thread::sleep_for(std::chrono::milliseconds(g_pauseMs.load()));
    }
}

}  // namespace

void ParseHttpUrl(const char* url, std::string& protocol, std::string& host, std::string& path, int& port)
{
    protocol.clear();
    host.clear();
    path.clear();
    port = 80;
    const std::string given = url ? url : "";
    const std::string upper = Upper(given);
    size_t pos = 0;
    const size_t colon = upper.find(':');
    if (colon == std::string::npos) {
        protocol = "HTTP";
    } else {
        protocol = Cut(upper.substr(0, colon), kProtocolSize);
        pos = colon + 1;
    }
    if (upper.compare(pos, 2, "//") == 0) pos += 2;
    const size_t hostStart = pos;
    while (pos < upper.size() && IsHostChar(upper[pos])) ++pos;
    host = upper.substr(hostStart, pos - hostStart);
    path = Cut(given.substr(pos), kPathSize);
    // The port is split off before the host is cut to size, so a long host can't lose its port
    // digits.
    if (const size_t portColon = host.find(':'); portColon != std::string::npos) {
        port = std::atoi(host.c_str() + portColon + 1);
        host.resize(portColon);
    }
    host = Cut(host, kHostSize);
}

int HttpRequestRaw(const char* url, const char* extraHeader, const char* postData, long postLength,
                   HttpRawAnswer& result, long, CString* errorText)
{
    result = {};
    std::string protocol, host, path;
    int port = 80;
    ParseHttpUrl(url, protocol, host, path, port);
    if (protocol != "HTTP") return Fail(errorText, "strcmp protocol,HTTP failed\r\n");
    if (host.empty() || port <= 0 || port > 65535) return Fail(errorText, "请检查网络是否正常。");
    if (path.empty()) path = "/";

    http::HttpRequest request;
    request.url = "http://" + host + ":" + std::to_string(port) + path;
    if (postData) {
        request.method = "POST";
        if (postLength > 0) request.body.assign(postData, static_cast<size_t>(postLength));
    }
    request.headers = {
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, "
        "application/msword, application/vnd.ms-powerpoint, */*",
        "Accept-Language: en-us",
        "User-Agent: Mozilla/4.0",
        "Host: " + host,
    };
    for (std::string& line : HeaderLines(extraHeader)) request.headers.push_back(std::move(line));
    request.bodyCap = kRawHttpBodyCap;

    http::HttpResponse response = http::Perform(request);
    if (response.error == http::HttpError::Connect || response.error == http::HttpError::BadUrl)
        return Fail(errorText, "请检查网络是否正常。");
    if (response.error != http::HttpError::None || response.status != 200)
        return Fail(errorText, "数据传输断开，请重试！");
    // An empty body counts as a failure although the status was 200, so result is filled just for
    // an answer that carries data.
    if (response.body.empty()) return Fail(errorText, "length error...\r\n");
    result.header = std::move(response.headerText);
    result.body = std::move(response.body);
    return 0;
}

int HttpDownloadToWindow(const char* url, const char* saveName, const char*, WPARAM wParam, long value, HWND window,
                         UINT message, HttpRawAnswer& result, CString* errorText)
{
    if (!url || !saveName) return 0;
    result = {};
    if (HttpRequestRaw(url, nullptr, nullptr, 0, result, value, errorText) != 0) return -1;
    if (window && ::IsWindow(window)) {
        // The record points into result's strings, which is why the message is sent and not
        // posted: they must stay unchanged until the receiver returns.
        HttpResult message_{result.header.c_str(), result.body.c_str(), static_cast<uint32_t>(result.body.size())};
        ::SendMessage(window, message, wParam, reinterpret_cast<LPARAM>(&message_));
    }
    return 0;
}

int StartHttpDownload(const char* url, const char* saveName, const char* forName, WPARAM wParam, long value,
                      HWND window, UINT message)
{
    bool expected = false;
    if (!g_busy.compare_exchange_strong(expected, true)) return 0;  // one runs: this start is dropped
    DownloadJob job{url ? url : "", saveName ? saveName : "", forName ? forName : "", wParam, value, window, message};
    try {
        std::thread([job] {
            try {
                RunDownload(job);
            } catch (...) {
            }
            // Reached after an exception too, which the inner catch swallows. Otherwise later
            // starts would be refused for good, and an exception leaving the thread would end the
            // process.
            g_busy = false;
        }).detach();
    } catch (...) {
        g_busy = false;
        return 0;
    }
    return 1;
}

bool IsHttpDownloadBusy()
{
    return g_busy;
}

void SetHttpDownloadPauseForTesting(int ms)
{
    g_pauseMs = ms;
}
