#include "comm/HttpSession.h"

#include <cctype>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/Http.h"
#include "platform/ui/Wnd.h"

namespace {

std::atomic<int> g_retryPauseMs{500};

constexpr long kConnectTimeoutMs = 4000;
constexpr long kTotalTimeoutMs = 120000;
// A body whose length the server announced may be larger than the cap of
// an unannounced one, but not without end.
constexpr size_t kAnnouncedLengthCap = 64u << 20;

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return Lower(text.substr(0, std::char_traits<char>::length(prefix))) == prefix;
}

struct ParsedUrl {
    std::string host;  // lower case
    int port = 80;
    std::string path;  // as given, "/" at least
    std::string user;
    std::string password;
};

// Splits "http://[user[:password]@]host[:port][/path]"; false when the
// URL names no host or a port out of range.
bool SplitUrl(const std::string& url, ParsedUrl& out)
{
    if (!StartsWithNoCase(url, "http://")) return false;
    const std::string rest = url.substr(7);
    const size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    // The last '@' ends the login, so a password may hold one itself; the path is already cut off,
    // so an '@' there does not count. "u:p@q@h:8080/x" gives user u, password p@q, host h, port
    // 8080 and path /x.
    if (const size_t at = authority.rfind('@'); at != std::string::npos) {
        const std::string login = authority.substr(0, at);
        authority = authority.substr(at + 1);
        const size_t colon = login.find(':');
        out.user = login.substr(0, colon);
        if (colon != std::string::npos) out.password = login.substr(colon + 1);
    }
    const size_t colon = authority.find(':');
    out.host = Lower(authority.substr(0, colon));
    if (out.host.empty()) return false;
    for (char c : out.host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        // At most five digits keep std::stoi from throwing on overflow; 99999 still parses and the
        // range check then refuses it.
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out.port = std::stoi(port);
        if (out.port < 1 || out.port > 65535) return false;
    }
    return true;
}

std::string ServerPart(const ParsedUrl& url)
{
    return url.port == 80 ? url.host : url.host + ":" + std::to_string(url.port);
}

// "http://" with scheme and host lower-cased; the path keeps its case.
std::string WorkingUrl(CString& url)
{
    const std::string given = url.str();
    if (Lower(given).find("http://") == std::string::npos) {
        url = "http://" + given;
        return url.str();
    }
    const size_t schemeEnd = Lower(given).find("http://") + 7;
    const size_t pathStart = std::min(given.find('/', schemeEnd), given.size());
    return Lower(given.substr(0, pathStart)) + given.substr(pathStart);
}

std::string CutAtHash(const std::string& text)
{
    return text.substr(0, text.find('#'));
}

}  // namespace

HRESULT HttpProgressSink::OnProgress(ULONG progress, ULONG maximum, ULONG statusCode, const char* text)
{
    if (statusCode == 0 || statusCode > 24) statusCode = 25;
    if (m_window) {
        // The record may live on the stack because SendMessage returns only after the window
        // handled it; a handler must copy what it wants to keep.
        HttpProgressRecord record{progress, maximum, statusCode, text};
        ::SendMessage(m_window, kProgressMessage, 0, reinterpret_cast<LPARAM>(&record));
    }
    // Tested after the send, so a cancel set by the window's handler during this report takes
    // effect at once.
    if (m_cancel == 1) {
        m_lastResult = kAbort;
        return kAbort;
    }
    return 0;
}

// Makes no connection: HttpGet sets up a request of its own each time. The sink is a bare pointer
// that is not owned and must outlive the downloads using it.
int CHttpSession::Open(HttpProgressSink* sink, int, const char*)
{
    m_sink = sink;
    m_open = true;
    return 0;
}

void CHttpSession::Close()
{
    m_open = false;
}

void CHttpSession::SetRetryPauseForTesting(int ms)
{
    g_retryPauseMs = ms;
}

BOOL CHttpSession::DownloadToFile(CString& url, const char* path)
{
    std::string body;
    if (GetWithRetry(url, body, m_sink, 1) != kDone) return FALSE;
    return SaveBuffer(path, nullptr, body.data(), static_cast<uint32_t>(body.size())) == 0;
}

