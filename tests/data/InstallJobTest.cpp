// The install job: classifying sources, the .dad and .dfx readers, and
// installing day bars from them into the local day files.
#include <gtest/gtest.h>

#include <memory>

#include "app/ZipDll.h"
#include "data/CVqDisk.h"
#include "data/InstallJob.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/data/DayDataFiles.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/ZipBytes.h"

namespace {

using daydata::DadBar;
using daydata::RecordingNotify;
using marketfixtures::Code;

// Runs install jobs against a scratch store with one Shanghai and one Shenzhen market. Code 000001
// is in both, so a bar filed under the wrong market shows up.
class InstallJobTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SetInstallNotifyWindow(nullptr);
        AddMarketWithUnit(0x1101, {"600000", "600001", "000001"});
        AddMarketWithUnit(0x1201, {"000001", "001234"});
    }
    void TearDown() override {
        SetInstallNotifyWindow(nullptr);
        StoreTest::TearDown();
    }
    // A market whose prices are in thousandths.
    static void AddMarketWithUnit(uint16_t type, const std::vector<const char*>& codes) {
        std::vector<MarketCodeRecord> records;
        for (const char* c : codes) records.push_back(marketfixtures::MakeCode(type, c, c));
        // The one kind starts at code 0 and takes in all the codes given, so its count must match
        // the records.
        MarketKindInfo kind = marketfixtures::MakeKind("A股", static_cast<uint16_t>(type), 0,
                                                       static_cast<int16_t>(records.size()));
        // Three decimals: a price of 8.03 is kept as 8030.
        kind.m_nPriceExponent = 3;
        // The section takes the market's own number, 0x1101 & 0xFFF0 = 0x1100, while the kind and
        // codes keep 0x1101.
        ASSERT_EQ(1, marketfixtures::Apply(marketfixtures::BuildSection(type & 0xFFF0, 20240105, {kind}, records),
                                           static_cast<int>(records.size())));
    }
    // The name needs forward slashes, as the folder to create is cut off at the last one.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = home + name;
        files::CreateFolderTree(path.substr(0, path.find_last_of('/')));
        testsupport::WriteFileBytes(path, bytes);
        return path;
    }
    // The day file the store keeps for the code.
    std::vector<BarRecord> DayBars(const StockCode& code) {
        const int16_t period = 1;
        std::string bytes;
        files::ReadAll(BuildDataFilePath(&code, 0x10, 0, "", &period).view(), bytes);
        // Counts whole records, and a file that is not there leaves no bytes and so no bars; the
        // tests use an empty result to show that nothing was installed.
        std::vector<BarRecord> bars(bytes.size() / sizeof(BarRecord));
        // An empty vector may have a null data pointer, which memcpy must not be given.
        if (!bars.empty()) std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(BarRecord));
        return bars;
    }
    // The tests look at the day files and reports as soon as this returns, so the job has to run
    // to its end inside the call.
    void Run(const std::string& path, DWORD flags = kJobInstallPath) {
        InstallJobRecord job;
        job.m_dwFlags = flags;
        job.m_pNotifyWnd = &notify;
        job.m_strPath = path.c_str();
        disk.RunInstallJob(&job);
    }
    CVqDisk disk;
    // Gathers the job's progress notes and reports and holds the flag that lets it go on. The
    // lists grow from one run to the next within a test, so a second run's report is at index 1.
    RecordingNotify notify;
};

