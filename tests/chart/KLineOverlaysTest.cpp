// Stocks overlaid on the K-line page: limits, ids and colours, the
// percentage axis, the first request, the swap of an overlaid stock that
// becomes the page's stock, and the comparison page.
#include <gtest/gtest.h>

#include <cstring>

#include "app/DirectoryTable.h"
#include "chart/framework/RequestQuoteData.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/FileSystem.h"
#include "platform/ui/KeyStateOverride.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "KLinePageFixture.h"

namespace {

// Overlay tests on a page whose message boxes are recorded and answered from a queue. The
// application's main window is a test window, so that the owner of a box can be checked.
class KLineOverlaysTest : public klinetest::KLinePageFixture {
protected:
    void SetUp() override {
        KLinePageFixture::SetUp();
        // An application object is created only if the process has none yet; one that already
        // exists is used as it is and not owned here.
        if (!AfxGetApp()) ownApp = std::make_unique<CWinApp>();
        AfxGetApp()->m_pMainWnd = &mainWindow;
        DiscardPendingRequests();
    }
    void TearDown() override {
        DiscardPendingRequests();
        // mainWindow dies with the fixture while an application object from elsewhere lives on, so
        // its pointer must not stay behind.
        AfxGetApp()->m_pMainWnd = nullptr;
        KLinePageFixture::TearDown();
    }
    // Adds a stock over the candles and returns AddOverlay's result, 0 for added and -1 for
    // refused. The answer is queued beforehand because the call itself may ask about the
    // percentage axis; the default No keeps the axis absolute.
    int Overlay(const char* code, int answer = IDNO) {
        boxes.QueueResult(answer);
        const StockInfo s = StockOf(code);
        return page->AddOverlay(&s, kMainKLineKey, "KLINE", 0, nullptr);
    }
    bool Absolute(CDrawTechKLine* figure) { return figure->GetPainter()->TestFlags(painterflag::kPlainLabels) != 0; }
    // Stock codes in buffer order: the page's own stock comes first, then the overlays in the
    // order they were added.
    std::vector<std::string> BufferCodes() const {
        std::vector<std::string> codes;
        for (const auto& b : page->m_barBuffers) codes.push_back(b->m_code.GetCode().GetString());
        return codes;
    }

    charttest::TestWindow mainWindow;
    std::unique_ptr<CWinApp> ownApp;
    MessageBoxRecorder boxes;
};

TEST_F(KLineOverlaysTest, RefusalsAndTheLimitOfThree) {
    MakePage();
    EXPECT_EQ(Overlay("600036"), -1) << "the main buffer holds no bars yet";
    Feed(30);
    EXPECT_EQ(Overlay("600000"), -1) << "the page's own stock";
    EXPECT_EQ(page->AddOverlay(nullptr, kMainKLineKey, "KLINE", 0, nullptr), -1);
    const StockInfo s = StockOf("600036");
    EXPECT_EQ(page->AddOverlay(&s, kMainKLineKey, "", 0, nullptr), -1);
    boxes.calls.clear();
    for (const char* code : {"600036", "600519", "601398"}) EXPECT_EQ(Overlay(code), 0) << code;
    EXPECT_EQ(Overlay("600036"), -1) << "already overlaid";
    // The accepted overlays may have asked about the axis, so the record is emptied to leave only
    // the limit's message.
    boxes.calls.clear();
    EXPECT_EQ(Overlay("601988"), -1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("超出最大叠加支数，不能再叠加！"));
    EXPECT_EQ(boxes.calls[0].caption, CString("叠加提示"));
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes.calls[0].owner, mainWindow.GetSafeHwnd());
    // The page's own buffer and three overlays; the refused stocks left no buffer behind.
    EXPECT_EQ(page->m_barBuffers.size(), 4u);
}

