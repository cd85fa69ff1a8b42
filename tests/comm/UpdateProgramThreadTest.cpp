/*
 * Runs the client's update check end to end against a loopback HTTP server, inside a scratch
 * program folder. Setting/FilterMenu.cfg supplies the address, the server is scripted with a
 * version description, and recorded message boxes supply the trader's answers. Run then does the
 * check on a worker thread and drains the GUI work before a test looks at the outcome, the boxes,
 * the requests or the files on disk. Answers must be queued before Run is called. The later tests
 * first replace upgrade files through the delivery gate and follow what its undo records under
 * Setting/UpgradeUndo restore or keep.
 */
#include "comm/UpdateProgramThread.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "comm/HttpSession.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "platform/Thread.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TestSupport.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// Takes the place of the application's main window and notes the wParam of every WM_COMMAND before
// passing the message on, so a test can tell whether the check sent the program a command.
class MainWnd : public CWnd {
public:
    std::vector<WPARAM> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class UpdateProgramThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own thread acts as the GUI thread: Run and WaitForArgs serve the GUI tasks
        // from it.
        guitask::SetGuiThread();
        // A short pause keeps the failed download test quick; TearDown sets 500 again because the
        // setting is static and outlives the fixture.
        CHttpSession::SetRetryPauseForTesting(20);
        GetEnvironment()->InitColorsAndFonts();
        // Zero means the server did not start, and no address built from it could be fetched.
        ASSERT_NE(server.Start(), 0);
        folder = testsupport::MakeScratchDir("update");
        // Written only so that Setting exists before a test puts files there.
        testsupport::WriteFileBytes(folder + "Setting/.keep", "");
        setup.programFolder = path::FromNative(folder).c_str();
        // The description is written through the delivery gate, which knows
        // the program folder.
        SetProgramFolder(setup.programFolder.GetString());
        setup.settingFolder = path::FromNative(folder + "Setting/").c_str();
        setup.programName = "corvelstar";
        setup.versionText = "8.00.03.20";
        ASSERT_TRUE(main.CreateEx(0, nullptr, "m", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
        // The process may already have an application object; only when there is none does the
        // fixture supply one, so the pointer used next is not null.
        if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>("test");
        previousMain = AfxGetApp()->m_pMainWnd;
        AfxGetApp()->m_pMainWnd = &main;
    }
    // The application gets its former main window back before this one is destroyed, so it is not
    // left pointing at a dead window. The option goes back to "1" because an accepted update sets
    // it to "0" in the shared environment, where the next test would find it.
    void TearDown() override {
        ResetDirectoryCachesForTesting();
        CHttpSession::SetRetryPauseForTesting(500);
        AfxGetApp()->m_pMainWnd = previousMain;
        main.DestroyWindow();
        if (EnvOptionItem* option = GetEnvironment()->FindOptionByKey(26211)) option->value = "1";
    }
    // Replaces the whole file, so this address is the only setting in it.
    void VerUrl(const std::string& path) {
        testsupport::WriteFileBytes(folder + "Setting/FilterMenu.cfg", "[VersionInfo]\r\nVerURL=" + server.Url(path) + "\r\n");
    }
    // A fake updater that writes its arguments beside itself.
    void RecordingUpdater(const std::string& name) {
        const std::string script = folder + name;
        // Inside the script $0 is its own path, so the arguments land in the file that WaitForArgs
        // polls. echo joins them with spaces and adds the newline seen in the expected strings.
        testsupport::WriteFileBytes(script, "#!/bin/sh\necho \"$@\" > \"$0.args\"\n");
        ::chmod(script.c_str(), 0755);
    }
    // The updater is a separate process, so its file turns up some time after Run returns. An
    // empty file counts as not ready, because the shell creates it before echo fills it. After
    // five seconds the result is an empty string, which fails the caller's comparison.
    std::string WaitForArgs(const std::string& name) {
        const std::string file = folder + name + ".args";
        std::string args;
        guitask::WaitServingGui([&] {
            args = testsupport::ReadFileBytes(file);
            return !args.empty();
        }, std::chrono::milliseconds(5000));
        return args;
    }
    // Join comes before LastOutcome, so the worker has finished with the object when its result is
    // read.
    CUpdateProgramThread::Outcome Run(CUpdateProgramThread& check) {
        CWorkerThread worker;
        worker.Start([&] { check.InitInstance(); });
        worker.Join();
        // Tasks are served before the message loop, so a message posted by a task is still
        // dispatched. Without this draining, main.commands could be read before a posted command
        // had arrived.
        guitask::ServePendingGuiTasks();
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
        return check.LastOutcome();
    }

    httpserver::LoopbackHttpServer server;
    std::string folder;
    UpdateProgramSetup setup;
    MainWnd main;
    // Stays null when the process already had an application object.
    std::unique_ptr<CWinApp> ownApp;
    CWnd* previousMain = nullptr;
    // Hands out the queued results in order, one to each box, and keeps the text of every box
    // shown.
    MessageBoxRecorder boxes;
};

TEST_F(UpdateProgramThreadTest, NewerVersionAskedOkStartsTheUpdaterThenCloses) {
    VerUrl("/update/UpdateConfig.txt?v=#LocVersion#");
    // The script is registered under the path alone, while the recorded request further down also
    // carries the query, with #LocVersion# replaced by the local version.
    server.Script("/update/UpdateConfig.txt", httpserver::Ok("[UPDATE]\r\nVersion=8.00.03.21|fixes\r\n"));
    RecordingUpdater("AutoUpdate");
    boxes.QueueResult(IDOK);
    boxes.QueueResult(IDOK);
    CUpdateProgramThread check(setup);
    EXPECT_EQ(Run(check), CUpdateProgramThread::Outcome::Updating);
    ASSERT_EQ(boxes.calls.size(), 2u);
    // Both questions name the address; the second one the updater.
    EXPECT_NE(boxes.calls[0].text.str().find(server.Url("/update/UpdateConfig.txt?v=8.00.03.20")), std::string::npos);
    // rfind with start 0 can only match at the very beginning, so this tests that the text opens
    // with the question.
    EXPECT_EQ(boxes.calls[1].text.str().rfind("发现新的客户端版本，是否立即更新？", 0), 0u) << boxes.calls[1].text.str();
    EXPECT_NE(boxes.calls[1].text.str().find(server.Url("/update/UpdateConfig.txt?v=8.00.03.20")), std::string::npos);
    // The question says AutoUpdate.exe although the file that runs here is called AutoUpdate.
    EXPECT_NE(boxes.calls[1].text.str().find("AutoUpdate.exe"), std::string::npos);
    // Name and version travel as one argument, unlike the two that the configuration updater gets.
    EXPECT_EQ(WaitForArgs("AutoUpdate"), "/corvelstar/8.00.03.20\n");
    EXPECT_EQ(GetEnvironment()->FindOptionByKey(26211)->value, "0");
    // Comparing the whole vector also rules out a second command.
    EXPECT_EQ(main.commands, std::vector<WPARAM>{57665});
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/update/UpdateConfig.txt?v=8.00.03.20");
}

TEST_F(UpdateProgramThreadTest, WithoutTheUpdaterTheProgramRunsOn) {
    VerUrl("/u.txt");
    // As a number 10 is above 8, so an update is offered, but no updater file was created in this
    // folder.
    server.Script("/u.txt", httpserver::Ok("[UPDATE]\r\nVersion=10.00.00.00\r\n"));
    boxes.QueueResult(IDOK);
    boxes.QueueResult(IDOK);
    CUpdateProgramThread check(setup);
    EXPECT_EQ(Run(check), CUpdateProgramThread::Outcome::UpdaterMissing);
    // With nothing started the program must stay open, so no command may reach the main window and
    // the option keeps its "1".
    EXPECT_TRUE(main.commands.empty());
    EXPECT_EQ(GetEnvironment()->FindOptionByKey(26211)->value, "1");
    // Nothing was updated: a later no can still undo the fetched description.
    EXPECT_TRUE(files::IsFile(folder + "Setting/UpgradeUndo/UpdateConfig.ini.none"));

    boxes.QueueResult(IDOK);
    // The second run finds an updater, so Declined can come only from this answer.
    boxes.QueueResult(IDCANCEL);
    RecordingUpdater("AutoUpdate");
    CUpdateProgramThread declined(setup);
    EXPECT_EQ(Run(declined), CUpdateProgramThread::Outcome::Declined);
    EXPECT_TRUE(main.commands.empty());
}

// Equal versions rule out a program update; the [FileConfig] entry alone brings up the second
// question, which names the listed file, the address and the other updater.
TEST_F(UpdateProgramThreadTest, CurrentVersionWithConfigFilesStartsTheConfigUpdater) {
    VerUrl("/u.txt");
    server.Script("/u.txt", httpserver::Ok("[UPDATE]\r\nVersion=8.00.03.20\r\n[FileConfig]\r\nTechList.ini=1\r\n"));
    RecordingUpdater("ConfigUpdate.exe");
    // Nothing starts without a yes.
    boxes.QueueResult(IDOK);
    boxes.QueueResult(IDCANCEL);
    CUpdateProgramThread declined(setup);
    EXPECT_EQ(Run(declined), CUpdateProgramThread::Outcome::Declined);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_NE(boxes.calls[1].text.str().find("TechList.ini"), std::string::npos) << boxes.calls[1].text.str();
    EXPECT_NE(boxes.calls[1].text.str().find(server.Url("/u.txt")), std::string::npos);
    EXPECT_NE(boxes.calls[1].text.str().find("ConfigUpdate.exe"), std::string::npos);
    EXPECT_FALSE(files::IsFile(folder + "ConfigUpdate.exe.args"));

    boxes.QueueResult(IDOK);
    boxes.QueueResult(IDOK);
    CUpdateProgramThread check(setup);
    EXPECT_EQ(Run(check), CUpdateProgramThread::Outcome::ConfigUpdater);
    // Two arguments, the program name and /1; the version is not passed here.
    EXPECT_EQ(WaitForArgs("ConfigUpdate.exe"), "/corvelstar /1\n");
    // Emptied so that the count at the end covers the last run alone.
    boxes.calls.clear();

    server.Script("/u.txt", httpserver::Ok("[UPDATE]\r\nVersion=\r\n"));  // no version: never an update
    // A single answer is enough, because an empty version leaves nothing to ask after the fetch.
    boxes.QueueResult(IDOK);
    CUpdateProgramThread empty(setup);
    EXPECT_EQ(Run(empty), CUpdateProgramThread::Outcome::Current);
    EXPECT_EQ(boxes.calls.size(), 1u) << "only the question before the fetch";
}

TEST_F(UpdateProgramThreadTest, UnconfiguredOrFailedChecksKeepEverything) {
    // No FilterMenu.cfg has been written yet, so the check ends without an address, a box or a
    // request.
    CUpdateProgramThread unconfigured(setup);
    EXPECT_EQ(Run(unconfigured), CUpdateProgramThread::Outcome::NoUrl);
    EXPECT_TRUE(server.Requests().empty());

    // A description from before must survive a failed fetch byte for byte.
    testsupport::WriteFileBytes(folder + "Setting/UpdateConfig.ini", "[UPDATE]\r\nVersion=1\r\n");
    // No answer is scripted for this path, so the fetch fails after the first yes and the second
    // question is not reached.
    VerUrl("/missing.txt");
    boxes.QueueResult(IDOK);
    CUpdateProgramThread failed(setup);
    EXPECT_EQ(Run(failed), CUpdateProgramThread::Outcome::DownloadFailed);
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "Setting/UpdateConfig.ini"), "[UPDATE]\r\nVersion=1\r\n");
}

