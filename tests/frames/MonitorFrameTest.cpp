// The page frame's monitor codes, and a monitor from its task file to the
// block its hit goes into.
#include <cstring>
#include <functional>

#include "app/BlockFileNames.h"
#include "app/Environment.h"
#include "app/RequestHeader.h"
#include "data/FormulaMonitorHook.h"
#include "data/MarketRegistry.h"
#include "data/MonitorTaskFiles.h"
#include "data/QuoteCache.h"
#include "data/StockInfo.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/Path.h"
#include "tasks/ConditionKinds.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/monitor/MonitorFrameCodes.h"
#include "tasks/monitor/WndAlarmList.h"
#include "tests/data/MarketFixtures.h"
#include "tests/formula/EngineFixture.h"
#include "tests/frames/MainFrameFixture.h"
#include "tests/support/RecordingInfoPrompt.h"
#include "tests/support/FormulaMapSlot.h"

using marketfixtures::MakeCode;

namespace {

// Fixture with a real main frame, a current page frame, an alert panel, two stocks and a formula
// library holding one formula. Tests talk to the page frame through FrameCode and read the results
// from the alert list, the recorded sounds, the block files and the monitor's log.
class MonitorFrameTest : public mainframetest::MainFrameFixture {
protected:
    void SetUp() override {
        MainFrameFixture::SetUp();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {MakeCode(0x1101, "600000", "浦发银行"), MakeCode(0x1101, "600001", "邯郸钢铁")});
        // The code is stored in the fixture while its address is passed on, because PutBars and
        // the packet checks need the same code later.
        pufa = FindStock(&(pufaCode = marketfixtures::Code(0x1101, "600000")), false);
        handan = FindStock(&(handanCode = marketfixtures::Code(0x1101, "600001")), false);
        // A fatal failure during set-up skips the test body, so tests may use both pointers
        // unchecked.
        ASSERT_TRUE(pufa && handan);
        files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).str());
        files::CreateFolderTree(GetDirectory(DIR_INDICATE_CONDITION).str());
        files::CreateFolderTree(GetDirectory(DIR_SOUND).str());
        ASSERT_TRUE(g_pCompDll->Load());
        InstallMonitorFrameCodes();
        // The player is global. It is saved before being replaced, and the replacement writes into
        // this fixture.
        soundPlayer = MonitorSoundPlayer();
        MonitorSoundPlayer() = [this](const CString& path) { sounds.push_back(path); };
        frame = new CVqChildFrame;
        ASSERT_TRUE(frame->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400),
                                  main));
        main->MDIActivate(frame);
        SetCurrentChildFrame(frame);
        alerts = std::make_unique<CWndAlarmList>(kIndicatorAlertPanel);
        ASSERT_TRUE(alerts->CreatePane(main, CRect(0, 0, 200, 200), kIndicatorAlertPanel));
        UseLibrary();
        // The cache is shared between tests. It must be empty for the end-to-end test, whose first
        // pass relies on finding no bars.
        GetQuoteCache(1)->Clear();
    }
    // Taken down from the users to what they use: the monitors stop first, while the formulas and
    // markets they work on still exist. The formula map is released before its engine closes, and
    // the base fixture goes last because it provides the main window.
    void TearDown() override {
        ResetFormulaMonitorsForTesting();  // stopped and deleted: the next test makes its own
        // The installed template may refer to local variables of a test that has already returned.
        SetMonitorDownloadTemplate(nullptr);
        MonitorSoundPlayer() = soundPlayer;  // the sounds above belong to this fixture
        alerts.reset();
        testsupport::ReleaseFormulaMap1();
        CloseFormulaEngine(functions, library);
        ClearMarkets();
        MainFrameFixture::TearDown();
    }

    // The environment's library holds "UP" (type 2): C>0.
    void UseLibrary() {
        OpenFormulaEngine(functions, library);
        AddLibraryFormula(library, "UP", "C>0", 2);
        testsupport::UseFormulaMap1(library);
    }

    // A task file for the stock: UP (type 2) holds (kind 8) on day bars.
    void SaveTask(const char* name, const char* title, BOOL sound, const char* soundPath) {
        CLargeSettings d;
        auto nameString = std::make_unique<CTaskNameString>();
        nameString->m_strName = title;
        d.m_pObject = std::move(nameString);
        d.m_pItem = std::make_unique<CGroupItem>();
        d.m_pItem->m_strName = "UP";
        // Name and type together must match the formula added in UseLibrary, "UP" of type 2.
        d.m_pItem->m_lValue = 2;
        d.m_pItem->m_extra.m_bFlag = kKindTrue;
        d.m_pItem->m_wMarker = 6;
        d.m_pGroups = std::make_unique<CGroupList>();
        d.m_wKind = CLargeSettings::kSingleItem;
        // This field carries the sound flag, and the text behind it the sound's path, which is cut
        // if it does not fit the buffer.
        d.m_stockSet.m_data.m_lHead = sound;
        std::snprintf(d.m_stockSet.m_data.m_szText, sizeof d.m_stockSet.m_data.m_szText, "%s", soundPath);
        std::map<CString, int> codes;
        const StockInfoRecord record = pufa->ToRecord();
        d.m_stockSet.AddStock(&record, codes);
        MonitorSchedule schedule;
        schedule.m_lValues[0] = kScheduleEnabled;
        ASSERT_EQ(1, LoadOrSaveMonitorTask(kMonitorTaskStore, name, &schedule, &d, nullptr, ".Indicate"));
    }
    // Stores flat day bars, with open, high, low and close equal, one for each value given. Two
    // values give bars dated 20240102 and 20240103.
    void PutBars(const std::vector<int32_t>& closes) {
        BarRequestHead request{};
        request.m_nPeriod = 1;
        request.m_nKind = 0x10;
        request.m_code = pufaCode;
        std::vector<BarRecord> bars(closes.size());
        for (size_t i = 0; i < closes.size(); ++i) {
            // The date is a plain number counted upwards, so it stays a real calendar date for at
            // most 30 bars.
            bars[i].m_dwDate = static_cast<uint32_t>(20240102 + i);
            bars[i].m_nOpen = bars[i].m_nHigh = bars[i].m_nLow = bars[i].m_nClose = closes[i];
        }
        GetQuoteCache(1)->StoreSeries(&pufaCode, &request, bars.data(), static_cast<int>(bars.size()));
    }
    // Codes reach the page frame by way of the main window, so each call also passes through the
    // forwarding of the compile data message.
    LRESULT FrameCode(WPARAM code, const void* parameter) {
        return main->SendMessage(g_uMsgCompileData, code, reinterpret_cast<LPARAM>(parameter));
    }
    // A user block holding one stock.
    static void MakeBlock(const char* name, const StockInfo* member) {
        // The first call prepares the block without a member and the second adds the stock. Just
        // the second answer is checked, and it must be positive.
        GetEnvironment()->UpdateBlockFile(name, 2, nullptr, nullptr, nullptr, FALSE);
        ASSERT_GT(GetEnvironment()->UpdateBlockFile(name, 0, member, nullptr, nullptr, FALSE), 0);
    }
    std::vector<CString> Members(const char* block) {
        std::vector<CString> names;
        GetEnvironment()->LoadBlockFile(nullptr, block, FALSE, nullptr, nullptr, &names);
        return names;
    }
    // Keeps serving window messages while it waits, so a worker that needs the window thread is
    // not held up. It gives up after ten seconds.
    bool WaitServing(const std::function<bool()>& done) {
        return guitask::WaitServingGui(done, std::chrono::milliseconds(10000));
    }
    // The hit report a worker sends for pufa.
    struct Hit {
        MonitorSchedule schedule;
        BarValuesRecord bar;
        TaskValueRecord values;
        RelayRecord relay;
    };
    void MakeHit(Hit& hit, int kind, const CLargeSettings& descriptor) {
        // Copies the letter without a terminator and relies on the rest of the name being zero
        // already.
        std::memcpy(hit.schedule.m_szName, "t", 1);
        hit.bar.m_nDate = 20240105;
        hit.bar.m_fClose = 10.5f;
        hit.values.m_nKind = kind;
        hit.values.m_pStock = pufa;
        // Borrowed, not copied: the caller's descriptor has to live until the hit has been sent.
        hit.values.m_pDescriptor = &descriptor;
        hit.values.m_pSchedule = &hit.schedule;
        hit.values.m_pBarValues = &hit.bar;
        RelayRecordInit(hit.relay);
        hit.relay.m_pData = reinterpret_cast<const BYTE*>(&hit.values);
    }

    StockCode pufaCode{}, handanCode{};
    StockInfo* pufa = nullptr;
    StockInfo* handan = nullptr;
    CVqChildFrame* frame = nullptr;
    std::unique_ptr<CWndAlarmList> alerts;
    std::vector<CString> sounds;
    std::function<void(const CString&)> soundPlayer;
    CExpressionMap* library = nullptr;
    CExpressionMap* functions = nullptr;
};

}  // namespace