// Only the last component decides. DATA in either case stands for its two day folders, but
// "/x/DATA/" ends in an empty component and is listed as it is. The dot of ".local" further up
// makes no extension, so the folder below it just gets a closing backslash.
TEST_F(InstallJobTest, SourcesAreClassifiedByTheLastComponent) {
    struct Case {
        const char* path;
        std::vector<std::string> listed;
    } cases[] = {
        {"/x/DATA", {"/x/DATA\\shase\\DAY\\", "/x/DATA\\sznse\\DAY\\"}},
        {"/x/data", {"/x/data\\shase\\DAY\\", "/x/data\\sznse\\DAY\\"}},
        {"/x/DATA/", {"/x/DATA/"}},
        {"/home/u/.local/d", {"/home/u/.local/d\\"}},
        {"/home/u/.local/d/a.dad", {"/home/u/.local/d/a.dad"}},
    };
    for (const Case& c : cases) {
        std::vector<CString> list;
        // Given a list, the call fills it with the sources and opens nothing, hence the null
        // result.
        EXPECT_EQ(disk.OpenDataSource(c.path, nullptr, &list), nullptr);
        std::vector<std::string> got;
        for (const CString& s : list) got.emplace_back(s.GetString());
        EXPECT_EQ(got, c.listed) << c.path;
    }
    DWORD kind = 0;
    // A reader for a single file is a new object that the caller must delete.
    std::unique_ptr<IDataConverter> dad(disk.OpenDataSource("/home/u/.local/d/a.dad", &kind, nullptr));
    EXPECT_NE(dynamic_cast<CDadFileReader*>(dad.get()), nullptr);
    EXPECT_EQ(dynamic_cast<CDfxFileReader*>(dad.get()), nullptr);
    EXPECT_EQ(kind, 0x10u);
    std::unique_ptr<IDataConverter> dfx(disk.OpenDataSource("/x.y/b.DFX", &kind, nullptr));
    EXPECT_NE(dynamic_cast<CDfxFileReader*>(dfx.get()), nullptr);
    // For a folder the disk store itself is the source. It belongs to the fixture, so this pointer
    // must not go into a unique_ptr like the two above.
    EXPECT_EQ(disk.OpenDataSource("/x.y/folder", &kind, nullptr), &disk);
    EXPECT_EQ(kind, 0x2010u);
    EXPECT_EQ(disk.OpenDataSource("/x/a.txt", &kind, nullptr), nullptr);
    // The kind is filled in even though no reader came back.
    EXPECT_EQ(kind, 0x6010u);

    // Case and a blank at the end do not matter. The dot has to be in the last component, and
    // "a.tar.dad" with its two dots is no match.
    EXPECT_EQ(CVqDisk::HasExtension("/home/u/.local/a.dad ", "DAD"), 1);
    EXPECT_EQ(CVqDisk::HasExtension("/home/u/.local/a", "local"), 0);
    EXPECT_EQ(CVqDisk::HasExtension("/x/a.", "dad"), 0);
    EXPECT_EQ(CVqDisk::HasExtension("/x/a.tar.dad", "dad"), 0);
}