// The server's address is not asked before the trader's yes, and a no puts
// back every upgrade file an answer delivered (or removes it when it was new).
TEST_F(UpdateProgramThreadTest, NoBeforeTheFetchAsksNothingOfTheServerAndUndoesItsFiles) {
    const std::string shipped = "[VersionInfo]\r\nVerURL=" + server.Url("/shipped.txt") + "\r\n";
    testsupport::WriteFileBytes(folder + "Setting/FilterMenu.cfg", shipped);
    server.Script("/u.txt", httpserver::Ok("[UPDATE]\r\nVersion=10.00.00.00\r\n"));
    const CString setting = setup.settingFolder;
    const std::string delivered = "[VersionInfo]\r\nVerURL=" + server.Url("/u.txt") + "\r\n";
    // The gate keeps the shipped file aside before replacing it. clientversion.ini did not exist,
    // so undoing its delivery means removing it.
    ASSERT_TRUE(delivery::Write(0x0505, setting, "FilterMenu.cfg", delivered));
    ASSERT_TRUE(delivery::Write(0x0505, setting, "clientversion.ini", "[version]\r\ncorvelstar=10.00.00.00\r\n"));
    boxes.QueueResult(IDCANCEL);
    CUpdateProgramThread check(setup);
    EXPECT_EQ(Run(check), CUpdateProgramThread::Outcome::Declined);
    ASSERT_EQ(boxes.calls.size(), 1u);
    // The address comes from the delivered file, not the shipped one, so the trader sees where the
    // server wants the program to go.
    EXPECT_NE(boxes.calls[0].text.str().find(server.Url("/u.txt")), std::string::npos) << boxes.calls[0].text.str();
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "Setting/FilterMenu.cfg"), shipped);
    EXPECT_FALSE(files::IsFile(folder + "Setting/clientversion.ini"));
    EXPECT_FALSE(files::IsFile(folder + "Setting/UpdateConfig.ini"));

    // A no after the fetch undoes the fetched description too.
    ASSERT_TRUE(delivery::Write(0x0505, setting, "FilterMenu.cfg", delivered));
    boxes.QueueResult(IDOK);
    boxes.QueueResult(IDCANCEL);
    CUpdateProgramThread later(setup);
    EXPECT_EQ(Run(later), CUpdateProgramThread::Outcome::Declined);
    // The total over both runs: the first one ended before its fetch.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "Setting/FilterMenu.cfg"), shipped);
    EXPECT_FALSE(files::IsFile(folder + "Setting/UpdateConfig.ini"));
}