TEST_F(MonitorFrameTest, StartStopAndRunningState) {
    // Element 3 says which monitor is meant and element 4 is the stop flag. The message code
    // chooses the action: 101 asks whether the monitor runs, and kIndicatorMonitor starts or stops
    // it, even for the selection monitor used here.
    int32_t record[5] = {0, 0, 0, kSelectionMonitor, 0};
    EXPECT_EQ(0, FrameCode(101, record));
    EXPECT_EQ(nullptr, GetSelectionMonitor(1));  // asking made nothing
    EXPECT_EQ(1, FrameCode(kIndicatorMonitor, record));
    ASSERT_NE(nullptr, GetSelectionMonitor(1));
    EXPECT_EQ(1, FrameCode(101, record));
    record[4] = 1;  // the stop flag
    FrameCode(kIndicatorMonitor, record);
    // Stopping takes effect some time after the request, so the running state is polled until it
    // turns 0.
    EXPECT_TRUE(WaitServing([&] { return FrameCode(101, record) == 0; }));
    record[3] = 12345;
    EXPECT_EQ(0, FrameCode(kIndicatorMonitor, record));
    EXPECT_EQ(0, FrameCode(101, nullptr));
}

TEST_F(MonitorFrameTest, RequestCodesGoToTheDownloadTemplate) {
    std::map<CString, StockInfo*> stocks{{"600000", pufa}, {"600001", handan}};
    TaskValueRecord record;
    record.m_nKind = kSelectionMonitor;
    record.m_pStockMap = &stocks;
    EXPECT_EQ(0, FrameCode(kMonitorQuoteRequests, &record));  // no template: nothing

    std::vector<std::tuple<int, int, RequestPacket>> handed;
    // The packet is copied so that it can be examined after the call. The reset comes without one
    // and is kept as an empty packet.
    SetMonitorDownloadTemplate([&](int slot, int code, const RequestPacket* packet) {
        handed.emplace_back(slot, code, packet ? *packet : RequestPacket{});
    });
    FrameCode(kMonitorReset, &record);
    FrameCode(kMonitorQuoteRequests, &record);
    ASSERT_EQ(2u, handed.size());
    EXPECT_EQ(2, std::get<0>(handed[0]));
    EXPECT_EQ(kMonitorReset, std::get<1>(handed[0]));
    const RequestPacket& quotes = std::get<2>(handed[1]);
    // A 20-byte head followed by 8 bytes for each stock, so two stocks make 36 bytes.
    ASSERT_EQ(20u + 16u, quotes.size());
    const RequestHeader head = LoadUnaligned<RequestHeader>(quotes.data());
    EXPECT_EQ(0x0A0F, head.m_wType);
    EXPECT_EQ(2, head.m_lKey);
    EXPECT_EQ(2, head.m_nCount);
    EXPECT_EQ(0x3F, LoadUnaligned<int32_t>(quotes.data() + 8));
    EXPECT_EQ(1, LoadUnaligned<int32_t>(quotes.data() + 12));
    // The map is sorted by code text, which puts 600000 first, right behind the head.
    EXPECT_EQ(0, std::memcmp(quotes.data() + 20, &pufaCode, 8));

    // Bars: at least 65, else the task's bars to request.
    CLargeSettings descriptor;
    // 30 is below the minimum, so the packet must ask for 65. The later 300 is above it and goes
    // through unchanged.
    MonitorTaskSettings::SetBarsToRequest(descriptor, 30);
    std::vector<StockInfo*> list{pufa};
    std::vector<CycleRecord> periods{{1, 0x10}};
    TaskValueRecord bars;
    bars.m_nKind = kIndicatorMonitor;
    bars.m_pDescriptor = &descriptor;
    bars.m_pStocks = &list;
    bars.m_pPeriods = &periods;
    FrameCode(kMonitorBarRequests, &bars);
    // Refers into the vector of recorded calls. The next call may move its elements, which is why
    // the last check fetches the packet again.
    const RequestPacket& barPacket = std::get<2>(handed.back());
    EXPECT_EQ(0x1400, LoadUnaligned<uint16_t>(barPacket.data()));
    EXPECT_EQ(1, std::get<0>(handed.back()));
    EXPECT_EQ(65, LoadUnaligned<uint16_t>(barPacket.data() + 20));
    MonitorTaskSettings::SetBarsToRequest(descriptor, 300);
    FrameCode(kMonitorBarRequests, &bars);
    EXPECT_EQ(300, LoadUnaligned<uint16_t>(std::get<2>(handed.back()).data() + 20));
}

