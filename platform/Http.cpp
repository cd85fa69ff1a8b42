/*
 * Runs one blocking HTTP exchange per call of Perform, with libcurl doing the network work.
 * Perform keeps a Transfer on its own stack that links the callbacks to the request and the
 * response; they collect headers and body there and note why they stopped. Once libcurl returns,
 * ErrorOf combines its result code with those notes, and Header can search the collected header
 * text.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace http {
namespace {

void GlobalInitOnce()
{
    // curl_global_init is not thread-safe in every build of libcurl, so calls of Perform from
    // several threads have to share one guarded call.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Borrows its three pointers and is valid only while Perform runs. The flags are needed because
// libcurl reports a refusal by OnBody as the same write error, whatever the reason.
struct Transfer {
    CURL* curl = nullptr;
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    bool tooLarge = false;
    bool aborted = false;
};

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // An interim answer (100 Continue) is followed by the real one: keep
    // only the last status line and what follows it.
    if (n >= 5 && std::string_view(data, 5) == "HTTP/") t->response->headerText.clear();
    // A return value other than n makes libcurl stop with a write error. Past 1 MiB of headers
    // neither flag is set, so the caller sees Transfer.
    if (t->response->headerText.size() + n > (1u << 20)) return 0;
    t->response->headerText.append(data, n);
    return n;
}

int64_t AnnouncedLength(CURL* curl)
{
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
    return length < 0 ? -1 : static_cast<int64_t>(length);
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string& body = t->response->body;
    // The body never exceeds bodyCap, so the subtraction cannot wrap. With a cap of 1000 and 900
    // bytes held, 100 more fit; a chunk of 101 is dropped whole.
    if (n > t->request->bodyCap - body.size()) {
        t->tooLarge = true;
        return 0;
    }
    body.append(data, n);
    if (t->request->progress && !t->request->progress(body.size(), AnnouncedLength(t->curl))) {
        t->aborted = true;
        return 0;
    }
    return n;
}

int OnTransferInfo(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->request->stopRequested && t->request->stopRequested()) {
        t->aborted = true;
        return 1;
    }
    return 0;
}

HttpError ErrorOf(CURLcode code, const Transfer& t)
{
    switch (code) {
    case CURLE_OK: return HttpError::None;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpError::BadUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return HttpError::Connect;
    case CURLE_PARTIAL_FILE: return HttpError::Cut;
    case CURLE_OPERATION_TIMEDOUT: {
        // libcurl uses one code for both time limits. The connect time stays 0 until a connection
        // stands, which tells them apart; the handle must therefore still be open when this runs.
        curl_off_t connected = 0;
        curl_easy_getinfo(t.curl, CURLINFO_CONNECT_TIME_T, &connected);
        return connected > 0 ? HttpError::Timeout : HttpError::Connect;
    }
    case CURLE_ABORTED_BY_CALLBACK: return HttpError::Aborted;
    case CURLE_WRITE_ERROR:
        if (t.tooLarge) return HttpError::TooLarge;
        if (t.aborted) return HttpError::Aborted;
        return HttpError::Transfer;
    default: return HttpError::Transfer;
    }
}

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string HttpResponse::Header(const std::string& name) const
{
    const std::string wanted = Lower(name);
    size_t start = 0;
    while (start < headerText.size()) {
        size_t end = headerText.find('\n', start);
        if (end == std::string::npos) end = headerText.size();
        std::string line = headerText.substr(start, end - start);
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || Lower(line.substr(0, colon)) != wanted) continue;
        size_t first = colon + 1;
        size_t last = line.size();
        while (first < last && std::isspace(static_cast<unsigned char>(line[first]))) ++first;
        while (last > first && std::isspace(static_cast<unsigned char>(line[last - 1]))) --last;
        // The trim also removes the CR left from the line end, so a "Content-Type: text/html" line
        // yields just "text/html".
        return line.substr(first, last - first);
    }
    return {};
}

HttpResponse Perform(const HttpRequest& request)
{
    GlobalInitOnce();
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = HttpError::Transfer;
        response.errorText = "the HTTP library could not start";
        return response;
    }
    Transfer t{curl, &request, &response};
    // Zeroed so that an empty buffer later means libcurl gave no detail, and the general text for
    // the code is used.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const std::string& line : request.headers) headers = curl_slist_append(headers, line.c_str());

    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    if (request.stopRequested) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        // The tick is off by default; without this OnTransferInfo would not be called.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (request.method == "POST") {
        // libcurl keeps the pointer and does not copy, so the body has to live until the transfer
        // ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // An answer such as 404 is no error here: error stays None and the caller looks at status,
    // which is 0 when no answer came.
    response.status = static_cast<int>(status);
    response.contentLength = AnnouncedLength(curl);
    response.error = ErrorOf(code, t);
    if (response.error != HttpError::None)
        response.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace http
