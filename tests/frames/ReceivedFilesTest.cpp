// Files the server sends after login: names kept inside their folders,
// lengths that must fit the answer, the welcome page, ex-rights records and
// the server's communication settings.
#include "frames/ReceivedFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "app/DirectoryTable.h"
#include "app/TrustedCodeLists.h"
#include "app/MainProfile.h"
#include "app/PacketRecords.h"
#include "app/ZipDll.h"
#include "comm/CommConnection.h"
#include "comm/CommManager.h"
#include "controls/DlgPrompt.h"
#include "controls/OpenPrompt.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "frames/FrameCreation.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/TrustedCode.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipBytes.h"

namespace {

using Bytes = std::string;

// Writes the value's raw bytes at an offset and grows the buffer with zeros if needed, so a 4-byte
// value at 16 in a 2-byte buffer makes it 20 long. The type sets the width, hence the explicit
// types at the calls. Copying bytes also works at unaligned offsets.
template <typename T>
void Put(Bytes& b, size_t at, T value) {
    if (b.size() < at + sizeof value) b.resize(at + sizeof value);
    std::memcpy(b.data() + at, &value, sizeof value);
}
// No closing null is written: a name ends at the zeros already in its field, and a shorter name
// over a longer one leaves the old tail.
void PutText(Bytes& b, size_t at, const std::string& text) {
    if (b.size() < at + text.size()) b.resize(at + text.size());
    std::memcpy(b.data() + at, text.data(), text.size());
}

// An InfoFileRecord answer: stamp 16, directory 28, path 224, body 420.
Bytes FileAnswer(uint16_t type, const std::string& path, const std::string& body, int directory = 4,
                 int32_t claimed = -1) {
    Bytes b(420, '\0');
    Put<uint16_t>(b, 0, type);
    Put<int32_t>(b, 16, 20240301);
    Put<int32_t>(b, 28, directory);
    PutText(b, 224, path);
    // The length field fills the last four bytes of the 420-byte head. A claimed length of zero or
    // more replaces the real one, which lets a test send a length that is wrong.
    Put<int32_t>(b, 416, claimed >= 0 ? claimed : static_cast<int32_t>(body.size()));
    return b + body;
}

struct Road {
    // Hands an answer to the handler with the server type and connection it is said to come from.
    // The buffer is not const because the handler may rewrite the name in it, which the file name
    // test reads back.
    void Deliver(uint16_t type, Bytes& answer, DWORD serverType = 0x102, DWORD connection = 0) {
        CommNotify record;
        record.m_dwServerType = serverType;
        record.m_hConnection = connection;
        HandleReceivedFile(nullptr, type, &record, reinterpret_cast<const BYTE*>(answer.data()),
                           static_cast<int>(answer.size()));
    }
};

class ReceivedFilesTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        // Folder paths are cached, so the cache is emptied before the program folder changes; the
        // GetDirectory call below then resolves under this test's home.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(home.c_str());
        m_setting = GetDirectory(DIR_SETTING).str();
        // Update stamps are written to the main profile, so it has to lie in the test's own
        // folder.
        SetMainProfilePath((m_setting + "CorvelStar.ini").c_str());
        ASSERT_TRUE(AfxEnsureUiRuntime());
        CloseOpenPrompts();
        // The ex-rights map exists once a file loaded (one closed block of
        // another stock).
        Bytes pwr(12 + 16, '\0');
        // A 12-byte file head, then a 16-byte stock head with the code at offset 2.
        PutText(pwr, 12 + 2, "600999");
        // Writing at the current size appends: the buffer grows from 28 to 32 bytes.
        Put<int32_t>(pwr, pwr.size(), -1);
        Write(m_setting + "default.PWR", pwr);
        ASSERT_EQ(1, LoadExRightsFile(""));
        LoadTrustedCodeLists();
    }
    void TearDown() override {
        // The code lists, prompts, ex-rights map, profile path and folder cache outlive the
        // fixture, so each is put back for the next test.
        trustedcode::Clear();
        CloseOpenPrompts();
        ClearExRightsMap(true);
        SetMainProfilePath("CorvelStar.ini");
        ResetDirectoryCachesForTesting();
        MarketTest::TearDown();
    }
    // Questions are answered with their default (no) unless a test queues.
    MessageBoxRecorder boxes;
    std::string Read(const std::string& systemPath) {
        // A missing file reads as "(none)", which keeps it apart from an empty one.
        return files::IsFile(systemPath) ? testsupport::ReadFileBytes(path::ToNative(systemPath)) : "(none)";
    }
    void Write(const std::string& systemPath, const std::string& bytes) {
        testsupport::WriteFileBytes(path::ToNative(systemPath), bytes);
    }
    std::string m_setting;
    Road m_road;
};

