// The line orders' file and number, the trading program's contract files,
// and the order messages handed to the trading program.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <vector>
#include <string>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "dialogs/trading/ContractFiles.h"
#include "dialogs/trading/LineOrderFile.h"
#include "dialogs/trading/LineOrderRecord.h"
#include "dialogs/trading/TradingInterface.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"
#include "tools/tradelink/RecordingTradeLink.h"

namespace {

// Points the program at a scratch folder, so orders, contract files and the profile are real files
// that each test writes and reads back. Folder, profile path, contract tables and trade link are
// program-wide, which is why SetUp and TearDown handle them in pairs.
class TradingFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldFolder = GetProgramFolder();
        oldProfile = GetMainProfilePath();
        folder = testsupport::MakeScratchDir("trading-files");
        // Has to come before the profile path, which is built from the program folder.
        SetProgramFolder(path::FromNative(folder).c_str());
        SetMainProfilePath((GetProgramFolder() + "profile.ini").GetString());
        // The contract tables stay loaded between calls, so one left by an earlier test would
        // answer in place of this test's files.
        ResetContractFiles();
    }
    void TearDown() override {
        // Tests set links that are their own local variables and are gone by now, so the pointer
        // is dropped first.
        SetTradeLink(nullptr);
        ResetContractFiles();
        SetProgramFolder(oldFolder);
        SetMainProfilePath(oldProfile);
    }

    // An order with just what the file functions look at: the contract, which names the file, and
    // the number, which tells orders in it apart. The rest is zero.
    static LineOrderRecord Order(const char* code, int32_t number) {
        LineOrderRecord r{};
        r.m_stock.m_code.m_wMarket = 0x4110;
        r.m_stock.m_code.SetCodeText(code);
        r.m_nNumber = number;
        r.m_nActive = 1;
        return r;
    }
    // The program's functions give system paths, while the test helpers that read and write bytes
    // want native ones.
    std::string Native(const CString& systemPath) { return path::ToNative(systemPath.GetString()); }
    void WriteJy(const char* name, const std::string& bytes) {
        testsupport::WriteFileBytes(folder + "Exchange/JySetting/" + name, bytes);
    }
    // One record of a contract file as raw bytes; adding several together makes a file. The struct
    // starts zeroed and each copy stops one byte short, so the texts stay terminated.
    static std::string Setting(const char* key, const char* listCode, double tick = 0) {
        ContractSetting s{};
        std::strncpy(s.m_szCode, key, sizeof s.m_szCode - 1);
        std::strncpy(s.m_szListCode, listCode, sizeof s.m_szListCode - 1);
        std::strncpy(s.m_szName, "name", sizeof s.m_szName - 1);
        s.m_dTick = tick;
        return std::string(reinterpret_cast<const char*>(&s), sizeof s);
    }

    CString oldFolder, oldProfile;
    std::string folder;
};

TEST_F(TradingFilesTest, TheOrderNumberAdvancesInTheProfile) {
    // An empty profile starts at 1. The profile keeps the number last given out, not the next one,
    // so it holds 2 after two calls.
    EXPECT_EQ(NextLineOrderNumber(), 1);
    EXPECT_EQ(NextLineOrderNumber(), 2);
    EXPECT_EQ(GetIniInt("画线交易", "起始编号", 0, GetMainProfilePath()), 2);
}

TEST_F(TradingFilesTest, OrdersAreAddedOnceAndTheLastRemovalDeletesTheFile) {
    const LineOrderRecord first = Order("IF0905", 1), second = Order("IF0905", 2);
    const CString file = LineOrderFilePath(first);
    // The file is named by the contract code alone, so both orders end up in the same one.
    EXPECT_EQ(file, GetDirectory(DIR_DRAW_LINE_EXCHANGE) + "IF0905.exchange");
    EXPECT_EQ(AppendLineOrder(first), LineOrderFileResult::kWritten);
    // Adding an order already there also answers kWritten; only the count below shows that no
    // second copy was made.
    EXPECT_EQ(AppendLineOrder(first), LineOrderFileResult::kWritten);
    EXPECT_EQ(AppendLineOrder(second), LineOrderFileResult::kWritten);
    std::vector<ExchangeRecord> read;
    ASSERT_EQ(ReadExchangeRecords(file, read), 2) << "the same number is kept once";
    // The file holds the order records as they are in memory, in the order they were added.
    EXPECT_EQ(std::memcmp(read[0].data(), &first, sizeof first), 0);

    EXPECT_EQ(RemoveLineOrder(first), LineOrderFileResult::kWritten);
    ASSERT_EQ(ReadExchangeRecords(file, read), 1);
    // Taking out the first record moves the second up to its place.
    EXPECT_EQ(std::memcmp(read[0].data(), &second, sizeof second), 0);
    EXPECT_EQ(RemoveLineOrder(second), LineOrderFileResult::kRemoved);
    EXPECT_FALSE(files::Exists(file.view()));
    // Without a code there is no file name to write to.
    EXPECT_EQ(AppendLineOrder(Order("", 3)), LineOrderFileResult::kNoCode);
}

