// A server pushes files after the login that only the program's own code
// may write: folder packages of random bytes over the stores and the
// formula library, an unasked block package and a block list of random
// bytes, a package of four 100 MiB entries of zeros, and the upgrade's
// files, whose question the trader answers "no". Each refusal has its
// run-log line, the server's address is asked for nothing, and at the
// trader's next start the formula library and the block list keep their
// bytes, no store holds the server's bytes, the package wrote no more than
// the server's quota and nothing of the upgrade is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"
#include "tests/e2e/ServerPushes.h"
#include "tests/support/ZipBytes.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

using e2e::Le16;
using e2e::Le32;
using e2e::milliseconds;
namespace fs = std::filesystem;


// An answer with its file record: directory at 28, name at 224, body at 420.
std::string FileAnswer(uint16_t type, const std::string& name, const std::string& body, int32_t directory) {
    std::string a = Le16(type) + std::string(14, '\0') + Le32(20240301) + std::string(8, '\0') + Le32(directory);
    std::string field(192, '\0');
    field.replace(0, std::min<size_t>(name.size(), 191), name.substr(0, 191));
    a += std::string(224 - a.size(), '\0') + field + Le32(static_cast<int32_t>(body.size()));
    return a + body;
}

std::string RandomBytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// The first file of a folder of the program folder with the extension.
std::string FirstFile(const std::string& folder, const std::string& extension) {
    if (!fs::is_directory(folder)) return {};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension) return entry.path().filename().string();
    return {};
}

uint64_t FolderBytes(const std::string& folder) {
    uint64_t total = 0;
    if (!fs::is_directory(folder)) return 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

// A message box of the program (it carries the program's name).
bool HasMessageBox(const e2e::Session& session) {
    for (const e2e::Window& window : session.Windows())
        if (window.title == "corvelstar" && window.width > 100) return true;
    return false;
}

class ServerFilesScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        ASSERT_NE(web.Start(), 0);
        web.Script("/UpdateConfig.txt", httpserver::Ok("[UPDATE]\r\nVersion=99.00.00.00\r\n"));
    }
    void Start() {
        e2e::SessionOptions options;
        options.prepareHome = [&](const std::string& home) {
            scratch = home + "/..";
            ASSERT_TRUE(server.ServeSession(home, true)) << e2e::ReadBytes(server.TracePath());
        };
        options.arguments = {"/StartAutoConnect"};
        ASSERT_TRUE(session.Start(options)) << session.Error();
        ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, milliseconds(20000))) << session.Log();
    }
    // Pushes a file as a delivered file (0x0505) or a whole answer.
    void Deliver(const std::string& name, const std::string& bytes) { ASSERT_TRUE(server.DeliverFile(name, bytes)); }
    void Push(const std::string& answer) { ASSERT_TRUE(server.PushAnswer(answer)); }
    std::string RunLog() const { return e2e::RunLog(session); }
    bool WaitForLog(const std::string& text, int count = 1) {
        return e2e::WaitForRunLog(session, text, milliseconds(20000), count);
    }
    std::string Read(const e2e::Session& s, const std::string& relative) const { return e2e::ReadBytes(s.Path(relative)); }
    bool Exists(const e2e::Session& s, const std::string& relative) const { return fs::exists(s.Path(relative)); }

    httpserver::LoopbackHttpServer web;
    e2e::LiveServer server;
    e2e::Session session;
    std::string scratch;
};