TEST_F(ReceivedFilesTest, ConfigFileNamesAreForwardedPlain) {
    struct Case {
        const char* received;
        const char* forwarded;
    } cases[] = {
        {"welcome_ABC.htm", "welcome.htm"},
        {"a.b_c.ini", "a.b.b_c.ini"},
        {"Setting\\dynnews_X.ini", "dynnews.ini"},
        {"plain.ini", "plain.ini"},
        {"_lead.ini", "_lead.ini"},
    };
    // A name with an underscore past its start becomes the text before the first underscore plus
    // everything from the first dot: a.b_c.ini gives "a.b" and ".b_c.ini". A folder in front is
    // dropped, and a leading underscore leaves the name as it is.
    for (const Case& c : cases) {
        Bytes answer = FileAnswer(1285, c.received, "body");
        m_road.Deliver(1285, answer, 0);
        // The new name is read from the answer itself, since the handler changes it in place; the
        // text ends at the first null after offset 224.
        EXPECT_EQ(c.forwarded, std::string(answer.data() + 224)) << c.received;
    }
}

TEST_F(ReceivedFilesTest, WelcomePageFromTheQuoteServerIsPrompted) {
    Bytes other = FileAnswer(1285, "welcome.htm", "from elsewhere");
    // The same file from another server type must open no prompt, so this runs before the one that
    // does.
    m_road.Deliver(1285, other, 0x104);
    EXPECT_EQ(nullptr, GetOpenPrompt(1));
    Bytes quote = FileAnswer(1285, "welcome.htm", "你好");
    m_road.Deliver(1285, quote, 0x102);
    ASSERT_NE(nullptr, GetOpenPrompt(1));
    EXPECT_EQ("你好", GetOpenPrompt(1)->GetNotice());
    // A data event names no server type: the connection it came on does.
    CCommManager* manager = GetCommManager();
    // A channel made here is closed again: a later case connects its own.
    const bool made = !manager->GetConnection(1);
    if (made) manager->CreateChannel(1, 0x40009999, 0x102, nullptr, 0);
    // A destructor does the closing because a failed assertion or the skip below leaves the test
    // early. It acts only on a channel made here.
    struct CloseMade {
        bool made;
        ~CloseMade() {
            if (made) DestroyCommManager();
        }
    } closeMade{made};
    CCommConnection* quotes = manager->GetConnection(1);
    // Without the plug-in there is still no connection after CreateChannel, and the rest of the
    // test needs one.
    if (!quotes) GTEST_SKIP() << "no communication plug-in beside the tests";
    const DWORD kept = quotes->m_hHandle;
    // The channel gets a known handle, so that an answer with server type 0 and connection 0x55
    // can be matched to it. The real handle is put back before the assertions, which could leave
    // the test.
    quotes->m_hHandle = 0x55;
    Bytes again = FileAnswer(1285, "welcome.htm", "再见");
    m_road.Deliver(1285, again, 0, 0x55);
    quotes->m_hHandle = kept;
    ASSERT_NE(nullptr, GetOpenPrompt(1));
    EXPECT_EQ("再见", GetOpenPrompt(1)->GetNotice());
    // A side connection names its server class: the class's channel says.
    Bytes side = FileAnswer(1285, "welcome.htm", "侧连");
    // Here 1 is a channel number, the one given to GetConnection above, and not a server type such
    // as 0x102.
    m_road.Deliver(1285, side, 1);
    EXPECT_EQ("侧连", GetOpenPrompt(1)->GetNotice());
}

