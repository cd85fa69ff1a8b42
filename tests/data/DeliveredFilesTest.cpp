// Files and items servers deliver: the server settings text, real-time
// commentary items (0x0A08), the system block package and the downloaded
// file installer (0x0501-0x0505).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/BlockFileNames.h"
#include "app/DeliveryTable.h"
#include "app/DirectoryTable.h"
#include "app/InfoPathFields.h"
#include "app/InfoRecordFiles.h"
#include "app/InfoRequests.h"
#include "app/ProfileHelpers.h"
#include "data/CVqDisk.h"
#include "data/DownloadedFileHooks.h"
#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/LocalCodeTables.h"
#include "data/MarketRegistry.h"
#include "data/SysBlockInstaller.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/ForeignPage.h"
#include "platform/Path.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::Code;

namespace {

// Feeds hand-built server answers and settings files to CVqDisk and the block installer, then
// checks what lands on disk. A chain of fixtures starts from a base that knows the settings
// folder, and adds a commentary setting, local markets or recording hooks for each group of tests.
// Packets are assembled byte by byte, so the offsets in the builders and in the checks must agree.
// Read drops the result of ReadAll, which makes a missing file look like an empty one; tests that
// care about the difference also ask files::Exists. Hooks, asked-for requests and the count of
// finished installs outlive a single test.
std::string Read(const CString& path) {
    std::string bytes;
    files::ReadAll(path.view(), bytes);
    return bytes;
}

class DeliveredFilesTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        // The base fixture runs first, since the settings folder is looked up in the environment
        // it prepares.
        StoreTest::SetUp();
        setting = GetDirectory(DIR_SETTING);
    }
    void WriteSetting(const char* name, const std::string& text) {
        // A failed ASSERT in a void helper leaves just the helper; the test itself goes on, with
        // the failure recorded.
        ASSERT_TRUE(atomicfile::WriteFile((setting + name).view(), text));
    }
    CString setting;
    CVqDisk disk;
};

// ---- Server settings text ----

TEST_F(DeliveredFilesTest, SettingsTextsAreLookedUpInTheSectionsOrder) {
    // The sections stand in the file as 258, 264, 263, unlike the order expected below, so a
    // reader that followed the file's own order would fail. Key 5 is in two sections on purpose,
    // to show which one wins.
    WriteSetting("serversetting.ini",
                 "[实时解盘-258]\r\n5=later;x\r\n7=seven\r\n[实时解盘-264]\r\n5=  abc ;xyz\r\n6=six\r\n"
                 "[实时解盘-263]\r\n1=first\r\n");
    int type = 0;
    // Section 264 comes before 258, so key 5 gives its text and not "later". The value "  abc
    // ;xyz" is cut at the semicolon and stripped of blanks on both sides.
    EXPECT_EQ(CVqDisk::GetServerSettingText(5, nullptr, &type), "abc");
    EXPECT_EQ(type, 264);
    // The old element shows that the list is replaced, not appended to.
    std::vector<CString> all{"stale"};
    EXPECT_EQ(CVqDisk::GetServerSettingText(99, &all, &type), "");
    // A missing key gives an empty text and type -1, yet the list of all texts is still filled.
    EXPECT_EQ(type, -1);
    // Sections in the order 263, 264, 258, with the keys of each in file order: "first", then
    // "abc" and "six", then "later" and "seven".
    EXPECT_EQ(all, (std::vector<CString>{"first", "abc", "six", "later", "seven"}));
    // Once a login wrote the server's own settings file, the texts come
    // from there alone.
    WriteSetting("LoginSettings.ini", "[实时解盘-258]\r\n5=own\r\n");
    // serversetting.ini still holds key 5 under 264, which would win if the two files were merged.
    EXPECT_EQ(CVqDisk::GetServerSettingText(5, &all, &type), "own");
    EXPECT_EQ(type, 258);
    EXPECT_EQ(all, (std::vector<CString>{"own"}));
}

// ---- Commentary items ----

std::string Item(int32_t id0, int32_t id1, const std::string& title, uint16_t kind, const std::string& text) {
    // An item is a head of 76 bytes and its text: two 4-byte keys, the title in 64 bytes, then
    // kind and text length in 2 bytes each, at offsets 72 and 74.
    ByteWriter w;
    w.I32(id0), w.I32(id1);
    std::string t = title;
    // Pads a short title with zero bytes and cuts a long one, so the fields after it keep their
    // offsets. A title of 64 bytes has no terminator.
    t.resize(64, '\0');
    w.Bytes(t.data(), 64);
    w.U16(kind), w.U16(static_cast<uint16_t>(text.size()));
    w.Bytes(text.data(), text.size());
    // An empty text still takes one byte although its length field says 0, so such an item is 77
    // bytes long.
    if (text.empty()) w.U8(0);
    return w.bytes();
}

