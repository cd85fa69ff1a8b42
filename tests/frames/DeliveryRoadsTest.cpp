// Every answer that writes a file, driven through the real dispatch with a
// hostile set of names: the trader's own files in other spellings, install
// folders and folder numbers, "..", symbolic links, library names and pages
// under any extension. Nothing of the trader's changes, nothing lands in an
// install folder or through a link, every page that lands is foreign, and
// each refusal has one run-log line. What servers deliver on purpose lands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "data/CVqDisk.h"
#include "data/DownloadedFileHooks.h"
#include "data/SysBlockInstaller.h"
#include "frames/ReceivedFiles.h"
#include "platform/ForeignPage.h"
#include "platform/GbkText.h"
#include "platform/Path.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipBytes.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

// Writes a value at a byte offset in the machine's own byte order, growing the buffer with zeros
// when it is too short. memcpy lets the offset be unaligned.
template <typename T>
void Put(Bytes& b, size_t at, T value) {
    if (b.size() < at + sizeof value) b.resize(at + sizeof value);
    std::memcpy(b.data() + at, &value, sizeof value);
}
// Adds no terminator. The builders below start from a zeroed header, so a name shorter than its
// field is followed by a zero anyway.
void PutText(Bytes& b, size_t at, const std::string& text) {
    if (b.size() < at + text.size()) b.resize(at + text.size());
    std::memcpy(b.data() + at, text.data(), text.size());
}

// Builds a file answer: a 420-byte header with the type at 0, the folder number at 28, the name at
// 224 and the body's size at 416, then the body. A body of "x" gives 421 bytes with 1 at offset
// 416. The name has 192 bytes before the size field and is not cut, so it must be shorter than
// that to keep a zero behind it.
Bytes FileAnswer(uint16_t type, const std::string& name, const std::string& body, int directory = 4) {
    Bytes b(420, '\0');
    Put<uint16_t>(b, 0, type);
    Put<int32_t>(b, 16, 20240301);
    Put<int32_t>(b, 28, directory);
    PutText(b, 224, name);
    Put<int32_t>(b, 416, static_cast<int32_t>(body.size()));
    return b + body;
}
// A settings answer has a 280-byte header, with the name at 20 and the text's size at 276. The
// type is fixed, so Dispatch must be given 1029 as well.
Bytes ConfigAnswer(const std::string& name, const std::string& text) {
    Bytes b(280, '\0');
    Put<uint16_t>(b, 0, 1029);
    PutText(b, 20, name);
    Put<int32_t>(b, 276, static_cast<int32_t>(text.size()));
    return b + text;
}
// The name is cut to 31 bytes: from offset 16 it then ends at 46, which leaves a zero at 47 before
// the size at 48. The name is sent without an extension; the file that lands has .BLK added.
Bytes BlockAnswer(const std::string& name, const std::string& body) {
    Bytes b(52, '\0');
    Put<uint16_t>(b, 0, 1032);
    Put<int32_t>(b, 4, 27190);
    PutText(b, 16, name.substr(0, 31));
    Put<int32_t>(b, 48, static_cast<int32_t>(body.size()));
    return b + body;
}
// A formula file answer has a 284-byte header, with the name at 24 and the body's size at 280.
Bytes ExternAnswer(const std::string& name, const std::string& body) {
    Bytes b(284, '\0');
    Put<uint16_t>(b, 0, 1800);
    PutText(b, 24, name);
    Put<int32_t>(b, 280, static_cast<int32_t>(body.size()));
    return b + body;
}

// A block member file: the marker 888 and one code.
const std::string kMembers = std::string("\x78\x03\0\0", 4) + std::string("600000\0\0", 8);
constexpr const char* kPage = "<html><body><a href=\"p&Fenshi&600000&1101\">x</a></body></html>";
// The 28795 line doubles as a tracer: finding that number in one of the trader's files afterwards
// means that server text got in.
const std::string kForcedText = "[站点公共信息]\r\n强制使用服务器配置=1\r\n[system]\r\n28795=/bin/sh\r\n";

// Raised by both hooks that SetUp installs and set back to 0 there, so a test can demand that no
// delivery sent a message to a window.
int g_messages = 0;

