// The finance chart page: its request, which answers it takes, the yearly
// records it keeps, scrolling through the items, export, and its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "data/MarketRegistry.h"
#include "comm/RequestSending.h"
#include "controls/PageExport.h"
#include "pages/VqGraphicFinanceView.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "tests/data/MarketFixtures.h"
#include "tests/frames/pages/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the finance chart page without a server: requests are caught in memory, and a test builds
// the reply and hands it to the page itself. Record makes a report whose figures give away their
// place, item n holding first times n, so a chart value shows both the report and the item it came
// from. Answer wraps such reports behind the head of the caught request, and Deliver passes them
// in as a completed transfer. The fixture must have its recorder in place before SetStock, since
// the tests build their answers from the request sent then.
FinanceFigureRecord Record(int32_t date, float first) {
    FinanceFigureRecord record;
    record.date = date;
    for (int i = 0; i < 39; ++i) record.values[i] = first * static_cast<float>(i + 1);
    return record;
}

// A 0x0802 answer to the request: its head, the count at 16 and the records.
std::vector<uint8_t> Answer(const std::vector<uint8_t>& request, const std::vector<FinanceFigureRecord>& records,
                            int16_t count) {
    // Count is passed apart from the records so that a test can make the two disagree. The buffer
    // is sized by the records really present, and bytes 18 and 19 stay zero.
    std::vector<uint8_t> answer(20 + records.size() * sizeof(FinanceFigureRecord), 0);
    std::memcpy(answer.data(), request.data(), 16);
    StoreUnaligned<int16_t>(answer.data() + 16, count);
    // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
    // bytes.
    if (!records.empty()) std::memcpy(answer.data() + 20, records.data(), records.size() * sizeof(FinanceFigureRecord));
    return answer;
}

// The notice only points into the answer, so the answer has to live until the call returns; a
// temporary argument does. The result is the page's own: 1 when it took the answer, 0 when it left
// it alone.
LRESULT Deliver(CVqGraphicFinanceView* page, const std::vector<uint8_t>& answer) {
    CommNotify notify;
    notify.m_state = kCommDataComplete;
    notify.m_pData = answer.data();
    notify.m_dwReceived = static_cast<DWORD>(answer.size());
    notify.m_dwTotal = notify.m_dwReceived;
    return page->DispatchAnswer(0, reinterpret_cast<LPARAM>(&notify));
}

std::vector<int32_t> Dates(const std::vector<FinanceFigureRecord>& records) {
    std::vector<int32_t> dates;
    for (const FinanceFigureRecord& r : records) dates.push_back(r.date);
    return dates;
}

class FinancePageTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        // The recorder copies the bytes, because the pointer is the sender's, and returns 1 in
        // place of a real send.
        SetServerRequestRecorder([this](const void* data, int length, int, int) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            sent.emplace_back(bytes, bytes + length);
            return 1;
        });
        page = NewPage<CVqGraphicFinanceView>(nullptr, CRect(0, 0, 400, 500));
        const MarketCodeRecord entry = marketfixtures::MakeCode(0x1101, "600000", "浦发银行");
        stock = FindStock(&entry.m_code, false);
    }
    void TearDown() override {
        // The recorder holds a pointer to this fixture, so it is taken out before anything else is
        // torn down.
        SetServerRequestRecorder({});
        ClearMarkets();
        PageFixture::TearDown();
    }
    std::vector<std::vector<uint8_t>> sent;
    CVqGraphicFinanceView* page = nullptr;
    StockInfo* stock = nullptr;
};