std::string CommentaryAnswer(uint16_t key, const std::vector<std::string>& items) {
    // The head has 16 bytes; the settings key follows at 16 and the item count at 18, so the first
    // item starts at offset 20.
    std::string a(16, '\0');
    // The answer type 0x0A08, low byte first.
    a[0] = 0x08, a[1] = 0x0A;
    ByteWriter w;
    w.U16(key), w.U16(static_cast<uint16_t>(items.size()));
    a += w.bytes();
    for (const auto& i : items) a += i;
    return a;
}

// The keys of the items as the server sends them: the day and the time.
constexpr int32_t kDay1 = 20241230, kDay2 = 20241231, kDay3 = 20250102, kTime1 = 93000, kTime2 = 93500;

class CommentaryTest : public DeliveredFilesTest {
protected:
    void SetUp() override {
        DeliveredFilesTest::SetUp();
        // Key 3 leads to the folder 早盘, the part before the semicolon. It stands in section 264,
        // the number that ShortItemsKeepTheirTextInTheRecord expects in the record.
        WriteSetting("serversetting.ini", "[实时解盘-264]\r\n3=早盘;x\r\n");
    }
    // Sends the items under a settings key; the default 3 is the one SetUp defines, other keys
    // test the fallback.
    void Store(const std::vector<std::string>& items, uint16_t key = 3) {
        const std::string a = CommentaryAnswer(key, items);
        disk.StoreAnswer(reinterpret_cast<const uint8_t*>(a.data()), static_cast<int>(a.size()));
    }
    // The index is a .fav file beside the folder of the same name, and the folder holds the .cnt
    // text files.
    std::string Index(const char* folder = "早盘") { return Read(GetInfoSubFolder("实时解盘") + folder + ".fav"); }
    CString Folder(const char* folder = "早盘") { return GetInfoSubFolder("实时解盘") + folder + "\\"; }
};

TEST_F(CommentaryTest, ShortItemsKeepTheirTextInTheRecord) {
    // 100 letters are more than the record has room for, so the cut can be seen.
    Store({Item(kDay1, kTime2, "标题", 1, std::string(100, 'x'))});
    const std::string index = Index();
    // One index record is 520 bytes; the tests below count records by this size.
    ASSERT_EQ(index.size(), 520u);
    EXPECT_EQ(index[1], 1);
    // The record keeps the two keys at 3 and 7, the title at 11 and the text at 75.
    EXPECT_EQ(LoadUnaligned<int32_t>(index.data() + 3), kDay1);
    EXPECT_EQ(LoadUnaligned<int32_t>(index.data() + 7), kTime2);
    // Of the 100 letters 80 stay. Comparing 81 bytes includes the terminator after them.
    EXPECT_EQ(std::string(index.data() + 75, 81), std::string(80, 'x') + '\0');
    EXPECT_EQ(LoadUnaligned<uint16_t>(index.data() + 254), 264);
    EXPECT_EQ(std::string(index.data() + 260), "%sF10资讯路径;实时解盘;早盘; ");
    // A text file would be named by the two keys written one after the other without padding:
    // 20241230 and 93500 give 2024123093500.cnt. This item has its text in the record and needs
    // none.
    EXPECT_FALSE(files::Exists((Folder() + "2024123093500.cnt").view()));
}

TEST_F(CommentaryTest, OtherItemsWriteATextFileAndTakeATitleFromIt) {
    // 70 letters, longer than the 64-byte title field that is filled from them.
    const std::string text(70, 'y');
    Store({Item(kDay1, kTime2, "", 2, text)});
    EXPECT_EQ(Read(Folder() + "2024123093500.cnt"), text);
    const std::string index = Index();
    ASSERT_EQ(index.size(), 520u);
    // Built with an explicit length, because a title that fills its field has no zero byte to stop
    // at.
    EXPECT_EQ(std::string(index.data() + 11, 64), std::string(64, 'y'));
    // For this kind the field at 75 names the text file, where a kind 1 item keeps the text
    // itself.
    EXPECT_EQ(std::string(index.data() + 75), "2024123093500.cnt");
}