// The export writes the bars the page's own figure shows, whatever an
// overlay whose bars have not come yet shows.
TEST_F(KLineOverlaysTest, TheExportWritesThePagesBarsBesideAnOverlayWithoutBars) {
    MakePage(30);
    ASSERT_EQ(page->FindFigure(kMainKLineKey)->m_nFirstBar, 0) << "all thirty bars in view";
    ASSERT_EQ(Overlay("600036"), 0);
    const CString path = GetDirectory(DIR_SETTING) + "overlay-export.txt";
    ASSERT_EQ(page->ExportBars(path.GetString(), 0, nullptr), 1);
    std::string text;
    ASSERT_TRUE(files::ReadAll(path.GetString(), text));
    // Cut at the heading of the overlaid stocks' section, so that only the page's own lines are
    // counted.
    const std::string own = text.substr(0, text.find("\r\n以下为叠加股票行情数据"));
    int lines = 0;
    // Counts line ends, stepping over the two characters of each one found. One title line, one
    // line of columns and 30 bars give 32.
    for (size_t at = 0; (at = own.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 32) << "title, columns and the thirty bars";
}

TEST_F(KLineOverlaysTest, PendingSwapStockLowersTheLimitExceptForItself) {
    MakePage(30);
    Overlay("600036");
    Overlay("600519");
    const StockInfo swap = StockOf("601398");
    // The pending swap stock keeps one of the three places for itself. With two overlays present a
    // different stock is therefore refused, while the swap stock may still take the last place.
    page->SetSwapStock(&swap);
    boxes.calls.clear();
    EXPECT_EQ(Overlay("601988"), -1);
    EXPECT_EQ(boxes.calls.size(), 1u);
    boxes.calls.clear();
    EXPECT_EQ(page->AddOverlay(&swap, kMainKLineKey, "KLINE", 0, nullptr), 0);
    EXPECT_TRUE(boxes.calls.empty()) << "no limit and no axis question for the swap stock";
}

TEST_F(KLineOverlaysTest, IdsAndColoursAreReused) {
    MakePage(30);
    Overlay("600036");
    Overlay("600519");
    EXPECT_EQ(page->m_barBuffers[1]->m_nId, 1);
    EXPECT_EQ(page->m_barBuffers[2]->m_nId, 2);
    auto* first = dynamic_cast<CDrawTechKLine*>(page->m_barBuffers[1]->m_pDisplayFigure);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->TestState(0x40000));
    // Deleting the figure also removes its bar buffer and frees id 1, while the second overlay
    // keeps id 2.
    page->DeleteFigure(first->GetId(), 0);
    EXPECT_EQ(BufferCodes(), (std::vector<std::string>{"600000", "600519"}));
    Overlay("601398");
    // The new buffer goes to the end of the list, at index 2, but takes the freed id 1. Position
    // and id therefore differ from here on, and the line colour follows the id.
    CBarBuffer& again = *page->m_barBuffers[2];
    EXPECT_EQ(again.m_nId, 1);
    auto* figure = dynamic_cast<CDrawTechKLine*>(again.m_pDisplayFigure);
    const CLineAttr* colour = GetEnvironment()->GetLineColorItem(1);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(figure->GetTechIndicator()->GetLine(0)->m_LineAttr.color, colour->color);
    // The overlay figure is drawn over the main figure's panel.
    EXPECT_TRUE(page->FindFigureGroup(nullptr)->Contains(figure->GetId()));
}

// The page view hands over a command record of kind 13 with the main
// figure's id; a record from another window, or of another kind, is not one.
TEST_F(KLineOverlaysTest, AStockHandedToTheMainFigureIsOverlaid) {
    MakePage(30);
    const StockInfo s = StockOf("600036");
    // Each refused record breaks one condition only: the first has the right kind but another
    // window, the second the right window but kind 12. The record holds a mere pointer to the
    // stock, so s has to outlive the calls.
    IndicatorCommand foreign;
    foreign.m_nKind = 13;
    foreign.m_hWnd = mainWindow.GetSafeHwnd();
    foreign.m_pStock = &s;
    page->OnMessage(0x20000, reinterpret_cast<LPARAM>(&foreign));
    EXPECT_EQ(BufferCodes().size(), 1u);
    IndicatorCommand command = foreign;
    command.m_hWnd = host.GetWindow();
    command.m_nKind = 12;
    page->OnMessage(0x20000, reinterpret_cast<LPARAM>(&command));
    EXPECT_EQ(BufferCodes().size(), 1u);
    command.m_nKind = 13;
    // The message reaches AddOverlay without the Overlay helper, so the answer to the axis
    // question is queued here.
    boxes.QueueResult(IDNO);
    EXPECT_EQ(page->OnMessage(0x20000, reinterpret_cast<LPARAM>(&command)), 1);
    EXPECT_EQ(BufferCodes(), (std::vector<std::string>{"600000", "600036"}));
}

TEST_F(KLineOverlaysTest, FirstOverlayShowsPlainKLinesWhileCtrlIsHeld) {
    MakePage(30);
    // Puts the main figure into style 28725 first, so that the change to 28724 can only come from
    // adding the overlay.
    page->OnCommand(28725, 0);
    ASSERT_EQ(page->m_pMainFigure->GetTechIndicator()->GetStyle(), 28725);
    CKeyStateOverride ctrl(VK_CONTROL, true);
    Overlay("600036");
    EXPECT_EQ(page->m_pMainFigure->GetTechIndicator()->GetStyle(), 28724);
    // GetKeyState returns a negative value while a key is down.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0) << "Ctrl reads down again afterwards";
}