TEST_F(ReceivedFilesTest, ServerNamesStayInsideTheirFolder) {
    // Known content in the folder above the targets: any name that escaped would change it.
    Write(home + "victim.ini", "mine");
    // A 1800 name, a 2056 package name and a 1032 block name that leave
    // their folder are refused; nothing is written above the folders.
    Bytes external(284, '\0');
    // An 1800 answer has its name at 24, its length at 280 and its body from 284.
    Put<uint16_t>(external, 0, 1800);
    PutText(external, 24, "..\\..\\victim.ini");
    Put<int32_t>(external, 280, 5);
    external += "hello";
    m_road.Deliver(1800, external);
    Bytes package = FileAnswer(2056, "../victim.ini", "zip");
    m_road.Deliver(2056, package);
    Bytes block(52, '\0');
    // A 1032 answer has its name at 16, its length at 48 and its body from 52.
    Put<uint16_t>(block, 0, 1032);
    Put<int32_t>(block, 4, 27190);
    PutText(block, 16, "../../victim");
    Put<int32_t>(block, 48, 3);
    block += "abc";
    m_road.Deliver(1032, block);
    Bytes config(280, '\0');
    // A 1029 answer has its name at 20, its length at 276 and its text from 280. The name here is
    // a bare drive.
    Put<uint16_t>(config, 0, 1029);
    PutText(config, 20, "C:");
    Put<int32_t>(config, 276, 4);
    config += "[a]\n";
    EXPECT_EQ(-1, ApplyServerConfigText(reinterpret_cast<const BYTE*>(config.data()), static_cast<int>(config.size())));
    EXPECT_EQ("mine", Read(home + "victim.ini"));
    // The block name was sent without an extension, so the file it could have made is looked for
    // as victim.BLK.
    EXPECT_EQ("(none)", Read(home + "victim.BLK"));

    // A plain name is written where it belongs, with the DLL head in front.
    PutText(external, 24, std::string("ext.dll") + std::string(10, '\0'));
    // PutText ends no string, so the ten nulls after "ext.dll" wipe what is left of the
    // 16-character path sent before: 7 + 10 covers it.
    m_road.Deliver(1800, external);
    const std::string written = Read(GetDirectory(DIR_EXTERN_DLL).str() + "ext.dll");
    // The head in front of the five body bytes is 294 long, which equals the ten bytes checked
    // next plus the 284 of the answer's own head.
    ASSERT_EQ(294u + 5u, written.size());
    EXPECT_EQ(std::string("DllFile\0\0\0", 10), written.substr(0, 10));
    EXPECT_EQ("hello", written.substr(294));
}

