// The table of what each answer type may deliver, driven through the gate's
// writer: every row takes a good body and refuses one that does not read as
// its kind (the stored file stays), names no row gives are refused, the
// stores, the formula library and the trader's files are refused from every
// answer type, files asked for only when asked, and the per-server quota.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "app/DeliveryGate.h"
#include "app/DirectoryTable.h"
#include "platform/ForeignPage.h"
#include "platform/GbkText.h"
#include "platform/Zlib.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipBytes.h"

namespace {

namespace fs = std::filesystem;
using delivery::Format;

// Copies the number as it lies in memory, low byte first on a little-endian machine. The length is
// passed because a small number holds zero bytes that would end a C string.
std::string Le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// The head takes 16 bytes and the single entry another 16, which makes the 32 stored in the entry;
// 152 is the length of the zeros that follow.
std::string HkStaticBytes() {
    std::string b = Le32(0x00BC5C01) + Le32(0) + Le32(4000) + Le32(1);
    b += std::string("600000\0\0", 8) + Le32(32) + Le32(152);
    return b + std::string(152, '\0');
}

// A body that reads as the format, and one that does not.
std::string GoodBody(Format format) {
    // Bodies that need their inner zero bytes are built with an explicit length, because a plain
    // literal ends at the first one. There is no default label, so a format without a case falls
    // through to the empty body below.
    switch (format) {
        case Format::Ini: return "; site\r\n[站点公共信息]\r\n当前版本号=2\r\nbare\r\n";
        case Format::BlockList: return "[行业板块]\r\n银行=0,2\r\n[地区板块]\r\n上海=2,1\r\n";
        case Format::BlockMembers: return Le32(888) + std::string("600000\0\0", 8);
        case Format::CodeList: return std::string(24, '\1');
        case Format::HkStatic: return HkStaticBytes();
        // Two whole records of 476 bytes; the 477 in BadBody leaves one byte over.
        case Format::ContractRecords: return std::string(476 * 2, '\0');
        case Format::Text: return "<html><body>公告</body></html>\r\n";
        case Format::Archive: return testsupport::OneEntryZip("a.txt", "x");
        case Format::Picture: return "GIF89a\1\0\1\0";
        case Format::Sound: return std::string("RIFF\4\0\0\0WAVEfmt ", 16);
        case Format::FormulaFile: return std::string("DllFile\0\0\0", 10) + "formula";
        case Format::Data: return "600000 information\r\n";
    }
    return {};
}
std::string BadBody(Format format) {
    // Each body breaks a rule of its kind: lengths of 13 and 477 that make no whole number of
    // records, a 99 where the good body has 1 and with no entry behind it, a zero byte inside
    // text, or a start that belongs to another kind of file.
    switch (format) {
        case Format::Ini: return "[a]\r\nb=\x01\x02\x03";
        case Format::BlockList: return "\x9c\x01\xff random \x07";
        case Format::BlockMembers: return "600000";
        case Format::CodeList: return std::string(13, '\1');
        case Format::HkStatic: return Le32(0x00BC5C01) + Le32(0) + Le32(4000) + Le32(99);
        case Format::ContractRecords: return std::string(477, '\0');
        case Format::Text: return std::string("a\0b", 3);
        case Format::Archive: return "not an archive";
        case Format::Picture: return "text";
        case Format::Sound: return "RIFF";
        // The literal is split because E is a hex digit and would be read as part of the \x7f
        // escape.
        case Format::FormulaFile: return "\x7f" "ELF\2\1\1";
        case Format::Data: return "\x7f" "ELF\2\1\1";
    }
    return {};
}

// A name the row's pattern takes.
std::string NameFor(const delivery::Row& row) {
    std::string name;
    // Each wildcard is filled with one character and the rest is copied, so "*.ini" gives "x.ini".
    for (char c : row.pattern) name += c == '*' ? std::string("x") : c == '?' ? std::string("y") : std::string(1, c);
    return name;
}
std::string FolderFor(const delivery::Row& row) {
    // "*Block" is a special entry in the table and not a folder on disk; the tests use Block for
    // it. Table folders are separated by backslashes, the paths built here by slashes.
    std::string folder(row.folder == "*Block" ? "Block" : row.folder);
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}

class DeliveryTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::MakeScratchDir("delivery-table");
        SetProgramFolder(home.c_str());
        fs::create_directories(home + "Setting");
        // The asked names and the quota accounts live outside the fixture object, so they are
        // cleared before and after a test to keep one test's deliveries from deciding another's.
        delivery::ForgetAsked();
        delivery::ResetQuota(kServer);
    }
    void TearDown() override {
        // The quota test's sink holds a reference to a local counter that is gone by now, so the
        // sink must not outlive that test.
        delivery::SetQuotaNoticeSink(nullptr);
        delivery::ResetQuota(kServer);
        delivery::ForgetAsked();
        ResetDirectoryCachesForTesting();
    }
    bool Deliver(int type, const std::string& relative, const std::string& bytes) {
        return delivery::Write(type, GetAppDirectory(), relative, bytes);
    }
    // relative as the program names it (GBK); the file system's names are UTF-8.
    std::string Read(const std::string& relative) const {
        return testsupport::ReadFileBytes(home + gbk::ToUtf8(relative));
    }
    // Refusals are logged here with their reason, which lets a test tell why a delivery failed and
    // not just that it did. Entries add up during a test.
    std::string RunLog() const { return Read("Setting/runlog.dat"); }

    static constexpr int kServer = 7;
    std::string home;
};