TEST_F(CommentaryTest, TheIndexHoldsOneId0AndEachItemOnce) {
    Store({Item(kDay1, kTime1, "a", 2, "one"), Item(kDay1, kTime2, "b", 2, "two")});
    // Two items share the day and differ in time, so both stay: 2 x 520 bytes.
    EXPECT_EQ(Index().size(), 1040u);
    Store({Item(kDay2, kTime1, "c", 2, "three")});
    // An item with another first key drops the records of the earlier day instead of joining them.
    EXPECT_EQ(Index().size(), 520u);
    EXPECT_EQ(LoadUnaligned<int32_t>(Index().data() + 3), kDay2);
    // The same item again: indexed once, its text written again.
    Store({Item(kDay2, kTime1, "c", 2, "THREE")});
    EXPECT_EQ(Index().size(), 520u);
    EXPECT_EQ(Read(Folder() + "2024123193000.cnt"), "THREE");
}

TEST_F(CommentaryTest, UnknownOrUnsafeSettingsFileUnderNone) {
    // Key 9 is not in the settings, so the item is filed under the name "none" rather than lost.
    Store({Item(kDay1, kTime1, "a", 2, "x")}, 9);
    EXPECT_EQ(Index("none").size(), 520u);
    // The folder name comes from a settings text, so one that climbs out with ".." must not be
    // used as a path. It falls back to "none" like an unknown key.
    WriteSetting("serversetting.ini", "[实时解盘-264]\r\n4=..\\..\\evil\r\n");
    Store({Item(kDay3, kTime1, "b", 2, "y")}, 4);
    // The earlier "none" record had kDay1; finding kDay3 proves that the second item arrived here.
    EXPECT_EQ(LoadUnaligned<int32_t>(Index("none").data() + 3), kDay3);
    EXPECT_FALSE(files::Exists((GetDirectory(DIR_INFO_DATA) + "evil.fav").view()));
}

TEST_F(CommentaryTest, ItemsPastTheAnswerEndTheWalk) {
    std::string a = CommentaryAnswer(3, {Item(kDay1, kTime1, "a", 2, "one"), Item(kDay1, kTime2, "b", 2, "two")});
    // The second item claims more text than the answer holds.
    StoreUnaligned<uint16_t>(a.data() + 20 + 79 + 74, 500);
    disk.StoreAnswer(reinterpret_cast<const uint8_t*>(a.data()), static_cast<int>(a.size()));
    // The walk stops at the bad item but keeps what came before it, so one record is left and the
    // second item writes no text file.
    EXPECT_EQ(Index().size(), 520u);
    EXPECT_FALSE(files::Exists((Folder() + "2024123093500.cnt").view()));
}

TEST_F(CommentaryTest, KeysThatAreNoDateAndTimeNameNoFile) {
    // The keys name the text file and the index entry's date and time.
    const std::string before = Index();
    // The first two pairs are no calendar values at all. The third has a good day, but 246000
    // would be 24:60:00.
    Store({Item(-2017181486, -2104021345, "", 2, "a"), Item(153188819, 1618655884, "", 2, "b"),
           Item(kDay1, 246000, "", 2, "c")});
    // Day 32 under the unknown key 9, so the fallback name "none" is held to the same rule.
    Store({Item(20241232, kTime1, "", 2, "d")}, 9);
    EXPECT_EQ(Index(), before);
    // Not even the folder may appear: the keys have to be checked before anything is created.
    EXPECT_FALSE(files::Exists(Folder().view()));
    EXPECT_FALSE(files::Exists((GetInfoSubFolder("实时解盘") + "none.fav").view()));
    EXPECT_FALSE(files::Exists((GetInfoSubFolder("实时解盘") + "none").view()));
}

// ---- The system block package ----

class SysBlockTest : public DeliveredFilesTest {
protected:
    void SetUp() override {
        DeliveredFilesTest::SetUp();
        // The installer lists new blocks in the block-index table, which
        // BlocksAreWrittenAndQuotedNamesRenamed looks up afterwards.
        CreateLocalMarkets();
    }
    SysBlockInstallParams Params() {
        SysBlockInstallParams p;
        p.m_strIniPath = setting + "sysblock.ini";
        p.m_strDataPath = setting + "sysblock.dat";
        p.m_strBlockFolder = GetDirectory(0);
        // Captures the fixture, so the parameters must not be used after the test has ended.
        p.m_notify = [this] { ++notified; };
        return p;
    }
    static std::string CodeList(int n) {
        // An entry is 12 bytes, an 8-byte stock code and a 4-byte zero. Entry i holds code 600000
        // + i, so a position in the list can be read off the code.
        ByteWriter w;
        for (int i = 0; i < n; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%06d", 600000 + i);
            w.Write(Code(0x1101, code));
            w.U32(0);
        }
        return w.bytes();
    }
    int notified = 0;
};

