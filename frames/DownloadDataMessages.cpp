// "NUV_DOWNLOADDATA_MSG" in the page frame: status reports of downloads and
// install jobs, jobs started on a thread of their own, the job's report in
// the opening prompt, and the setup program after an update.
#include "frames/DownloadDataMessages.h"

#include <map>
#include <memory>
#include <mutex>

#include "app/DirectoryTable.h"
#include "app/FrameNoticeRecord.h"
#include "app/MainFrameAccess.h"
#include "app/RunLog.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/AppCommandIds.h"
#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"
#include "data/CVqDisk.h"
#include "data/InstallJobRecord.h"
#include "chart/framework/FrameDataAccess.h"
#include "frames/MainFrame.h"
#include "frames/VqChildFrame.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Thread.h"
#include "platform/Time.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellExecute.h"

namespace {

// Incremented on the job thread after RunDownloadJob returns and read from other threads, hence
// atomic. A job that found no data manager counts as finished too; one whose thread could not
// start does not.
std::atomic<int> g_finishedJobs{0};

class WindowInstallNotify : public InstallNotifyWindow {
public:
    explicit WindowInstallNotify(HWND window) : m_window(window) {}
    // Called from the job thread, which blocks until the GUI thread has handled the message, so
    // lParam may point at data on the job's own stack and the handler's answer comes back as the
    // result. The window check runs in the same GUI task as the send, so that thread cannot
    // destroy the window in between. A window that is gone answers 0.
    LRESULT SendInstallMessage(WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        guitask::RunOnGuiAndWait([&] {
            if (::IsWindow(m_window)) result = ::SendMessage(m_window, g_uMsgDownloadData, wParam, lParam);
        });
        return result;
    }
    // Posted, not sent: this returns before the message is handled, so whatever lParam refers to
    // must outlive the call.
    void PostDragDataNotice(WPARAM wParam, LPARAM lParam) override {
        ::PostMessage(m_window, g_uMsgCompileDragData, wParam, lParam);
    }

private:
    HWND m_window;
};

// The job thread: one install job per request of the record's kind.
void RunDownloadJob(const InstallJobRecord& job) {
    CVqDisk* disk = GetLocalDataManager();
    if (!disk) return;
    // The first matching flag decides, so a record carrying several kinds runs only as the
    // earliest one tested here. A record with none of them does nothing.
    if (job.m_dwFlags & kJobInstallPath) {
        disk->RunInstallJob(&job);
    } else if (job.m_dwFlags & kJobPathList) {
        for (const CString& path : job.m_paths) {
            // Each path gets a fresh record, so only the notify window and the path carry over
            // from the list's record. The paths run one after another on this thread, and the
            // outcome of one does not keep the next from running.
            InstallJobRecord one;
            one.m_dwFlags = kJobInstallPath;
            one.m_pNotifyWnd = job.m_pNotifyWnd;
            one.m_strPath = path;
            disk->RunInstallJob(&one);
        }
    } else if (job.m_dwFlags & kJobExport) {
        disk->RunInstallJob(&job);
    }
}

// Status 9: the downloaded setup program replaces this one.
void StartSetupProgram(CWnd* frame) {
    const CString setup = GetAppDirectory() + "Setup.EXE";
    // The current time is in seconds and the file time in nanoseconds, hence the factor: 5 seconds
    // become 5000000000.
    if (files::Exists(setup.view())) files::SetModifiedTimeNs(setup.view(), CTime::GetCurrentTime().GetTime() * 1000000000LL);
    const std::string exe = path::ExecutablePath();
    const size_t cut = exe.find_last_of("\\/");
    // The setup program is told the file name of the running program: "C:\App\Main.exe" gives
    // "/Main.exe", and a path without a separator is used whole.
    const CString parameters = CString("/") + CString(cut == std::string::npos ? exe : exe.substr(cut + 1));
    // The program ends only when its successor has started.
    if (!files::IsFile(setup.view()) ||
        ShellExecute(nullptr, nullptr, setup, parameters, GetAppDirectory(), SW_SHOWNORMAL) <= 32) {
        AppendRunLog("升级程序 " + setup + " 不能启动");
        return;
    }
    CMainFrame::s_askBeforeExit = 0;
    // Posted so that this handler returns to the reporting job before the frame starts to close.
    // The exit flag has to be cleared before the command is handled.
    frame->PostMessage(WM_COMMAND, ID_APP_EXIT_COMMAND, 0);
}

// Handles the kinds that only touch the wait window; start (0) and setup (9) are taken by
// OnDownloadDataMessage before it gets here. Without a wait window nothing is shown.
void ShowStatus(const InstallProgress& status) {
    CDlgWaitProgress* dialog = DownloadWaitDialog();
    switch (status.m_nKind) {
    case 1:
        if (dialog) dialog->SetStatusText("进行中...");
        break;
    case 2:
        if (dialog) {
            dialog->SetStatusText("终止...");
            CloseWaitDialog(DownloadWaitDialog());
        }
        break;
    case 4:
    case 5:
        if (dialog) {
            CString caption;
            // Position 30 of 120 shows "30 / 120" and sets the progress to 0.25. A total of 0,
            // when the size is not known, gives 0 instead of a division by zero.
            caption.Format("进行中: %i / %i", static_cast<int>(status.m_nPosition), static_cast<int>(status.m_nTotal));
            dialog->SetStatusText(caption);
            dialog->SetProgress(status.m_nTotal != 0 ? static_cast<float>(status.m_nPosition) /
                                                           static_cast<float>(status.m_nTotal)
                                                     : 0.0f);
        }
        break;
    default: break;
    }
}

}  // namespace