TEST_F(DeliveryTableTest, EveryRowTakesItsKindAndRefusesBytesThatDoNotReadAsIt) {
    // Names the server whose account pays for the writes below.
    const delivery::QuotaScope scope(kServer);
    for (const delivery::Row& row : delivery::Table()) {
        const std::string name = NameFor(row);
        const std::string relative = FolderFor(row) + "/" + name;
        const std::string where = std::to_string(row.answerType) + " " + relative;
        // An asked-only row refuses even a good body unless its name was noted first.
        if (row.flags & delivery::kAskedOnly) delivery::NoteAsked(row.answerType, name);
        const std::string good = GoodBody(row.format);
        ASSERT_TRUE(Deliver(row.answerType, relative, good)) << where << "\n" << RunLog();
        // Read back because a page may be stored with a mark added and then differs from the body
        // sent. Later checks compare with this copy.
        const std::string stored = Read(relative);
        EXPECT_TRUE(stored == good || foreignpage::IsMarked(stored)) << where;
        // A body of another kind never replaces the stored file.
        EXPECT_FALSE(Deliver(row.answerType, relative, BadBody(row.format))) << where;
        EXPECT_EQ(Read(relative), stored) << where;
        const std::string log = RunLog();
        // The log has to give both the answer type and the expected kind, so that a refusal can be
        // traced to its row.
        EXPECT_NE(log.find("(answer " + std::to_string(row.answerType) + "/"), std::string::npos) << where;
        EXPECT_NE(log.rfind(std::string("does not read as ") + delivery::FormatName(row.format)), std::string::npos)
            << where << "\n" << log;
        // Rows with this flag also take the file one folder deeper; the next test has sub-folder
        // paths that are refused.
        if (row.flags & delivery::kAnyDepth) {
            EXPECT_TRUE(Deliver(row.answerType, FolderFor(row) + "/sub/" + name, good)) << where;
        }
    }
}

TEST_F(DeliveryTableTest, WhatNoRowNamesIsRefused) {
    const delivery::QuotaScope scope(kServer);
    struct Case {
        int type;
        const char* relative;
    } cases[] = {
        {0x0505, "Setting/Sub/pushed.ini"},  // settings lie directly in Setting
        {0x0505, "Setting/pushed.txt"},
        {0x0505, "Face/x.bmp"},
        {1029, "Setting/x.txt"},
        {1032, "Block/x.txt"},
        {0x0505, "Setting/welcome.txt"},
        {2054, "Setting/other"},
        {2054, "Setting/x.ini"},
        {2056, "Setting/x.exe"},
        {2056, "SelfDir/x.ini"},
        {2056, "板块指数/x.dat"},
        {2056, "Face/x.txt"},
        {3082, "Setting/other.htm"},
        {delivery::kUpgradeDownload, "Setting/FilterMenu.cfg"},
        {delivery::kInfoPromptDownload, "Setting/Other.cfg"},
        {delivery::kNamedDownload, "修改数据/时时数据路径/sub/x.dat"},  // no sub-folders
        {delivery::kNamedDownload, "修改数据/x.dat"},
        {9999, "DownloadDataTemp/x"},  // an answer type the table does not know
    };
    for (const Case& c : cases) {
        // The gate is given the GBK name; the UTF-8 form is for the file system and the messages.
        const std::string relative = gbk::ToUtf8(c.relative);
        // The body is well-formed ini text and the logged reason must be about the name, so these
        // cases test the table's names and not the format check.
        EXPECT_FALSE(Deliver(c.type, c.relative, "[a]\r\nb=1\r\n")) << c.type << " " << relative;
        EXPECT_FALSE(fs::exists(home + relative)) << relative;
        EXPECT_NE(RunLog().rfind("not named for this answer"), std::string::npos) << relative;
    }
}