// What the upgrade's files were before a server first replaced them is kept
// across runs: a no in a later run puts back the trader's own file, not the
// server's of the run before; a yes to an update keeps the server's files.
TEST_F(UpdateProgramThreadTest, ANoUndoesUpgradeFilesOfEarlierRunsAndAYesKeepsThem) {
    const std::string shipped = "[VersionInfo]\r\nVerURL=" + server.Url("/shipped.txt") + "\r\n";
    testsupport::WriteFileBytes(folder + "Setting/FilterMenu.cfg", shipped);
    const CString setting = setup.settingFolder;
    // Delivers both upgrade files as a server would. The version varies so that two deliveries
    // differ.
    const auto deliver = [&](const std::string& version) {
        ASSERT_TRUE(delivery::Write(0x0505, setting, "FilterMenu.cfg",
                                    "[VersionInfo]\r\nVerURL=" + server.Url("/u.txt") + "\r\n"));
        ASSERT_TRUE(delivery::Write(0x0505, setting, "clientversion.ini", "[version]\r\ncorvelstar=" + version + "\r\n"));
    };
    // From here on the undo folder holds the shipped FilterMenu.cfg and a note that
    // clientversion.ini was new.
    deliver("9.00.00.00");
    // The next start: nothing of the first run is in memory.
    ResetDirectoryCachesForTesting();
    // The reset drops the program folder too, and the gate needs it to accept a write.
    SetProgramFolder(setup.programFolder.GetString());
    // This delivery must leave the first record alone. Were the file on disk kept instead, the no
    // below would bring back the first delivery with /u.txt rather than the shipped address.
    deliver("10.00.00.00");
    EXPECT_FALSE(delivery::Write(0x0505, setting, "UpgradeUndo\\FilterMenu.cfg.orig", "[a]\r\n"))
        << "no answer reaches the kept versions";
    boxes.QueueResult(IDCANCEL);
    CUpdateProgramThread declined(setup);
    EXPECT_EQ(Run(declined), CUpdateProgramThread::Outcome::Declined);
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "Setting/FilterMenu.cfg"), shipped);
    EXPECT_FALSE(files::IsFile(folder + "Setting/clientversion.ini"));
    // A completed undo uses up its records.
    EXPECT_TRUE(files::List(folder + "Setting/UpgradeUndo").empty());

    // A yes to the configuration update keeps what the server delivered.
    server.Script("/u.txt", httpserver::Ok("[UPDATE]\r\nVersion=8.00.03.20\r\n[FileConfig]\r\nTechList.ini=1\r\n"));
    RecordingUpdater("ConfigUpdate.exe");
    deliver("10.00.00.00");
    boxes.QueueResult(IDOK);
    boxes.QueueResult(IDOK);
    CUpdateProgramThread accepted(setup);
    EXPECT_EQ(Run(accepted), CUpdateProgramThread::Outcome::ConfigUpdater);
    delivery::DiscardUpgradeFiles();  // a later no has nothing left to undo
    EXPECT_NE(testsupport::ReadFileBytes(folder + "Setting/FilterMenu.cfg").find("/u.txt"), std::string::npos);
    EXPECT_TRUE(files::IsFile(folder + "Setting/clientversion.ini"));
    EXPECT_TRUE(files::IsFile(folder + "Setting/UpdateConfig.ini"));
}