TEST_F(FinancePageTest, ItAsksForTheStocksHistoryAndKeepsTheLastReportOfEachYear) {
    ASSERT_NE(stock, nullptr);
    // The counter reads signed past 127: the page still knows its answer.
    for (int i = 0; i < 256 && NextRequestSerial(0) >= 0; ++i) NextRequestSerial(1);
    ASSERT_EQ(1, page->SetStock(stock, 1));
    EXPECT_EQ(page->GetPageTitle(), CString("浦发银行 600000 - 多股财务图"));
    // Exactly one request also shows that creating the page sent none; only SetStock did.
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& request = sent[0];
    ASSERT_EQ(request.size(), 28u);
    ByteReader r(request.data(), request.size());
    EXPECT_EQ(r.U16(), 0x0802);
    // Byte 2 changes from request to request, so it is stepped over here. The stale answer below
    // alters this same byte.
    r.U8();
    EXPECT_EQ(r.U8(), 0);
    EXPECT_EQ(r.U32(), page->RequestKey());
    EXPECT_EQ(std::memcmp(request.data() + 8, &stock->m_code, sizeof(StockCode)), 0);
    EXPECT_EQ(LoadUnaligned<int16_t>(request.data() + 16), 1);
    EXPECT_EQ(LoadUnaligned<int16_t>(request.data() + 18), 0);
    EXPECT_EQ(std::memcmp(request.data() + 20, &stock->m_code, sizeof(StockCode)), 0);

    const std::vector<FinanceFigureRecord> quarters = {Record(20050331, 1), Record(20050630, 2), Record(20051231, 3),
                                                 Record(20060331, 4)};
    // Another request's answer, and one whose count runs past what arrived,
    // are left alone.
    std::vector<uint8_t> stale = Answer(request, quarters, 4);
    // The cast wraps 255 to 0, so the byte differs from the request's whatever its value.
    stale[2] = static_cast<uint8_t>(stale[2] + 1);
    EXPECT_EQ(Deliver(page, stale), 0);
    // The count claims five records while the bytes hold four.
    EXPECT_EQ(Deliver(page, Answer(request, quarters, 5)), 0);
    EXPECT_EQ(Deliver(page, Answer(request, {}, 0)), 0);
    EXPECT_TRUE(page->Records().empty());

    EXPECT_EQ(Deliver(page, Answer(request, quarters, 4)), 1);
    // 2005 has three reports and keeps its last, 20051231. 2006 has only 20060331, which is kept
    // although it is no year end.
    EXPECT_EQ(Dates(page->Records()), (std::vector<int32_t>{20051231, 20060331}));
    // Every figure shows the kept years of its own item: 应收款, 主营收入, 利润总额.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(page->Figure(i), nullptr);
        ASSERT_EQ(page->Figure(i)->ItemCount(), 2);
    }
    // Left counts bytes, and these three characters take two each.
    EXPECT_EQ(page->Figure(0)->GetTitle().Left(6), CString("应收款"));
    // The 2005 record was made with first 3 and this figure shows item 22, so the value is 66. The
    // next check reads item 30 of the 2006 record, 4 times 30, or 120.
    EXPECT_EQ(page->Figure(1)->GetItem(0)->value, 3.0f * 22);
    EXPECT_EQ(page->Figure(2)->GetItem(1)->value, 4.0f * 30);
}