TEST_F(ServerFilesScenario, PushedFilesReplaceNoStoreNoBlockListNoFormulaAndANoLeavesNothing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string fen = FirstFile(session.Path("FenshiDat"), ".fen");
    const std::string init = FirstFile(session.Path("InitDat"), ".int");
    ASSERT_FALSE(fen.empty());
    ASSERT_FALSE(init.empty());
    // What the trader keeps, as it was after the login.
    const std::vector<std::string> kept = {"Setting/CompileFile.exp", "Block/block.def", "Setting/FilterMenu.cfg",
                                           "Setting/clientversion.ini", "Setting/UpdateConfig.ini"};
    std::vector<std::pair<bool, std::string>> before;
    for (const std::string& file : kept) before.emplace_back(Exists(session, file), Read(session, file));
    ASSERT_TRUE(before[0].first && before[1].first) << "the demo folder has a formula library and a block list";
    const std::string random = RandomBytes(4096, 47);

    // Folder packages over the stores and the formula library.
    Push(FileAnswer(2056, "s.zip", testsupport::OneEntryZip(fen, random), 18));
    Push(FileAnswer(2056, "i.zip", testsupport::OneEntryZip(init, random), 19));
    Push(FileAnswer(2056, "f.zip", testsupport::OneEntryZip("CompileFile.exp", random), 4));
    // An unasked block package and a block list of random bytes.
    Deliver("sysblock.ini", RandomBytes(163, 47));
    Deliver("sysblock.dat", std::string(24, '\1'));
    Push(FileAnswer(2054, "", testsupport::OneEntryZip("block.def", RandomBytes(163, 48)), 4));
    for (const std::string& line : {"FenshiDat\\" + fen + ": a store", "InitDat\\" + init + ": a store",
                                    std::string("Setting\\CompileFile.exp: the formula library"),
                                    std::string("Setting\\sysblock.ini: not asked for"),
                                    std::string("Setting\\sysblock.dat: not asked for"),
                                    std::string("Block\\block.def: does not read as block list")})
        EXPECT_TRUE(WaitForLog(line)) << line << "\n" << RunLog();

    // One small package of four 100 MiB entries of zeros: what fits the
    // server's quota is written, the rest refused before it is inflated.
    {
        const testsupport::DeflatedEntry zeros = testsupport::Deflated("z", std::string(100u << 20, '\0'));
        std::vector<testsupport::DeflatedEntry> entries(4, zeros);
        for (int i = 0; i < 4; ++i) entries[i].name = "big" + std::to_string(i) + ".dat";
        Push(FileAnswer(2056, "big.zip", testsupport::DeflatedZip(entries), 8));
    }
    EXPECT_TRUE(WaitForLog("past the server's quota", 2)) << RunLog();
    EXPECT_LE(FolderBytes(session.Path("DownloadDataTemp")), 256u << 20);
    session.Screenshot("server-files-quota");

    // The upgrade's files, then "no" to its question: the server's address
    // is asked for nothing and its files go.
    Deliver("FilterMenu.cfg", "[VersionInfo]\r\nVerURL=http://" + web.HostPort() + "/UpdateConfig.txt\r\n");
    Deliver("clientversion.ini", "[version]\r\nNotInstalled.dll=1.00.00.00\r\n");
    ASSERT_TRUE(session.WaitUntil([&] { return HasMessageBox(session); }, milliseconds(20000))) << session.Log();
    session.Screenshot("server-files-upgrade-question");
    EXPECT_EQ(web.RequestCount("/UpdateConfig.txt"), 0);
    session.Key("Escape");
    EXPECT_TRUE(WaitForLog("upgrade declined", 2)) << RunLog();
    EXPECT_EQ(web.RequestCount("/UpdateConfig.txt"), 0);
    EXPECT_TRUE(session.Running());
    EXPECT_EQ(0, session.Stop()) << session.Log();

    // The trader's next start.
    e2e::Session next;
    ASSERT_TRUE(next.Start(e2e::RestartOn(session.Home()))) << next.Error();
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(Exists(next, kept[i]), before[i].first) << kept[i];
        EXPECT_EQ(Read(next, kept[i]), before[i].second) << kept[i];
    }
    for (const std::string& store : {"FenshiDat/" + fen, "InitDat/" + init})
        EXPECT_NE(Read(next, store), random) << store;
    EXPECT_FALSE(Exists(next, "Setting/sysblock.ini"));
    EXPECT_FALSE(Exists(next, "Setting/sysblock.dat"));
    EXPECT_LE(FolderBytes(next.Path("DownloadDataTemp")), 256u << 20);
    EXPECT_TRUE(next.Running());
    EXPECT_EQ(0, next.Stop()) << next.Log();
}

}  // namespace
