/*
 * Drives CCommManager through reconnect ticks and connection events, with a fake plug-in in place
 * of the network and timers stepped by hand. The fixture points the program folder at a scratch
 * directory, writes Communication.ini there and creates the channels. A test then sets the fake's
 * answers, steps the timers or passes a CommNotify to OnCommData, and checks the fake's counts,
 * the stored file and the events a sink saw. Program folder, site block, clock and plug-in factory
 * are shared by the whole process, so each test has to start from, and leave behind, a neutral
 * state.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <thread>

#include "app/DirectoryTable.h"
#include "app/ProfileHelpers.h"
#include "comm/CommManager.h"
#include "platform/GuiTask.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "tests/comm/CommFixtures.h"
#include "tests/support/TestSupport.h"

using namespace commtest;

namespace {

constexpr DWORD kWindow = 0x40001234;  // any nonzero window handle; the fake never posts

// m_manager is declared last so that it is destroyed first: its channels hold fakes that refer to
// m_fake.plugin, and stop timers through m_timers.
class CommManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OnCommData refuses events from a thread other than this one, except in a manager made
        // with the relay argument.
        guitask::SetGuiThread();
        m_folder = testsupport::MakeScratchDir("comm");
        // Directories cached by an earlier test would otherwise send SettingFolder to that test's
        // scratch folder.
        ResetDirectoryCachesForTesting();
        SetProgramFolder(m_folder.c_str());
        SetServedMarketMask(-1, 0);
        // An earlier test may have left auto-connect on here, which would make the timers dial
        // unasked.
        GetSiteBlock() = SiteBlock();
    }
    void TearDown() override {
        // Goes before the process-wide manager and while the fake and the stepped timers still
        // exist.
        m_manager.reset();
        DestroyCommManager();
        ResetDirectoryCachesForTesting();
    }

    std::string SettingFolder() const { return std::string(GetDirectory(DIR_SETTING).GetString()); }

    // Writes the servers and site block, loads the site block, and makes a
    // manager with the given classes (1 and 2 by default).
    CCommManager& Make(const std::vector<CommSettings>& servers, const SiteBlock& site, bool futures = true) {
        // The file has to be there before CreateChannels, which gives each channel its current
        // server's record from it.
        m_ini = WriteCommunicationIni(SettingFolder(), servers, site);
        m_manager = std::make_unique<CCommManager>();
        m_manager->CreateChannels(kWindow, 0, 1, 0, futures ? 2 : 0, 0, 0, 0, 0, nullptr, 0);
        return *m_manager;
    }

    static SiteBlock SiteWithCurrent(int serverClass, const char* name) {
        SiteBlock site;
        // SiteCurrentServerName gives the class's name buffer inside this site block, so the copy
        // sets the current server. The name and its terminator must fit that buffer.
        std::strcpy(SiteCurrentServerName(site, serverClass), name);
        return site;
    }

    std::string m_folder;
    std::string m_ini;
    // One set of answers and counts serves the fakes of all channels, so connects or disconnects
    // are totals over the classes.
    FakePluginScope m_fake;
    SteppedTimers m_timers;
    std::unique_ptr<CCommManager> m_manager;
};

CommNotify Event(DWORD handle, DWORD code, uintptr_t state = 0) {
    CommNotify r;
    r.m_hConnection = handle;
    r.m_dwEvent = code;
    r.m_state = state;
    return r;
}

// The order is the failover order that the tests trace: 行情1, 行情2, 行情3, then 行情1 again.
std::vector<CommSettings> ThreeQuoteServers() {
    return {ServerRecord("行情1", "10.0.0.1", 7001), ServerRecord("行情2", "10.0.0.2", 7002),
            ServerRecord("行情3", "10.0.0.3", 7003)};
}

TEST_F(CommManagerTest, ConnectedChannelIsProbedEveryElevenTicks) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"), false);
    CCommConnection* c = m.GetConnection(1);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->Settings().m_szName, "行情1");
    // The fake reports a connection only for a nonzero handle, so isConnect alone would leave the
    // channel down.
    c->m_hHandle = 0x55;
    m_fake.plugin.isConnect = 1;
    std::vector<int> probedAt;
    for (int tick = 1; tick <= 23; ++tick) {
        const int before = m_fake.plugin.probes;
        m_timers.Tick();
        if (m_fake.plugin.probes != before) probedAt.push_back(tick);
    }
    // The first tick probes at once and each probe restarts the count: 1, 1 + 11 = 12, 12 + 11 =
    // 23.
    EXPECT_EQ(probedAt, (std::vector<int>{1, 12, 23}));
    EXPECT_EQ(m_fake.plugin.connects, 0);
}

TEST_F(CommManagerTest, FailingServerMovesToTheNextAndSavesIt) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情3"), false);
    // Only gives the timers leave to dial. The single name recorded after the next tick shows that
    // this call made no attempt itself.
    m.AskToConnect();
    EXPECT_STREQ(m.GetConnection(1)->Settings().m_szName, "行情3");
    m_timers.Tick();  // not connected: fail over from 行情3, wrapping to 行情1
    // The fake accepted this connect, but isConnect is still 0, so the manager goes on treating
    // the server as down.
    ASSERT_EQ(m_fake.plugin.connectedNames, (std::vector<std::string>{"行情1"}));
    EXPECT_EQ(CurrentServerOf(m_ini, 1), "行情1");
    EXPECT_FALSE(m.IsFirstAttemptPending(1));
    // These are ticks 2 to 11. The attempt was made at tick 1, so the next is due at tick 12.
    m_timers.Tick(10);
    EXPECT_EQ(m_fake.plugin.connects, 1);
    m_timers.Tick();  // eleven ticks later the next one
    EXPECT_EQ(m_fake.plugin.connectedNames.back(), "行情2");
}

TEST_F(CommManagerTest, RefusedProbeFailsOverInTheSameTick) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"), false);
    m.GetConnection(1)->m_hHandle = 0x55;
    m_fake.plugin.isConnect = 1;
    // The connection still reports itself up, so the refused probe alone has to cause the change.
    // One tick then probes, disconnects, moves from 行情1 to 行情2 and connects.
    m_fake.plugin.probeAccepted = 0;
    m_timers.Tick();
    EXPECT_EQ(m_fake.plugin.probes, 1);
    EXPECT_EQ(m_fake.plugin.disconnects, 1);
    EXPECT_EQ(m_fake.plugin.connectedNames, (std::vector<std::string>{"行情2"}));
    EXPECT_EQ(IsClassConnected(1), 0);
}

TEST_F(CommManagerTest, OnlyServerIsRetriedEveryElevenTicks) {
    Make({ServerRecord("行情1", "10.0.0.1", 7001)}, SiteWithCurrent(1, "行情1"), false).AskToConnect();
    m_timers.Tick(23);
    // Attempts fall on ticks 1, 12 and 23. With one record the next server is the same one again.
    EXPECT_EQ(m_fake.plugin.connectedNames, (std::vector<std::string>{"行情1", "行情1", "行情1"}));
}

// Without auto-connect and before anyone asked for a connection the timers
// dial nothing and leave Communication.ini as it is; a connection the trader
// starts is tried once, and one that was up is brought back.
TEST_F(CommManagerTest, AnOfflineTerminalDialsOnlyWhenAsked) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"), false);
    const std::string ini = testsupport::ReadFileBytes(m_ini);
    m.EnableReconnectTimers(true, -1, true);
    m_timers.Tick(60);
    EXPECT_EQ(m_fake.plugin.connects, 0);
    EXPECT_EQ(testsupport::ReadFileBytes(m_ini), ini);

    m.ToggleConnection(1);  // the trader's attempt, refused
    // Attempts eleven ticks apart would fall about five times within sixty ticks, so a count still
    // at 1 shows that a refused manual attempt starts no series.
    m_timers.Tick(60);
    EXPECT_EQ(m_fake.plugin.connects, 1);

    m.GetConnection(1)->m_hHandle = 0x55;  // up, then dropped
    m_fake.plugin.isConnect = 1;
    // The timer has to see the connection up once. That is what sets the later loss apart from an
    // attempt that never succeeded.
    m_timers.Tick();
    m_fake.plugin.isConnect = 0;
    // Checks come eleven ticks apart, so this span holds exactly one and gives exactly one redial.
    m_timers.Tick(11);
    EXPECT_EQ(m_fake.plugin.connects, 2);
}

// A connect asked for at start-up is tried at once, not at the timers'
// first tick (which a busy window serves many seconds late); the ticks then
// go on from that attempt.
TEST_F(CommManagerTest, AStartUpConnectIsTriedAtOnceAndTheTicksGoOnFromIt) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"), false);
    m.AskToConnect();
    m.EnableReconnectTimers(true, -1, true);
    m.TickReconnectTimersNow();
    EXPECT_EQ(m_fake.plugin.connects, 1);
    // The immediate attempt takes the place of tick 1, so the next is due on the eleventh tick
    // from here.
    m_timers.Tick(10);
    EXPECT_EQ(m_fake.plugin.connects, 1);
    m_timers.Tick();
    EXPECT_EQ(m_fake.plugin.connects, 2);
}

TEST_F(CommManagerTest, AutomaticStartPicksARandomServerWithThePinnedClock) {
    timeutil::SetClockForTesting([] { return int64_t{1700000000} * 1000; });
    SiteBlock site = SiteWithCurrent(1, "行情1");
    site.m_byAutoConnect = 1;
    site.m_byRandom[0] = 1;
    Make(ThreeQuoteServers(), site, false);
    // SetUp left the process-wide site block at its defaults, so auto-connect and the random
    // choice are switched on there as well before the first tick.
    GetSiteBlock() = site;
    // Predicts the choice by seeding with the pinned clock's seconds and taking the first draw
    // modulo 3. A draw of 7, for example, gives index 1, which is 行情2.
    SeedRandom(1700000000u);
    const char* names[] = {"行情1", "行情2", "行情3"};
    const std::string expected = names[NextRandom() % 3];

    m_timers.Tick();
    ASSERT_EQ(m_fake.plugin.connectedNames, (std::vector<std::string>{expected}));
    EXPECT_EQ(CurrentServerOf(m_ini, 1), expected);
    m_timers.Tick(3);
    EXPECT_EQ(m_fake.plugin.connects, 1);
    m_timers.Tick();  // checked again four ticks later: still down, fail over
    EXPECT_EQ(m_fake.plugin.connects, 2);
    // The clock belongs to the process, so later tests must not inherit the pinned one.
    timeutil::SetClockForTesting(nullptr);
}

TEST_F(CommManagerTest, AttemptInProgressWaits) {
    Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"), false);
    m_fake.plugin.status = 2;
    m_timers.Tick(5);
    EXPECT_EQ(m_fake.plugin.connects, 0);
}

TEST_F(CommManagerTest, StatusTextListsChannelsLastCreatedFirst) {
    std::vector<CommSettings> servers = ThreeQuoteServers();
    servers.push_back(ServerRecord("期货1", "10.0.1.1", 7101));
    SiteBlock site = SiteWithCurrent(1, "行情1");
    std::strcpy(SiteCurrentServerName(site, 2), "期货1");
    CCommManager& m = Make(servers, site);
    CCommConnection* quotes = m.GetConnection(1);
    quotes->m_hHandle = 0x77;
    // Applies to both channels, yet the fake still answers 0 for the futures connection because
    // its handle is zero.
    m_fake.plugin.isConnect = 1;
    quotes->Settings().m_nPluginNumber = 5;
    // The futures connection has no handle: not connected.
    const std::string text = m.BuildStatusText().GetString();
    // Class 2 was created after class 1 and so comes first. Lines are parted by CRLF with none at
    // the end, and the plug-in number follows only the connected entry.
    EXPECT_EQ(text, "期货1：断开\r\n行情1：连接 5");
}

TEST_F(CommManagerTest, CreateChannelsFollowsTheClassSwitches) {
    // The first manager of the process fixed where the switches live.
    { CCommManager first; }
    const std::string program = ProgramIniPath().GetString();
    struct Case {
        const char* name;
        int info;
        const char* infoKey;
        int expectedType;  // 0: no class 3 channel
    } cases[] = {{"switch 2 gives type 258", 2, "1", 258},
                 {"switch 1 gives type 267", 1, nullptr, 267},
                 {"key 0 means none", 2, "0", 0}};
    for (const Case& c : cases) {
        WriteIniString("通讯设置-市场分类开关", "资讯", c.infoKey, program.c_str());
        // A new manager for each case, so that a class 3 channel made by an earlier one cannot be
        // found when none is expected.
        CCommManager m;
        m.CreateChannels(kWindow, 0, 1, c.info, 0, 0, 0, 0, 0, nullptr, 0);
        CCommChannel* channel = nullptr;
        m.GetConnection(3, &channel);
        if (c.expectedType == 0) EXPECT_EQ(channel, nullptr) << c.name;
        else {
            ASSERT_NE(channel, nullptr) << c.name;
            EXPECT_EQ(channel->m_nServerType, c.expectedType) << c.name;
        }
    }
    WriteIniString("通讯设置-市场分类开关", "期货", "0", program.c_str());
    CCommManager m;
    // Both calls use one manager with the 期货 key at 0. They differ in the futures switch, 1 and
    // then 2, and the expected result goes from 1 to 2.
    EXPECT_EQ(m.CreateChannels(kWindow, 0, 1, 0, 1, 0, 0, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(m.CreateChannels(kWindow, 0, 1, 0, 2, 0, 0, 0, 0, nullptr, 0), 2);
}

TEST_F(CommManagerTest, ToggleSwitchesOnlyForAnotherServer) {
    std::vector<CommSettings> servers = ThreeQuoteServers();
    // 行情10 begins with the current server's name 行情1, so a comparison that stops at the shorter
    // name would take them for the same server and not switch.
    servers.push_back(ServerRecord("行情10", "10.0.0.10", 7010));
    CCommManager& m = Make(servers, SiteWithCurrent(1, "行情1"), false);
    m.ToggleConnection(1, "连接行情1");  // the current server: no reload, just connect
    EXPECT_EQ(m_fake.plugin.connectedNames, (std::vector<std::string>{"行情1"}));
    // The fake hands out a handle on connect. Clearing it lets the second toggle start from a
    // closed connection.
    m.GetConnection(1)->m_hHandle = 0;
    // The class is still 1 beneath the 0x1000 bit: the switch lands on class 1's channel and on
    // its entry in the file.
    m.ToggleConnection(0x1000 | 1, "行情10");
    EXPECT_EQ(m_fake.plugin.connectedNames.back(), "行情10");
    EXPECT_EQ(CurrentServerOf(m_ini, 1), "行情10");
}

TEST_F(CommManagerTest, ReleaseEventReleasesOnceAndClearsTheHandle) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"), false);
    m.GetConnection(1)->m_hHandle = 0x31;
    RecordingSink sink;
    CommNotify r = Event(0x31, kCommEventDisconnected, 1);
    // The 7 is the sink's own answer handed back. The record can live on the stack because the
    // call uses it before returning.
    EXPECT_EQ(m.OnCommData(&sink, 0, reinterpret_cast<LPARAM>(&r)), 7);
    // The fake notes releases in SendFile. Seeing 0x31 here shows that the handle was passed on
    // before the connection's copy was cleared.
    EXPECT_EQ(m_fake.plugin.releasedHandles, (std::vector<DWORD>{0x31}));
    EXPECT_EQ(m.GetConnection(1)->m_hHandle, 0u);
    ASSERT_EQ(sink.seen.size(), 1u);
    EXPECT_EQ(sink.seen[0].slot, 1);
}

TEST_F(CommManagerTest, SaveMarkerStoresTheRecordOnTheFirstEventOnly) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"), false);
    CCommConnection* c = m.GetConnection(1);
    c->m_hHandle = 0x31;
    // Marks the record for storing. The connecting event leaves the mark alone; the data event
    // stores the record and sets the mark to 0.
    c->Settings().m_nSaveMarker = 100;
    c->Settings().m_wPort = 9999;
    RecordingSink sink;
    CommNotify r = Event(0x31, kCommEventConnecting);
    m.OnCommData(&sink, 0, reinterpret_cast<LPARAM>(&r));
    // No file name is set, so this reads the default Communication.ini, which lies under the
    // scratch program folder.
    CProfileIni ini;
    CommSettings stored{};
    ASSERT_TRUE(ini.LoadServerRecord("行情1", stored, 1));
    // Unary plus passes a promoted copy, so that EXPECT_EQ binds no reference to the record's own
    // field.
    EXPECT_EQ(+stored.m_wPort, 7001);  // event 256 does not store

    r.m_dwEvent = kCommEventData;
    m.OnCommData(&sink, 0, reinterpret_cast<LPARAM>(&r));
    ASSERT_TRUE(ini.LoadServerRecord("行情1", stored, 1));
    EXPECT_EQ(+stored.m_wPort, 9999);
    EXPECT_EQ(+stored.m_hConnection, 0u);  // handle slots are not stored
    EXPECT_EQ(+c->Settings().m_nSaveMarker, 0);

    // With the mark at 0 this change must stay in memory: the file keeps 9999 through the
    // connected event.
    c->Settings().m_wPort = 8888;
    r.m_dwEvent = kCommEventConnected;
    m.OnCommData(&sink, 0, reinterpret_cast<LPARAM>(&r));
    ASSERT_TRUE(ini.LoadServerRecord("行情1", stored, 1));
    EXPECT_EQ(+stored.m_wPort, 9999);
    EXPECT_EQ(IsClassConnected(1), 0);  // only the process-wide manager marks classes
}

TEST_F(CommManagerTest, EventsFromAWorkerAreRefused) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"), false);
    m.GetConnection(1)->m_hHandle = 0x31;
    RecordingSink sink;
    CommNotify r = Event(0x31, kCommEventDisconnected, 1);
    // Starts at -1 so that the expected 0 can only come from the call. It is read after join, so
    // it needs no lock.
    LRESULT result = -1;
    std::thread worker([&] { result = m.OnCommData(&sink, 0, reinterpret_cast<LPARAM>(&r)); });
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_fake.plugin.releases, 0);
    EXPECT_TRUE(sink.seen.empty());
}

TEST_F(CommManagerTest, UnknownHandleReachesBothSlots) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"), false);
    RecordingSink sink;
    CommNotify r = Event(0x999, kCommEventDisconnected, 1);
    // Both slots are called, but their answer of 7 is dropped and 0 returned. No channel owns
    // 0x999, so nothing is released either.
    EXPECT_EQ(m.OnCommData(&sink, 0, reinterpret_cast<LPARAM>(&r)), 0);
    ASSERT_EQ(sink.seen.size(), 2u);
    EXPECT_EQ(sink.seen[0].slot, 1);
    EXPECT_EQ(sink.seen[1].slot, 2);
    EXPECT_EQ(m_fake.plugin.releases, 0);
    EXPECT_EQ(m.OnCommData(&sink, 0, 0), 0);
}

TEST_F(CommManagerTest, SecondaryThreadManagerAdoptsTheHandleByClass) {
    // Done without Make, which passes 0 for the relay argument that this manager needs.
    m_ini = WriteCommunicationIni(SettingFolder(), ThreeQuoteServers(), SiteWithCurrent(1, "行情1"));
    CCommManager m;
    m.CreateChannels(kWindow, 0, 1, 0, 0, 0, 0, 0, /*relay*/ 1, nullptr, 0);
    RecordingSink sink;
    // No channel holds 0x42 yet, so the handle cannot find the connection. The class in
    // m_dwServerType does, and the channel takes the handle over.
    CommNotify r = Event(0x42, kCommEventConnected);
    r.m_dwServerType = 1;  // the class, on side connections
    LRESULT result = -1;
    std::thread worker([&] { result = m.OnCommData(&sink, 0, reinterpret_cast<LPARAM>(&r)); });
    worker.join();
    EXPECT_EQ(result, 7);
    EXPECT_EQ(m.GetConnection(1)->m_hHandle, 0x42u);
    ASSERT_EQ(sink.seen.size(), 1u);
    // The sink sees the channel's server type, 258, in the field that arrived holding class 1.
    EXPECT_EQ(sink.seen[0].field12, 258u);

    // Class 7 has no channel, so the answer is 0 and not the sink's 7, even though class 1 now
    // holds this handle.
    r.m_dwServerType = 7;
    EXPECT_EQ(m.OnCommData(&sink, 0, reinterpret_cast<LPARAM>(&r)), 0);
}