// Redirects and retries draw on the same count, which also bounds a redirect loop: with
// extraAttempts 1 there are at most two fetches, and a redirect followed by a 404 ends in kRetry.
int CHttpSession::GetWithRetry(CString& url, std::string& body, HttpProgressSink* sink, int extraAttempts)
{
    int result = HttpGet(url, body, sink);
    while ((result == kRedirected || result == kRetry) && extraAttempts-- > 0) result = HttpGet(url, body, sink);
    return result;
}

int CHttpSession::HttpGet(CString& url, std::string& body, HttpProgressSink* sink)
{
    // Cleared first and filled only just before kDone, so body is empty after any other result.
    body.clear();
    ParsedUrl parsed;
    if (!SplitUrl(CutAtHash(WorkingUrl(url)), parsed)) return kBadUrl;

    http::HttpRequest request;
    request.url = "http://" + ServerPart(parsed) + parsed.path;
    if (!parsed.user.empty()) request.url.insert(7, parsed.user + (parsed.password.empty() ? "" : ":" + parsed.password) + "@");
    request.connectTimeoutMs = kConnectTimeoutMs;
    request.totalTimeoutMs = kTotalTimeoutMs;
    request.bodyCap = kAnnouncedLengthCap;
    bool overUnknownCap = false;
    request.progress = [&](uint64_t got, int64_t announced) {
        // A negative length means that none was announced; the limit is then 1 MiB instead of the
        // 64 MiB of bodyCap. Exactly 0x100000 bytes still pass.
        if (announced < 0 && got > kUnknownLengthCap) {
            overUnknownCap = true;
            return false;
        }
        if (!sink) return true;
        // With no length announced the cap serves as the maximum, which also keeps the negative
        // value out of the unsigned cast below.
        if (announced < 0 && sink->PresetLength() <= 0) sink->SetPresetLength(static_cast<int32_t>(kUnknownLengthCap));
        const uint64_t maximum = sink->PresetLength() > 0 ? static_cast<uint64_t>(sink->PresetLength())
                                                          : static_cast<uint64_t>(announced);
        return sink->OnProgress(static_cast<ULONG>(got), static_cast<ULONG>(maximum), 6, nullptr) == 0;
    };
    http::HttpResponse response = http::Perform(request);

    switch (response.error) {
    case http::HttpError::None: break;
    case http::HttpError::BadUrl: return kBadUrl;
    // These two may pass by themselves. An abort falls under kFailed instead, so GetWithRetry does
    // not start again after a cancel.
    case http::HttpError::Connect:
    case http::HttpError::Timeout: return kRetry;
    default: return kFailed;  // cut, too large, aborted, broken
    }
    const int status = response.status;
    if (status == 301 || status == 302 || status == 303) {
        const std::string location = response.Header("Location");
        if (location.empty()) return kFailed;
        if (location.find("://") != std::string::npos)
            url = location;
        else
            url = "http://" + ServerPart(parsed) + (location[0] == '/' ? "" : "/") + location;
        return kRedirected;
    }
    if (status == 408 || status == 504 || status == 404) {
        // The pause comes before the return, so it delays the result of the last attempt too; the
        // connect failures and time-outs above return without it.
        std::this_thread::sleep_for(std::chrono::milliseconds(g_retryPauseMs.load()));
        return kRetry;
    }
    if (status != 200) return kFailed;
    if (response.contentLength < 0 && response.body.size() > kUnknownLengthCap) return kFailed;
    body = std::move(response.body);
    return kDone;
}

int CHttpSession::SaveBuffer(const char* name, const char* folder, const void* data, uint32_t length)
{
    std::string path = folder ? std::string(folder) + (name ? name : "") : std::string(name ? name : "");
    path = CutAtHash(path);
    if (path.empty()) return 2;
    return atomicfile::WriteFile(path, std::string_view(static_cast<const char*>(data), length)) ? 0 : 2;
}
