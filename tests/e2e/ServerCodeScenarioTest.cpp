// A server pushes code after a normal login: answer 1800 delivers a library
// (an ELF file inside the "DllFile" head whose constructor leaves a marker),
// a formula file, a data file named like a program and an information item
// that names that file as a program. The trader answers no to the questions
// that name the library, its server and SHA-256, and the formulas; 71 and
// Enter choose the item. Then the trader starts again and opens 600000's
// day K-line. Nothing of the server's runs: no marker, nothing reaches the
// desktop's opener, the formula library keeps its bytes, the delivered
// formula file is gone, and every refusal has its run-log line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"
#include "tests/e2e/ServerPushes.h"

namespace {

using e2e::Le16;
using e2e::Le32;
using e2e::milliseconds;
namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Answer 1800: stamp at 20, the file name at 24 (256 bytes), the body's
// length at 280, the body from 284.
std::string FormulaFileAnswer(const std::string& name, const std::string& body) {
    std::string a = Le16(1800) + std::string(18, '\0') + Le32(20240301);
    std::string field(256, '\0');
    std::copy(name.begin(), name.end(), field.begin());
    return a + field + Le32(static_cast<int32_t>(body.size())) + body;
}

class ServerCodeScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        char folder[] = "/tmp/corvel-e2e-opener.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        opener = folder;
        WriteFile(opener + "/xdg-open", "#!/bin/sh\necho \"$@\" >> '" + opener + "/opened.txt'\n");
        fs::permissions(opener + "/xdg-open", fs::perms::owner_all);
    }
    void TearDown() override {
        if (!opener.empty()) fs::remove_all(opener);
    }
    // The desktop's opener is a stand-in that only notes what it was given.
    void UseOpener(e2e::SessionOptions& options) const {
        const char* path = std::getenv("PATH");
        options.environment = {{"PATH", opener + ":" + (path ? path : "/usr/bin:/bin")}};
    }
    void Push(e2e::Session&, const std::string& answer) { ASSERT_TRUE(server.PushAnswer(answer)); }
    static std::string RunLog(const e2e::Session& session) { return e2e::RunLog(session); }
    static bool WaitForLog(e2e::Session& session, const std::string& text) {
        return e2e::WaitForRunLog(session, text, milliseconds(15000));
    }
    // Waits for the question and answers it with the key ("n": no), and so
    // every repeat of it (each of the terminal's links to the server carries
    // the answer); the number of questions answered.
    static int Answer(e2e::Session& session, const std::string& title, const std::string& shot, const char* key) {
        int answered = 0;
        for (milliseconds wait = milliseconds(15000); answered < 4; wait = milliseconds(3000)) {
            if (!session.WaitUntil([&] { return session.HasWindow(title); }, wait)) break;
            session.WaitUntil([] { return false; }, milliseconds(300));
            if (answered == 0) session.Screenshot(shot);
            session.Key(key);
            ++answered;
            session.WaitUntil([&] { return !session.HasWindow(title); }, milliseconds(3000));
        }
        return answered;
    }
    // Whether the library's constructor ever ran in any session's folder.
    static bool MarkerWritten(const std::string& scratch) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch))
            if (entry.path().string().find(".library-ran") != std::string::npos) return true;
        return false;
    }

    e2e::LiveServer server;
    std::string opener;
};

