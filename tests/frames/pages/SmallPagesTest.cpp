// The small pages: the investor-class monitor's chart arithmetic and the bar
// it takes from its K-line page, the large quote page, the graph-analysis
// page's description, and the information-mine history list.
#include "PageFixture.h"
#include "DemoPageFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <string>
#include <vector>

#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "chart/special/DrawNewsQuote.h"
#include "controls/NuvListCtrlBase.h"
#include "data/MarketRegistry.h"
#include "formula/CVqDataSource.h"
#include "grid/GridPageHold.h"
#include "pages/ViewGraphAnalyse.h"
#include "chart/pages/KLinePageInstall.h"
#include "pages/ViewRavSmall.h"
#include "pages/split/ContentCatalogue.h"
#include "pages/split/ViewNewSplit.h"
#include "pages/split/VqSplitViewBase.h"
#include "pages/ViewTopPage.h"
#include "pages/ViewXvqSmall.h"
#include "pages/info/ViewInfoIndex.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RenderImage.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/VqChildFrame.h"
#include "tests/data/MarketFixtures.h"
#include "tests/support/TestSupport.h"

using namespace pagetest;

namespace {

// Where the pictures to look at go: CORVEL_TEST_OUTPUT when it names a
// folder, else a scratch folder.
std::string PictureFolder() {
    // Both branches return a path that ends in a separator, so callers append just the file name.
    const char* keep = std::getenv("CORVEL_TEST_OUTPUT");
    return keep ? std::string(keep) + "/" : testsupport::MakeScratchDir("small-pages");
}

// Builds one record of the class data block: the key in the first four bytes, four floats at
// offset 24, four more at offset 80, and zeros elsewhere. The key is what TakeBar compares with a
// bar's date.
std::vector<BYTE> ClassRecord(int32_t key, std::array<float, 4> first, std::array<float, 4> second) {
    std::vector<BYTE> record(kClassRecordSize, 0);
    std::memcpy(record.data(), &key, 4);
    std::memcpy(record.data() + 24, first.data(), 16);
    std::memcpy(record.data() + 80, second.data(), 16);
    return record;
}

class SmallPagesTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // The market registry is shared by the whole process, so it is emptied before the two test
        // markets go in and again in TearDown. 0x1101 holds an ordinary share and 0x1100 an index,
        // a difference several pages act on.
        ClearMarkets();
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        marketfixtures::AddMarket(0x1100, {marketfixtures::MakeCode(0x1100, "1A0001", "上证指数")});
    }
    void TearDown() override {
        ClearMarkets();
        PageFixture::TearDown();
    }
    // Looks the stock up by market and code alone, so the record is made with an empty name. The
    // code must be one that SetUp registered, as some callers dereference the result directly.
    static const StockInfo* Stock(WORD market, const char* code) {
        const MarketCodeRecord record = marketfixtures::MakeCode(market, code, "");
        return FindStock(&record.m_code, false);
    }
};