TEST_F(MonitorFrameTest, HitShownByThePluginPlaysTheSoundAndFillsTheBlock) {
    MakeBlock("预警股", handan);
    struct Case {
        BOOL sound;
        bool fileThere;
        const char* heard;  // "" a beep, null nothing
    } cases[] = {{TRUE, true, "ding.wav"}, {TRUE, false, ""}, {FALSE, true, nullptr}};
    // The block keeps its content from case to case. The first hit adds the stock, and the later
    // ones must leave two members, not add it again.
    for (const Case& c : cases) {
        sounds.clear();
        const CString soundFile = GetDirectory(DIR_SOUND) + "ding.wav";
        if (c.fileThere)
            testsupport::WriteFileBytes(path::ToNative(soundFile.str()), "RIFF");
        else
            files::DeleteFile(soundFile.str());
        CLargeSettings descriptor;
        auto title = std::make_unique<CTaskNameString>();
        title->m_strName = "预警股";
        descriptor.m_pObject = std::move(title);
        descriptor.m_stockSet.m_data.m_lHead = c.sound;
        // The folder in this path is not the sound folder. The sound expected below is the file of
        // the same name in the sound folder.
        std::snprintf(descriptor.m_stockSet.m_data.m_szText, 256, "C:\\sounds\\ding.wav");
        Hit hit;
        MakeHit(hit, kIndicatorMonitor, descriptor);
        // The list keeps the lines of earlier cases, so the old count is also the index of the new
        // line.
        const int linesBefore = alerts->List().GetItemCount();
        EXPECT_EQ(1, FrameCode(kMonitorHit, &hit.relay));
        EXPECT_EQ(linesBefore + 1, alerts->List().GetItemCount());
        EXPECT_EQ("10.500", alerts->List().GetItemText(linesBefore, 2));
        if (c.heard) {
            ASSERT_EQ(1u, sounds.size());
            EXPECT_EQ(*c.heard ? soundFile : CString(), sounds[0]);
        } else {
            EXPECT_TRUE(sounds.empty());
        }
        EXPECT_EQ((std::vector<CString>{"邯郸钢铁", "浦发银行"}), Members("预警股"));
    }

    // The trading window of 27198 does not exist: answer 0, nothing follows.
    sounds.clear();
    CLargeSettings other;
    auto title = std::make_unique<CTaskNameString>();
    title->m_strName = "另一块";
    other.m_pObject = std::move(title);
    // The sound is switched on here, so the silence that follows comes from the answer 0 and not
    // from the task's settings.
    other.m_stockSet.m_data.m_lHead = TRUE;
    Hit hit;
    MakeHit(hit, kIntelligentTradeMonitor, other);
    EXPECT_EQ(0, FrameCode(kMonitorHit, &hit.relay));
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(Members("另一块").empty());
}