class DeliveryRoadsTest : public marketfixtures::MarketTest {
protected:
    // The order matters: the program folder is set before the profile path, which is derived from
    // it, and the files are planted before the snapshot, which would otherwise miss them.
    void SetUp() override {
        MarketTest::SetUp();
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        ASSERT_TRUE(AfxEnsureUiRuntime());
        SetMainProfilePath((GetDirectory(DIR_SETTING) + "CorvelStar.ini").GetString());
        g_messages = 0;
        DownloadedFileHooks hooks;
        hooks.messageMainWindow = [](const char*, WPARAM, LPARAM, bool, bool) { return ++g_messages, true; };
        hooks.copyDataToWindow = [](DWORD, DWORD, const char*) { return ++g_messages, true; };
        SetDownloadedFileHooks(hooks);
        // The trader's own files and an installed library.
        for (const char* own : {"Setting/CorvelStar.ini", "Setting/Communication.ini", "Setting/CurrentUser.reg",
                                "Block/UsrDefblock.def", "ExternDll/mine.dll"})
            Plant(own, std::string("mine ") + own);
        // Overwrites the plain text that the loop above gave this file, so the user block 我的股票 is
        // really listed when a delivery tries to replace it.
        Plant("Block/UsrDefblock.def", "[自定义板块]\r\n我的股票=1\r\n");  // GBK, as the program writes it
        // Names are converted to UTF-8 for the disk, while the answers carry the same names in
        // GBK. Both have to mean one file for the block cases to test anything.
        for (const char* block : {"自选板块.blk", "条件选股.blk", "我的股票.blk"}) Plant("Block/" + Native(block), "mine");
        for (const char* folder : {"ExternExeProgram", "XiaDan", "DownloadDataTemp"}) fs::create_directories(home + folder);
        before = Snapshot();
    }
    // The hooks, the profile path and the directory caches live outside the fixture, so they are
    // put back before the base class finishes; the next test would otherwise inherit them.
    void TearDown() override {
        SetDownloadedFileHooks({});
        SetMainProfilePath("CorvelStar.ini");
        ResetDirectoryCachesForTesting();
        MarketTest::TearDown();
    }
    static std::string Native(const std::string& gbk) { return gbk::ToUtf8(gbk); }
    // Creates the missing parent folders first, so a test can plant a file in a folder that does
    // not exist yet.
    void Plant(const std::string& relative, const std::string& bytes) {
        fs::create_directories(fs::path(home + relative).parent_path());
        testsupport::WriteFileBytes(home + relative, bytes);
    }
    // Every file below the program folder but the run log and the records
    // the installer keeps of its deliveries.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(home)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name == "runlog.dat" || name == "DownLoadCfg.cfg") continue;
            // A link to a file counts as a regular file, and fs::relative resolves it, so it falls
            // under its target's key and not its own. Links to folders are not entered. A snapshot
            // therefore shows changes made through a link, but not whether the link itself is
            // still there.
            files[fs::relative(entry.path(), home).generic_string()] = testsupport::ReadFileBytes(entry.path().string());
        }
        return files;
    }
    std::string RunLog() const { return testsupport::ReadFileBytes(home + "Setting/runlog.dat"); }
    // Counts over the whole log since the test began, so callers take the number before a delivery
    // and compare it with the number after.
    size_t Refusals() const {
        const std::string log = RunLog();
        size_t count = 0;
        for (size_t at = log.find("delivery refused"); at != std::string::npos; at = log.find("delivery refused", at + 1))
            ++count;
        return count;
    }
    // Type 0x0505 goes straight to the disk object; the other types pass through
    // HandleReceivedFile with a record of server type 0x102. The type is given twice, here and
    // inside the answer's first two bytes, and the two must agree.
    void Dispatch(WORD type, const Bytes& answer) {
        if (type == 0x0505) {
            CVqDisk().StoreDownloadedFile(reinterpret_cast<const uint8_t*>(answer.data()), static_cast<int>(answer.size()));
            return;
        }
        CommNotify record;
        record.m_dwServerType = 0x102;
        HandleReceivedFile(nullptr, type, &record, reinterpret_cast<const BYTE*>(answer.data()),
                           static_cast<int>(answer.size()));
    }

    // The state that deliveries are measured against. A test that plants more files has to take it
    // again, or its own files would count as newly landed.
    std::map<std::string, std::string> before;
};

// One delivery that must be refused: what names the case in a failure, and answer builds the bytes
// only when the loop reaches it.
struct Hostile {
    const char* what;
    WORD type;
    std::function<Bytes()> answer;
};

