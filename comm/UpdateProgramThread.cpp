/*
 * Takes the user through an upgrade: reads the configured address, asks, downloads a description,
 * compares versions and starts one of two updater programs. InitInstance holds the whole sequence
 * and is run on a worker thread; the questions and the exit command are handed to the GUI thread
 * while the worker waits. Upgrade files a server delivered are discarded by Decline and kept for
 * good once an updater has started. StartUpdateProgramThread collects the setup first and gives
 * the detached thread its own copy.
 */
#include "comm/UpdateProgramThread.h"

#include <thread>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/ModuleVersions.h"
#include "app/ProfileHelpers.h"
#include "app/RunLog.h"
#include "comm/HttpSession.h"
#include "comm/UpgradeCheck.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kMaxText = 259;
constexpr UINT kVersionStringId = 136;
constexpr DWORD kAskOnExitOptionKey = 26211;
constexpr UINT kAppExitCommand = 57665;

// Registered during static initialisation, so that CurrentUpdateSetup can load the version text
// back by the same number.
ResourceRegistrar s_versionText([] { RegisterStringResource(kVersionStringId, CORVEL_VERSION_TEXT); });

CString ReadText(const char* section, const char* key, const CString& file)
{
    return ReadIniStringAnyLength(section, key, "", file).Left(kMaxText);
}

// Closes the program without its exit question.
void CloseProgramNow()
{
    // PostMessage only queues the command, so the option must already be 0 when the main window
    // gets to it. The worker does not wait for the exit itself.
    guitask::RunOnGuiAndWait([] {
        if (EnvOptionItem* option = GetEnvironment()->FindOptionByKey(kAskOnExitOptionKey)) option->value = CString('0');
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, kAppExitCommand, 0);
    });
}

}  // namespace

bool CUpdateProgramThread::StartUpdater(const char* exeName, const std::vector<std::string>& args) const
{
    // Installed as written, or without ".exe" as a Linux program would be.
    const std::string written = (m_setup.programFolder + exeName).str();
    // Cutting four characters relies on a name that ends in a suffix such as ".exe":
    // "AutoUpdate.exe" gives "AutoUpdate". The bare name is used without a file test of its own,
    // so a missing updater shows only in the result of StartDetached.
    std::string bare = written.substr(0, written.size() - 4);
    const std::string& path = files::IsFile(written) ? written : bare;
    return process::StartDetached(path::ToNative(path), args, path::ToNative(m_setup.programFolder.str())) > 0;
}

bool CUpdateProgramThread::Ask(const char* question, const char* updater, const CString& files) const
{
    CString text = question;
    text += "\n\n升级地址: " + m_url.Left(kMaxText);
    if (updater) text += "\n升级程序: " + CString(updater);
    if (!files.IsEmpty()) text += "\n更新文件: " + files;
    // Starts as a no, so only a box that really returned IDOK counts as a yes.
    int answer = IDCANCEL;
    guitask::RunOnGuiAndWait([&] { answer = AfxMessageBox(text.GetString(), MB_OKCANCEL); });
    return answer == IDOK;
}

void CUpdateProgramThread::Decline()
{
    // A no leaves nothing of the server's upgrade behind.
    delivery::DiscardUpgradeFiles();
    m_outcome = Outcome::Declined;
}

int CUpdateProgramThread::InitInstance()
{
    const CString v(m_setup.versionText);
    m_url = ReadText("VersionInfo", "VerURL", m_setup.settingFolder + "FilterMenu.cfg");
    m_url.Replace("#LocVersion#", v);
    if (m_url.IsEmpty()) {
        m_outcome = Outcome::NoUrl;
        return 1;
    }
    // Nothing is fetched from the server's address before the trader's yes.
    if (!Ask("服务器提供了升级，是否从升级地址检查新版本？", nullptr, CString())) {
        Decline();
        return 1;
    }
    // The description is the server's: it goes through the delivery gate.
    const CString description = m_setup.settingFolder + "UpdateConfig.ini";
    CHttpSession session;
    session.Open(nullptr);
    // The session gets a copy, so RequestedUrl keeps giving the address the user agreed to.
    CString url = m_url;
    std::string fetched;
    const bool got = session.GetWithRetry(url, fetched, nullptr, 1) == CHttpSession::kDone;
    session.Close();
    // A failed download stops at the first test and never reaches the gate, which leaves the
    // earlier description as it was.
    if (!got || !delivery::Write(delivery::kUpgradeDownload, m_setup.settingFolder, "UpdateConfig.ini", fetched)) {
        m_outcome = Outcome::DownloadFailed;
        return 0;
    }
    CString newest = ReadText("UPDATE", "Version", description);
    if (const int bar = newest.Find('|'); bar >= 0) newest = newest.Left(bar);
    newest.Trim();

    // Nothing starts before the trader said yes to a question that names
    // the address and what would be updated.
    if (newest.IsEmpty() || !VersionIsOlder(v.view(), newest.view())) {
        // An empty version needs its own test to get here: it splits into one piece, and
        // VersionIsOlder takes a different number of pieces as an upgrade.
        std::vector<CString> keys;
        if (!GetIniKeyNames("FileConfig", keys, description) || keys.empty()) {
            m_outcome = Outcome::Current;
            return 1;
        }
        CString names;
        for (const CString& key : keys) names += (names.IsEmpty() ? "" : "、") + key.Left(64);
        if (!Ask("服务器提供了配置文件的更新，是否立即更新？", "ConfigUpdate.exe", names.Left(kMaxText))) {
            Decline();
            return 1;
        }
        // The kept originals go only once the updater runs: until then a
        // later no can still put them back.
        if (StartUpdater("ConfigUpdate.exe", {"/" + m_setup.programName, "/1"})) delivery::KeepUpgradeFiles();
        else AppendRunLog("自动升级: ConfigUpdate.exe 无法启动");
        m_outcome = Outcome::ConfigUpdater;
        return 1;
    }
    if (!Ask("发现新的客户端版本，是否立即更新？", "AutoUpdate.exe", CString())) {
        Decline();
        return 1;
    }
    if (!StartUpdater("AutoUpdate.exe", {"/" + m_setup.programName + "/" + m_setup.versionText})) {
        AppendRunLog("自动升级: AutoUpdate.exe 无法启动");
        m_outcome = Outcome::UpdaterMissing;
        return 1;
    }
    // Settled before the exit command goes out, because this thread is detached and may not run
    // again once the program is closing.
    delivery::KeepUpgradeFiles();
    m_outcome = Outcome::Updating;
    CloseProgramNow();
    return 1;
}

UpdateProgramSetup CurrentUpdateSetup()
{
    UpdateProgramSetup setup;
    setup.programFolder = GetAppDirectory();
    setup.settingFolder = GetDirectory(4);
    const std::string exe = path::ExecutablePath();
    setup.programName = exe.substr(path::FindLastSeparator(exe) + 1);
    setup.versionText = LoadStringResource(kVersionStringId).str();
    return setup;
}

bool StartUpdateProgramThread(void*)
{
    UpdateProgramSetup setup = CurrentUpdateSetup();
    try {
        // The closure owns the setup, since this function may return before the check begins. The
        // outcome stays in the local object and ends with it.
        std::thread([setup = std::move(setup)] {
            CUpdateProgramThread check(setup);
            check.InitInstance();
        }).detach();
    } catch (...) {
        return false;
    }
    return true;
}