TEST_F(TradingFilesTest, ADamagedOrderFileIsPutAsideAndAFullOneTakesNoMore) {
    const LineOrderRecord order = Order("RU0905", 4);
    const CString file = LineOrderFilePath(order);
    // A size that isn't a whole number of records marks the file as damaged; this one is a byte
    // short of a single record.
    testsupport::WriteFileBytes(Native(file), std::string(kExchangeRecordSize - 1, 'x'));
    // The damaged file is renamed to .bad with its bytes kept, and the answer is kRemoved because
    // no order file remains.
    EXPECT_EQ(RemoveLineOrder(order), LineOrderFileResult::kRemoved);
    EXPECT_FALSE(files::Exists(file.view()));
    EXPECT_EQ(testsupport::ReadFileBytes(Native(file + ".bad")).size(), size_t(kExchangeRecordSize - 1));

    // Damaged the other way, five bytes too long. Adding puts it aside as well, over the earlier
    // .bad file, and then starts a new file with this one order.
    testsupport::WriteFileBytes(Native(file), std::string(kExchangeRecordSize + 5, 'x'));
    EXPECT_EQ(AppendLineOrder(order), LineOrderFileResult::kWritten);
    EXPECT_EQ(files::FileSize(file.view()).value_or(0), uint64_t(kExchangeRecordSize)) << "a new file with the order";
    EXPECT_EQ(testsupport::ReadFileBytes(Native(file + ".bad")).size(), size_t(kExchangeRecordSize + 5));

    std::string full;
    for (int i = 0; i < kExchangeRecordLimit; ++i) {
        // Numbers from 100 up, so order number 4 isn't among them and only the limit can refuse
        // it, not the rule about equal numbers.
        const LineOrderRecord r = Order("RU0905", 100 + i);
        full.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    testsupport::WriteFileBytes(Native(file), full);
    EXPECT_EQ(AppendLineOrder(order), LineOrderFileResult::kFull) << "the page would refuse the whole file";
    EXPECT_EQ(testsupport::ReadFileBytes(Native(file)), full);
}

TEST_F(TradingFilesTest, ContractSettingsAreFoundInAnyCaseAndADamagedFileGivesNone) {
    // Records are 476 bytes, so 951 is one short of two. The whole file is turned down, including
    // the first record that would still fit.
    WriteJy("SelfCodeData.dat", std::string(951, '\0'));
    EXPECT_EQ(LoadContractSettings(), 0);
    EXPECT_EQ(FindContractSetting("ru0905"), nullptr);
    WriteJy("SelfCodeData.dat", Setting("RU0905", "ru0905", 5) + Setting("IF0905", "IF0905", 0.2));
    EXPECT_EQ(LoadContractSettings(), 2);
    // Points into the loaded table and is compared by address below, so no reload may come in
    // between.
    const ContractSetting* ru = FindContractSetting("ru0905");
    ASSERT_NE(ru, nullptr);
    EXPECT_EQ(ru->m_dTick, 5);
    EXPECT_NE(FindContractSetting("If0905"), nullptr);

    LineOrderRecord numbered = Order("RU0905", 9);
    EXPECT_EQ(GetContractSetting("RU0905", &numbered), ru);
    // The number decides the source: with 9 the loaded file answered, with 0 it must be some other
    // setting.
    numbered.m_nNumber = 0;
    EXPECT_NE(GetContractSetting("RU0905", &numbered), ru) << "without a number the formula table answers";
}

TEST_F(TradingFilesTest, TheContractListFileFollowsTheAccount) {
    const CString jy = GetDirectory(DIR_EXCHANGE) + "JySetting\\";
    RecordingTradeLink link;
    // A type other than 0 names its file directly, even with no link. Type 0 asks the link:
    // simulated wins over the account's type, 0 gives the name without a digit, 2 gives
    // CodeInfo2.dat, and with no account or no link the simulated file is the fallback.
    struct Case {
        const char* name;
        int type;
        bool linked, simulated;
        std::optional<int> account;
        const char* file;
    } cases[] = {
        {"a type of its own", 3, false, false, {}, "CodeInfo3.dat"},
        {"the simulated account", 0, true, true, 2, "MoniCodeData.dat"},
        {"an account of type 0", 0, true, false, 0, "CodeInfo.dat"},
        {"an account of type 2", 0, true, false, 2, "CodeInfo2.dat"},
        {"no account", 0, true, false, {}, "MoniCodeData.dat"},
        {"no link", 0, false, false, {}, "MoniCodeData.dat"},
    };
    for (const Case& c : cases) {
        link.SetSimulated(c.simulated);
        std::optional<TradingAccountRecord> account;
        if (c.account) {
            // Starts from a zeroed record, so only the type differs between the cases.
            account.emplace();
            account->m_nType = *c.account;
        }
        link.SetAccount(account);
        SetTradeLink(c.linked ? &link : nullptr);
        EXPECT_EQ(GetCodeInfoFilePath(c.type, "IF0905"), jy + c.file) << c.name;
    }
}

TEST_F(TradingFilesTest, TheContractListMapsQuoteCodesInAnyCase) {
    // No link is set yet, so this is the file the loader picks, as in the last case of the test
    // above.
    WriteJy("MoniCodeData.dat", Setting("x", "RU0905  ") + Setting("x", "ru0905") + Setting("y", "IF0905"));
    std::vector<ContractListEntry> list;
    std::map<std::string, std::string> codes;
    EXPECT_EQ(LoadContractList(&list, &codes, ""), 3);
    ASSERT_EQ(list.size(), 3u) << "\"RU0905  \" and \"ru0905\" are two texts of the list";
    // Keys are trimmed and put in upper case, so both RU0905 spellings share one, while the list
    // keeps all three records.
    EXPECT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes["RU0905"], "ru0905") << "a later record replaces an earlier one";

    StockCode code{};
    code.SetCodeText("ru0905");
    // The answer is the spelling of the trading program's list, not the one asked with: "RU0905"
    // also gives "ru0905".
    EXPECT_EQ(GetTradeCodeText(code), "ru0905");
    code.SetCodeText("RU0905");
    EXPECT_EQ(GetTradeCodeText(code), "ru0905");
    code.SetCodeText("al0905");
    EXPECT_EQ(GetTradeCodeText(code), "al0905") << "an unlisted code stays as it is";

    // Two records and one byte, 953 in all. The zeroed account is of type 0, so with the link set
    // this is the file that gets read.
    WriteJy("CodeInfo.dat", std::string(476 * 2 + 1, 'x'));
    TradingAccountRecord account{};
    RecordingTradeLink link;
    link.SetAccount(account);
    SetTradeLink(&link);
    EXPECT_EQ(LoadContractList(&list, nullptr, ""), 0) << "a damaged list gives nothing";
}