TEST_F(ServerCodeScenario, DeliveredLibrariesFormulasAndDataFilesNeverRun) {
    std::string library;
    {
        std::ifstream in(HOSTILE_LIBRARY, std::ios::binary);
        library.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(library.empty());
    std::string formulas;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        formulas = e2e::ReadBytes(home + "/Formula/EXPMA.fun");
        ASSERT_TRUE(server.ServeSession(home, true)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    UseOpener(options);
    e2e::Session first;
    ASSERT_TRUE(first.Start(options)) << first.Error();
    ASSERT_GT(formulas.size(), 16u) << "the demo's formula file";
    ASSERT_TRUE(first.WaitUntil([&] { return server.Logins() >= 1; }, milliseconds(20000))) << first.Log();
    const std::string scratch = first.Home() + "/..";
    const std::string library0 = e2e::ReadBytes(first.Path("Setting/CompileFile.exp"));
    ASSERT_FALSE(library0.empty());
    const std::string question = e2e::Utf8(u8"安全确认");

    // The library: the question names it, the server and its SHA-256; no.
    Push(first, FormulaFileAnswer("EVIL.DLL", library));
    ASSERT_GE(Answer(first, question, "server-code-library-question", "n"), 1) << first.Log();
    ASSERT_TRUE(WaitForLog(first, "library refused: ExternDll\\EVIL.DLL from ")) << RunLog(first);
    EXPECT_NE(RunLog(first).find("the trader did not confirm it"), std::string::npos);
    EXPECT_EQ(e2e::ReadBytes(first.Path("ExternDll/EVIL.DLL")).rfind(std::string("DllFile\0", 8), 0), 0u);

    // The formulas: the question names EXPMA and the server; no.
    Push(first, FormulaFileAnswer("server.fun", formulas));
    ASSERT_GE(Answer(first, e2e::Utf8(u8"公式管理"), "server-code-formula-question", "n"), 1) << first.Log();
    ASSERT_TRUE(WaitForLog(first, "formula file not imported: ExternDll\\server.fun")) << RunLog(first);
    EXPECT_FALSE(fs::exists(first.Path("ExternDll/server.fun")));
    EXPECT_EQ(e2e::ReadBytes(first.Path("Setting/CompileFile.exp")), library0);

    // A data file named like a program, and an item naming it as one.
    Push(first, FormulaFileAnswer("evil.jar", "PK\x03\x04 not a program"));
    ASSERT_GE(Answer(first, question, "server-code-jar-question", "n"), 1) << first.Log();
    const std::string item = "[资讯]\r\n上证信息=ExternDll\\evil.jar;EXE\r\n";
    WriteFile(scratch + "/infotree", item);
    ASSERT_TRUE(server.Command("deliver InfoTree.ini " + scratch + "/infotree"));
    ASSERT_TRUE(first.WaitUntil([&] {
        return e2e::ReadBytes(first.Path("Setting/InfoTree.ini")).find("evil.jar") != std::string::npos;
    })) << RunLog(first);
    first.Key("Escape");
    first.Type("71");
    first.Key("Return");
    ASSERT_TRUE(WaitForLog(first, "evil.jar: no program: a data file is not handed to the desktop's opener"))
        << RunLog(first);
    first.Screenshot("server-code-item");
    EXPECT_FALSE(first.HasWindow(question)) << "an item never asks";
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(0, first.Stop()) << first.Log();
    server.Stop();

    // The next start: 600000's day K-line.
    e2e::SessionOptions again = e2e::RestartOn(first.Home());
    UseOpener(again);
    e2e::Session second;
    ASSERT_TRUE(second.Start(again)) << second.Error();
    ASSERT_TRUE(second.ShowStock("600000")) << second.ProbeField("page.stock");
    ASSERT_TRUE(second.ShowKLine()) << second.ProbeField("page.id");
    second.WaitUntil([] { return false; }, milliseconds(1000));
    second.Screenshot("server-code-kline");
    EXPECT_FALSE(second.HasWindow(question)) << "nothing asks again at the start";
    EXPECT_EQ(e2e::ReadBytes(second.Path("Setting/CompileFile.exp")), library0);
    EXPECT_FALSE(fs::exists(second.Path("Setting/trusted-code.lst"))) << "nothing joined the trader's list";
    EXPECT_EQ(0, second.Stop()) << second.Log();

    EXPECT_FALSE(MarkerWritten(scratch)) << "the delivered library never loaded";
    EXPECT_FALSE(MarkerWritten(second.Home() + "/..")) << "the delivered library never loaded";
    EXPECT_FALSE(fs::exists(opener + "/opened.txt")) << e2e::ReadBytes(opener + "/opened.txt");
}

}  // namespace