TEST_F(SmallPagesTest, TheClassChartKeepsZeroInsideItsRange) {
    const CRect r(0, 0, 630, 300);
    const int d = 10;
    // A bar counts as present when its rectangle has an area, so a value of 0 has none. Labels are
    // in hundredths of the values: a top of 600 is written 6.00.
    struct Case {
        const char* name;
        std::array<float, 4> values;
        int zeroLine;
        std::array<bool, 4> bars;
        const char* topLabel;
    } cases[] = {
        // The plot runs from 30 to 270 (height 240).
        {"all positive: zero at the plot's bottom", {100, 200, 300, 600}, 270, {true, true, true, true}, "6.00"},
        {"all negative: zero at the plot's top", {-100, -200, -300, -600}, 30, {true, true, true, true}, "0.00"},
        {"mixed", {-300, 300, 0, 0}, 150, {true, true, false, false}, "3.00"},
        {"no range: axis and labels only", {0, 0, 0, 0}, 270, {false, false, false, false}, "0.00"},
    };
    // The zero line divides the 240 pixels by the range, which is stretched to include 0. For -300
    // to 300 it lies at 30 + 240 * 300 / 600 = 150; for 100 to 600 the range starts at 0, which
    // puts the line at 270.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClassChartLayout l = LayoutClassChart(r, d, c.values);
        EXPECT_EQ(l.axis, 120);
        EXPECT_EQ(l.top, 30);
        EXPECT_EQ(l.height, 240);
        EXPECT_EQ(l.zeroLine, c.zeroLine);
        EXPECT_EQ(l.gridLabels[0], CString(c.topLabel));
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(!l.bars[i].IsRectEmpty(), c.bars[i]) << i;
    }
    // A positive bar ends on the zero line, a negative one starts below it.
    const ClassChartLayout mixed = LayoutClassChart(r, d, {-300, 300, 0, 0});
    // The value 300 is the top of the range, so its bar fills 30 to 150. The bar of -300 starts
    // one pixel lower, at 151, and runs to the plot's bottom at 270, which makes it 119 high, not
    // 120.
    EXPECT_EQ(mixed.bars[1].bottom, 150);
    EXPECT_EQ(mixed.bars[1].top, 30);
    EXPECT_EQ(mixed.bars[0].top, 151);
    EXPECT_EQ(mixed.bars[0].Height(), 119);
    EXPECT_EQ(mixed.bars[0].Width(), mixed.columnWidth / 2);
}

TEST_F(SmallPagesTest, NetValuesDivideByEachGroupsSumAndAZeroSumByOne) {
    const std::vector<BYTE> record = ClassRecord(1, {1, 1, 1, 1}, {0, 0, 0, 0});
    const std::array<float, 4> values = ClassNetValues(record.data(), 100);
    for (float v : values) EXPECT_FLOAT_EQ(v, 250.0f);  // (1/4 - 0/1) * 10 * 100
    // Here both groups have a real sum, 4 and 2. The first value is (2/4 - 0/2) * 10 * 10 = 50 and
    // the second (0/4 - 1/2) * 10 * 10 = -50, so a class present only in the second group comes
    // out negative.
    const std::vector<BYTE> mixed = ClassRecord(1, {2, 0, 0, 2}, {0, 1, 1, 0});
    const std::array<float, 4> net = ClassNetValues(mixed.data(), 10);
    EXPECT_FLOAT_EQ(net[0], 50.0f);
    EXPECT_FLOAT_EQ(net[1], -50.0f);
}

// Walks TakeBar through its refusals in turn: no data block, a nonzero flag, a date without a
// record, and a block of broken length. Each returns 0, and a refusal for a missing date leaves
// the bar taken earlier in place.
TEST_F(SmallPagesTest, TheMonitorTakesTheBarWhoseDateHasAClassRecord) {
    auto* page = NewPage<CViewTopPage>(frame, CRect(0, 0, 400, 300));
    page->SetPageRequest(Description(CViewTopPage::kAmountKind, 0, 0x1101, "600000"));
    page->ShowStockRecord(Stock(0x1101, "600000"), 1);
    CVqDataSource source;
    BarRecord bar{};
    bar.m_dwDate = 123456789;
    bar.m_nAmount = 1000;
    EXPECT_EQ(page->TakeBar(0, &bar, &source), 0) << "no block 103";
    // The matching record is put second, so finding it takes a walk through the block by record
    // size, not just a look at its start.
    std::vector<BYTE> block = ClassRecord(20240102, {1, 1, 1, 1}, {1, 1, 1, 1});
    const std::vector<BYTE> second = ClassRecord(123456789, {4, 3, 2, 1}, {1, 2, 3, 4});
    block.insert(block.end(), second.begin(), second.end());
    ASSERT_TRUE(source.SetDataBlock(kClassDataBlock, block.data(), static_cast<int>(block.size())));
    // The bar and the block are the same as in the accepted call below; the flag alone causes the
    // refusal.
    EXPECT_EQ(page->TakeBar(1, &bar, &source), 0) << "a nonzero flag";
    ASSERT_EQ(page->TakeBar(0, &bar, &source), 1);
    EXPECT_EQ(std::memcmp(page->GetClassRecord(), second.data(), kClassRecordSize), 0);
    // The title shows the last eight digits of the date, so 123456789 appears as 23456789.
    EXPECT_EQ(page->ChartTitle(), CString("时间: 23456789"));
    const ImageData image = RenderWindowToImage(page);
    ASSERT_FALSE(image.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(image, (PictureFolder() + "page-CViewTopPage.png").c_str()));
    EXPECT_EQ(image.ColorAt(5, 5), RGB(0x30, 0x30, 0x30)) << "the caption band";
    bar.m_dwDate = 20240103;
    EXPECT_EQ(page->TakeBar(0, &bar, &source), 0) << "no record of that date: the last picture stays";
    EXPECT_EQ(page->GetPassedBar().m_dwDate, 123456789u);
    // A block that is no whole number of records is not read.
    block.pop_back();
    // The block is now two records less one byte. The bar asks for 20240102, whose record is still
    // complete at the front, so the refusal comes from the total length and not from a missing
    // date.
    source.SetDataBlock(kClassDataBlock, block.data(), static_cast<int>(block.size()));
    bar.m_dwDate = 20240102;
    EXPECT_EQ(page->TakeBar(0, &bar, &source), 0);
    // A new stock clears the record.
    page->ShowStockRecord(Stock(0x1101, "600000"), 1);
    // The stock passed is the same one as before: showing a record clears the class data even when
    // the code has not changed.
    EXPECT_EQ(page->ChartTitle(), CString("时间: 0"));
}