TEST_F(CommManagerTest, RoutingPrefersAnOpenChannelServingTheMarket) {
    std::vector<CommSettings> servers = ThreeQuoteServers();
    servers.push_back(ServerRecord("期货1", "10.0.1.1", 7101));
    Make(servers, SiteWithCurrent(1, "行情1"));
    // Make the process-wide manager the one with these channels.
    CCommManager* pw = GetCommManager();
    pw->CreateChannels(kWindow, 0, 1, 0, 2, 0, 0, 0, 0, nullptr, 0);
    CCommChannel* quotes = nullptr;
    pw->GetConnection(1, &quotes)->m_hHandle = 0x61;  // futures stays without a handle
    m_fake.plugin.isConnect = 1;

    DataRequest request;
    request.m_code.m_wMarket = 0x4101;
    // No open channel serves this market yet, so the request goes to class 2 although that channel
    // is down.
    EXPECT_EQ(GetRequestServerClass(&request, sizeof request), 2);
    // With this mask the quotes channel serves the market too, and being open it is preferred to
    // the closed futures channel.
    quotes->m_servedMask = 0x08;
    EXPECT_EQ(GetRequestServerClass(&request, sizeof request), 1);
    int found = 0;
    // Asked for class 2, the search returns class 1's open connection and reports through found
    // which class it took.
    EXPECT_EQ(pw->FindOpenConnection(2, &found), pw->GetConnection(1));
    EXPECT_EQ(found, 1);
}