TEST_F(SysBlockTest, BlocksAreWrittenAndQuotedNamesRenamed) {
    // A value is "start,count" into the code list. The other entries probe the edges: one number,
    // three numbers, a count of zero, a range past the end and an empty value.
    WriteSetting("sysblock.ini", "[行业]\r\n银\"行\"=1,2\r\n单=5\r\n三=1,2,3\r\n零=3,0\r\n长=2,9\r\n空=\r\n");
    WriteSetting("sysblock.dat", CodeList(4));
    // Called directly, so the installer has finished when the checks start; 1 is its success
    // result.
    ASSERT_EQ(InstallSysBlockThread(Params()), 1);
    EXPECT_EQ(notified, 1);
    const CString folder = GetDirectory(0);
    const std::string bank = Read(folder + "银'行'.blk");
    // A block file is a 4-byte tag followed by 8 bytes for each code. Start 1 and count 2 pick
    // entries 1 and 2, thus 600001 and 600002.
    ASSERT_EQ(bank.size(), 4u + 16u);
    // 888 is 0x378, the same tag that appears below as the bytes 78 03 00 00.
    EXPECT_EQ(LoadUnaligned<int32_t>(bank.data()), 888);
    EXPECT_EQ(LoadUnaligned<StockCode>(bank.data() + 4).GetCode(), "600001");
    EXPECT_EQ(LoadUnaligned<StockCode>(bank.data() + 12).GetCode(), "600002");
    EXPECT_EQ(Read(folder + "单.blk"), "");
    // Needed beside the Read above, which would also give "" if there were no file: a malformed
    // range still creates an empty one.
    EXPECT_TRUE(files::Exists((folder + "单.blk").view()));
    EXPECT_EQ(Read(folder + "三.blk"), "");
    // A count of zero is a valid range and gives a file with just the tag. The explicit length 4
    // is needed because the literal contains zero bytes.
    EXPECT_EQ(Read(folder + "零.blk"), std::string("\x78\x03\0\0", 4));
    // Start 2 of 4 entries leaves two codes, although nine were asked for.
    EXPECT_EQ(Read(folder + "长.blk").size(), 4u + 16u);  // cut at the list's end
    EXPECT_FALSE(files::Exists((folder + "空.blk").view()));
    std::vector<CString> keys;
    GetIniKeyNames("行业", keys, folder + "block.def");
    // block.def must carry the renamed key, or the definition and the file name would no longer
    // match.
    EXPECT_NE(std::find(keys.begin(), keys.end(), CString("银'行'")), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), CString("银\"行\"")), keys.end());
    CString value;
    ReadIniString("行业", "银'行'", value, folder + "block.def");
    EXPECT_EQ(value, "1,2");
    // The block-index table lists the new blocks.
    MarketInfo* table = GetMarketInfo(kMarketBlockIndex);
    ASSERT_NE(table, nullptr);
    // The block without members is looked up, so an empty block is listed as well.
    EXPECT_GE(table->FindStockIndex("零", kMarketBlockIndex, SEARCH_NAME), 0);
}

// The trader's own blocks (the self-chosen block, the selection result and
// the blocks of the user list) keep their members; the others still land.
TEST_F(SysBlockTest, TheTradersOwnBlocksAreNeverReplaced) {
    const CString folder = GetDirectory(0);
    // 我的 is protected because this list names it; the other two are protected by their names
    // alone.
    ASSERT_TRUE(atomicfile::WriteFile((folder + "UsrDefblock.def").view(), "[自定义板块]\r\n我的=1\r\n"));
    // The content "mine" is no valid block file, so a rewrite of any sort would show.
    for (const char* own : {"我的", "自选板块", "条件选股"})
        ASSERT_TRUE(atomicfile::WriteFile((folder + own + ".blk").view(), "mine"));
    WriteSetting("sysblock.ini", "[行业]\r\n我的=0,1\r\n自选板块=0,1\r\n条件选股=0,1\r\n银行=0,1\r\n");
    WriteSetting("sysblock.dat", CodeList(1));
    ASSERT_EQ(InstallSysBlockThread(Params()), 1);
    for (const char* own : {"我的", "自选板块", "条件选股"}) EXPECT_EQ(Read(folder + own + ".blk"), "mine") << own;
    // The ordinary block in the same package is installed with its one code: 4 + 8 bytes.
    EXPECT_EQ(Read(folder + "银行.blk").size(), 4u + 8u);
    // The refusal is not silent: the run log names the file that was kept.
    EXPECT_NE(testsupport::ReadFileBytes(home + "Setting/runlog.dat").find("我的.blk"), std::string::npos);
}

