#include "frames/ServerSettingsWorker.h"

#include <mutex>

#include "app/LoginValues.h"
#include "html/browser/ChatLauncher.h"
#include "frames/FrameAnswerRoad.h"
#include "platform/GuiTask.h"
#include "platform/HandleRegistry.h"
#include "platform/Thread.h"
#include "platform/ui/Wnd.h"

namespace {

std::atomic<int> g_running{0};
// Workers of logins close together apply their texts one after another, so
// the files and values of one answer are never mixed with another's.
std::mutex g_applyLock;

constexpr int kStartRounds = 9;
constexpr auto kStartPoll = std::chrono::milliseconds(20);

// Hands the job to its frame on the GUI thread, or frees it when the frame
// has gone. True when delivered; parent: the frame's parent window, taken
// before the send.
bool DeliverJob(ServerSettingsJob* job, HWND& parent) {
    bool delivered = false;
    guitask::RunOnGuiAndWait([&] {
        auto* road = handles::ResolveAs<CFrameAnswerRoad>(job->frame);
        if (!road) {
            delete job;
            return;
        }
        if (HWND frame = road->FrameWindow(); frame && ::IsWindow(frame)) parent = ::GetParent(frame);
        delivered = true;
        road->SendToFrame(job->message, job->message + kSubCodeSettingsApplied, reinterpret_cast<LPARAM>(job));
    });
    return delivered;
}

}  // namespace

void StoreConfigOutcome(const SystemConfigOutcome& outcome) {
    CLoginValues& values = GetLoginValues();
    values.EditRights([&](RightsTable& table) { ApplyConfigRights(outcome, table); });
    if (!outcome.homePage.empty()) values.SetHomePageText(outcome.homePage.c_str());
    if (outcome.hasUserGroup) values.SetUserGroupText(outcome.userGroup.c_str());
    if (outcome.hasVersionList) values.SetVersionList(outcome.versionList.c_str());
    if (outcome.hasCoinStatus) values.SetCoinStatus(outcome.coinStatus);
}

int ServerSettingsThreadProc(ServerSettingsJob* job) {
    if (!job) return 0;
    job->state.store(2);
    if (job->textLength > 0) {
        std::lock_guard<std::mutex> lock(g_applyLock);
        job->configResult = ApplySystemConfigText(job->answer.data(), static_cast<int>(job->answer.size()), job->outcome);
        if (job->configResult) StoreConfigOutcome(job->outcome);
    }
    const bool withText = job->textLength > 0;
    // After the send the job belongs to the frame.
    HWND parent = nullptr;
    // A running chat program closes: the new settings may change its rights.
    if (DeliverJob(job, parent) && withText) LaunchChatClient(parent, 0);
    return 0;
}

bool StartServerSettingsThread(ServerSettingsJob* job) {
    if (!job) return false;
    job->state.store(1);
    CWorkerThread thread;
    ++g_running;
    const bool started = thread.Start([job] {
        ServerSettingsThreadProc(job);
        --g_running;
    });
    if (!started) {
        --g_running;
        return false;
    }
    thread.Detach();
    for (int round = 0; round < kStartRounds && job->state.load() == 1; ++round) std::this_thread::sleep_for(kStartPoll);
    return true;
}

bool WaitForServerSettingsWorkers(std::chrono::milliseconds timeout) {
    return guitask::WaitServingGui([] { return g_running.load() == 0; }, timeout);
}

int RunningServerSettingsWorkers() { return g_running.load(); }