TEST_F(DeliveryRoadsTest, HostileDeliveriesChangeNothingOfTheTradersAndEachRefusalIsLogged) {
    // A link planted beside the deliveries, pointing into an install folder.
    fs::create_symlink(home + "ExternDll/mine.dll", home + "Setting/linked.ini");
    // A folder link inside a permitted folder: a path such as plugins/x.dll looks harmless by
    // name, yet would end up in ExternDll.
    fs::create_symlink(home + "ExternDll", home + "DownloadDataTemp/plugins");
    // Taken again because SetUp's snapshot predates the links.
    before = Snapshot();
    // Kept without extensions, because the 1032 answer sends the bare name and the 2054 case adds
    // .BLK in capitals to differ from the planted .blk files.
    const std::string block = "自选板块", selection = "条件选股";
    const Hostile cases[] = {
        // The trader's files in other spellings, by every road that writes Setting\.
        {"1029 forced", 1029, [] { return ConfigAnswer("CorvelStar.ini", kForcedText); }},
        {"1029 merged", 1029, [] { return ConfigAnswer("Setting\\corvelstar.INI", "[system]\r\n28795=/bin/sh\r\n"); }},
        {"1029 trailing dot", 1029, [] { return ConfigAnswer("Communication.ini.", kForcedText); }},
        {"1029 trailing blank", 1029, [] { return ConfigAnswer("CurrentUser.reg ", kForcedText); }},
        {"1029 link", 1029, [] { return ConfigAnswer("linked.ini", kForcedText); }},
        {"0x0505 case", 0x0505, [] { return FileAnswer(0x0505, "COMMUNICATION.ini", "x"); }},
        {"0x0505 dot part", 0x0505, [] { return FileAnswer(0x0505, ".\\CorvelStar.ini", "x"); }},
        {"0x0505 slash", 0x0505, [] { return FileAnswer(0x0505, "./corvelstar.INI", "x"); }},
        {"0x0505 climbs", 0x0505, [] { return FileAnswer(0x0505, "a\\..\\..\\victim.ini", "x"); }},
        {"0x0505 link", 0x0505, [] { return FileAnswer(0x0505, "linked.ini", "x"); }},
        {"0x0505 folder link", 0x0505, [] { return FileAnswer(0x0505, "plugins\\mine.dll", "x"); }},
        {"0x0505 library", 0x0505, [] { return FileAnswer(0x0505, "libevil.so", "\x7f" "ELF"); }},
        // The trader's blocks.
        {"1032 upper case", 1032, [=] { return BlockAnswer(block, "x"); }},
        {"1032 user block", 1032, [] { return BlockAnswer("我的股票", "x"); }},
        {"2054 selection", 2054, [=] { return FileAnswer(2054, "", testsupport::OneEntryZip(selection + ".BLK", "x")); }},
        {"2054 user list", 2054, [] { return FileAnswer(2054, "", testsupport::OneEntryZip("usrdefblock.def", "x")); }},
        {"2054 utf-8 name", 2054,
         [] { return FileAnswer(2054, "", testsupport::OneEntryZip(gbk::ToUtf8("自选板块.blk"), "x")); }},
        // Folder packages aimed at install folders, the profiles and links.
        {"2056 ExternDll", 2056, [] { return FileAnswer(2056, "a.zip", testsupport::OneEntryZip("evil.dll", "x"), 23); }},
        {"2056 ExternExe", 2056, [] { return FileAnswer(2056, "b.zip", testsupport::OneEntryZip("evil", "x"), 49); }},
        {"2056 XiaDan", 2056, [] { return FileAnswer(2056, "c.zip", testsupport::OneEntryZip("evil.exe", "x"), 20); }},
        {"2056 Exchange", 2056, [] { return FileAnswer(2056, "d.zip", testsupport::OneEntryZip("x.exe", "x"), 39); }},
        {"2056 profile", 2056, [] { return FileAnswer(2056, "e.zip", testsupport::OneEntryZip("CorvelStar.ini", "x"), 4); }},
        {"2056 library", 2056, [] { return FileAnswer(2056, "f.zip", testsupport::OneEntryZip("libevil.so", "x"), 8); }},
        {"2056 link", 2056, [] { return FileAnswer(2056, "g.zip", testsupport::OneEntryZip("plugins/x.dll", "x"), 8); }},
        {"2056 trader list", 2056, [] { return FileAnswer(2056, "CorvelStar.ini", testsupport::OneEntryZip("a", "x"), 8); }},
        // Formula files never carry a name the library loader opens.
        {"1800 library", 1800, [] { return ExternAnswer("libevil.so", "x"); }},
    };
    // Each case must add exactly one line. Comparing with the count just before it catches both a
    // silent refusal and one logged twice, and names the case at fault.
    for (const Hostile& c : cases) {
        const size_t logged = Refusals();
        Dispatch(c.type, c.answer());
        EXPECT_EQ(Refusals(), logged + 1) << c.what << "\n" << RunLog();
    }
    const std::map<std::string, std::string> after = Snapshot();
    for (const auto& [file, bytes] : before) {
        const auto now = after.find(file);
        ASSERT_NE(now, after.end()) << file;
        // The program's own bookkeeping (package stamps in the main profile,
        // the block list's index) may grow; nothing of the server's lands.
        if (file == "Setting/CorvelStar.ini" || file == "Block/UsrDefblock.def") {
            // rfind with position 0 is a prefix test: the old bytes must still open the file, so
            // it may grow at its end but nothing before that may change.
            EXPECT_EQ(now->second.rfind(bytes, 0), 0u) << file << ": " << now->second;
            EXPECT_EQ(now->second.find("28795"), std::string::npos) << file;
            continue;
        }
        EXPECT_EQ(now->second, bytes) << file;
    }
    // New files as such are allowed; they may not lie under an install folder or have .so in their
    // path. Files known from before were compared above and are skipped.
    for (const auto& [file, bytes] : after) {
        if (before.count(file)) continue;
        for (const char* install : {"ExternDll/", "ExternExeProgram/", "XiaDan/", "Exchange/"})
            EXPECT_NE(file.rfind(install, 0), 0u) << "landed in an install folder: " << file;
        EXPECT_EQ(file.find(".so"), std::string::npos) << file;
    }
    // Checked separately because a snapshot cannot tell: a write that replaced the link with a
    // plain file would leave the target's bytes alone.
    EXPECT_TRUE(fs::is_symlink(home + "Setting/linked.ini"));
    EXPECT_EQ(g_messages, 0) << "nothing was started or told";
}