TEST_F(SmallPagesTest, TheLargeQuotePageFeedsItsPanel) {
    auto* page = NewPage<CViewXvqSmall>(frame, CRect(0, 0, 400, 300));
    page->OnInitialUpdate();
    CDrawNewsQuote* panel = page->GetQuotePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(page->GetCurrentCut(), panel) << "the panel is the page's main object";
    // A null stock is refused with 0 and needs no stock shown beforehand; the page's request is
    // checked only after a real stock has been taken.
    EXPECT_EQ(page->ShowStockRecord(nullptr, 1), 0);
    EXPECT_EQ(page->ShowStockRecord(Stock(0x1101, "600000"), 1), 1);
    EXPECT_EQ(page->GetPageRequest().m_code.GetCode(), CString("600000"));
    RequestStockList codes;
    RequestPacketList packets;
    const RequestPacket request = page->BuildRequests(5, codes, packets);
    ASSERT_EQ(request.size(), 28u);
    // The bytes of a packet have no promised alignment, so the type in its first two bytes is read
    // through LoadUnaligned.
    EXPECT_EQ(LoadUnaligned<uint16_t>(request.data()), 0x0201);
    EXPECT_EQ(page->ShowPage(Description(1, 0, 0x1101, "600000"), TRUE, TRUE, 0, FALSE), 0)
        << "outside the program's main window nothing is shown";
    const ImageData image = RenderWindowToImage(page);
    ASSERT_FALSE(image.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(image, (PictureFolder() + "page-CViewXvqSmall.png").c_str()));
    // Counts pixels that are not black in the top 60 rows from x = 150 rightwards, which shows
    // that text was drawn without tying the test to a font or a colour.
    int lit = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 150; x < 400; ++x) lit += image.ColorAt(x, y) != RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(lit, 100) << "the code and name in the top row";
}

TEST_F(SmallPagesTest, GraphAnalysisRewritesThePageIdAndTakesTheKLineOfItsKind) {
    auto* page = NewPage<CViewGraphAnalyse>(frame, CRect(0, 0, 400, 300));
    // The page starts with a kind and a code that differ from what ShowPage is given, so the
    // checks can tell rewritten parts from kept ones. In the kind, the upper half 0x1122 turns
    // into the market 0x1101, and the lower half 0x3344 turns into 0x3306.
    page->SetPageRequest(Description(105, 0x11223344, 0x1101, "000000"));
    CStockParam d = Description(1, 0, 0x1101, "600000");
    page->ShowPage(d, TRUE, TRUE, 0, FALSE);
    EXPECT_EQ(page->GetPageRequest().m_lKind, 0x11013306);
    EXPECT_EQ(page->GetPageRequest().m_code.GetCode(), CString("600000"));
    EXPECT_EQ(page->GetPageRequest().m_lId, 105) << "a share";
    // Only the market and code differ from the call above, so the change of id from 105 to 36
    // follows from the stock being an index; the id 1 passed in is used in neither case.
    d = Description(1, 0, 0x1100, "1A0001");
    page->ShowPage(d, TRUE, TRUE, 0, FALSE);
    EXPECT_EQ(page->GetPageRequest().m_lId, 36) << "an index";
}