// Prices are rounded to thousandths, and amounts are divided by 1000 with the rest dropped. The
// short code SZ1234 is filled up to 001234.
TEST_F(InstallJobTest, DadBarsAreInstalledRoundedWithAmountsInThousands) {
    const std::string path = Write("in/a.dad", daydata::DadFile({
        daydata::DadEntry("SH600000", {{20240102, 8.03f, 8.5f, 7.9f, 8.1f, 12345.f, 5000000.f},
                                        {20240103, 8.1f, 8.2f, 8.0f, 8.15f, 100.f, 1500.f}}),
        daydata::DadEntry("SZ1234", {{20240102, 3.5f, 3.6f, 3.4f, 3.55f, 10.f, 2000.f}}),
        daydata::DadEntry("SZ000001", {{20240102, 10.f, 11.f, 9.f, 10.5f, 10.f, 2000.f}}),
    }));
    Run(path);
    const auto sh = DayBars(Code(0x1101, "600000"));
    ASSERT_EQ(sh.size(), 2u);
    EXPECT_EQ(sh[0].m_dwDate, 20240102u);
    EXPECT_EQ(sh[0].m_nOpen, 8030);  // 8.03f * 1000 is 8029.99...
    EXPECT_EQ(sh[0].m_nClose, 8100);
    EXPECT_EQ(sh[0].m_dwVolume, 12345u);
    EXPECT_EQ(sh[0].m_nAmount, 5000);  // amounts arrive in thousands
    // 1500 / 1000 gives 1, so the amount is cut and not rounded as prices are.
    EXPECT_EQ(sh[1].m_nAmount, 1);
    EXPECT_EQ(DayBars(Code(0x1201, "001234")).size(), 1u);
    // Shenzhen 000001 is not Shanghai 000001.
    EXPECT_EQ(DayBars(Code(0x1201, "000001")).size(), 1u);
    EXPECT_TRUE(DayBars(Code(0x1101, "000001")).empty());

    ASSERT_EQ(notify.reports.size(), 1u);
    const std::string& report = notify.reports[0];
    EXPECT_EQ(report.rfind("提示信息开始\r\n\r\n", 0), 0u);
    // Stocks are numbered from 0000, so three of them end at 0002 and there must be no 0003.
    EXPECT_NE(report.find(" 0000.股票 600000-600000 数据成功安装!\r\n"), std::string::npos);
    EXPECT_NE(report.find(" 0002.股票 "), std::string::npos);
    EXPECT_EQ(report.find(" 0003.股票 "), std::string::npos);
    EXPECT_NE(report.find("\r\n):安装文件 " + path + " 数据结束!!!\r\n\r\n"), std::string::npos);
    // The last 16 bytes are six Chinese characters of two bytes each and two line ends of two
    // bytes each.
    EXPECT_EQ(report.substr(report.size() - 16), "提示信息终止\r\n\r\n");
    ASSERT_FALSE(notify.notes.empty());
    // A job opens with a note of kind 0 and closes with one of kind 2, whose total is 1 for
    // success and -1 for a job that was stopped or found no known format.
    EXPECT_EQ(notify.notes.front().kind, 0);
    EXPECT_EQ(notify.notes.back().kind, 2);
    EXPECT_EQ(notify.notes.back().total, 1);
    EXPECT_EQ(notify.keepGoing.load(), 0);
}

TEST_F(InstallJobTest, DfxBarsKeepTheirAmountsAndLongEntriesImportWhole) {
    std::vector<BarRecord> many;
    // The prices and amounts made here stay, but the dates are placeholders that the loop below
    // overwrites.
    for (int i = 0; i < 1500; ++i) {
        BarRecord b = storefixtures::Bar(static_cast<uint32_t>(19900101 + (i / 28) * 100 + i % 28 + 1), 100, 110, 90,
                                         105, 7, 123456);
        many.push_back(b);
    }
    // Dates must rise and be trading days: the weekdays of the months'
    // first 28 days from 1990 on (1990-01-01 was a Monday).
    int weekday = 0, day = 0;
    // day counts through the first 28 days of every month and always moves on, while i moves only
    // when a weekday has been filled in, so 1500 bars take more than 1500 rounds.
    for (int i = 0; i < 1500; ++day, weekday = (weekday + 1) % 7) {
        const int month = day / 28;
        // Each month restarts the days; the weekday follows the calendar.
        if (day % 28 == 0 && day > 0) {
            static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            const int year = 1990 + (month - 1) / 12, m = (month - 1) % 12;
            const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
            // 28 days are four whole weeks, so just the days after the 28th shift the weekday.
            // January 1990 has 31: Monday (0) + 31 - 28 = 3, and 1 February is a Thursday. A leap
            // February adds one.
            weekday = (weekday + kLengths[m] + (m == 1 && leap ? 1 : 0) - 28) % 7;
        }
        if (weekday >= 5) continue;
        // Day 28 is month 1, so the date is 1990 * 10000 + 2 * 100 + 1 = 19900201.
        many[static_cast<size_t>(i++)].m_dwDate =
            static_cast<uint32_t>((1990 + month / 12) * 10000 + (month % 12 + 1) * 100 + day % 28 + 1);
    }
    const std::string path = Write("in/b.dfx", daydata::DfxFile({
        daydata::DfxEntry(Code(0x1100, "600001"), many),
        daydata::DfxEntry(Code(0x1200, "000001"), {storefixtures::Bar(20240102, 1, 2, 1, 2, 5, 999)}),
    }));
    Run(path);
    // The entry names the market as 0x1100, yet its bars are filed under 0x1101, the type the code
    // has in the loaded table.
    const auto bars = DayBars(Code(0x1101, "600001"));
    ASSERT_EQ(bars.size(), 1500u);
    // Unlike a .dad amount, this one is stored undivided.
    EXPECT_EQ(bars[0].m_nAmount, 123456);
    EXPECT_EQ(bars[0].m_nExtra, kNoBarValue);
    EXPECT_EQ(DayBars(Code(0x1201, "000001")).size(), 1u);
    EXPECT_TRUE(DayBars(Code(0x1101, "000001")).empty());
}