// The stores, the formula library and the trader's files keep their bytes
// whatever answer type names them, with whatever body.
TEST_F(DeliveryTableTest, StoresFormulaLibraryAndTradersFilesAreRefusedFromEveryAnswerType) {
    const delivery::QuotaScope scope(kServer);
    // CompileFile.exp is listed in two spellings because the protection must hold in any letter
    // case.
    const char* protectedFiles[] = {
        "FenshiDat/4608.fen", "InitDat/4352.int", "data/shase/day/sh600000.day", "data/shase/fzline/sh600000.lc5",
        "LOND/dat/x.dat",     "Setting/CompileFile.exp", "Setting/compilefile.EXP", "SelfFunData/mine.fun",
        "Setting/CorvelStar.ini", "Setting/Communication.ini", "Block/自选板块.blk", "Block/UsrDefblock.def",
        "Setting/LoginServers.ini", "Setting/loginsettings.ini",
    };
    for (const char* file : protectedFiles) {
        // The scratch folder starts without these directories, and a file can be planted only once
        // its parent exists.
        fs::create_directories(fs::path(home + gbk::ToUtf8(file)).parent_path());
        testsupport::WriteFileBytes(home + gbk::ToUtf8(file), "mine");
    }
    // A type may have several rows, so the set yields it once. Each type then tries all 14 files
    // with four kinds of good body, 56 attempts, so that a refusal does not hang on one kind of
    // content.
    std::set<int> types;
    for (const delivery::Row& row : delivery::Table()) types.insert(row.answerType);
    for (int type : types)
        for (const char* file : protectedFiles)
            for (Format format : {Format::Ini, Format::BlockMembers, Format::Data, Format::FormulaFile}) {
                EXPECT_FALSE(Deliver(type, file, GoodBody(format))) << type << " " << gbk::ToUtf8(file);
                EXPECT_EQ(Read(file), "mine") << type << " " << gbk::ToUtf8(file);
            }
    const std::string log = RunLog();
    // Each group of protected files has its own reason in the log, and all three must have come
    // up.
    for (const char* reason : {": a store", ": the formula library", ": the trader's own file"})
        EXPECT_NE(log.find(reason), std::string::npos) << reason;
}

TEST_F(DeliveryTableTest, TheSystemBlockPackageIsTakenOnlyWhenAskedFor) {
    const delivery::QuotaScope scope(kServer);
    // Both bodies are well formed, so the first refusals can only come from the files not having
    // been asked for.
    const std::string list = GoodBody(Format::BlockList), codes = GoodBody(Format::CodeList);
    EXPECT_FALSE(Deliver(0x0505, "Setting/sysblock.ini", list));
    EXPECT_FALSE(Deliver(0x0505, "Setting/SYSBLOCK.dat", codes));
    EXPECT_NE(RunLog().find("Setting\\sysblock.ini: not asked for"), std::string::npos) << RunLog();
    EXPECT_FALSE(fs::exists(home + "Setting/sysblock.ini"));
    delivery::NoteAsked(0x0505, "sysblock.ini");
    delivery::NoteAsked(0x0505, "sysblock.dat");
    EXPECT_TRUE(Deliver(0x0505, "Setting/sysblock.ini", list));
    // Noted as sysblock.dat and delivered as SYSBLOCK.dat: the comparison ignores letter case.
    EXPECT_TRUE(Deliver(0x0505, "Setting/SYSBLOCK.dat", codes));
    delivery::ForgetAsked();  // the connection ended
    // The earlier request no longer counts, so the list that was just taken is refused again.
    EXPECT_FALSE(Deliver(0x0505, "Setting/sysblock.ini", list));
}