// With the K-line page installed the page shows its K-line region; the
// picture holds what the screen shows: the region's frame and its title.
TEST_F(SmallPagesTest, PictureOfTheGraphAnalysisPage) {
    // This registers a creator in the process-wide cut factory. The last line of the test replaces
    // it with an empty one, so later tests do not get a K-line region they did not ask for.
    InstallKLinePage();
    NoStocks owner;
    auto* page = NewPage<CViewGraphAnalyse>(frame, CRect(0, 0, 400, 300));
    page->SetDataOwner(&owner);
    page->ShowPage(Description(1, 0, 0x1101, "600000"), TRUE, TRUE, 0, FALSE);
    EXPECT_NE(page->GetCurrentCut(), nullptr) << "the K-line region";
    const ImageData image = RenderWindowToImage(page);
    ASSERT_FALSE(image.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(image, (PictureFolder() + "page-CViewGraphAnalyse.png").c_str()));
    int lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) lit += image.ColorAt(x, y) != RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(lit, 500) << "not a black picture";
    // The owner is a local that ends with this function, while the page lives on until the fixture
    // tears its windows down, so the page must let go of it first.
    page->SetDataOwner(nullptr);
    RegisterCutCreator(CutKind::KLine, {});
}


// How many pixels of the rectangle are not the colour.
int PixelsOtherThan(const ImageData& image, const CRect& area, COLORREF colour) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += image.ColorAt(x, y) != colour ? 1 : 0;
    return count;
}

// The day-file page writes its stock's code on one line at its right.
TEST_F(SmallPagesTest, PictureOfTheDayFilePage) {
    // The colour table is filled only when item 6 is missing, so a table that an earlier test set
    // up stays as it is.
    if (!GetEnvironment()->FindColorItem(6)) GetEnvironment()->InitColorsAndFonts();
    auto* page = NewPage<CViewRavSmall>(frame, CRect(0, 0, 300, 40));
    ASSERT_EQ(page->ShowStockRecord(Stock(0x1101, "600000"), 1), 1);
    const ImageData image = RenderWindowToImage(page);
    ASSERT_FALSE(image.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(image, (PictureFolder() + "page-CViewRavSmall.png").c_str()));
    // The background is sampled from a corner, not written as a fixed colour, so the counts hold
    // for whatever palette is loaded. Columns 100 to 149 are left unchecked, which gives the text
    // room to vary in width.
    const COLORREF ground = image.ColorAt(2, 2);
    EXPECT_GT(PixelsOtherThan(image, CRect(150, 0, 300, 40), ground), 20) << "the code at the right";
    EXPECT_EQ(PixelsOtherThan(image, CRect(0, 0, 100, 40), ground), 0) << "nothing at the left";
}

// ---- information-mine history ---------------------------------------------------------------

std::vector<BYTE> Item(int32_t date, int32_t time, const char* title) {
    std::vector<BYTE> item(kInfoItemSize, 0);
    std::memcpy(item.data() + 3, &date, 4);
    std::memcpy(item.data() + 7, &time, 4);
    std::memcpy(item.data() + 11, title, std::strlen(title));
    return item;
}