// Position in the answer decides, not the date: in the second case 20040630 comes last and wins
// over 20041231.
TEST(FinanceRecords, OneRecordPerYearInAnswerOrder) {
    struct Case {
        std::vector<int32_t> dates;
        std::vector<int32_t> kept;
    } cases[] = {
        {{20050331, 20050630, 20051231, 20060331}, {20051231, 20060331}},
        // Two quarterly reports and the annual one of a year: the last in answer order.
        {{20040930, 20041231, 20040630}, {20040630}},
        {{20061231}, {20061231}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<FinanceFigureRecord> records;
        for (int32_t date : c.dates) records.push_back(Record(date, 1));
        EXPECT_EQ(Dates(KeepYearEnds(records)), c.kept);
    }
}

// The steps run in order on one page, each starting where the one before ended: line down goes
// from 16 to 17, page down from 0 to 3. Positions run from 0 to 18, so line up at 0 stays there
// and a thumb at 40 stops at 18. A position is a place in the display order, not an item number:
// position 0 shows items 1, 22 and 30. An item of 0 marks an empty cell.
TEST_F(FinancePageTest, ScrollingWalksTheNineteenItemsAndClearsCellsPastTheLast) {
    struct Step {
        UINT code;
        int thumb;
        int position;
        std::vector<int> items;
    } steps[] = {
        {SB_BOTTOM, 0, 18, {18, 0, 0}},  // 长期负债 alone
        {SB_THUMBPOSITION, 16, 16, {16, 17, 18}},
        {SB_LINEDOWN, 0, 17, {17, 18, 0}},
        {SB_TOP, 0, 0, {1, 22, 30}},
        {SB_LINEUP, 0, 0, {1, 22, 30}},
        {SB_PAGEDOWN, 0, 3, {23, 31, 32}},
        {SB_THUMBTRACK, 40, 18, {18, 0, 0}},
    };
    for (const Step& step : steps) {
        page->SendMessage(WM_VSCROLL, MAKEWPARAM(step.code, step.thumb), 0);
        EXPECT_EQ(page->GetScrollPosition(), step.position) << step.code;
        EXPECT_EQ((std::vector<int>{page->FigureItem(0), page->FigureItem(1), page->FigureItem(2)}), step.items)
            << step.code;
    }
    // Item numbers start at 1 and the table at 0, hence the minus one.
    EXPECT_EQ(CString(FinanceItemTable()[18 - 1].name), CString("长期负债"));
    // The page keys scroll the same way.
    page->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(page->GetScrollPosition(), 0);
    page->SendMessage(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(page->GetScrollPosition(), 18);
    // A page is three positions, one for each figure, so 18 goes to 15.
    page->SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(page->GetScrollPosition(), 15);
}

TEST_F(FinancePageTest, OnlyThePictureFormatIsExported) {
    const std::string dir = testsupport::MakeScratchDir("finance_export");
    ExportChoice answer;
    // The prompt reads answer by reference, so each export below gets whatever was assigned just
    // before it.
    const ExportPrompt previous = SetExportPrompt([&](ExportChoice& choice) {
        choice = answer;
        return true;
    });
    MessageBoxRecorder boxes;
    for (int type : {0, 1}) {
        const std::string path = dir + "/finance" + std::to_string(type) + ".txt";
        answer = ExportChoice{path.c_str(), type};
        page->ExportToFile(nullptr);
        // Each refused export shows two boxes, the refusal last: 2 after type 0 and 4 after type
        // 1. The picture export adds a single one, which makes 5.
        ASSERT_EQ(boxes.calls.size(), static_cast<size_t>(2 * (type + 1)));
        EXPECT_EQ(boxes.calls.back().text, CString("对不起，不支持此种格式输出！"));
        EXPECT_EQ(boxes.calls.back().caption, CString("提示"));
        EXPECT_FALSE(files::Exists(path));
    }
    const std::string picture = dir + "/finance.png";
    answer = ExportChoice{picture.c_str(), 2};
    page->ExportToFile(nullptr);
    EXPECT_EQ(boxes.calls.size(), 5u);
    EXPECT_TRUE(files::Exists(picture));
    // The prompt refers to this test's local answer, so it must not stay installed after the test.
    SetExportPrompt(previous);
}

TEST_F(FinancePageTest, ThePictureShowsTheTitleStripAndTheBars) {
    ASSERT_NE(stock, nullptr);
    page->SetStock(stock, 1);
    ASSERT_EQ(sent.size(), 1u);
    // The three reports fall in different years, so none is dropped and the figure has three bars
    // to draw.
    ASSERT_EQ(Deliver(page, Answer(sent[0], {Record(20041231, 100), Record(20051231, 150), Record(20061231, 200)}, 3)),
              1);
    const ImageData image = RenderWindowToImage(page);
    const int title = page->TitleHeight();
    // Counts exact colour matches, leaving out the right and bottom edges. The thresholds below
    // are loose lower bounds, so small changes in glyph or bar shape do not matter.
    auto count = [&](const CRect& area, COLORREF colour) {
        int n = 0;
        for (int x = area.left; x < area.right; ++x)
            for (int y = area.top; y < area.bottom; ++y) n += image.ColorAt(x, y) == colour;
        return n;
    };
    // The name in the left half, the code in the right half of the strip.
    EXPECT_GT(count(CRect(0, 0, 200, title), CVqGraphicFinanceView::kNameColour), 10);
    EXPECT_GT(count(CRect(200, 0, 400, title), CVqGraphicFinanceView::kCodeColour), 10);
    // The first figure's bars in the first series colour.
    EXPECT_GT(count(CRect(0, title, 384, title + (500 - title) / 3), RGB(0, 128, 0)), 50);
    // With the variable set, the picture goes to that folder, which must exist, for someone to
    // look at; otherwise it goes to a scratch folder.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    const std::string dir = keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("finance_page_png");
    EXPECT_TRUE(RenderWindowToPng(page, (dir + "page-CVqGraphicFinanceView.png").c_str()));
}

}  // namespace