TEST_F(MonitorFrameTest, AHitAskingForThePopupShowsItsAlarmTextThere) {
    testsupport::RecordingInfoPrompt::Install();
    for (LONG asks : {0, 1}) {
        CLargeSettings descriptor;
        // This value decides whether the hit also goes to the popup. Both hits are answered with
        // 1, but one alert alone is expected.
        descriptor.m_stockSet.m_data.m_lParams[0] = asks;
        Hit hit;
        MakeHit(hit, kIndicatorMonitor, descriptor);
        EXPECT_EQ(1, FrameCode(kMonitorHit, &hit.relay));
    }
    testsupport::RecordingInfoPrompt* prompt = testsupport::RecordingInfoPrompt::Current();
    ASSERT_NE(prompt, nullptr);
    ASSERT_EQ(prompt->alerts.size(), 1u) << "only the hit whose task asks for it";
    // A search anchored at position 0 tests how the text begins. It stops before the date, so the
    // date's format is left open.
    EXPECT_EQ(prompt->alerts[0].rfind("[预警：浦发银行]条件：t \r\n日期：", 0), 0u) << prompt->alerts[0];
    testsupport::RecordingInfoPrompt::Uninstall();
}

TEST_F(MonitorFrameTest, TaskFileToLogAndBlockEndToEnd) {
    MakeBlock("预警股", handan);
    // The first name is the task's file and appears in the log; the second is its title and names
    // the block that receives the hit.
    SaveTask("价格预警", "预警股", FALSE, "");
    int32_t record[5] = {0, 0, 0, kIndicatorMonitor, 0};
    ASSERT_EQ(1, FrameCode(kIndicatorMonitor, record));
    CFormulaMonitor* monitor = GetIndicatorMonitor(1);
    ASSERT_NE(nullptr, monitor);
    // The first pass finds no bars yet.
    ASSERT_TRUE(WaitServing([&] { return monitor->m_nEvaluationCount.load() == 1; }));

    // Stored after the first pass is known to be over, so the hit has to come from the pass that
    // the answer below sets off.
    PutBars({10500, 10600});
    RequestHeader answer{};
    // 5120 is 0x1400, the type of the bar request packets, and key 1 is the slot in which the
    // indicator monitor's requests are handed out.
    answer.m_wType = 5120;
    answer.m_lKey = 1;
    EXPECT_EQ(1, NotifyFormulaMonitors(2, reinterpret_cast<const uint8_t*>(&answer)));
    std::string log;
    // The log and the block are filled by the monitor's own work, so the wait ends when both are
    // there and not when the first appears.
    ASSERT_TRUE(WaitServing([&] {
        log.clear();
        files::ReadAll(monitor->LogPath().str(), log);
        return !log.empty() && Members("预警股").size() == 2;
    }));
    EXPECT_EQ(0u, log.find("600000\t浦发银行\t价格预警\t20240103\t"));
    // Both bars fulfil C>0, yet one line is written, and it carries 20240103, the date of the
    // newer bar.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n'));
    EXPECT_EQ((std::vector<CString>{"邯郸钢铁", "浦发银行"}), Members("预警股"));
    EXPECT_EQ(1, alerts->List().GetItemCount());
}