// Builds a whole answer: a header of 420 bytes followed by the items back to back. The page
// recognises its own answer by the request key at offset 4 and the stock code at offset 8, so
// tests vary these two to make it foreign.
std::vector<BYTE> IndexAnswer(uint32_t key, const StockCode& code, const std::vector<std::vector<BYTE>>& items) {
    std::vector<BYTE> b(420, 0);
    const WORD type = 0x0502;
    std::memcpy(b.data(), &type, 2);
    b[2] = static_cast<BYTE>(NextRequestSerial(0));
    std::memcpy(b.data() + 4, &key, 4);
    std::memcpy(b.data() + 8, &code, 8);
    // The %s is plain data here. It is copied byte for byte, and the page is expected to hand it
    // back unformatted from its path field.
    const char* path = "%s盘后资讯路径";
    std::memcpy(b.data() + 32, path, std::strlen(path));
    // The field at offset 416 holds the length of the items in bytes, not their number: two items
    // give 2 * kInfoItemSize.
    const int32_t length = static_cast<int32_t>(items.size() * kInfoItemSize);
    std::memcpy(b.data() + 416, &length, 4);
    for (const auto& item : items) b.insert(b.end(), item.begin(), item.end());
    return b;
}

// Hands the bytes over as one finished transfer, with the total equal to the received count. The
// notification and the data are only borrowed for the call, as DispatchAnswer is called directly
// and not posted.
LRESULT Deliver(CViewInfoIndex* page, const std::vector<BYTE>& bytes) {
    CommNotify notify;
    notify.m_state = kCommDataComplete;
    notify.m_pData = bytes.data();
    notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(bytes.size());
    return page->DispatchAnswer(0, reinterpret_cast<LPARAM>(&notify));
}

// A date of 0 leaves just the title, and a time of 0 leaves out the clock part. The time is a
// number read as HHMMSS, so 93000 has to be padded to 09:30:00.
TEST_F(SmallPagesTest, InfoMineLinesShowDateTimeAndTitleAsTheyArePresent) {
    const struct {
        int32_t date, time;
        const char* text;
    } rows[] = {{0, 0, "A"}, {20060315, 0, "2006年03月15日   A"}, {20060315, 93000, "2006年03月15日09:30:00   A"}};
    for (const auto& row : rows)
        EXPECT_EQ(CViewInfoIndex::LineText(Item(row.date, row.time, "A").data()), CString(row.text)) << row.text;
}

TEST_F(SmallPagesTest, TheInfoMinePageListsItsStocksAnswerOldestFirst) {
    auto* page = NewPage<CViewInfoIndex>(frame, CRect(0, 0, 400, 300));
    page->OnInitialUpdate();
    page->ShowStockRecord(Stock(0x1100, "1A0001"), 1);
    // The later item comes first, so the order checked below has to come from the page sorting by
    // date.
    const std::vector<std::vector<BYTE>> items = {Item(20240105, 100000, "later"), Item(20240104, 0, "earlier")};
    // The index asks under 000001: an answer carrying 1A0001 is not its own.
    EXPECT_EQ(Deliver(page, IndexAnswer(page->GetRequestKey(), Stock(0x1100, "1A0001")->m_code, items)), -1);
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    StockCode asked = Stock(0x1100, "1A0001")->m_code;
    asked.SetCodeText("000001");
    EXPECT_EQ(Deliver(page, IndexAnswer(page->GetRequestKey() + 1, asked, items)), -1) << "another page's";
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    // An accepted answer returns -1 just like the two refused ones, so only the number of lines in
    // the list tells them apart.
    EXPECT_EQ(Deliver(page, IndexAnswer(page->GetRequestKey(), asked, items)), -1);
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    EXPECT_EQ(page->GetList()->GetItemText(0, 0), CString("2024年01月04日   earlier"));
    EXPECT_EQ(page->GetList()->GetItemText(1, 0), CString("2024年01月05日10:00:00   later"));
    EXPECT_EQ(page->GetPathField(1), CString("%s盘后资讯路径"));
    EXPECT_EQ(page->GetPathField(4), CString("infopath.ini"));
    // Index lines cannot be deleted from a file; they can go to the favourites.
    page->RunListCommand(CViewInfoIndex::kCmdSelectAll);
    EXPECT_FALSE(page->IsListCommandEnabled(CViewInfoIndex::kCmdDeleteSelected));
    EXPECT_TRUE(page->IsListCommandEnabled(CViewInfoIndex::kCmdAddFavourite));
    const ImageData image = RenderWindowToImage(page);
    ASSERT_FALSE(image.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(image, (PictureFolder() + "page-CViewInfoIndex.png").c_str()));
    EXPECT_EQ(image.ColorAt(5, 5), RGB(0x30, 0x30, 0x30)) << "the caption band";
}