TEST_F(TradingFilesTest, OrdersGoToTheTradingWindowInTheirMessageLayout) {
    LineOrderRecord order = Order("IF0905", 7);
    order.m_nKind = kLineOrderOpen;
    // Marks the first and the last byte of the order block, so the checks below catch a block that
    // is shifted or cut.
    order.m_orderBlock[0] = 0xAB;
    order.m_orderBlock[543] = 0xCD;
    EXPECT_EQ(SubmitOpenOrder(order, 0x40000123), "提交开仓数据到交易失败") << "no link";

    RecordingTradeLink link;
    SetTradeLink(&link);
    EXPECT_EQ(SubmitCloseOrder(order, 0x40000123), "提交平仓数据到交易失败") << "no trading window";
    // With no trading window the order fails before anything is sent.
    EXPECT_TRUE(link.Sent().empty());
    link.SetTradingWindow(0x40000999, "acct-1");
    // The window is there but refuses the message. The link still records the attempt, which is
    // why two messages are counted below.
    link.SetTaking(false);
    EXPECT_EQ(SubmitOpenOrder(order, 0x40000123), "提交开仓数据到交易失败") << "not taken";
    link.SetTaking(true);
    EXPECT_EQ(SubmitOpenOrder(order, 0x40000123), "");
    ASSERT_EQ(link.Sent().size(), 2u);
    const RecordingTradeLink::CopyData& sent = link.Sent().back();
    EXPECT_EQ(sent.kind, kTradeOrderKind);
    EXPECT_EQ(sent.sender, 0x40000123u);
    ASSERT_EQ(sent.bytes.size(), 2074u);
    // Fields such as those at 289 and 1525 aren't aligned for an int, so they are copied out.
    auto word = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, sent.bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(word(0), 1);
    EXPECT_EQ(word(4), kLineOrderOpen) << "the order form starts with the kind";
    EXPECT_EQ(word(8), 7);
    EXPECT_EQ(static_cast<uint32_t>(word(289)), 0x40000123u);
    EXPECT_STREQ(reinterpret_cast<const char*>(sent.bytes.data() + 469), "acct-1");
    EXPECT_EQ(word(1525), 1);
    // The block fills 1529 to 1529 + 543 = 2072, which leaves one zero byte to make up the 2074.
    EXPECT_EQ(sent.bytes[1529], 0xAB);
    EXPECT_EQ(sent.bytes[2072], 0xCD);
    EXPECT_EQ(sent.bytes[2073], 0);

    // The second layout is the shorter one: a 44-byte head and then the same block, 44 + 544 = 588
    // bytes.
    const auto block = BuildOrderBlockMessage(order, 0x40000123, TradeTargetRecord{});
    EXPECT_EQ(block.size(), 588u);
    EXPECT_EQ(block[44], 0xAB);
    EXPECT_EQ(block[587], 0xCD);
}

}  // namespace