// An upgrade file is replaced only when what it held is kept first; an undo
// that fails keeps its record; records of other names are no upgrade's.
TEST_F(UpdateProgramThreadTest, TheTradersUpgradeFileIsNeverLostWithoutAWord) {
    const std::string shipped = "[VersionInfo]\r\nVerURL=" + server.Url("/shipped.txt") + "\r\n";
    const std::string delivered = "[VersionInfo]\r\nVerURL=" + server.Url("/u.txt") + "\r\n";
    testsupport::WriteFileBytes(folder + "Setting/FilterMenu.cfg", shipped);
    const CString setting = setup.settingFolder;
    const std::string undo = folder + "Setting/UpgradeUndo";
    // A plain file in the place of the undo folder makes keeping the old version impossible, so
    // the delivery must fail and leave the shipped file as it is.
    testsupport::WriteFileBytes(undo, "not a folder");
    EXPECT_FALSE(delivery::Write(0x0505, setting, "FilterMenu.cfg", delivered));
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "Setting/FilterMenu.cfg"), shipped);
    ASSERT_TRUE(files::DeleteFile(undo));

    ASSERT_TRUE(delivery::Write(0x0505, setting, "FilterMenu.cfg", delivered));
    // A record for a name that no upgrade delivers; the discards below must not turn it into
    // Setting/Other.ini.
    testsupport::WriteFileBytes(undo + "/Other.ini.orig", "[x]\r\n");
    // The undo cannot write where a folder now stands: the record stays.
    ASSERT_TRUE(files::DeleteFile(folder + "Setting/FilterMenu.cfg"));
    ASSERT_TRUE(files::CreateFolder(folder + "Setting/FilterMenu.cfg"));
    delivery::DiscardUpgradeFiles();
    EXPECT_TRUE(files::IsFile(undo + "/FilterMenu.cfg.orig"));
    ASSERT_TRUE(files::DeleteFolder(folder + "Setting/FilterMenu.cfg"));
    // With the folder gone, the record that survived the failed attempt still restores the shipped
    // text.
    delivery::DiscardUpgradeFiles();
    EXPECT_EQ(testsupport::ReadFileBytes(folder + "Setting/FilterMenu.cfg"), shipped);
    EXPECT_FALSE(files::Exists(folder + "Setting/Other.ini"));
}

}  // namespace
