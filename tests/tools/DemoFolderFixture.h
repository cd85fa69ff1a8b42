// A small demo program folder loaded as the quote server loads one, with a
// local channel handle whose answers are captured (the terminal's side).
#pragma once

#include <string>
#include <vector>

#include "data/ExRightsMap.h"
#include "data/FinanceMap.h"
#include "data/MarketRegistry.h"
#include "tests/data/LocalChannelFixtures.h"
#include "tools/demodata/DemoDataMaker.h"
#include "tools/quoteserver/FolderStore.h"

namespace demofolder {

inline demodata::DemoOptions SmallOptions() {
    demodata::DemoOptions o;
    o.stocksPerMarket = 3;
    o.dayCount = 40;
    o.minuteDays = 2;
    return o;
}

class DemoFolderTest : public localfixtures::ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        ASSERT_EQ(demodata::MakeDemoFolder(home, SmallOptions(), nullptr), demodata::DemoResult::Made);
        // The server's way in: the folder's stored tables, loaded afresh.
        CloseAllFenFiles();
        ClearMarkets();
        std::string error;
        ASSERT_TRUE(quoteserver::LoadFolderStore(home, error)) << error;
    }
    void TearDown() override {
        ClearFinanceMap(false);
        ClearExRightsMap(false);
        ChannelTest::TearDown();
    }

    // The local channel's complete answers to the packet.
    std::vector<std::string> Local(const std::string& packet) {
        localfixtures::Events().clear();
        Send(packet);
        return localfixtures::Answers();
    }
};

}  // namespace demofolder