// The notice waits for the window thread; that thread must be able to read
// a block file meanwhile, so the installer holds no block lock while it
// tells (another thread stands in for the window thread here).
TEST_F(SysBlockTest, TheNoticeIsGivenWithoutHoldingTheBlockFiles) {
    WriteSetting("sysblock.ini", "[行业]\r\n银行=0,1\r\n");
    WriteSetting("sysblock.dat", CodeList(2));
    SysBlockInstallParams params = Params();
    bool windowThreadCouldRead = false;
    params.m_notify = [&] {
        std::thread window([&] {
            // The attempt has to come from a second thread. A try_lock by the thread that already
            // owns the mutex is either undefined or, for a recursive mutex, succeeds, and would
            // prove nothing.
            windowThreadCouldRead = BlockFileMutex().try_lock();
            if (windowThreadCouldRead) BlockFileMutex().unlock();
        });
        // Joining before the notice returns makes the flag safe to read later and keeps the
        // captured locals alive for the thread.
        window.join();
    };
    ASSERT_EQ(InstallSysBlockThread(params), 1);
    EXPECT_TRUE(windowThreadCouldRead);
}

TEST_F(SysBlockTest, ABadCodeListLeavesTheOldDefinition) {
    WriteSetting("sysblock.ini", "[行业]\r\n新=0,1\r\n");
    // 13 bytes is one more than a whole 12-byte entry, so the list cannot be divided into entries.
    WriteSetting("sysblock.dat", std::string(13, '\0'));
    const CString def = GetDirectory(0) + "block.def";
    ASSERT_TRUE(atomicfile::WriteFile(def.view(), "[旧]\r\n老=0,1\r\n"));
    // The result 0 comes with nothing changed: the old definition stays, no block file appears and
    // no notice is given.
    EXPECT_EQ(InstallSysBlockThread(Params()), 0);
    EXPECT_EQ(Read(def), "[旧]\r\n老=0,1\r\n");
    EXPECT_FALSE(files::Exists((GetDirectory(0) + "新.blk").view()));
    EXPECT_EQ(notified, 0);
}

// ---- The downloaded file installer ----

struct HookLog {
    // Message name and first parameter, the latter raised by 1000 when the add flag was set.
    std::vector<std::pair<std::string, WPARAM>> messages;
    // Target window handle and the text sent to it.
    std::vector<std::pair<DWORD, std::string>> copies;
};
// The hook lambdas capture nothing and reach the log through this function. The static lives as
// long as the process, so SetUp has to clear it for each test.
HookLog& Hooks() {
    static HookLog log;
    return log;
}

