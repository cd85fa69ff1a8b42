#include "frames/InitPackageQueue.h"

#include <gtest/gtest.h>

#include "dialogs/KeyboardWizard.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "tests/frames/FrameWindowsReset.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

std::string Package(const std::vector<std::string>& blocks, int countField = -1) {
    std::string p(20, '\0');
    const WORD type = 257;
    const int16_t count = static_cast<int16_t>(countField < 0 ? static_cast<int>(blocks.size()) : countField);
    std::memcpy(p.data(), &type, 2);
    std::memcpy(p.data() + 16, &count, 2);
    for (const std::string& b : blocks) p += b;
    return p;
}

std::string Block(uint16_t type, const char* firstCode, int codes = 3) {
    std::vector<MarketCodeRecord> list = NumberedCodes(static_cast<uint16_t>(type | 1), codes, std::atoi(firstCode));
    return BuildSection(type, 20240105, {MakeKind("A股", static_cast<uint16_t>(type | 1), 0, static_cast<int16_t>(codes))},
                        list);
}

bool Has(uint16_t kindType, const char* code) {
    const StockCode c = Code(kindType, code);
    return FindStock(&c, false) != nullptr;
}

RelayRecord* Queued(const std::string& bytes, DWORD frame = 0x40001234) {
    auto* record = new RelayRecord;
    RelayRecordInit(*record);
    record->m_dwTotal = static_cast<DWORD>(bytes.size());
    record->m_dwReceived = frame;
    auto* data = new BYTE[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    record->m_pData = data;
    return record;
}

class InitPackageTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        guitask::SetGuiThread();
        frametest::ResetFrameWindows();
    }
    void TearDown() override {
        EXPECT_TRUE(StopInitPackageWorker());
        SetInitPackagePause(std::chrono::milliseconds(1000));
        frametest::ResetFrameWindows();
        MarketTest::TearDown();
    }
    int Walk(const std::string& p) { return ApplyInitPackage(reinterpret_cast<const BYTE*>(p.data()), static_cast<int>(p.size())); }
};

TEST_F(InitPackageTest, AnUnknownBlockDoesNotStopTheNextOne) {
    const std::string p = Package({Block(0x1100, "600000"), Block(0x0000, "000100"), Block(0x1200, "000001")});
    EXPECT_EQ(2, Walk(p));
    EXPECT_TRUE(Has(0x1101, "600001"));
    EXPECT_TRUE(Has(0x1201, "000002"));
    // The class is numbered once, when its first market (Shanghai) comes:
    // Shenzhen, new in this package, is not renumbered. Both tables are cached.
    MarketReadLock lock;
    for (MarketType type : {0x1100, 0x1200}) {
        const MarketInfo* market = GetMarketInfo(type);
        ASSERT_NE(nullptr, market);
        EXPECT_EQ(type == 0x1100, market->Head().m_categoryIds[0] != 0) << std::hex << type;
        EXPECT_TRUE(files::IsFile(market->GetCachePath("int").GetString())) << std::hex << type;
    }
}

TEST_F(InitPackageTest, ABlockThatDoesNotFitEndsTheWalk) {
    std::string second = Block(0x1200, "000001", 4);
    second.resize(second.size() - 10);  // its last code record is cut
    EXPECT_EQ(1, Walk(Package({Block(0x1100, "600000"), second})));
    EXPECT_TRUE(Has(0x1101, "600000"));
    EXPECT_FALSE(Has(0x1201, "000001"));
    // More blocks announced than sent, and counts that are negative.
    EXPECT_EQ(1, Walk(Package({Block(0x1100, "600000")}, 5)));
    std::string negative = Block(0x1200, "000001");
    const int16_t kinds = -1;
    std::memcpy(negative.data() + 22, &kinds, 2);
    EXPECT_EQ(0, Walk(Package({negative})));
}

TEST_F(InitPackageTest, UsablePackages) {
    const std::string one = Package({Block(0x1100, "600000")});
    ASSERT_GT(one.size(), 168u);
    struct Case {
        std::string bytes;
        DWORD frame;
        bool usable;
    } cases[] = {
        {one, 0x40001234, true},
        {one.substr(0, 168), 0x40001234, false},  // 168 bytes or less
        {one, 0, false},                          // no frame
        {Package({Block(0x1100, "600000")}, 0), 0x40001234, false},
    };
    for (const Case& c : cases) {
        RelayRecord* r = Queued(c.bytes, c.frame);
        EXPECT_EQ(c.usable, IsUsableInitPackage(*r)) << c.bytes.size();
        delete[] r->m_pData;
        delete r;
    }
}

TEST_F(InitPackageTest, TheWorkerAppliesQueuedPackagesInOrder) {
    SetInitPackagePause(std::chrono::milliseconds(5));
    const int before = ProcessedInitPackages();
    const int reloads = KeyboardWizardReloadCount();
    QueueInitPackage(Queued(Package({Block(0x1100, "600000")})));
    QueueInitPackage(Queued(Package({Block(0x1100, "600000", 1)}).substr(0, 100)));  // dropped
    QueueInitPackage(Queued(Package({Block(0x1200, "000001")})));
    const bool done = guitask::WaitServingGui([&] { return ProcessedInitPackages() - before >= 3; },
                                              std::chrono::seconds(10));
    ASSERT_TRUE(done);
    guitask::ServePendingGuiTasks();
    EXPECT_TRUE(Has(0x1101, "600002"));
    EXPECT_TRUE(Has(0x1201, "000001"));
    // The keyboard wizard reloads for each package walked, on the GUI thread.
    EXPECT_EQ(reloads + 2, KeyboardWizardReloadCount());
    EXPECT_TRUE(StopInitPackageWorker());
}

}  // namespace

// The process ends even when it ends with the worker still waiting for
// packages (an exit that skipped the frame's shutdown steps): the worker is
// stopped, not waited for without end.
TEST(InitPackageQueueExit, TheProcessEndsWithTheWorkerStillRunning) {
    // The child starts afresh: a forked copy of a process that earlier cases
    // left with windows and threads would end on their state, not this one's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            guitask::SetGuiThread();
            ::alarm(10);  // a process that hangs at its exit is ended by the alarm, not by exit(0)
            QueueInitPackage(Queued(Package({})));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