// A page frame that keeps what the information pages tell it.
class OperateFrame : public CVqChildFrame {
public:
    std::vector<InfoOperateRecord> told;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == g_uMsgInfoModuleOperate && lParam) {
            // The record is copied because lParam points to the sender's own one, which need not
            // outlive the message. Returning 0 here also keeps the message from the base frame.
            told.push_back(*reinterpret_cast<const InfoOperateRecord*>(lParam));
            return 0;
        }
        return CVqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// Answers yes to every question, so a deletion goes ahead without a dialog waiting for a user, and
// keeps the texts for checking afterwards.
struct YesBoxes : IMessageBoxService {
    std::vector<CString> texts;
    int Show(HWND, const CString& text, const CString&, UINT) override {
        texts.push_back(text);
        return IDYES;
    }
};

TEST_F(SmallPagesTest, DeletingEveryLineOfAFavouritesFileRemovesItAndTellsTheFrame) {
    // The page sits in a recording frame made active in the main window, in place of the fixture's
    // frame, so what the page reports ends up in own->told.
    auto* own = new OperateFrame;
    ASSERT_TRUE(own->Create(nullptr, "页面", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main));
    main->MDIActivate(own);
    auto* page = NewPage<CViewInfoIndex>(own, CRect(0, 0, 400, 300));
    page->OnInitialUpdate();
    const std::string folder = testsupport::MakeScratchDir("infomine") + "Favorites/";
    files::CreateFolderTree(folder);
    const std::string path = folder + "recent.fav";
    // In the file each record takes kInfoRecordSize bytes, with the item at its start and zeros
    // after it. The same bytes go to the file and to the title list, so list lines and file
    // records match one to one.
    std::vector<BYTE> records(2 * kInfoRecordSize, 0);
    for (int i = 0; i < 2; ++i) {
        const std::vector<BYTE> item = Item(20240101 + i, 0, i ? "b" : "a");
        std::memcpy(records.data() + i * kInfoRecordSize, item.data(), item.size());
    }
    testsupport::WriteFileBytes(path, std::string(records.begin(), records.end()));
    InfoTitleList list;
    list.itemRecords = records.data();
    list.itemCount = 2;
    list.path2 = path.c_str();
    list.title = "收藏";
    page->ShowTitleList(list);
    ASSERT_EQ(page->GetList()->GetItemCount(), 2);
    YesBoxes boxes;
    IMessageBoxService* previous = SetMessageBoxService(&boxes);
    // One line goes: the file keeps the other one's record.
    page->RunListCommand(CViewInfoIndex::kCmdDeleteSelected);
    EXPECT_EQ(page->GetList()->GetItemCount(), 1);
    EXPECT_EQ(testsupport::ReadFileBytes(path).size(), static_cast<size_t>(kInfoRecordSize));
    page->RunListCommand(CViewInfoIndex::kCmdSelectAll);
    ASSERT_TRUE(page->IsListCommandEnabled(CViewInfoIndex::kCmdDeleteSelected));
    page->RunListCommand(CViewInfoIndex::kCmdDeleteSelected);
    // The box service is a local object, so the previous one goes back as soon as the last
    // question has been answered.
    SetMessageBoxService(previous);
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    EXPECT_FALSE(files::Exists(path)) << "an emptied file is removed";
    std::vector<int> commands;
    // Other commands may reach the frame too, so just these three are picked out. Over both
    // deletions each must come exactly once and in rising order. The file is named without folder
    // or extension: recent.fav is reported as recent.
    for (const InfoOperateRecord& r : own->told)
        if (r.command >= 30756 && r.command <= 30758) {
            commands.push_back(r.command);
            EXPECT_EQ(r.listKind, CString("我的收藏"));
            EXPECT_EQ(r.fileName, CString("recent"));
        }
    EXPECT_EQ(commands, (std::vector<int>{30756, 30757, 30758}));
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.texts.front(), CString("是否删除这些数据?"));
}