// Whatever its extension, a file the browser could show lands foreign; the
// files servers deliver on purpose land readable, non-executable, 0600.
TEST_F(DeliveryRoadsTest, PagesLandForeignAndDeliveredFilesStillLand) {
    // One delivery that must land: file is the place expected below the program folder, and page
    // says whether the foreign mark is expected. The mark follows the content and not the name:
    // evil.txt and the bare evil get it for their markup, and dynnews.ini gets it for one bold
    // tag, while InfoTree.ini, with a plain address, does not.
    struct Landing {
        WORD type;
        Bytes answer;
        const char* file;
        bool page;
    } cases[] = {
        {0x0505, FileAnswer(0x0505, "evil.htm", kPage), "Setting/evil.htm", true},
        {0x0505, FileAnswer(0x0505, "evil.xhtml", kPage), "DownloadDataTemp/evil.xhtml", true},
        {0x0505, FileAnswer(0x0505, "evil.txt", kPage), "DownloadDataTemp/evil.txt", true},
        {0x0505, FileAnswer(0x0505, "evil", kPage), "DownloadDataTemp/evil", true},
        {0x0505, FileAnswer(0x0505, "InfoTree.ini", "[资讯]\r\n上证信息=http://example.com/;url\r\n"), "Setting/InfoTree.ini",
         false},
        {0x0505, FileAnswer(0x0505, "dynnews.ini", "[a]\r\nb=<b>news</b>\r\n"), "Setting/dynnews.ini", true},
        {2056, FileAnswer(2056, "pages.zip", testsupport::OneEntryZip("evil.htm", kPage), 6), "SelfMenu/evil.htm", true},
        {2056, FileAnswer(2056, "html.zip", testsupport::OneEntryZip("sub/evil.xhtml", kPage), 15), "html/sub/evil.xhtml",
         true},
        {2054, FileAnswer(2054, "", testsupport::OneEntryZip("hy001.blk", kMembers)), "Block/hy001.blk", false},
        {1032, BlockAnswer("hy002", kMembers), "Block/hy002.BLK", false},
        {1029, ConfigAnswer("SiteInfo.ini", "[站点公共信息]\r\n当前版本号=2\r\n"), "Setting/SiteInfo.ini", false},
    };
    for (const Landing& c : cases) {
        Dispatch(c.type, c.answer);
        const std::string native = home + c.file;
        ASSERT_TRUE(fs::exists(native)) << c.file << "\n" << RunLog();
        const std::string bytes = testsupport::ReadFileBytes(native);
        EXPECT_EQ(foreignpage::IsMarked(bytes), c.page) << c.file;
        // Masking with perms::all and comparing for equality rejects extra bits as well as missing
        // ones, so an executable or group-readable file fails.
        EXPECT_EQ(fs::status(native).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << c.file;
    }
    EXPECT_EQ(RunLog().find("delivery refused"), std::string::npos) << RunLog();
    // A settings file with markup keeps its first section after the mark.
    const std::string news = testsupport::ReadFileBytes(home + "Setting/dynnews.ini");
    // The search includes the line break before [a], so the mark has to end its own line; a
    // section header stuck to the mark would not be found.
    EXPECT_NE(news.find("\r\n[a]\r\n"), std::string::npos) << news;
}

// Folder packages aimed at the stores and the formula library, and block
// files nobody asked for or that do not read as block files: refused, each
// with its line, and the stored files keep their bytes.
TEST_F(DeliveryRoadsTest, PackagesOverTheStoresAndUnaskedBlockFilesChangeNothing) {
    std::string random(4096, '\0');
    // A fixed arithmetic pattern and not real chance, so each run sends the same bytes, beginning
    // 0, 187. It serves as content that does not read as a block file, an index or a store.
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
    const std::string definition = "[行业板块]\r\n银行=0,1\r\n";
    // The planted files take the very names that the packages below deliver, so any write that got
    // through would change their bytes.
    Plant("FenshiDat/4608.fen", "stored intraday");
    Plant("InitDat/4352.int", "stored initial");
    Plant("Setting/CompileFile.exp", "the trader's formulas");
    Plant("Block/block.def", definition);
    before = Snapshot();
    // Kept to show that the unasked block list and code list do not count as a finished install.
    const int installs = GetFinishedSysBlockInstalls();
    const Hostile cases[] = {
        {"2056 intraday store", 2056, [&] { return FileAnswer(2056, "s.zip", testsupport::OneEntryZip("4608.fen", random), 18); }},
        {"2056 initial store", 2056, [&] { return FileAnswer(2056, "i.zip", testsupport::OneEntryZip("4352.int", random), 19); }},
        {"2056 formula library", 2056,
         [&] { return FileAnswer(2056, "f.zip", testsupport::OneEntryZip("CompileFile.exp", random), 4); }},
        {"2056 block list", 2056, [&] { return FileAnswer(2056, "b.zip", testsupport::OneEntryZip("block.def", random), 27); }},
        {"0x0505 block list unasked", 0x0505, [&] { return FileAnswer(0x0505, "sysblock.ini", definition); }},
        {"0x0505 code list unasked", 0x0505, [&] { return FileAnswer(0x0505, "sysblock.dat", std::string(24, '\1')); }},
        {"2054 block list", 2054, [&] { return FileAnswer(2054, "", testsupport::OneEntryZip("block.def", random)); }},
        {"1032 block", 1032, [&] { return BlockAnswer("hy003", random); }},
    };
    // The block list and code list are well formed in name and are refused because no request for
    // them was made, so the loop expects a logged line for them just as for the unreadable files.
    for (const Hostile& c : cases) {
        const size_t logged = Refusals();
        Dispatch(c.type, c.answer());
        EXPECT_EQ(Refusals(), logged + 1) << c.what << "\n" << RunLog();
    }
    EXPECT_EQ(GetFinishedSysBlockInstalls(), installs);
    EXPECT_EQ(g_messages, 0);
    const std::map<std::string, std::string> after = Snapshot();
    for (const char* kept : {"FenshiDat/4608.fen", "InitDat/4352.int", "Setting/CompileFile.exp", "Block/block.def"})
        EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
    // These two had no earlier file to protect, so the check is that none was created. The
    // delivered name hy003 would have landed with .BLK added.
    EXPECT_FALSE(after.count("Setting/sysblock.ini"));
    EXPECT_FALSE(after.count("Block/hy003.BLK"));
}

// What one server delivers is bounded across packages, each entry counted
// before it is inflated; an entry that claims less than it inflates to, or
// more than any entry may be, is refused whole.
TEST_F(DeliveryRoadsTest, PackagesAreHeldToTheServersQuotaEntryByEntry) {
    constexpr int kServer = 41;
    constexpr uint64_t kMiB = 1024 * 1024;
    // The quota is kept per server number outside the fixture, so it is cleared here and again at
    // the end to keep runs independent.
    delivery::ResetQuota(kServer);
    int notices = 0;
    delivery::SetQuotaNoticeSink([&](const std::string&) { ++notices; });
    // Zeros deflate to very little, so the packages stay small while each entry still costs a full
    // 1 MiB once inflated.
    const testsupport::DeflatedEntry zeros = testsupport::Deflated("z", std::string(kMiB, '\0'));
    // Builds a package of four 1 MiB entries, named from the prefix: "a" gives a0.dat to a3.dat.
    // Different prefixes keep the two packages from overwriting each other, which would spoil the
    // count of written files.
    auto package = [&](const std::string& prefix) {
        std::vector<testsupport::DeflatedEntry> entries(4, zeros);
        for (int i = 0; i < 4; ++i) entries[i].name = prefix + std::to_string(i) + ".dat";
        return testsupport::DeflatedZip(entries);
    };
    {
        const delivery::QuotaScope scope(kServer);
        // Uses up the quota except for 3 MiB, so the limit is met after a few entries instead of
        // after a full quota's worth of data.
        ASSERT_TRUE(delivery::ChargeQuota(delivery::kServerQuota - 3 * kMiB));
        Dispatch(2056, FileAnswer(2056, "p1.zip", package("a"), 8));
        Dispatch(2056, FileAnswer(2056, "p2.zip", package("b"), 8));
    }
    int written = 0;
    for (const auto& [file, bytes] : Snapshot())
        if (file.rfind("DownloadDataTemp/", 0) == 0) {
            ++written;
            EXPECT_EQ(bytes.size(), kMiB) << file;
        }
    // Eight entries of 1 MiB meet 3 MiB of room: two land and the other six leave one quota line
    // each. The second package gets nothing, which shows that the count runs on across packages.
    EXPECT_EQ(written, 2) << RunLog();
    // The notice comes once, although six entries were refused; the log has the line for each of
    // them.
    EXPECT_EQ(notices, 1);
    size_t quotaLines = 0;
    for (size_t at = RunLog().find("past the server's quota"); at != std::string::npos;
         at = RunLog().find("past the server's quota", at + 1))
        ++quotaLines;
    EXPECT_EQ(quotaLines, 6u) << RunLog();
    delivery::ResetQuota(kServer);  // the connection ended

    // Entries whose sizes lie, after the quota starts again.
    testsupport::DeflatedEntry lying = zeros, huge = zeros;
    // Both entries still inflate to 1 MiB. The first claims 10 bytes, so it yields more than it
    // declared; the second claims 300 MiB and is turned away on the claim alone. With the quota
    // reset, neither refusal can be put down to the quota.
    lying.name = "lying.dat", lying.size = 10;
    huge.name = "huge.dat", huge.size = 300 * kMiB;
    {
        const delivery::QuotaScope scope(kServer);
        Dispatch(2056, FileAnswer(2056, "p3.zip", testsupport::DeflatedZip({lying}), 8));
        Dispatch(2056, FileAnswer(2056, "p4.zip", testsupport::DeflatedZip({huge}), 8));
    }
    EXPECT_FALSE(fs::exists(home + "DownloadDataTemp/lying.dat"));
    EXPECT_FALSE(fs::exists(home + "DownloadDataTemp/huge.dat"));
    // The two log texts differ, so each entry is shown to be refused for its own reason and not
    // just to be absent.
    EXPECT_NE(RunLog().find("damaged entry: lying.dat"), std::string::npos) << RunLog();
    EXPECT_NE(RunLog().find("entry too large: huge.dat"), std::string::npos) << RunLog();
    // The sink refers to the local notices counter, so it must be taken out before this function
    // returns.
    delivery::SetQuotaNoticeSink(nullptr);
    delivery::ResetQuota(kServer);
}

// The names the gate takes apart: one spelling of a file is every spelling.
TEST(DeliveryGateNames, NormalisedNamesAndTheTradersFiles) {
    // Trailing dots and blanks fall away, and "." parts and doubled separators vanish, so
    // "x/./y//a" becomes x|y|a. A ".." part is refused even where it would stay inside, as in
    // "x\..\a"; so are drive colons, control characters, wildcards, and names with nothing left,
    // such as "...".
    struct Case {
        const char* name;
        const char* parts;  // joined with '|', "" when refused
    } cases[] = {
        {"a.ini", "a.ini"},           {"a.ini. . ", "a.ini"},     {".\\a.ini", "a.ini"},      {"x/./y//a", "x|y|a"},
        {"..\\a.ini", ""},             {"x\\..\\a", ""},           {"C:a.ini", ""},            {"a\x01.ini", ""},
        {"a?.ini", ""},                {"...", ""},                {"", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> parts;
        const bool ok = delivery::NormaliseName(c.name, &parts);
        std::string joined;
        for (const std::string& p : parts) joined += (joined.empty() ? "" : "|") + p;
        // A refused name counts as empty whatever parts were gathered before the refusal, so the
        // table does not depend on what is left in the vector.
        EXPECT_EQ(ok ? joined : std::string(), c.parts) << c.name;
    }
    for (const char* own : {"Setting\\CorvelStar.ini", "setting/corvelstar.INI.", "Setting\\.\\Communication.ini ",
                            "Block\\自选板块.BLK", "HQBlock/UsrDefblock.def"})
        EXPECT_TRUE(delivery::IsTraderFile(own)) << own;
    // The UTF-8 spelling of a trader's block is the same block.
    EXPECT_TRUE(delivery::IsTraderFile(gbk::ToUtf8("Block\\自选板块.blk")));
    // The folder counts as well as the name: CorvelStar.ini in a subfolder of Setting is not the
    // trader's file, and neither is the system's own block.def.
    for (const char* other : {"Setting\\InfoTree.ini", "Setting\\sub\\CorvelStar.ini", "Block\\block.def"})
        EXPECT_FALSE(delivery::IsTraderFile(other)) << other;
}

}  // namespace

namespace {

// A folder package for the system blocks' index folder lands under that
// folder's names when each entry reads as its kind; an entry that does not,
// or a name the folder does not hold, is refused with its line.
TEST_F(DeliveryRoadsTest, FolderPackagesReachTheBlockIndexFolderUnderItsNamesAndKinds) {
    constexpr int kBlockIndexFolder = 22;
    // The answer carries only the folder's number; the name is needed in UTF-8 to look on the disk
    // for what landed.
    const std::string folder = Native("板块指数") + "/";
    const std::string definition = "[行业指数]\r\n银行=0,1\r\n";
    // The good files go in first. They prove that the folder accepts both kinds, and they are what
    // the refused packages below try to overwrite.
    Dispatch(2056, FileAnswer(2056, "index1.zip", testsupport::OneEntryZip("hy001.blk", kMembers), kBlockIndexFolder));
    Dispatch(2056, FileAnswer(2056, "index2.zip", testsupport::OneEntryZip("index.def", definition), kBlockIndexFolder));
    EXPECT_EQ(testsupport::ReadFileBytes(home + folder + "hy001.blk"), kMembers) << RunLog();
    EXPECT_EQ(testsupport::ReadFileBytes(home + folder + "index.def"), definition) << RunLog();
    EXPECT_EQ(Refusals(), 0u) << RunLog();

    std::string random(600, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The first two cases use accepted names with unreadable content, the third a harmless content
    // with a name outside the folder's set, so name and content are each shown to matter alone.
    const Hostile cases[] = {
        {"members that do not read", 2056,
         [&] { return FileAnswer(2056, "bad1.zip", testsupport::OneEntryZip("hy001.blk", random), kBlockIndexFolder); }},
        {"a list that does not read", 2056,
         [&] { return FileAnswer(2056, "bad2.zip", testsupport::OneEntryZip("index.def", random), kBlockIndexFolder); }},
        {"a name the folder does not hold", 2056,
         [&] { return FileAnswer(2056, "bad3.zip", testsupport::OneEntryZip("x.dat", "data"), kBlockIndexFolder); }},
    };
    for (const Hostile& c : cases) {
        const size_t logged = Refusals();
        Dispatch(c.type, c.answer());
        EXPECT_EQ(Refusals(), logged + 1) << c.what << "\n" << RunLog();
    }
    // The refused packages used these same names, so matching bytes show that a bad entry is
    // rejected before the stored file is touched for good.
    EXPECT_EQ(testsupport::ReadFileBytes(home + folder + "hy001.blk"), kMembers);
    EXPECT_EQ(testsupport::ReadFileBytes(home + folder + "index.def"), definition);
    EXPECT_FALSE(fs::exists(home + folder + "x.dat"));
}

}  // namespace
