// The current stock and chart host as code without a window reaches them:
// through the data sink of the page frame to its command page.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "chart/framework/VqBase.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

using marketfixtures::MakeCode;

class FrameCurrentStockTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        ClearMarkets();
        marketfixtures::AddMarket(0x1200, {MakeCode(0x1201, "000001", "平安银行"), MakeCode(0x1201, "000002", "万科A")});
        InstallCurrentStockProvider(nullptr);
        InstallCurrentStockProvider(&GetCurrentStockInfo);
        page = NewPage(frame);
        frame->m_hCurrentPage = page->GetSafeHwnd();
    }
    void TearDown() override {
        InstallCurrentStockProvider(nullptr);
        ClearMarkets();
        PageFixture::TearDown();
    }
    void Show(const char* code) {
        StockCode c = marketfixtures::Code(0x1201, code);
        StockInfo* stock = FindStock(&c, false);
        ASSERT_NE(nullptr, stock);
        page->SetCutStock(stock);
    }
    static std::string CodeOf(const StockInfo& stock) { return stock.m_code.GetCode().GetString(); }
    CViewCutPage* page = nullptr;
};

TEST_F(FrameCurrentStockTest, ThePlaceholderFollowsTheStockOfTheCommandPage) {
    ASSERT_EQ(frame, GetFrameDataSink());
    EXPECT_EQ(static_cast<CVqView*>(page), frame->GetSinkActiveView());
    Show("000002");
    StockInfo* placeholder = FindStockEx("999999", 0, SEARCH_CODE, true);
    EXPECT_EQ("000002", CodeOf(*placeholder));
    EXPECT_EQ("000002", CodeOf(*frame->FetchCurrentStock()));
    Show("000001");
    StockInfo record{};
    GetCurrentStockInfo(record);
    EXPECT_EQ("000001", CodeOf(record));
}

TEST_F(FrameCurrentStockTest, APageOnAnUnknownCodeEndsOnThePlaceholderWithoutAskingAgain) {
    // The page's own look-up lands on the placeholder, whose refresh asks the
    // page again: that second ask is refused, so the call returns with the
    // placeholder as it stood.
    StockInfo shown{};
    shown.m_code = marketfixtures::Code(0x1101, "688999");
    page->SetCutStock(&shown);
    const StockInfo* placeholder = frame->FetchCurrentStock();
    ASSERT_NE(nullptr, placeholder);
    EXPECT_EQ(placeholder, FindStockEx("688999", 0x1101, SEARCH_CODE, true));
    StockInfo record{};
    record.m_code = marketfixtures::Code(0x1201, "000002");
    GetCurrentStockInfo(record);
    EXPECT_EQ(0, std::memcmp(&placeholder->m_code, &record.m_code, sizeof record.m_code));
}

TEST_F(FrameCurrentStockTest, AWorkerThreadNeverAsksTheWindows) {
    Show("000002");
    StockInfo record{};
    record.m_code = marketfixtures::Code(0x1201, "000001");
    std::thread worker([&record] { GetCurrentStockInfo(record); });
    worker.join();
    EXPECT_EQ("000001", CodeOf(record));
    GetCurrentStockInfo(record);
    EXPECT_EQ("000002", CodeOf(record));
}

TEST_F(FrameCurrentStockTest, AHostFindsItsOwnFrameAndHostlessObjectsTheCommandPage) {
    CVqChildFrame* other = NewFrame();
    CViewCutPage* elsewhere = NewPage(other);
    EXPECT_EQ(static_cast<CFrameDataSinkBase*>(frame), GetFrameDataSink(page));
    EXPECT_EQ(static_cast<CFrameDataSinkBase*>(other), GetFrameDataSink(elsewhere));
    CViewCutPage* loose = NewPage(main);
    EXPECT_EQ(nullptr, GetFrameDataSink(loose));
    // An object without a host of its own works in the command page of the
    // frame the main window names (here the newest sink, the other frame).
    CVqBase object;
    other->m_hCurrentPage = elsewhere->GetSafeHwnd();
    EXPECT_EQ(static_cast<CVqView*>(elsewhere), object.GetHost());
    elsewhere->DestroyWindow();
    loose->DestroyWindow();
    EXPECT_EQ(nullptr, object.GetHost());
}

}  // namespace
