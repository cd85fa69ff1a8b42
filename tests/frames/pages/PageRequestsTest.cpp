/*
 * Checks how the stocks and packets of open pages are gathered into requests. Each test gives
 * RequestingPage objects a tag, a stock and a number of askers, then lets the collecting functions
 * walk them as split panes or as the active page. A packet built by such a page carries its tag in
 * the first byte, so the packet list shows which pages contributed and in what order. Later tests
 * reach the pages through the frame's current page handle or through linked panes. The page code
 * collector is global, so the test that installs it also removes it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/RequestSwitch.h"
#include "data/StockInfo.h"
#include "pages/PageRequests.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

StockInfo Stock(const char* code, WORD market) {
    StockInfo stock;
    stock.m_code.m_wMarket = market;
    stock.m_code.SetCodeText(code);
    return stock;
}

// A page whose host answers request builds with a packet of its own,
// reports the stock it shows, and records what it is asked to show.
class RequestingPage : public CViewCutPage {
public:
    BYTE tag = 0;
    // Borrowed: the StockInfo is a local of the test and must live as long as the page may be
    // asked for it.
    StockInfo* stock = nullptr;
    int askers = 0;  // stocks the request names
    int builds = 0;
    int rerequests = 0;
    std::vector<CStockParam> shown;
    RequestPacket BuildRequests(int, RequestStockList& codes, RequestPacketList&) override {
        ++builds;
        // The same stock is added once per asker, so duplicates are deliberate and show whether a
        // caller counts or merges them.
        for (int i = 0; i < askers; ++i) codes.push_back(stock);
        // An empty packet stands for a page with nothing to request; collectors leave it out of
        // the list.
        if (!tag) return {};
        return RequestPacket(20, tag);
    }
    int CollectObjects(std::vector<StockInfo*>& list) override {
        list.push_back(stock);
        return static_cast<int>(list.size());
    }
    void RerequestData() override { ++rerequests; }
    void ShowPageDescription(const CStockParam& description, BOOL, BOOL) override {
        // Storing the request as a real page would lets tests read it back through GetPageRequest,
        // while shown tells whether the page was asked at all.
        SetPageRequest(description);
        shown.push_back(description);
    }
};

struct PageRequestsTest : pagetest::PageFixture {
    RequestingPage* Page(BYTE tag, StockInfo* stock = nullptr) {
        auto* page = NewPage<RequestingPage>();
        page->tag = tag;
        page->stock = stock;
        return page;
    }
};

TEST_F(PageRequestsTest, SplitPageStocksBecomeOneCodeListRequest) {
    StockInfo a = Stock("600000", 0x1101), b = Stock("000001", 0x1201), sameDigits = Stock("000001", 0x1100);
    PageRequestSource source;
    source.splitPage = true;
    // Four entries yield two stocks: the null pane is skipped and the second pane showing a adds
    // nothing new.
    source.panes = {Page(1, &a), nullptr, Page(2, &b), Page(3, &a)};
    RequestPacketList packets(1);  // a packet already there stays first
    EXPECT_EQ(AppendRequests(source, &packets), 0);
    ASSERT_EQ(packets.size(), 2u);
    const RequestPacket& p = packets[1];
    // A 20-byte head plus 8 bytes for each of two stocks makes 36; the third stock added below
    // makes it 44.
    ASSERT_EQ(p.size(), 36u);
    const BYTE head[20] = {0x10, 0x0A, 0, 4, 3, 0, 0, 0, 0x3F, 0, 0, 0, 1, 0, 0, 0, 2, 0, 3, 0};
    EXPECT_EQ(std::memcmp(p.data(), head, 20), 0);
    EXPECT_EQ(std::memcmp(p.data() + 20, &a.m_code, 8), 0);
    EXPECT_EQ(std::memcmp(p.data() + 28, &b.m_code, 8), 0);

    // The same digits on another exchange are another stock.
    source.panes.push_back(Page(4, &sameDigits));
    packets.clear();
    AppendRequests(source, &packets);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].size(), 44u);

    source.splitPage = false;
    packets.clear();
    EXPECT_EQ(AppendRequests(source, &packets), 0);
    EXPECT_TRUE(packets.empty());
    source.splitPage = true;
    EXPECT_EQ(AppendRequests(source, nullptr), 0);
}

TEST_F(PageRequestsTest, CollectingWalksPanesOrTheActivePage) {
    StockInfo asking = Stock("600000", 0x1101);
    RequestingPage* first = Page(1);
    RequestingPage* second = Page(0);  // builds nothing
    RequestingPage* third = Page(3, &asking);
    third->askers = 2;
    PageRequestSource split;
    split.splitPage = true;
    split.panes = {first, nullptr, second, third};
    RequestObjectList objects;
    RequestPacketList packets;
    // The result counts stocks, not packets: first names none and third names the same one twice,
    // giving 2.
    EXPECT_EQ(CollectPageRequests(split, objects, 5, &packets), 2);  // the stocks that asked
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0][0], 1);
    EXPECT_EQ(packets[1][0], 3);
    // The page was asked even though its empty packet left no trace in the list.
    EXPECT_EQ(second->builds, 1);

    // The shown trading bar's items follow the page's; pane collection
    // leaves them out.
    int barItem = 0;
    split.tradingBarItems = {&barItem};
    objects.clear();
    packets.clear();
    EXPECT_EQ(CollectPageRequests(split, objects, 5, &packets), 3);
    EXPECT_EQ(objects.back(), &barItem);
    objects.clear();
    packets.clear();
    EXPECT_EQ(CollectPaneRequests(split, objects, 5, &packets), 2);
    EXPECT_EQ(packets.size(), 2u);
    split.tradingBarItems.clear();

    // Without arrays every packet is dropped; the objects are still listed.
    objects.clear();
    EXPECT_EQ(CollectPageRequests(split, objects, 5, nullptr), 2);

    // Not the split page and no active page view: nothing is touched.
    PageRequestSource plain;
    plain.tradingBarItems = {&barItem};
    // A packet put in beforehand shows that a call with nothing to collect does not clear the
    // caller's list.
    packets.assign(1, RequestPacket{9});
    objects.clear();
    EXPECT_EQ(CollectPageRequests(plain, objects, 5, &packets), 0);
    EXPECT_EQ(packets.size(), 1u);
    EXPECT_TRUE(objects.empty());

    plain.activePage = third;
    EXPECT_EQ(CollectPageRequests(plain, objects, 5, &packets), 3);  // two stocks and the bar's item
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1][0], 3);

    // A split page without a pane list collects nothing.
    split.hasPaneList = false;
    objects.clear();
    // The panes are still filled in, so the 0 comes from hasPaneList alone.
    EXPECT_EQ(CollectPageRequests(split, objects, 5, &packets), 0);
}

TEST_F(PageRequestsTest, TheFrameNamesItsPagesStocksOnceTheCollectorIsInstalled) {
    StockInfo a = Stock("600000", 0x1101);
    RequestingPage* page = Page(1, &a);
    page->askers = 2;
    // The frame knows its current page by window handle, so the page must have its window before
    // this line.
    frame->m_hCurrentPage = page->GetSafeHwnd();
    std::vector<StockInfo*> codes;
    SetPageCodeCollector(nullptr);
    EXPECT_EQ(frame->CollectPageRequests(codes, -1), 0);
    InstallPageCodeCollector();
    EXPECT_EQ(frame->CollectPageRequests(codes, -1), 2);
    EXPECT_EQ(codes, (std::vector<StockInfo*>{&a, &a}));
    EXPECT_EQ(page->builds, 1);
    SetPageCodeCollector(nullptr);
}

TEST_F(PageRequestsTest, PageDataIsRequestedOnlyWhilePageRequestsAreOn) {
    RequestingPage* page = Page(1);
    frame->m_hCurrentPage = page->GetSafeHwnd();
    // Page requests are off from here on, so the first call must do nothing;
    // SetPageRequestsEnabled(1) then lets the second through.
    RequestSendingPause off;
    RequestPageData(frame);
    EXPECT_EQ(page->rerequests, 0);
    SetPageRequestsEnabled(1);
    RequestPageData(frame);
    EXPECT_EQ(page->rerequests, 1);
    EXPECT_FALSE(IsPageRequestInProgress());
}

TEST_F(PageRequestsTest, LinkedPanesShowTheStockAndSelectOnlyRequests) {
    const StockInfo stock = Stock("600036", 0x1101);
    RequestingPage* self = Page(1);
    RequestingPage* other = Page(2);
    RequestingPage* third = Page(3);
    for (RequestingPage* p : {self, other, third}) {
        // The present request is copied and only its id changed, so the other values of the page's
        // request stay as they were.
        CStockParam starField = p->GetPageRequest();
        starField.m_lId = 114;
        p->SetPageRequest(starField);
    }

    RequestPacketList packets;
    // The result counts the two other panes, while the list has three packets because the page
    // adds its own after theirs.
    EXPECT_EQ(self->BuildLinkedPaneRequests(VK_SELECT, &stock, 1, packets), 2);
    EXPECT_TRUE(other->shown.empty());
    EXPECT_TRUE(third->shown.empty());
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets.back()[0], 1);  // the page's own request comes last

    packets.clear();
    // Return, unlike Select, makes the panes show the stock before they build, and the page adds
    // no packet of its own.
    EXPECT_EQ(self->BuildLinkedPaneRequests(VK_RETURN, &stock, 1, packets), 2);
    ASSERT_EQ(other->shown.size(), 1u);
    EXPECT_EQ(other->GetPageRequest().m_lId, 96);  // the star field shows a stock as intraday
    EXPECT_EQ(other->GetPageRequest().m_lKind, 48);
    EXPECT_EQ(other->GetPageRequest().m_code.GetCode(), "600036");
    EXPECT_EQ(packets.size(), 2u);  // the panes', not its own
    EXPECT_TRUE(self->shown.empty());
}

}  // namespace
