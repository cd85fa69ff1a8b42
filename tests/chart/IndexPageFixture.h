// The market index pages' tests: a Shanghai index 1A0001 (previous close
// 3000.000) on a market with the trading sessions 09:30-11:30 and
// 13:00-15:00, its trend and leading answers and its quote pushes.
#pragma once

#include "IntradayPageFixture.h"

#include "app/InfoService.h"
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/regions/CutTechAnalysis.h"

namespace indextest {

using namespace trendtest;

// Sets up a small market with one index and gives the page tests what they need to talk to a page.
// SetUp loads the market section and looks up the index record, Make builds a page on it, and the
// packet builders produce bytes that Give wraps in a notification and passes to the page. What the
// page sends outwards is caught in two places: tips in the host and opened information in
// g_opened. The information handler and the cross cursor are shared beyond one test, so they are
// reset around each.
constexpr uint16_t kIndexType = 0x1100;
constexpr int32_t kIndexClose = 3000000;

// A leading (0x0702) or plain (0x0703) trend answer: previous close at 16,
// the point count at 96, entries from 100.
struct LeadEntry {
    int32_t price;
    uint32_t total;
    int16_t change, rising, falling;
};

inline std::vector<BYTE> IndexAnswer(WORD type, DWORD key, const StockCode& code, int32_t prevClose, int16_t count,
                              const std::vector<LeadEntry>& entries) {
    // The type decides the entry size: 8 bytes hold price and total, and 12 leave the last four
    // unset here. Other types get 16 with the three counts.
    const int size = type == 0x0703 ? 8 : type == 0x0704 ? 12 : 16;
    std::vector<BYTE> b = Head(type, key, code, 100 + size * static_cast<int>(entries.size()), 0);
    Put32(b, 16, prevClose);
    // Written apart from the entries, so an answer can announce a count that differs from what it
    // carries.
    Put16(b, 96, count);
    for (size_t i = 0; i < entries.size(); ++i) {
        // In a 16-byte layout entry 1 starts at 116, with its rising count at 126 and its falling
        // count at 128.
        const int at = 100 + size * static_cast<int>(i);
        Put32(b, at, entries[i].price);
        Put32(b, at + 4, static_cast<int32_t>(entries[i].total));
        if (size == 16) {
            Put16(b, at + 8, entries[i].change);
            Put16(b, at + 10, entries[i].rising);
            Put16(b, at + 12, entries[i].falling);
        }
    }
    return b;
}

// The index quote's push: minute, price, total volume, leading change,
// rising and falling stocks.
inline std::vector<BYTE> IndexPush(const StockCode& code, int minute, int32_t price, uint32_t total, int16_t change = 0,
                            int16_t rising = 0, int16_t falling = 0) {
    std::vector<BYTE> b = RealTimePush(code, minute, price, total);
    // The three counts land at 94, 96 and 98, so the push has to be at least 100 bytes long.
    Put16(b, 52 + 42, change);
    Put16(b, 52 + 44, rising);
    Put16(b, 52 + 46, falling);
    return b;
}

struct TipHost : charttest::TestPageView {
    int OnPageCommand(UINT id, void* record) override {
        // The record's type depends on the command, so it is cast only for this id. The texts are
        // copied, as the record need not outlive the call.
        if (id == 30010) {
            const auto* tip = static_cast<const TipWindowInfo*>(record);
            tips.push_back({tip->m_strTitle, tip->m_strText});
        }
        return 7;
    }
    std::vector<std::pair<CString, CString>> tips;
};

// The handler is a plain function without access to the fixture, so it leaves its requests in this
// global list, which SetUp empties.
inline std::vector<InfoContentRequest> g_opened;
inline int RecordOpened(const InfoContentRequest& request) {
    g_opened.push_back(request);
    return 1;
}

class IndexPageFixture : public TrendFixture {
protected:
    void SetUp() override {
        TrendFixture::SetUp();
        MarketKindInfo kind = marketfixtures::MakeKind("指数", kIndexType, 0, 1);
        // Sessions are in minutes after midnight: 570 is 9 * 60 + 30. Two sessions of 120 minutes
        // make the 240 below.
        kind.m_sessions[0][0] = 570;
        kind.m_sessions[0][1] = 690;
        kind.m_sessions[1][0] = 780;
        kind.m_sessions[1][1] = 900;
        kind.m_nTradingMinutes = 240;
        kind.m_nCloseIndex = 240;
        // Prices are in thousandths, which makes 3000000 a close of 3000.000.
        kind.m_nPriceUnit = 1000;
        kind.m_nDecimals = 2;
        const std::string s = marketfixtures::BuildSection(
            kIndexType, 20240105, {kind}, {marketfixtures::MakeCode(kIndexType, "1A0001", "上证指数")});
        ASSERT_EQ(1, marketfixtures::Apply(s, 1));
        const StockCode code = marketfixtures::Code(kIndexType, "1A0001");
        // The record can be found only once the section is applied. The fixture borrows the
        // pointer and does not free it.
        index = FindStock(&code, false);
        ASSERT_NE(index, nullptr);
        index->m_lPrevClose = kIndexClose;
        g_opened.clear();
        // The handler in place before is kept, so that TearDown can put it back.
        previousHandler = SetInfoContentHandler(&RecordOpened);
        CCutBase::SetCrossCursorOn(FALSE);
    }
    void TearDown() override {
        SetInfoContentHandler(previousHandler);
        CCutBase::SetCrossCursorOn(FALSE);
        TrendFixture::TearDown();
    }
    std::unique_ptr<CCutMajorIndexTrend> Make(LONG kind = 17, int height = 400) {
        // The kind reaches the page through the host's request, so it is set before the page is
        // constructed.
        tipHost.GetPageRequest().m_lId = kind;
        auto page = std::make_unique<CCutMajorIndexTrend>(CRect(), index, &tipHost);
        page->Resize(CRect(0, 0, 600, height), &tipHost, 0);
        return page;
    }
    template <class Page>
    void Give(Page& page, const std::vector<BYTE>& answer) {
        // The notification is a local, and answer belongs to the caller; both last until OnData
        // returns.
        const CommNotify n = Notify(answer);
        page.OnData(&n, &tipHost);
    }
    // A plain answer of n minutes rising by 100 from the close.
    void Fill(CCutMajorIndexTrend& page, int n) {
        std::vector<LeadEntry> entries;
        // For n = 3 the prices are 3000100, 3000200 and 3000300 and the totals 1000, 2000 and
        // 3000, so the total grows by 1000 a minute.
        for (int i = 0; i < n; ++i) entries.push_back({kIndexClose + 100 * (i + 1), 1000u * (i + 1), 0, 0, 0});
        Give(page, IndexAnswer(0x0703, page.GetKeyHandle(), index->m_code, kIndexClose, static_cast<int16_t>(n), entries));
    }

    StockInfo* index = nullptr;
    TipHost tipHost;
    InfoContentHandler previousHandler = nullptr;
};

}  // namespace indextest
