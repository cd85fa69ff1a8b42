// One HTTP request on the calling thread, over libcurl.
//
// The request goes out as HTTP/1.0 and redirects are never followed: a 3xx
// answer comes back as it is, so callers follow them by hand. Connecting
// may take connectTimeoutMs, the whole exchange totalTimeoutMs. The body is
// kept in memory up to bodyCap bytes; a longer body ends the transfer with
// TooLarge. An answer cut short of its Content-Length ends with Cut. The
// progress callback sees the bytes so far and the announced length (-1 when
// the server named none) and may stop the transfer by returning false.
// Nothing here touches a file or a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace http {

enum class HttpError {
    None,
    BadUrl,        // the URL cannot be used
    Connect,       // no connection (refused, unknown host, connect time-out)
    Timeout,       // the total time ran out
    TooLarge,      // the body would pass bodyCap
    Cut,           // the connection ended before the announced length
    Aborted,       // the progress callback asked to stop
    Transfer,      // any other failure while sending or receiving
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Whole header lines without the line end ("Name: value"); a line
    // naming Host, Accept or User-Agent replaces the library's own.
    std::vector<std::string> headers;
    std::string body;
    long connectTimeoutMs = 4000;
    long totalTimeoutMs = 60000;
    size_t bodyCap = 1 << 20;
    // (bytes so far, announced length or -1) -> false stops the transfer.
    std::function<bool(uint64_t, int64_t)> progress;
    // Asked while the transfer waits as well as between reads (libcurl's
    // transfer-info tick, at least once a second, more often while data
    // flows): true stops the transfer with Aborted.
    std::function<bool()> stopRequested;
};

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorText;
    int status = 0;
    // The status line and header lines as received, each ending in CRLF.
    std::string headerText;
    // The announced Content-Length, or -1 when the server named none.
    int64_t contentLength = -1;
    std::string body;

    bool Ok() const { return error == HttpError::None; }
    // The first header of that name (case-insensitive), trimmed; empty
    // when there is none.
    std::string Header(const std::string& name) const;
};

HttpResponse Perform(const HttpRequest& request);

}  // namespace http