TEST_F(SmallPagesTest, AGridInAUnitWithItsLinkageDialogOpenKeepsItsPages) {
    auto* unit = NewPage<CVqSplitViewBase>(frame, CRect(0, 0, 300, 200));
    CWnd grid;
    // The grid is a direct child of the unit, and that link is how the unit's flag can bear on it.
    // The answer is checked before, during and after the flag is set, so it must follow the
    // present state.
    ASSERT_TRUE(grid.Create(nullptr, "grid", WS_CHILD, CRect(0, 0, 10, 10), unit, 7));
    EXPECT_FALSE(GridKeepsItsPages(&grid));
    unit->SetHostFlag(CVqSplitViewBase::kLinkageDialogOpen, FALSE);
    EXPECT_TRUE(GridKeepsItsPages(&grid));
    unit->ClearHostFlag(CVqSplitViewBase::kLinkageDialogOpen, FALSE);
    EXPECT_FALSE(GridKeepsItsPages(&grid));
}

// How many pixels of the rectangle are light (every channel above 128).
int LightPixels(const ImageData& image, const CRect& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = image.ColorAt(x, y);
            count += GetRValue(c) > 128 && GetGValue(c) > 128 && GetBValue(c) > 128 ? 1 : 0;
        }
    return count;
}

// A split page of 2 x 2 units, three filled and the bottom right one empty,
// which writes its hint. The new split page (28497) fills its
// content red.
TEST_F(SmallPagesTest, PicturesOfASplitPageWithAnEmptyUnitAndOfTheNewSplitPage) {
    // The catalogue is built before any unit receives a content command, since the units are
    // filled through the command ids sent below.
    BuildContentCatalogue();
    CViewCutPage* page = NewPage(frame, CRect(0, 0, 800, 600));
    ASSERT_TRUE(page->SplitEqually(2));
    std::vector<CVqSplitViewBase*> units;
    // The first split gives two columns, and splitting each again gives its upper and lower cell,
    // still reached as left and right pane. The units are therefore ordered left top, left bottom,
    // right top, right bottom, and units[3] is the one kept empty.
    for (CViewCutPage* column : {page->GetLeftPane(), page->GetRightPane()}) {
        ASSERT_TRUE(column->SplitEqually(1));
        for (CViewCutPage* cell : {column->GetLeftPane(), column->GetRightPane()})
            units.push_back(dynamic_cast<CVqSplitViewBase*>(cell));
    }
    ASSERT_EQ(units.size(), 4u);
    const UINT contents[] = {40532, 40534, 40536};  // 走势图, 日线图, 资讯索引
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(units[i], nullptr);
        units[i]->SendMessage(WM_COMMAND, contents[i]);
        EXPECT_NE(units[i]->GetShownSubPage(), nullptr) << i;
    }
    ASSERT_EQ(units[3]->GetShownSubPage(), nullptr);
    const ImageData image = RenderWindowToImage(page);
    ASSERT_FALSE(image.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(image, (PictureFolder() + "page-CVqSplitViewBase.png").c_str()));
    // The hint: light text across the middle of the empty unit.
    CRect area;
    units[3]->GetWindowRect(&area);
    // The window rectangle is in screen coordinates while the picture starts at the page's own
    // corner, so the area is converted before pixels are read.
    page->ScreenToClient(&area);
    // A band 20 pixels high around the middle, drawn in by 20 at each side so that the unit's
    // borders are not counted as text.
    const CRect middle(area.left + 20, area.CenterPoint().y - 10, area.right - 20, area.CenterPoint().y + 10);
    EXPECT_GT(LightPixels(image, middle), 100) << "the empty unit writes its hint";

    auto* red = NewPage<CViewNewSplit>(frame, CRect(0, 0, 300, 200));
    red->OnInitialUpdate();
    const ImageData filled = RenderWindowToImage(red);
    ASSERT_FALSE(filled.IsNull());
    EXPECT_TRUE(SaveImageDataToPng(filled, (PictureFolder() + "page-CViewNewSplit.png").c_str()));
    // The point is the centre of the 300 x 200 page, well away from any frame at its edges.
    EXPECT_EQ(filled.ColorAt(150, 100), RGB(255, 0, 0));
}

}  // namespace
