// The news page's quote panel: its own 0x0201 request, the body it keeps
// from the answers for its stock, and what it draws before and after.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/special/DrawNewsQuote.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace quotepanels;

// Drives a CDrawNewsQuote panel by hand and reads back what it drew. Show gives the panel a named
// stock and a rectangle, Feed hands it an answer built byte by byte, and Drawn paints into a
// recording DC and returns the texts in drawing order. After and Change then look a value up in
// that list. Show has to come before Feed, because the panel takes answers for its own stock.
class NewsQuoteTest : public QuotePanelTest {
protected:
    void SetUp() override {
        QuotePanelTest::SetUp();
        panel.SetHost(&host);
    }
    void Show() {
        // sizeof counts the literal's terminating zero, so this one copy also ends the name.
        std::memcpy(stock.m_szName, "浦发银行", sizeof("浦发银行"));
        panel.SetStock(&stock, 1, &host);
        panel.SetRectOnHost(CRect(0, 0, 400, 300), &host);
    }
    std::vector<DcRecord> Drawn() {
        CRecordingDC dc(400, 300);
        panel.DrawContent(&dc, 0);
        return dc.CallsOf("DrawText");
    }
    // The text drawn after a label.
    static CString After(const std::vector<DcRecord>& texts, const char* label) {
        // The lookup relies on the panel drawing a value directly after its label. Writing i + 1 <
        // size() instead of i < size() - 1 keeps an empty list from wrapping round.
        for (size_t i = 0; i + 1 < texts.size(); ++i)
            if (texts[i].text == label) return texts[i + 1].text;
        return "(none)";
    }
    // The pointer leads into the caller's vector, so it must be fetched again once texts is
    // assigned anew.
    static const DcRecord* Change(const std::vector<DcRecord>& texts) {
        for (const DcRecord& t : texts)
            if (t.text.Find("On The Day") >= 0) return &t;
        return nullptr;
    }
    CDrawNewsQuote panel;
};

TEST_F(NewsQuoteTest, ItAsksForTheQuoteOfItsStockOnly) {
    RequestStockList codes;
    RequestPacketList packets;
    EXPECT_TRUE(panel.BuildRequests(5, codes, packets).empty()) << "no stock, no request";
    Show();
    const RequestPacket p = panel.BuildRequests(5, codes, packets);
    ASSERT_EQ(p.size(), 28u);
    EXPECT_EQ(LoadUnaligned<uint16_t>(p.data()), 0x0201);
    EXPECT_EQ(p[2], 5);
    EXPECT_EQ(LoadUnaligned<uint32_t>(p.data() + 4), static_cast<uint32_t>(panel.GetKeyHandle()));
    EXPECT_EQ(std::memcmp(p.data() + 8, &stock.m_code, 8), 0);
    EXPECT_EQ(LoadUnaligned<int16_t>(p.data() + 16), 1);
    // The stock code stands at offset 8 and again at 20, where it fills the last 8 of the 28
    // bytes.
    EXPECT_EQ(std::memcmp(p.data() + 20, &stock.m_code, 8), 0);
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(packets.empty());
}

TEST_F(NewsQuoteTest, TheDayReadsDownUntilThePriceRisesAboveThePreviousClose) {
    Show();
    // Before any quote: every value shows the text of zero.
    std::vector<DcRecord> texts = Drawn();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text, CString("600000  浦发银行"));
    EXPECT_EQ(texts[0].textColor, RGB(150, 150, 150));
    // Taken from the drawing itself, so the test does not fix how zero is written.
    const CString zero = texts[1].text;
    for (const char* label : {"最高", "最低", "开盘"}) EXPECT_EQ(After(texts, label), zero) << label;
    ASSERT_NE(Change(texts), nullptr);
    EXPECT_EQ(Change(texts)->textColor, RGB(0, 255, 0));
    EXPECT_EQ(After(texts, "昨收"), CString("10.00"));

    // Prices are in hundredths: 1050 is 10.50, which less the previous close of 10.00 gives "Up
    // 0.50". A price equal to the close counts as down.
    struct Case {
        const char* name;
        int32_t price;
        const char* change;
        COLORREF colour;
    } cases[] = {
        {"at the previous close", 1000, "Down", RGB(0, 255, 0)},
        {"above it", 1050, "Up 0.50 On The Day", RGB(255, 0, 0)},
        {"below it", 990, "Down 0.10 On The Day", RGB(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quote q;
        q.price = c.price;
        Feed(panel, Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, q)));
        texts = Drawn();
        const DcRecord* change = Change(texts);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->text.Find(c.change), 0) << change->text.GetString();
        EXPECT_EQ(change->textColor, c.colour);
        EXPECT_EQ(After(texts, "最高"), CString("10.60"));
        EXPECT_EQ(After(texts, "开盘"), CString("10.00"));
    }

    // An answer for another stock, or one cut short, leaves the quote.
    const auto before = panel.Quote();
    Quote q;
    q.high = 2000;
    Feed(panel, Answer(0x0201, 5, other, 1, Record(other, q)));
    std::vector<BYTE> cut = Answer(0x0201, 5, stock.m_code, 1, Record(stock.m_code, q));
    // Stock and type are right here, so the missing 40 bytes are the sole ground for refusal.
    cut.resize(cut.size() - 40);
    Feed(panel, cut);
    EXPECT_EQ(panel.Quote(), before);
}

}  // namespace
