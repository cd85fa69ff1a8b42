/*
 * Checks an address, posts an empty request, reports progress to a window and hands back the body,
 * optionally saving it to a file first. The steps run in sequence on the calling thread, and the
 * file is written only after status and length have been verified, so a failed or cut-off answer
 * never replaces it. Message boxes are routed to the GUI thread, whichever thread fetches.
 */
#include "info/reports/PimReplaceText.h"

#include <cctype>
#include <string>

#include "app/ui/ProgramGlobals.h"
#include "platform/AtomicFile.h"
#include "platform/GbkText.h"
#include "platform/GuiTask.h"
#include "platform/Http.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {

const char* const kHeaderText = "Accept:   */*   User-Agent:HttpClient   ";

// A worker waits here until the user closes the box, which also keeps the captured text pointer
// valid.
void Tell(BOOL showErrors, const char* text) {
    if (!showErrors) return;
    if (guitask::IsGuiThread()) ::MessageBox(nullptr, text, "提示", MB_OK);
    else guitask::RunOnGuiAndWait([text] { ::MessageBox(nullptr, text, "提示", MB_OK); });
}

// "http://host[:port][/path]" with a host; anything else is refused.
bool IsPlainHttp(const CString& url) {
    if (url.GetLength() <= 7 || url.Left(7).CompareNoCase("http://") != 0) return false;
    const char c = url[7];
    return c != '/' && c != ':' && c != '?' && c != 0;
}

// The message carries a pointer to the caller's local structure. SendMessage returns only after
// the window has handled it, so the receiver must copy the numbers and not keep the pointer.
void SendProgress(HWND window, WebFetchProgress& progress) {
    if (window && ::IsWindow(window))
        ::SendMessage(window, g_uMsgCommData, CPimReplaceText::kProgressCode, reinterpret_cast<LPARAM>(&progress));
}

}  // namespace

CString CPimReplaceText::GetFromWeb(const char* url, const char* filePath, HWND progressWindow, BOOL showErrors,
                                    BOOL returnText, const std::function<bool()>& stopRequested) {
    CString address(url ? url : "");
    if (address.GetLength() <= 4) {
        Tell(showErrors, "URL格式错误！");
        return CString();
    }
    if (address.Left(4).CompareNoCase("URL:") == 0) address = address.Mid(5);
    if (!IsPlainHttp(address)) {
        Tell(showErrors, "URL出错!");
        return CString();
    }
    const CString file(filePath ? filePath : "");
    if (stopRequested && stopRequested()) return CString();

    WebFetchProgress progress{0, 0};
    bool started = false;
    http::HttpRequest request;
    request.method = "POST";
    request.url = gbk::ToUtf8(address.GetString());
    request.headers = {kHeaderText};
    request.bodyCap = returnText ? kTextCap : kFileCap;
    request.stopRequested = stopRequested;
    // Captures locals by reference, which holds because Perform returns before they go. With 1000
    // bytes announced and reports of 0, 400, 400 and 1000, the window gets (1000, 0), (1000, 400)
    // and (1000, 1000): an unchanged count sends nothing.
    request.progress = [&](uint64_t received, int64_t announced) {
        if (stopRequested && stopRequested()) return false;
        if (announced < 0) return true;
        if (!started) {
            started = true;
            progress.total = static_cast<int32_t>(announced);
            SendProgress(progressWindow, progress);
        }
        if (static_cast<int32_t>(received) != progress.received && received > 0) {
            progress.received = static_cast<int32_t>(received);
            SendProgress(progressWindow, progress);
        }
        return true;
    };
    const http::HttpResponse response = http::Perform(request);
    // A missing Content-Length shows as a negative value and counts as failure, since the body
    // could not be checked for completeness.
    if (!response.Ok() || response.status < 200 || response.status > 299 || response.contentLength < 0)
        return CString();
    if (static_cast<int64_t>(response.body.size()) != response.contentLength) return CString();
    // Makes up for reports the callback did not send, so that a successful fetch always ends with
    // total equal to received.
    if (!started) SendProgress(progressWindow, progress = WebFetchProgress{static_cast<int32_t>(response.contentLength), 0});
    if (progress.received != static_cast<int32_t>(response.body.size())) {
        progress.received = static_cast<int32_t>(response.body.size());
        SendProgress(progressWindow, progress);
    }
    if (!file.IsEmpty() && !atomicfile::WriteFile(file.GetString(), response.body)) {
        Tell(showErrors, "无法创建文件,文件是否打开?");
        return CString();
    }
    // With returnText, an answer of zero length gives an empty text, the same result as a failure.
    return returnText ? CString(response.body) : CString("1");
}

// Writes by length, so the text is not cut at an embedded zero byte. A null or empty path gives
// FALSE.
BOOL WriteTextFile(const CString& text, const char* path) {
    return path && *path && atomicfile::WriteFile(path, std::string_view(text.GetString(), static_cast<size_t>(text.GetLength()))) ? TRUE : FALSE;
}