TEST_F(InstallJobTest, AStopBetweenStocksKeepsWhatWasSaved) {
    const std::string path = Write("in/a.dad", daydata::DadFile({
        daydata::DadEntry("SH600000", {{20240102, 8.f, 8.f, 8.f, 8.f, 1.f, 1000.f}}),
        daydata::DadEntry("SH600001", {{20240102, 8.f, 8.f, 8.f, 8.f, 1.f, 1000.f}}),
    }));
    // Stop once the first stock is done.
    notify.onProgress = [&](const RecordingNotify::Note& note) {
        // This note comes when the first of the two stocks is done. Clearing the flag here means
        // the second is never begun, while the first one's bars are already on disk.
        if (note.kind == 5 && note.total == 5 && note.position == 1) notify.keepGoing = 0;
    };
    Run(path);
    EXPECT_EQ(DayBars(Code(0x1101, "600000")).size(), 1u);
    EXPECT_TRUE(DayBars(Code(0x1101, "600001")).empty());
    ASSERT_EQ(notify.reports.size(), 1u);
    // A stopped job still closes its report: the success line, the word of the stop, then the
    // usual end.
    EXPECT_NE(notify.reports[0].find("数据成功安装!\r\n\r\n被用户强制终止!!!\r\n\r\n提示信息终止"), std::string::npos);
    ASSERT_GE(notify.notes.size(), 2u);
    EXPECT_EQ(notify.notes.back().kind, 2);
    EXPECT_EQ(notify.notes.back().total, -1);
}

TEST_F(InstallJobTest, JobsThatDoNothingOrFindNothing) {
    // The nothing flag wins over the install flag: a path is given, but neither a note nor a
    // report comes.
    Run(Write("in/a.dad", daydata::DadFile({})), kJobInstallPath | kJobNothing);
    EXPECT_TRUE(notify.notes.empty());
    EXPECT_TRUE(notify.reports.empty());

    // An unknown kind is listed, then reported as a file that cannot be opened.
    const std::string text = Write("in/a.txt", "hello");
    Run(text);
    ASSERT_EQ(notify.reports.size(), 1u);
    EXPECT_NE(notify.reports[0].find("打开文件 " + text + " 错误!!!\r\n\r\n"), std::string::npos);
    // A .dfx of another tag cannot be initialised: kind 8, and the job goes on.
    const std::string dfx = Write("in/bad.dfx", daydata::DfxFile({}, 0x1234));
    Run(dfx);
    ASSERT_EQ(notify.reports.size(), 2u);
    EXPECT_NE(notify.reports[1].find("初始化文件 " + dfx + " 失败"), std::string::npos);
    EXPECT_EQ(notify.Count(8), 1);
    // An empty archive list: the data format is not known.
    Run(Write("in/empty.zip", "PK\x05\x06" + std::string(18, '\0')));
    // The 22 bytes written are just a zip's end record with zero counts, so this is a well-formed
    // archive with no entry to tell the format by.
    ASSERT_EQ(notify.reports.size(), 3u);
    EXPECT_NE(notify.reports[2].find("无法识别的数据格式!!!\r\n\r\n"), std::string::npos);
    EXPECT_EQ(notify.notes.back().total, -1);
}


