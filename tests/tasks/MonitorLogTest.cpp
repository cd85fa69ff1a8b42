// The monitors' task files and log.
#include "platform/File.h"
#include "tests/tasks/MonitorFixture.h"

namespace {

// Adds the condition formula that the fixture's task files name, and builds hit reports by hand so
// that the log can be tested without running a worker.
class MonitorLogTest : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        AddFormula("MCOND", "C>10", 2);
    }
    // A hit report as a worker builds it.
    struct Hit {
        // The records point at each other inside one Hit, so a Hit must not be copied or moved. A
        // temporary is fine as an argument, since it lives until the WriteLog call is over.
        StockInfo stock = TestStock("600000");
        MonitorSchedule schedule;
        BarValuesRecord bar;
        TaskValueRecord values;
        RelayRecord relay;

        explicit Hit(bool withBar) {
            // The blanks around the name must be gone in the log line.
            std::snprintf(stock.m_szName, sizeof stock.m_szName, "  浦发银行  ");
            std::memcpy(schedule.m_szName, "预警一", sizeof "预警一" - 1);
            bar.m_nDate = 20240105;
            bar.m_fClose = 10.5f;
            values.m_nKind = kIndicatorMonitor;
            values.m_pStock = &stock;
            values.m_pSchedule = &schedule;
            // A null bar pointer selects the short line, with the name in brackets and no code,
            // date or price.
            values.m_pBarValues = withBar ? &bar : nullptr;
            RelayRecordInit(relay);
            relay.m_pData = reinterpret_cast<const BYTE*>(&values);
        }
    };
    static std::string Read(const CString& path) {
        std::string bytes;
        files::ReadAll(path.str(), bytes);
        return bytes;
    }
    // Creating the file discards what it held; the tests go by its size, not by the bytes that
    // fill it.
    static void Grow(const CString& path, ULONGLONG size) {
        CFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite));
        ASSERT_TRUE(file.SetLength(size));
    }
    const int64_t at = timeutil::FromLocal(2024, 1, 5, 14, 35, 0) * 1000;
};

}  // namespace

TEST_F(MonitorLogTest, LinesWithAndWithoutBarValues) {
    timeutil::ScopedTestClock clock(at);
    auto monitor = Make(kIndicatorMonitor, ".Indicate");
    EXPECT_EQ(GetDirectory(DIR_INDICATE_CONDITION) + "日志.Indicate.log", monitor->LogPath());
    monitor->WriteLog(Hit(true).relay);
    monitor->WriteLog(Hit(false).relay);
    // The close is written with three decimals, 10.5 as 10.500, and the line ends with the time of
    // the test clock.
    EXPECT_EQ("600000\t浦发银行\t预警一\t20240105\t10.500\t2024/01/05-14:35:00\r\n"
              "[浦发银行]\t预警一\t2024/01/05-14:35:00\r\n",
              Read(monitor->LogPath()));
}

TEST_F(MonitorLogTest, LogLongerThanTenMegabytesIsEmptiedFirst) {
    timeutil::ScopedTestClock clock(at);
    const std::string line = "[浦发银行]\t预警一\t2024/01/05-14:35:00\r\n";
    // 10 * 1024 * 1024 is 10485760. One byte more empties the file before the line is written,
    // while exactly that size is kept and the line appended.
    for (ULONGLONG size : {ULONGLONG{10485761}, ULONGLONG{10485760}}) {
        auto monitor = Make(kIndicatorMonitor, ".Indicate");
        Grow(monitor->LogPath(), size);
        monitor->WriteLog(Hit(false).relay);
        const ULONGLONG expected = size > 10485760 ? line.size() : size + line.size();
        EXPECT_EQ(expected, files::FileSize(monitor->LogPath().str()).value_or(0)) << size;
    }
}

TEST_F(MonitorLogTest, IntelligentMonitorsShareOneLogWithoutLosingLines) {
    timeutil::ScopedTestClock clock(at);
    auto trade = Make(kIntelligentTradeMonitor, ".Intelligent");
    auto signal = Make(kIntelligentSignalMonitor, ".Intelligent");
    ASSERT_EQ(trade->LogPath(), signal->LogPath());
    Hit hit(false);
    trade->WriteLog(hit.relay);
    signal->WriteLog(hit.relay);
    // One handle empties the file; the other's next line lands after the first's.
    Grow(trade->LogPath(), 10485761);
    // This line finds the file one byte over the limit and empties it. Of the five lines written,
    // the last three remain, and the two monitors must not overwrite each other.
    trade->WriteLog(hit.relay);
    signal->WriteLog(hit.relay);
    trade->WriteLog(hit.relay);
    const std::string line = "[浦发银行]\t预警一\t2024/01/05-14:35:00\r\n";
    EXPECT_EQ(line + line + line, Read(trade->LogPath()));
}

TEST_F(MonitorLogTest, TaskFilesGoToTheMonitorOfTheirExtension) {
    SaveTask("a", ".Indicate", {"600000"});
    SaveTask("b", ".SelectStock", {"600000"});
    SaveTask("c", ".Indicate", {"600000"});
    // Cut short: the head and half the body.
    const std::string cPath = (GetDirectory(DIR_INDICATE_CONDITION) + "c.Indicate").str();
    std::string bytes;
    ASSERT_TRUE(files::ReadAll(cPath, bytes));
    { CFile f(cPath.c_str(), CFile::modeReadWrite); f.SetLength(bytes.size() / 2); }
    SaveTask("d", ".INDICATE", {"600000"});  // extensions match without case
    // A close of 11 passes "C>10", so a task that is loaded and finds these bars reports a hit.
    PutBars(1, "600000", {11});
    PutBars(2, "600000", {11});
    auto indicator = Make(kIndicatorMonitor, ".Indicate");
    auto selection = Make(kSelectionMonitor, ".SelectStock");
    ASSERT_TRUE(indicator->Start());
    ASSERT_TRUE(selection->Start());
    // Three hits are due: a and d from the indicator monitor, b from the selection monitor.
    ASSERT_TRUE(WaitFor([&] { return CountOf(kMonitorHit) >= 3; }));
    // Time for a wrong extra hit to show up, such as one from the shortened c.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::map<int, std::vector<std::string>> tasks;
    for (const MonitorMessage& m : Seen())
        if (m.code == kMonitorHit) tasks[m.kind].push_back(m.task);
    EXPECT_EQ((std::vector<std::string>{"a", "d"}), tasks[kIndicatorMonitor]);
    EXPECT_EQ((std::vector<std::string>{"b"}), tasks[kSelectionMonitor]);
    // The indicator monitor logged its hit.
    EXPECT_NE(std::string::npos, Read(indicator->LogPath()).find("\ta\t"));
    std::vector<CString> titles;
    // The shortened c gives no hit but is still listed. The tasks were saved with empty titles, so
    // they appear under their file names.
    EXPECT_EQ(3, ListMonitorTaskNames(titles, ".Indicate"));
    EXPECT_EQ((std::vector<CString>{"a", "c", "d"}), titles);
}
