// The index information panel: counts, ratios and the answers it takes.
#include <gtest/gtest.h>

#include <cstring>

#include "app/Environment.h"
#include "chart/panels/DrawRIndexInfo.h"
#include "tests/chart/QuotePanelFixture.h"

namespace {

using namespace marketfixtures;
using namespace quotepanels;

// Feeds the information panel index answers built from a set of default figures and reads back the
// texts of its numbered cells. A test changes the fields it cares about, Body places them at their
// offsets, IndexAnswer puts a head in front, and Feed hands the result to a panel made by Panel.
// The previous close comes from the fixture's stock record and not from the answer, so it has to
// be set before the feeding.
struct IndexBody {
    // Prices are in hundredths: 305000 is shown as 3050.00.
    int32_t open = 300000, high = 310000, low = 290000, price = 305000, volume = 5000;
    float amount = 50.0f;
    int16_t rising = 523, falling = 412, total = 1000, total2 = 0;
    int32_t buy = 700, sell = 300;
};

// Starts from zeros, so bytes without a field here read as 0. total2 sits at 58, far from total at
// 28.
std::vector<BYTE> Body(const IndexBody& b) {
    std::vector<BYTE> r(kIndexBodySize, 0);
    StoreUnaligned<int32_t>(&r[0], b.open);
    StoreUnaligned<int32_t>(&r[4], b.high);
    StoreUnaligned<int32_t>(&r[8], b.low);
    StoreUnaligned<int32_t>(&r[12], b.price);
    StoreUnaligned<int32_t>(&r[16], b.volume);
    StoreUnaligned<float>(&r[20], b.amount);
    StoreUnaligned<int16_t>(&r[24], b.rising);
    StoreUnaligned<int16_t>(&r[26], b.falling);
    StoreUnaligned<int16_t>(&r[28], b.total);
    StoreUnaligned<int32_t>(&r[32], b.buy);
    StoreUnaligned<int32_t>(&r[36], b.sell);
    StoreUnaligned<int16_t>(&r[58], b.total2);
    return r;
}

class IndexInfoTest : public QuotePanelTest {
protected:
    void SetUp() override {
        QuotePanelTest::SetUp();
        index.m_code = Code(0x1100, "000001");
        index.m_lPrevClose = 300000;
    }
    // The panel is handed the address of the fixture's index, so that record has to outlive it.
    std::unique_ptr<CDrawRIndexInfo> Panel() {
        auto panel = std::make_unique<CDrawRIndexInfo>(&host);
        panel->m_rect = CRect(0, 0, 200, 260);
        panel->BuildTable(&host);
        panel->SetStock(&index, 1, &host);
        return panel;
    }
    std::vector<BYTE> IndexAnswer(const IndexBody& b) {
        std::vector<BYTE> a = Answer(0x0702, 5, index.m_code, 0, {});
        // Keeps 16 bytes of head, so body offsets shift by 16: the price at 12 lands at 28.
        a.resize(16);
        const std::vector<BYTE> body = Body(b);
        a.insert(a.end(), body.begin(), body.end());
        return a;
    }
    StockInfo index;
};

TEST_F(IndexInfoTest, CountsOfRisingUnchangedAndFallingStocks) {
    struct Case {
        int16_t total, total2;
        // Unchanged is the total less 523 rising and 412 falling: 1000 - 935 = 65. A total of 900
        // would give -35 and shows dashes. A total2 other than 0 takes precedence, as 990 - 935 =
        // 55 shows.
        const char* unchanged;
    } cases[] = {{1000, 0, " 65"}, {900, 0, " -- "}, {0, 1000, " 65"}, {1000, 990, " 55"}};
    for (const Case& c : cases) {
        auto panel = Panel();
        IndexBody b;
        b.total = c.total;
        b.total2 = c.total2;
        Feed(*panel, IndexAnswer(b));
        EXPECT_EQ(Cell(*panel, 19), " 523");
        EXPECT_EQ(Cell(*panel, 20), c.unchanged) << c.total << "/" << c.total2;
        EXPECT_EQ(Cell(*panel, 21), " 412");
    }
}

TEST_F(IndexInfoTest, FiguresOfTheDay) {
    auto panel = Panel();
    Feed(*panel, IndexAnswer(IndexBody{}));
    EXPECT_EQ(Cell(*panel, 0), "+3050.00");
    EXPECT_EQ(Cell(*panel, 1), "+50.00");
    // The change of 5000 over the close of 300000. Cell 5 is (700 - 300) / (700 + 300), and cell
    // 15 is the day's span of 20000 over the close.
    EXPECT_EQ(Cell(*panel, 2), "+1.67%");
    EXPECT_EQ(Cell(*panel, 5), "+40.00%");
    EXPECT_EQ(Cell(*panel, 15), "+6.67%");
    EXPECT_EQ(Cell(*panel, 16), "+400");
    EXPECT_EQ(Cell(*panel, 7), " ");
}

TEST_F(IndexInfoTest, MissingCloseAndBalancedOrdersShowTheEmptyValue) {
    // Without a previous close, the change and the span have nothing to be divided by.
    index.m_lPrevClose = 0;
    auto panel = Panel();
    IndexBody b;
    b.buy = b.sell = 400;
    Feed(*panel, IndexAnswer(b));
    const CString empty = GetEmptyValueText();
    EXPECT_EQ(Cell(*panel, 2), empty);
    EXPECT_EQ(Cell(*panel, 15), empty);
    // Here the divisor is 800, not 0: a balance of exactly zero is itself shown as the empty
    // value, while the difference in cell 16 reads 0.
    EXPECT_EQ(Cell(*panel, 5), empty);
    EXPECT_EQ(Cell(*panel, 16), " 0");
}

TEST_F(IndexInfoTest, ShortOrForeignAnswersChangeNothing) {
    auto panel = Panel();
    std::vector<BYTE> shortAnswer = IndexAnswer(IndexBody{});
    // One byte short of the full body is enough for the answer to be refused.
    shortAnswer.resize(shortAnswer.size() - 1);
    Feed(*panel, shortAnswer);
    std::vector<BYTE> wrongSerial = IndexAnswer(IndexBody{});
    // Turns the serial 5 into 6, so the answer no longer belongs to the panel's request.
    wrongSerial[2] = 6;
    Feed(*panel, wrongSerial);
    for (const CString& text : panel->m_arrCellTexts) EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