TEST_F(InstallJobTest, AZipNamedOtherwiseIsUnpackedIntoTheTemporaryFolder) {
    if (!GetZipPlugin()) GTEST_SKIP() << "archive plug-in not built";
    const std::string dad = daydata::DadFile({daydata::DadEntry("SH600000", {{20240102, 8.f, 8.f, 8.f, 8.f, 1.f, 1.f}})});
    // The name ends in .bin, so it is the content that must show this to be an archive.
    const std::string path = Write("in/data.bin", testsupport::OneEntryZip("x.dad", dad));
    std::vector<CString> list;
    disk.OpenDataSource(path.c_str(), nullptr, &list);
    ASSERT_EQ(list.size(), 1u);
    // The list names the unpacked entry and not the archive, so later steps treat it like any
    // other .dad file.
    EXPECT_EQ(list[0], GetInstallUnzipFolder() + "x.dad");
    Run(path);
    EXPECT_EQ(DayBars(Code(0x1101, "600000")).size(), 1u);
    // The job empties the folder after itself.
    EXPECT_FALSE(files::Exists(GetInstallUnzipFolder().view()));

    // An archive in a folder with a Chinese name, named the program's way.
    const std::string dad2 = daydata::DadFile({daydata::DadEntry("SH600001", {{20240102, 8.f, 8.f, 8.f, 8.f, 1.f, 1.f}})});
    const std::string chinese = home + "数据\\data.zip";
    ASSERT_TRUE(files::CreateFolderTree(home + "数据"));
    // The file is written under its native name, while the job below gets the name with the
    // backslash and has to convert it itself.
    testsupport::WriteFileBytes(path::ToNative(chinese), testsupport::OneEntryZip("y.dad", dad2));
    Run(chinese);
    EXPECT_EQ(DayBars(Code(0x1101, "600001")).size(), 1u);
}

TEST_F(InstallJobTest, DayFoldersOfADataRootFeedTheirOwnMarket) {
    const std::string root = home + "other/DATA";
    const std::vector<BarRecord> bars = {storefixtures::Bar(20240102, 1000, 1050, 990, 1010),
                                         storefixtures::Bar(20240103, 1010, 1060, 1000, 1040)};
    // The folder is "day" here, while the source list spells it "DAY", so the files are found only
    // if case is ignored.
    Write("other/DATA/shase/day/000001.day", storefixtures::BarBytes(bars));
    Write("other/DATA/sznse/day/001234.day", storefixtures::BarBytes(bars));
    Run(root);
    EXPECT_EQ(DayBars(Code(0x1101, "000001")).size(), 2u);
    // Shenzhen has a 000001 too, but Shanghai's folder must not feed it.
    EXPECT_TRUE(DayBars(Code(0x1201, "000001")).empty());
    EXPECT_EQ(DayBars(Code(0x1201, "001234")).size(), 2u);
    // Nothing is created in the folders read.
    EXPECT_FALSE(files::Exists(home + "other/DATA/shase/day/600000.day"));
}

// ---- The readers ----

class DayDataReaderTest : public InstallJobTest {};