TEST_F(KLineOverlaysTest, PercentageAxisOnlyWhenTheUserAgrees) {
    MakePage(30);
    boxes.calls.clear();
    Overlay("600036", IDNO);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, CString("是否切换到百分比坐标?"));
    EXPECT_EQ(boxes.calls[0].type, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_TRUE(Absolute(page->m_pMainFigure));
    EXPECT_EQ(page->m_barBuffers.size(), 2u) << "added all the same";
    // After a No the range reports 0, although the overlay has been added.
    EXPECT_EQ(page->GetPercentRange(), 0);
    EXPECT_EQ(page->GetUpperLimit(), 50.0);

    // The question comes again with the second overlay, and a Yes switches the main figure along
    // with the new one, so both share the percentage axis.
    Overlay("600519", IDYES);
    EXPECT_FALSE(Absolute(page->m_pMainFigure));
    EXPECT_FALSE(Absolute(dynamic_cast<CDrawTechKLine*>(page->m_barBuffers[2]->m_pDisplayFigure)));
    EXPECT_EQ(page->GetPercentRange(), 1);
    // Bars of 600000 open at 100, 200 ...: the range is taken from the first visible open.
    EXPECT_GT(page->m_dPercentHigh, 0.0);
    EXPECT_LE(page->m_dPercentLow, 0.0);
}

TEST_F(KLineOverlaysTest, FirstRequestAsksFromTheStart) {
    MakePage(30);
    CBarBuffer buffer;
    const StockInfo other = StockOf("600036");
    // This buffer stands alone and is not in the page's list; it only supplies the stock code for
    // the request.
    buffer.Init(page.get(), 1, &other.m_code);
    const struct {
        int32_t start;
        uint16_t count;
        uint16_t wanted;
    } cases[] = {{500, 300, 800}, {0, 10, 80}, {0, 300, 300}};
    // The overlay has to cover everything the page holds, so its count is the page's start plus
    // count, and at least 80: 500 + 300 gives 800 from bar 0, 0 + 10 is raised to 80, and 0 + 300
    // stays 300.
    for (const auto& c : cases) {
        page->m_barRequest.m_nStart = c.start;
        page->m_barRequest.m_wCount = c.count;
        RequestPacket packet = page->MakeOverlayRequest(buffer, 7);
        ASSERT_EQ(packet.size(), 44u);
        // Preset to -1, so that a start of 0 must have come from the packet.
        int32_t start = -1;
        uint16_t count = 0;
        // The packet holds the stock code at byte 8, the 32-bit start at byte 24 and the 16-bit
        // count at byte 28. The fields are copied out because a byte buffer gives no promise of
        // alignment.
        std::memcpy(&start, packet.data() + 24, 4);
        std::memcpy(&count, packet.data() + 28, 2);
        EXPECT_EQ(start, 0) << c.start;
        EXPECT_EQ(count, c.wanted) << c.start << " " << c.count;
        EXPECT_EQ(std::memcmp(packet.data() + 8, &other.m_code, sizeof(StockCode)), 0);
    }
    // Adding an overlay sends its request.
    Overlay("600036");
    EXPECT_NE(PendingRequestTimerId(), 0u);
    EXPECT_EQ(page->m_barBuffers[1]->m_nPageWord, 1) << "marked as requested";
}

TEST_F(KLineOverlaysTest, OverlaidStockThatBecomesThePageStockSwapsBack) {
    MakePage(30);
    Overlay("600036");
    const StockInfo next = StockOf("600036");
    // 600036 moves from overlay to page stock, so its overlay is dropped and 600000, which it
    // replaced, is remembered as the swap stock. The next change, to 600519, puts 600000 back as
    // an overlay and clears the memory.
    page->ChangeStock(&next);
    EXPECT_EQ(BufferCodes(), std::vector<std::string>{"600036"}) << "its overlay is gone";
    ASSERT_NE(page->GetSwapStock(), nullptr);
    EXPECT_EQ(std::string(page->GetSwapStock()->m_code.GetCode().GetString()), "600000");
    Feed(30);
    const StockInfo third = StockOf("600519");
    page->ChangeStock(&third);
    EXPECT_EQ(BufferCodes(), (std::vector<std::string>{"600519", "600000"})) << "the old stock is overlaid again";
    EXPECT_EQ(page->GetSwapStock(), nullptr);
}

TEST_F(KLineOverlaysTest, ComparisonPageShowsTheExchangeIndexInItsOwnPanel) {
    // The market holds the stock and its index. The test passes only the stock to the page, so the
    // index in the second buffer was looked up by the page itself.
    marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行"),
                                       marketfixtures::MakeCode(0x1100, "1A0001", "上证指数")});
    stock = StockOf("600000");
    KLinePageArgs args;
    args.stock = &stock;
    args.host = &host;
    page = std::make_unique<CCutTechAnalysis>(args, nullptr, 0);
    EXPECT_EQ(page->m_bCompare, 1);
    ASSERT_EQ(page->m_groups.size(), 2u);
    CDrawTechKLine* compare = page->FindFigure(kCompareFigureId);
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(page->m_pBottomFigure, compare);
    EXPECT_TRUE(page->m_groups[1]->Contains(kCompareFigureId));
    EXPECT_EQ(BufferCodes(), (std::vector<std::string>{"600000", "1A0001"}));
}

}  // namespace