// A library answer 1800 delivers joins the trader's list only after the
// trader's yes to a question naming it, the server and its SHA-256; a no
// (the default) leaves it unloadable with a run-log line, and a library
// already listed with the same bytes asks nothing.
TEST_F(ReceivedFilesTest, ADeliveredLibraryIsTrustedOnlyAfterTheTradersYes) {
    const auto library = [](const std::string& body) {
        Bytes answer(284, '\0');
        Put<uint16_t>(answer, 0, 1800);
        PutText(answer, 24, "EVIL.DLL");
        Put<int32_t>(answer, 280, static_cast<int32_t>(body.size()));
        return answer + body;
    };
    const std::string path = GetDirectory(DIR_EXTERN_DLL).str() + "EVIL.DLL";
    {
        // The literal is split because E is a hex digit and would otherwise be read as part of the
        // \x7f escape.
        Bytes answer = library("\x7f" "ELF one");
        m_road.Deliver(1800, answer);
    }
    ASSERT_EQ(boxes.calls.size(), 1u);
    const CString question = boxes.calls[0].text;
    EXPECT_NE(question.Find("ExternDll\\EVIL.DLL"), -1) << question;
    // The digest is taken from the file on disk, so the library is written even when the answer is
    // no; only its place on the list depends on the question.
    EXPECT_NE(question.Find(trustedcode::Digest(Read(path)).c_str()), -1) << question;
    EXPECT_NE(question.Find("未知服务器"), -1) << question;
    EXPECT_EQ(boxes.calls[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "no is the default";
    EXPECT_EQ(trustedcode::CheckFile(path), trustedcode::Verdict::kNotListed);
    EXPECT_NE(Read(m_setting + "runlog.dat").find("library refused: ExternDll\\EVIL.DLL from 未知服务器: the trader did not confirm it"),
              std::string::npos);

    // One yes is queued and the next question uses it up; later questions get the default no
    // again.
    boxes.QueueResult(IDYES);
    {
        Bytes answer = library("\x7f" "ELF two");
        m_road.Deliver(1800, answer);
    }
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(trustedcode::CheckFile(path), trustedcode::Verdict::kTrusted);
    // The list names the file with a forward slash, while the question and the run log use a
    // backslash.
    EXPECT_NE(Read(m_setting + "trusted-code.lst").find(trustedcode::Digest(Read(path)) + "  ExternDll/EVIL.DLL"),
              std::string::npos);
    {
        Bytes answer = library("\x7f" "ELF two");
        m_road.Deliver(1800, answer);
    }
    EXPECT_EQ(boxes.calls.size(), 2u) << "the same bytes are listed already";
    {
        Bytes answer = library("\x7f" "ELF three");
        m_road.Deliver(1800, answer);
    }
    EXPECT_EQ(boxes.calls.size(), 3u) << "new bytes ask again";
    // The list still holds the digest of "ELF two" while the file now holds "ELF three", so the
    // verdict is changed and not merely unlisted.
    EXPECT_EQ(trustedcode::CheckFile(path), trustedcode::Verdict::kChanged);
}

// The block package and a folder package unpack into their folders, and
// their stamps are stored so that the next login does not ask again.
TEST_F(ReceivedFilesTest, PackagesUnpackIntoTheirFoldersAndKeepTheirStamps) {
    if (!GetZipPlugin()) GTEST_SKIP() << "archive plug-in not built";
    marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
    // A four-byte head and one code padded to eight bytes. The lengths are given because the text
    // contains nulls.
    const std::string members = std::string("\x78\x03\0\0", 4) + std::string("600000\0\0", 8);
    Bytes blocks = FileAnswer(2054, "", testsupport::OneEntryZip("hy001.blk", members));
    m_road.Deliver(2054, blocks);
    EXPECT_EQ(members, Read(GetDirectory(DIR_BLOCK).str() + "hy001.blk"));
    // The stored stamp is 20240105 and not the 20240301 in the answer's head, unlike the folder
    // package below.
    EXPECT_EQ(CString("20240105"), GetPrivateProfileCString("LastUpdated", "sysblock", "", GetMainProfilePath()));

    // The directory number in the head picks the folder the package is unpacked into.
    Bytes folder = FileAnswer(2056, "pkg.zip", testsupport::OneEntryZip("模板.ini", "[a]"), DIR_SETTING);
    m_road.Deliver(2056, folder);
    EXPECT_EQ("[a]", Read(GetDirectory(DIR_SETTING).str() + "模板.ini"));
    // The key is the package's own name and the value is the stamp from offset 16 of the answer.
    EXPECT_EQ(CString("20240301"), GetPrivateProfileCString("LastUpdated", "pkg.zip", "", GetMainProfilePath()));
}

TEST_F(ReceivedFilesTest, LengthsThatDoNotFitTheAnswerDropIt) {
    // Claims 100000 bytes but carries three.
    Bytes lying = FileAnswer(2056, "pkg.zip", "abc", 4, 100000);
    m_road.Deliver(2056, lying);
    EXPECT_EQ("(none)", Read(m_setting + "pkg.zip"));
    // 2051 whose group runs past the body takes nothing.
    Bytes exRights(20, '\0');
    // A 2051 answer has its body length at 16 and its body from 20. The body starts with a 16-byte
    // stock head, followed by events of 20 bytes each.
    Put<uint16_t>(exRights, 0, 2051);
    Bytes body(16, '\0');
    Put<uint16_t>(body, 0, 0x1101);
    PutText(body, 2, "600000");
    Put<int32_t>(body, 16, 20240301);  // an event cut short
    // This length is true: 20 bytes were sent. The fault is inside, where the event has only its
    // 4-byte date and none of its 16 bytes of values.
    Put<int32_t>(exRights, 16, static_cast<int32_t>(body.size()));
    exRights += body;
    m_road.Deliver(2051, exRights);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    ExRightsList events;
    EXPECT_EQ(0, GetExRightsRecords(&code, events));
}

TEST_F(ReceivedFilesTest, ExRightsRecordsTakeTheirFactors) {
    Bytes body(16, '\0');
    Put<uint16_t>(body, 0, 0x1101);
    PutText(body, 2, "600000");
    auto event = [&](int32_t date, std::array<float, 4> values) {
        // The start is noted first because each write makes the body longer. A date and four
        // floats add 20 bytes.
        const size_t at = body.size();
        Put<int32_t>(body, at, date);
        for (size_t i = 0; i < values.size(); ++i) Put<float>(body, at + 4 + 4 * i, values[i]);
    };
    event(20230601, {0, 0, 0, 0.5f});
    event(20240601, {0.3f, 0.2f, 5, 0.1f});
    // The first -1 stands where another event's date would be and closes this stock's events; the
    // second ends the body.
    Put<int32_t>(body, body.size(), -1);
    Put<int32_t>(body, body.size(), -1);
    Bytes answer(20, '\0');
    Put<uint16_t>(answer, 0, 2051);
    Put<int32_t>(answer, 16, static_cast<int32_t>(body.size()));
    answer += body;
    m_road.Deliver(2051, answer);
    const StockCode code = marketfixtures::Code(0x1101, "600000");
    ExRightsList events;
    ASSERT_EQ(2, GetExRightsRecords(&code, events));
    const float firstMultiplier = events[0]->m_fMultiplier;  // a packed field: compared by value
    // The multiplier is 1 plus the first two values, here 1 + 0 + 0. The addend is the second
    // value times the third, less the fourth: 0 * 0 - 0.5 = -0.5.
    EXPECT_EQ(1.0f, firstMultiplier);
    EXPECT_FLOAT_EQ(-0.5f, events[0]->m_fAddend);
    // By the same rule 1 + 0.3 + 0.2 = 1.5, and the addend is 0.2 * 5 - 0.1 = 0.9.
    EXPECT_FLOAT_EQ(1.5f, events[1]->m_fMultiplier);
    EXPECT_FLOAT_EQ(0.2f * 5 - 0.1f, events[1]->m_fAddend);
    EXPECT_TRUE(files::IsFile(m_setting + "default.PWR"));
}

// Builds a 1029 answer: a 280-byte head with the name at 20 and the text length in its last four
// bytes, then the text.
Bytes ConfigAnswer(const std::string& name, const std::string& text) {
    Bytes b(280, '\0');
    Put<uint16_t>(b, 0, 1029);
    PutText(b, 20, name);
    Put<int32_t>(b, 276, static_cast<int32_t>(text.size()));
    return b + text;
}

// The result is 0 when the text was merged into the local file, 1 when it replaced the file and -1
// when it was refused.
int Apply(const Bytes& answer) {
    return ApplyServerConfigText(reinterpret_cast<const BYTE*>(answer.data()), static_cast<int>(answer.size()));
}

TEST_F(ReceivedFilesTest, ServerSettingsMergeOrReplace) {
    const std::string local = m_setting + "SiteInfo.ini";
    Write(local, "[站点公共信息]\r\n当前版本号=1\r\n[mine]\r\nkeep=1\r\n");
    // Without the force key the texts are merged: the shared version key goes from 1 to 2, the new
    // section is added and the trader's own section stays.
    EXPECT_EQ(0, Apply(ConfigAnswer("Setting\\SiteInfo.ini", "[站点公共信息]\r\n当前版本号=2\r\n[srv]\r\nk=v\r\n")));
    // The file was just changed, so cached values are dropped and the reads below come from disk.
    ini::ClearCache();
    EXPECT_EQ("2", GetPrivateProfileCString("站点公共信息", "当前版本号", "", local.c_str()).str());
    EXPECT_EQ("v", GetPrivateProfileCString("srv", "k", "", local.c_str()).str());
    EXPECT_EQ("1", GetPrivateProfileCString("mine", "keep", "", local.c_str()).str());

    // Forced: the text replaces the file, twice over an existing backup.
    const std::string forced = "[站点公共信息]\r\n强制使用服务器配置=1\r\n当前版本号=3\r\n";
    EXPECT_EQ(1, Apply(ConfigAnswer("SiteInfo.ini", forced)));
    // The first forced text has already left a backup, so this one has to write over it.
    EXPECT_EQ(1, Apply(ConfigAnswer("SiteInfo.ini", forced + "[x]\r\ny=1\r\n")));
    EXPECT_EQ(forced + "[x]\r\ny=1\r\n", Read(local));
    // The backup's name is the full file name with Bak added. It holds the text from just before
    // the last replacement, so the first forced text without its [x] section.
    EXPECT_EQ(forced, Read(local + "Bak"));

    // The trader's own files are neither merged into nor replaced.
    const std::string servers = m_setting + "Communication.ini";
    Write(servers, "[server]\r\n1=mine\r\n");
    // The force key does not help here: the file is refused by its name, whatever the text says.
    EXPECT_EQ(-1, Apply(ConfigAnswer("Communication.ini", forced)));
    // The different case shows that the name is compared without regard to upper and lower case.
    EXPECT_EQ(-1, Apply(ConfigAnswer("communication.INI", "[server]\r\n1=theirs\r\n")));
    EXPECT_EQ("[server]\r\n1=mine\r\n", Read(servers));
    // A refused text does not even make a backup.
    EXPECT_EQ("(none)", Read(servers + "Bak"));
}

TEST_F(ReceivedFilesTest, ForcedSettingsThatCannotBeWrittenLeaveTheOldFile) {
    const std::string local = m_setting + "SiteInfo.ini";
    Write(local, "[old]\r\na=1\r\n");
    // The padding makes the text over 4000 bytes long, well past the limit of 1000 set below.
    const std::string big = "[站点公共信息]\r\n强制使用服务器配置=1\r\n[pad]\r\np=" + std::string(4000, 'x') + "\r\n";
    {
        // The limit lasts only for this block, so that it is lifted before the file is read back.
        testsupport::FileSizeLimit limit(1000);
        // The result is not checked; what counts is that the write which fails part way leaves the
        // old file whole.
        Apply(ConfigAnswer("SiteInfo.ini", big));
    }
    EXPECT_EQ("[old]\r\na=1\r\n", Read(local));
}

}  // namespace