TEST_F(DayDataReaderTest, RefusedFiles) {
    CDfxFileReader dfx;
    // 15 bytes are one short of the 16-byte head.
    EXPECT_EQ(dfx.Open(Write("r/short.dfx", std::string(15, '\x01')).c_str(), nullptr), 0);
    EXPECT_EQ(dfx.Open(Write("r/tag.dfx", daydata::DfxFile({}, 0x00BC5C02)).c_str(), nullptr), 0);
    EXPECT_EQ(dfx.Open(Write("r/ok.DFX", daydata::DfxFile({})).c_str(), nullptr), 1);
    EXPECT_EQ(dfx.Open((home + "r/missing.dfx").c_str(), nullptr), 0);
    CDadFileReader dad;
    EXPECT_EQ(dad.Open(Write("r/a.dfx", daydata::DfxFile({})).c_str(), nullptr), 0);
    EXPECT_EQ(dad.Open("", nullptr), 1);
}

// Mapping ends at the first entry whose code cannot be decoded. XX600001 is third, so two entries
// are mapped and the sound SH600001 behind it is out of reach.
TEST_F(DayDataReaderTest, DadEntriesMapUntilOneCannotBeDecoded) {
    const DadBar bar{20240102, 1.f, 1.f, 1.f, 1.f, 1.f, 1.f};
    const std::string path = Write("r/a.dad", daydata::DadFile({
        daydata::DadEntry("sz1234", {bar}),
        daydata::DadEntry("SH600000", {bar, bar}),
        daydata::DadEntry("XX600001", {bar}),
        daydata::DadEntry("SH600001", {bar}),
    }));
    CDadFileReader reader;
    ASSERT_EQ(reader.Open(path.c_str(), nullptr), 1);
    EXPECT_EQ(reader.GetEntryCount(), 2);
    StockCode code{};
    // The first entry starts right after the 16-byte head. Its lower-case "sz1234" reads as market
    // 0x1200, not the kind's 0x1201, with the code filled up to six digits.
    ASSERT_EQ(reader.ParseEntryCode(16, &code), 1);
    EXPECT_EQ(code.m_wMarket, 0x1200);
    EXPECT_EQ(code.GetCode(), "001234");
    int64_t position = 16;
    EXPECT_EQ(reader.GetEntryLength(&position), 32);  // one record, then the next entry
    // The entry took 64 bytes, 32 of head and 32 for its one bar, and position has moved on to the
    // next.
    EXPECT_EQ(position, 16 + 64);
    DataRequest request;
    request.m_code = Code(0x1101, "600000");
    EXPECT_EQ(reader.ReadBars(request, 1000).m_nCount, 2);
    request.m_code = Code(0x1101, "600001");
    EXPECT_FALSE(reader.ReadBars(request, 1000));  // after the undecodable entry
    int count = 0;
    request.m_code = Code(0x1201, "001234");
    ASSERT_NE(reader.ReadRecords30(request.m_code, &count), nullptr);
    EXPECT_EQ(count, 1);

    // A stop while mapping still opens the file.
    std::atomic<int> keepGoing{0};
    EXPECT_EQ(reader.Open(path.c_str(), &keepGoing), 1);
    // Opening again drops the earlier map, so the count falls from 2 to 0 and does not keep what
    // the first Open found.
    EXPECT_EQ(reader.GetEntryCount(), 0);
}

// The damaged length field is 24 bytes into the second entry, which starts after the 16-byte head
// and the first entry's 58 bytes. Such an entry is left out, but the file still opens with the one
// before it.
TEST_F(DayDataReaderTest, DfxEntriesMustFitTheFile) {
    std::string bytes = daydata::DfxFile({daydata::DfxEntry(Code(0x1100, "600000"), storefixtures::BarsOn({20240102})),
                                          daydata::DfxEntry(Code(0x1100, "600001"), storefixtures::BarsOn({20240102}))});
    // The second entry claims more data than the file holds.
    StoreUnaligned<int32_t>(bytes.data() + 16 + 58 + 24, 100000);
    CDfxFileReader reader;
    ASSERT_EQ(reader.Open(Write("r/c.dfx", bytes).c_str(), nullptr), 1);
    EXPECT_EQ(reader.GetEntryCount(), 1);
}

}  // namespace