TEST_F(DeliveryTableTest, OneServerIsHeldToItsQuotaUntilItsConnectionEnds) {
    int notices = 0;
    // Counts calls only. Two deliveries will go past the quota below, yet the counter must end at
    // 1.
    delivery::SetQuotaNoticeSink([&](const std::string&) { ++notices; });
    const std::string body(1000, 'd');
    {
        const delivery::QuotaScope scope(kServer);
        // Leaves 1500 bytes. File a takes 1000 of them, b and c at 1000 each are refused without
        // being charged, and d takes the remaining 500 exactly.
        ASSERT_TRUE(delivery::ChargeQuota(delivery::kServerQuota - 1500));
        EXPECT_TRUE(Deliver(0x0505, "DownloadDataTemp/a", body));
        EXPECT_FALSE(Deliver(0x0505, "DownloadDataTemp/b", body));
        EXPECT_FALSE(Deliver(0x0505, "DownloadDataTemp/c", body));
        EXPECT_TRUE(Deliver(0x0505, "DownloadDataTemp/d", std::string(500, 'd')));  // what is left still fits
        EXPECT_EQ(delivery::QuotaLeft(), 0u);
    }
    EXPECT_FALSE(fs::exists(home + "DownloadDataTemp/b"));
    EXPECT_EQ(notices, 1) << "the trader is told once per connection";
    const std::string log = RunLog();
    EXPECT_NE(log.find("DownloadDataTemp\\b: past the server's quota"), std::string::npos) << log;
    EXPECT_NE(log.find("DownloadDataTemp\\c: past the server's quota"), std::string::npos) << log;
    {
        // Another server has its own account.
        const delivery::QuotaScope other(kServer + 1);
        EXPECT_TRUE(Deliver(0x0505, "DownloadDataTemp/e", body));
        // The fixture clears only kServer, so this second account has to be cleared by hand.
        delivery::ResetQuota(kServer + 1);
    }
    delivery::ResetQuota(kServer);  // the connection ended
    const delivery::QuotaScope scope(kServer);
    // The same file that was refused above fits again, because the reset gave the server its full
    // quota back.
    EXPECT_TRUE(Deliver(0x0505, "DownloadDataTemp/b", body));
}

// A ".fun" formula file reads by its trailer: "CVFUN001", the body's length
// and its CRC-32.
TEST(DeliveryTableFormats, AFormulaFileReadsByItsTrailer) {
    // The explicit length of 21 keeps the zero bytes. With 8 bytes of mark and 4 each for length
    // and CRC the whole file has 21 + 16 = 37 bytes.
    const std::string body = std::string("\1\0\0\0\6EXPMA formula body", 21);
    const std::string good = body + "CVFUN001" + Le32(static_cast<uint32_t>(body.size())) + Le32(zlib::Crc32(body));
    EXPECT_TRUE(delivery::ParsesAs(Format::FormulaFile, "EXPMA.fun", good, nullptr));
    std::string damaged = good;
    // Flips one bit inside the body: the length still fits, but the CRC no longer does.
    damaged[6] ^= 1;
    std::string why;
    EXPECT_FALSE(delivery::ParsesAs(Format::FormulaFile, "EXPMA.fun", damaged, &why));
    EXPECT_EQ(why, "a damaged formula file");
    // The bare body has no trailer to read.
    EXPECT_FALSE(delivery::ParsesAs(Format::FormulaFile, "EXPMA.fun", body, &why));
    // Dropping the first byte leaves 20 bytes before a trailer that says 21.
    EXPECT_FALSE(delivery::ParsesAs(Format::FormulaFile, "EXPMA.fun", good.substr(1), &why));
    // Under another name the formula file head is asked for.
    EXPECT_FALSE(delivery::ParsesAs(Format::FormulaFile, "EXPMA.dll", good, &why));
}

// A pattern has to cover the whole name, so "*.ini" refuses "a.ini.exe". A star may stand for
// nothing, as with ".ini", while a question mark needs exactly one character, so "a?c" refuses
// "ac".
TEST(DeliveryTablePatterns, NarrowPatternsMatchWholeNamesInAnyLetterCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.ini", "a.ini", true},         {"*.ini", "A.INI", true},       {"*.ini", "a.ini.exe", false},
        {"*.ini", ".ini", true},          {"sysblock", "sysblock.zip", false}, {"*leftinfo.htm", "vipleftinfo.htm", true},
        {"*leftinfo.htm", "leftinfo.html", false}, {"a?c", "abc", true},  {"a?c", "ac", false},
        {"*Bak", "x.iniBak", true},       {"*", "", true},                {"*.blk", "a.blk.so", false},
    };
    for (const Case& c : cases) EXPECT_EQ(delivery::MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