class InstallerTest : public DeliveredFilesTest {
protected:
    void SetUp() override {
        DeliveredFilesTest::SetUp();
        Hooks() = HookLog{};
        DownloadedFileHooks hooks;
        hooks.messageMainWindow = [](const char* name, WPARAM w, LPARAM, bool, bool add) {
            // Folds the add flag into the number so that one pair records both: 113 with the flag
            // becomes 1113, while 9 without it stays 9.
            Hooks().messages.emplace_back(name, add ? w + 1000 : w);
            return true;
        };
        hooks.copyDataToWindow = [](DWORD handle, DWORD, const char* text) {
            Hooks().copies.emplace_back(handle, text);
            return true;
        };
        SetDownloadedFileHooks(hooks);
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
    }
    void TearDown() override {
        // The hooks and the record of asked-for files are global; left in place they would change
        // what later tests see.
        SetDownloadedFileHooks({});
        delivery::ForgetAsked();
        DeliveredFilesTest::TearDown();
    }
    static std::string FileAnswer(uint16_t type, const std::string& name, const std::string& data,
                                  const StockCode& code = {}, int32_t key = 0) {
        // The head has 420 bytes: type at 0, key at 4, stock code at 8, a 16-byte descriptor at
        // 16, file name at 224 and data length at 416. The data follows it.
        std::string a(420, '\0');
        std::memcpy(a.data(), &type, 2);
        std::memcpy(a.data() + 4, &key, 4);
        std::memcpy(a.data() + 8, &code, 8);
        // Gives the descriptor the values 0, 17, 34 up to 255, all different, so a swapped or lost
        // byte shows when it is read back.
        for (int i = 0; i < 16; ++i) a[16 + i] = static_cast<char>(i * 17);
        // At most 191 bytes, so the byte at 415, just before the length, stays zero and ends the
        // name.
        std::memcpy(a.data() + 224, name.data(), std::min<size_t>(name.size(), 191));
        const auto length = static_cast<int32_t>(data.size());
        std::memcpy(a.data() + 416, &length, 4);
        return a + data;
    }
    void Store(const std::string& answer) {
        disk.StoreAnswer(reinterpret_cast<const uint8_t*>(answer.data()), static_cast<int>(answer.size()));
    }
    // The plain case: type 0x0505 with no stock code and key 0.
    void Deliver(const std::string& name, const std::string& data) { Store(FileAnswer(0x0505, name, data)); }
    // Polls up to 500 times at 10 ms, about five seconds, and returns whether or not the count was
    // reached. The caller must check the count; where no install is expected, the whole time
    // passes.
    static void WaitForInstalls(int count) {
        for (int i = 0; i < 500 && GetFinishedSysBlockInstalls() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};

TEST_F(InstallerTest, SystemFilesGoToTheirFolders) {
    Deliver("Welcome.HTM", "hi");
    EXPECT_FALSE(files::Exists((setting + "Welcome.HTM").view()));
    Deliver("HELP.CHM", "chm");
    EXPECT_EQ(Read(setting + "HELP.CHM"), "chm");
    // A name without a special place goes to directory 8, with its sub-folder kept.
    Deliver("sub\\a.txt", "a");
    EXPECT_EQ(Read(GetDirectory(8) + "sub\\a.txt"), "a");
    // The entry names the full path; key "1" holds the descriptor, 32 letters.
    CString value;
    ReadIniString(GetDirectory(8) + "sub\\a.txt", "1", value, GetDirectory(8) + "DownLoadCfg.cfg");
    // The 16 descriptor bytes are stored as two letters each.
    EXPECT_EQ(value.GetLength(), 32);
    uint8_t block[16] = {};
    ReadFileStateBlock(block, GetDirectory(8), "sub\\a.txt");
    // Reading the block back undoes the letter coding and must give the pattern made by
    // FileAnswer.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], static_cast<uint8_t>(i * 17)) << i;
    Deliver("clientversion.ini", "[v]\r\n");
    Deliver("AmberladList.ini", "x");
    EXPECT_FALSE(files::Exists((setting + "AmberladList.ini").view()));
    // Five deliveries so far, but just two messages to the main window.
    ASSERT_EQ(Hooks().messages.size(), 2u);
    EXPECT_EQ(Hooks().messages[0], (std::pair<std::string, WPARAM>{"NUV_DOWNLOADDATA_MSG", 9}));
    EXPECT_EQ(Hooks().messages[1], (std::pair<std::string, WPARAM>{"NUV_GET_NUVMAIN", 1113}));
    const std::string contracts(476, 'm');  // one contract record
    Store(FileAnswer(0x0505, "monicodedata.dat", contracts, {}, 0x40000123));
    ASSERT_EQ(Hooks().copies.size(), 1u);
    // The key in the answer's head is passed on as the window handle.
    EXPECT_EQ(Hooks().copies[0].first, 0x40000123u);
    // The file is stored under the program's own spelling, not the lower-case one in the answer.
    EXPECT_EQ(Read(GetAppDirectory() + "Exchange\\JySetting\\MoniCodeData.dat"), contracts);
}

// Files the trader's own choices live in are never replaced by a delivered
// file (a run-log line names it); the files servers deliver on purpose land.
TEST_F(InstallerTest, TheTradersSettingsAreNeverReplaced) {
    // The names vary in upper and lower case, so the protection must not depend on spelling.
    for (const char* name : {"CorvelStar.ini", "COMMUNICATION.INI", "ColorTempl.cfg", "windowstyle.ini"}) {
        WriteSetting(name, "mine");
        Deliver(name, "theirs");
        EXPECT_EQ(Read(setting + name), "mine") << name;
        EXPECT_NE(testsupport::ReadFileBytes(home + "Setting/runlog.dat").find(name), std::string::npos) << name;
    }
    // These also go to the settings folder, which shows that the protection goes by name and not
    // by folder.
    for (const char* name : {"InfoTree.ini", "userCheckAddr.cfg", "dynnews.ini"}) {
        Deliver(name, "[theirs]\r\n");
        EXPECT_EQ(Read(setting + name), "[theirs]\r\n") << name;
    }
    // Settings lie directly in Setting: the table names no sub-folder.
    Deliver("sub\\CorvelStar.ini", "[theirs]\r\n");
    EXPECT_FALSE(files::Exists((setting + "sub\\CorvelStar.ini").view()));
    // A stored file is never executable (0600), no program is stored, and
    // no library name.
    Deliver("evil.bin", "\x7f" "ELF");
    EXPECT_FALSE(files::Exists((GetDirectory(8) + "evil.bin").view()));
    // The same name with ordinary data is stored, so it was the content that was refused before.
    Deliver("evil.bin", "data");
    const auto perms = std::filesystem::status(path::ToNative((GetDirectory(8) + "evil.bin").view())).permissions();
    // The mask leaves just the nine permission bits, and they must equal read and write for the
    // owner exactly.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Deliver("libevil.so", "\x7f" "ELF");
    EXPECT_FALSE(files::Exists((GetDirectory(8) + "libevil.so").view()));
    // A page lands marked as foreign: its command links stay inert.
    Deliver("news.htm", "<a href=\"p&x&34567\">x</a>");
    // The stored bytes differ from the delivered ones: the mark is part of the file.
    EXPECT_EQ(Read(setting + "news.htm"), foreignpage::Mark("<a href=\"p&x&34567\">x</a>"));
    EXPECT_TRUE(foreignpage::IsForeignFile((setting + "news.htm").str()));
}

TEST_F(InstallerTest, BadNamesAndLyingLengthsAreDropped) {
    // Five ways to leave the folder or name no file: a parent step, an absolute path, a drive
    // letter, a path that goes down and then up too far, and a name ending in a separator.
    for (const char* name : {"..\\evil.txt", "/tmp/evil.txt", "C:evil.txt", "a\\..\\..\\evil.txt", "sub\\"}) {
        Deliver(name, "evil");
        EXPECT_FALSE(files::Exists((home + "evil.txt").c_str())) << name;
    }
    // An empty folder also means that no DownLoadCfg.cfg entry was written for the refused names.
    EXPECT_TRUE(files::List(GetDirectory(8).view()).empty());
    std::string lying = FileAnswer(0x0505, "x.txt", "abc");
    // Claims 4 bytes where 3 follow, so the length reaches past the end of the answer.
    StoreUnaligned<int32_t>(lying.data() + 416, 4);
    Store(lying);
    EXPECT_FALSE(files::Exists((GetDirectory(8) + "x.txt").view()));
    EXPECT_FALSE(files::Exists((GetDirectory(8) + "DownLoadCfg.cfg").view()));
    // 0x0501 for a stock the tables do not hold stores nothing.
    Store(FileAnswer(0x0501, "f10.txt", "x", Code(0x1101, "699999")));
    // Type 0x0504 goes to the user's information folder instead of directory 8.
    Store(FileAnswer(0x0504, "mine.txt", "m"));
    EXPECT_EQ(Read(GetUserInfoFolder() + "mine.txt"), "m");
}

TEST_F(InstallerTest, TheBlockPackageStartsOnceBothHalvesArrived) {
    ByteWriter list;
    list.Write(Code(0x1101, "600000")), list.U32(0);
    // The count runs on for the whole process, so the checks compare with its value at the start.
    const int before = GetFinishedSysBlockInstalls();
    // Halves nobody asked for are refused and install nothing.
    Deliver("SYSBLOCK.DAT", list.bytes());
    Deliver("sysblock.ini", "[行业]\r\n银行=0,1\r\n");
    // Waits for an install that must not come, so this takes the full time limit.
    WaitForInstalls(before + 1);
    EXPECT_EQ(GetFinishedSysBlockInstalls(), before);
    EXPECT_FALSE(files::Exists((setting + "sysblock.ini").view()));
    // Asked for, they install once both have arrived.
    MakeInfoFileRequest((setting + "sysblock.ini").GetString(), 1, true, 0, 0);
    // Asked for in lower case and delivered as SYSBLOCK.DAT: the match ignores case.
    MakeInfoFileRequest((setting + "sysblock.dat").GetString(), 1, true, 0, 0);
    Deliver("SYSBLOCK.DAT", list.bytes());
    WaitForInstalls(before + 1);
    // One half alone starts nothing, even though it was asked for.
    EXPECT_EQ(GetFinishedSysBlockInstalls(), before);
    Deliver("sysblock.ini", "[行业]\r\n银行=0,1\r\n");
    WaitForInstalls(before + 1);
    EXPECT_EQ(GetFinishedSysBlockInstalls(), before + 1);
    // A 4-byte tag and one 8-byte code.
    EXPECT_EQ(Read(GetDirectory(0) + "银行.blk").size(), 12u);
    ASSERT_FALSE(Hooks().messages.empty());
    EXPECT_EQ(Hooks().messages.back(), (std::pair<std::string, WPARAM>{"DOWNLOAD_VQ_MESSAGE", 2}));
    Deliver("sysblock.dat", list.bytes());
    // The install runs in the background, so a wrongly started second one gets a moment to finish
    // before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(GetFinishedSysBlockInstalls(), before + 1);
}

TEST_F(InstallerTest, FinanceAndExRightsFilesReplaceTheMaps) {
    const StockCode kCode = Code(0x1101, "600000");
    // exright.dat: 600000 with one event, then the end.
    ByteWriter ex;
    // A stock's head is 16 bytes: the code and two 4-byte fields. Its events follow, 20 bytes
    // each, a packed date and four floats.
    ex.Write(Code(0x1101, "600000")), ex.U32(0), ex.U32(0);
    // The date is packed as year << 20, month << 16 and day << 11, and is read back below as
    // 20240517.
    ex.U32((2024u << 20) | (5u << 16) | (17u << 11)), ex.F32(0.5f), ex.F32(0.f), ex.F32(0.f), ex.F32(0.2f);
    ex.U32(0xFFFFFFFF);
    Deliver("exright.dat", ex.bytes());
    ExRightsList list;
    ASSERT_EQ(GetExRightsRecords(&kCode, list), 1);
    // The records are packed: copy their fields before comparing.
    const int date = list[0]->m_nDate;
    const float multiplier = list[0]->m_fMultiplier;
    EXPECT_EQ(date, 20240517);
    // The 0.5 sent as the first value comes back as a multiplier of 1.5.
    EXPECT_FLOAT_EQ(multiplier, 1.5f);
    // The delivered body is not kept as a file; the map is saved in default.PWR.
    EXPECT_FALSE(files::Exists((setting + "exright.dat").view()));
    // A body that starts with the end mark empties the map and its file.
    Deliver("exright.dat", std::string(4, '\xFF'));
    EXPECT_EQ(GetExRightsRecords(&kCode, list), 0);
    EXPECT_EQ(Read(setting + "default.PWR").size(), 12u);
    // A body of one event cut short keeps the stock and its whole events.
    std::string cut = ex.bytes().substr(0, 16 + 20 + 10);
    Deliver("exright.dat", cut);
    EXPECT_EQ(GetExRightsRecords(&kCode, list), 1);

    ByteWriter fin;
    // 16 bytes before the records, then one record of 12 bytes and 39 floats: 184 bytes in all.
    fin.Bytes(std::string(16, '\0').data(), 16);
    fin.Write(Code(0x1101, "600000")), fin.U32(0);
    for (int i = 0; i < 39; ++i) fin.F32(static_cast<float>(i));
    Deliver("curfinance.fin", fin.bytes());
    const FinanceRecord* record = GetFinanceRecord(&kCode);
    ASSERT_NE(record, nullptr);
    // The last of the 39 values, which is right just when the whole record was read at the correct
    // offsets.
    EXPECT_FLOAT_EQ(record->m_fValues[38], 38.f);
    const std::string stored = Read(setting + "curfinance.fin");
    EXPECT_FALSE(stored.empty());
    // One byte short of the single record, so no whole record is left and the map ends up empty.
    Deliver("curfinance.fin", fin.bytes().substr(0, 183));
    EXPECT_EQ(GetFinanceRecord(&kCode), nullptr);
    // The stored file keeps the values for the next start.
    EXPECT_EQ(Read(setting + "curfinance.fin"), stored);
}

}  // namespace
