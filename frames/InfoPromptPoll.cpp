/*
 * Fetches the pop-up description on a worker thread and shows it when its text is new.
 * PollInfoPrompt starts the fetch, the worker writes the file, and a task posted to the GUI thread
 * compares, shows and calls Finish. g_running spans that whole path, so a new poll waits until the
 * previous result was handled.
 */
#include "frames/InfoPromptPoll.h"

#include <atomic>
#include <string>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "chart/framework/FrameLookup.h"
#include "app/InfoPromptEntry.h"
#include "platform/AtomicFile.h"
#include "platform/GuiTask.h"
#include "platform/Http.h"
#include "platform/IniFile.h"
#include "platform/Profile.h"
#include "platform/Thread.h"

namespace {

constexpr size_t kDescriptionCap = 256 * 1024;

std::atomic<bool> g_running{false};
std::atomic<int> g_done{0};
// These have no lock, so they belong to the GUI thread.
std::string g_lastDescription = "0", g_lastUrl = "0";

constexpr const char* kPromptName = "InfoPrompt.cfg";
CString PromptFile() { return GetDirectory(DIR_SETTING) + kPromptName; }

CWorkerThread& Worker() {
    static CWorkerThread worker;
    return worker;
}

void Finish() {
    g_running = false;
    ++g_done;
}

}  // namespace

bool PollInfoPrompt() {
    if (g_running) return false;
    const CString url = GetPrivateProfileCString("选项", "弹出框请求_URL", "", GetFilterMenuFilePath().GetString());
    if (url.IsEmpty()) return false;
    g_running = true;
    // The last worker has posted its result by now, but its thread must still be joined before the
    // object can start another.
    Worker().Join();
    const CString folder = GetDirectory(DIR_SETTING);
    const std::string address = url.str();
    // Folder and address are captured by value because the worker runs on after this call has
    // returned.
    const bool started = Worker().Start([folder, address] {
        http::HttpRequest request;
        request.url = address;
        request.bodyCap = kDescriptionCap;
        const http::HttpResponse response = http::Perform(request);
        // The file is replaced whole, and only by a good answer.
        // The server's file goes through the delivery gate.
        const bool fetched = response.Ok() && response.status == 200 &&
                             delivery::Write(delivery::kInfoPromptDownload, folder, kPromptName, response.body);
        guitask::Post([fetched] {
            if (fetched) {
                // Drops the cached profile contents so that the comparison reads the file just
                // written.
                ini::ClearCache();
                ShowChangedInfoPrompt();
            }
            Finish();
        });
    });
    // No task will call Finish in this case, so the flag is lowered here, and the poll is not
    // counted as done.
    if (!started) g_running = false;
    return started;
}

bool ShowChangedInfoPrompt() {
    const CString file = PromptFile();
    const std::string description = GetPrivateProfileCString("InfoPrompt", "description", "", file.GetString()).str();
    const std::string url = GetPrivateProfileCString("InfoPrompt", "url", "", file.GetString()).str();
    if (description.empty() || (description == g_lastDescription && url == g_lastUrl)) return false;
    // The texts are remembered before the pop-up is asked for, so an unchanged description is not
    // offered again at the next poll, whether or not it was shown.
    g_lastDescription = description;
    g_lastUrl = url;
    IInfoPrompt* prompt = FindOrCreateInfoPrompt(true);
    return prompt && prompt->ShowLabelPrompt(description.c_str(), url.c_str(), nullptr);
}

int InfoPromptPollsDone() { return g_done; }
bool InfoPromptPollRunning() { return g_running; }

void ResetInfoPromptPollForTesting() {
    Worker().Join();
    g_lastDescription = g_lastUrl = "0";
    g_done = 0;
}