InstallNotifyWindow* GetWindowInstallNotify(HWND window) {
    static std::mutex lock;
    // Entries are not removed and each notifier is a separate heap object, so a returned pointer
    // stays valid while the map grows and after its window has gone. Jobs keep that raw pointer,
    // so erasing entries here would break them. The lock covers calls from several threads.
    static std::map<HWND, std::unique_ptr<WindowInstallNotify>> notifiers;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = notifiers[window];
    if (!slot) slot = std::make_unique<WindowInstallNotify>(window);
    return slot.get();
}

int GetFinishedDownloadJobs() { return g_finishedJobs.load(); }

LRESULT CVqChildFrame::OnDownloadDataMessage(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case 2: {
        if (!lParam) return 0;
        const auto* status = reinterpret_cast<const InstallProgress*>(lParam);
        // The start report reuses an open wait window or opens one, then raises the flag and
        // answers with its address. Because the report is sent and not posted, the job receives
        // that address and can watch for the flag dropping to 0.
        if (status->m_nKind == 0) {
            if (CDlgWaitProgress* dialog = DownloadWaitDialog())
                dialog->SetStatusText("准备...");
            else
                CDlgWaitProgress::Open(&DownloadWaitDialog(), this, FALSE, "准备...", kWaitBackgroundJob);
            BackgroundJobActive().store(1);
            return reinterpret_cast<LRESULT>(&BackgroundJobActive());
        }
        if (status->m_nKind == 9) {
            StartSetupProgram(this);
            return 0;
        }
        ShowStatus(*status);
        return 0;
    }
    case 4:
        if (lParam) StartDataDownloadJob(reinterpret_cast<InstallJobRecord*>(lParam));
        return 0;
    case 5: StartDataDownloadJob(reinterpret_cast<InstallJobRecord*>(lParam)); return 0;
    case 8:
        if (lParam) ShowOpenPrompt(reinterpret_cast<const FrameNoticeRecord*>(lParam)->m_strText, 0);
        return 0;
    case 9: SendMessage(WM_COMMAND, 30016, 0); return 1;
    case 10:
        if (!lParam) return 0;
        // Overwrites the flags in the sender's record, so whatever kind it named before, it runs
        // as a path list.
        reinterpret_cast<InstallJobRecord*>(lParam)->m_dwFlags = kJobPathList;
        StartDataDownloadJob(reinterpret_cast<InstallJobRecord*>(lParam));
        return 0;
    default: return 0;
    }
}

// Returns the user's answer when another job is running, otherwise 0. That 0 covers a null record,
// a started job and a thread that failed to start, so it does not tell them apart.
int CVqChildFrame::StartDataDownloadJob(InstallJobRecord* job) {
    if (!job) return 0;
    if (BackgroundJobActive().load() != 0) {
        CWnd* main = GetMainFrameWnd();
        const int answer = ::MessageBox(main ? main->GetSafeHwnd() : nullptr, "当前正在处理...，是否终止？", "提示：",
                                        MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        // Yes only asks the running job to stop; the new job is not queued or started and has to
        // be requested again.
        if (answer == IDYES) BackgroundJobActive().store(0);
        return answer;
    }
    job->m_dwFlags |= kJobBusy;
    // A sender that names no notify object gets the reports in this frame.
    if (!job->m_pNotifyWnd) job->m_pNotifyWnd = GetWindowInstallNotify(GetSafeHwnd());
    // The thread works on its own copy: the sender may reuse the record as
    // soon as this returns.
    auto copy = std::make_shared<InstallJobRecord>(*job);
    copy->m_dwFlags &= ~kJobBusy;
    CWorkerThread thread;
    // The lambda holds the shared copy, which keeps the record alive until the thread has finished
    // with it.
    if (!thread.Start([copy] {
            RunDownloadJob(*copy);
            ++g_finishedJobs;
        }))
        return 0;
    thread.Detach();
    job->m_dwFlags &= ~kJobBusy;
    return 0;
}