TEST_F(CommManagerTest, CloseAllStopsTimersAndDisconnects) {
    CCommManager& m = Make(ThreeQuoteServers(), SiteWithCurrent(1, "行情1"));
    CCommChannel* quotes = nullptr;
    m.GetConnection(1, &quotes)->m_hHandle = 0x61;
    // Taken before CloseAll, which empties the channel list; quotes must not be used after that.
    const DWORD timer = quotes->Handle();
    EXPECT_TRUE(m_timers.Running(timer));
    m.CloseAll();
    EXPECT_FALSE(m_timers.Running(timer));
    // Two channels are closed but only the quotes one has a handle, hence a single disconnect.
    EXPECT_EQ(m_fake.plugin.disconnects, 1);
    EXPECT_TRUE(m.Channels().empty());
    m_timers.Tick();  // a stale timer id does nothing
}

// The process-wide manager is left to the end of the process when the
// program closes without its exit steps (a newer copy asked it to): its
// channels' reconnect timers stop through the window timers then, after
// every other static of the process is gone.
TEST_F(CommManagerTest, AProcessEndingWithReconnectTimersRunningEndsCleanly) {
    // The child starts afresh: a forked copy of a process that earlier cases
    // left with windows and threads would end on their state, not this one's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    m_ini = WriteCommunicationIni(SettingFolder(), ThreeQuoteServers(), SiteWithCurrent(1, "行情1"));
    // std::exit destroys statics but does not unwind this stack, so TearDown never stops the
    // timers in the child. Code 3 means that no channel was made; a crash during the ending would
    // not give 0. The stepped timers are taken out first because they belong to the fixture.
    EXPECT_EXIT(
        {
            SetReconnectTimerSource(nullptr);
            GetCommManager()->CreateChannels(kWindow, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0);
            std::exit(GetCommManager()->Channels().empty() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CommManagerTest, MissingPluginIsReportedOnceAndEveryOperationAnswersZero) {
    CCommDll::SetFactory(nullptr);
    int reported = 0;
    CCommDll::SetMissingLibraryAction([&](const char*) { ++reported; });
    CCommDll a("NoSuchRecv.dll"), b("NoSuchRecv.dll");
    // Two objects name the same library, and only the first failure is reported.
    EXPECT_EQ(reported, 1);
    CommSettings s{};
    SendBlock block;
    EXPECT_EQ(a.Connect(&s), 0);
    EXPECT_EQ(a.SendData(1, &block), 0);
    // Status answers -1 and not 0, which is the fake's ordinary status.
    EXPECT_EQ(a.GetConnectStatus(1), -1);
    CCommConnection c(std::make_unique<CCommDll>("NoSuchRecv.dll"));
    EXPECT_EQ(c.Connect(), 0);
    EXPECT_EQ(c.GetStatus(), -1);
    // The action holds a reference to the local counter, so it must be removed before this test
    // returns.
    CCommDll::SetMissingLibraryAction(nullptr);
}

}  // namespace
