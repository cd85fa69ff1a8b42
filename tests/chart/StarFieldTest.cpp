// The star field: its 0x0202 request per category, stars from the masked
// answer (indexes skipped, duplicates kept, pushes), bounded answers, axis
// commands and their profile, value ranges, the nearest star of a double
// click, the tip's edge rule and the text export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "app/MainProfile.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/special/CutStarField.h"
#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "tests/chart/IntradayPageFixture.h"

namespace {

using namespace trendtest;

constexpr uint16_t kType = 0x1101;
// Both fields can be worked out from a single price. The stocks of the fixture have a base of
// 10000, so a raw price of 10500 gives a change of 5 and a price of 10.5.
constexpr int kChange = 10057, kPrice = 10049;

// A masked record: the code, then the price (mask bit 3) and field 8.
void AddRecord(std::vector<BYTE>& b, const StockCode& code, int32_t price) {
    const size_t at = b.size();
    // The resize fills with zeros, so of the 16 bytes the last four, the place of field 8, stay 0
    // after the code and the price are copied in.
    b.resize(at + 16);
    std::memcpy(b.data() + at, &code, 8);
    std::memcpy(b.data() + at + 8, &price, 4);
}

class StarFieldTest : public TrendFixture {
protected:
    void SetUp() override {
        TrendFixture::SetUp();
        saved = GetMainProfilePath();
        profile = GetDirectory(DIR_SETTING) + "starfield-test.ini";
        // The path must point to the test's own file before the region is constructed, because its
        // constructor reads the axis lists and fills them in when they are empty.
        SetMainProfilePath(profile);
        ClearProfile();
        AddMarkets();
        for (const char* code : {"600000", "600001", "600002", "600003", "600004"})
            stocks.push_back(Stock(kType, code, 10000));
        CStockParam& request = host.GetPageRequest();
        request.Zero();
        request.m_lId = 114;
        // The page's request names 600001, the same stock the region is given, and its star is the
        // one that starts out selected.
        request.m_code = marketfixtures::Code(kType, "600001");
        field = std::make_unique<CCutStarField>(CRect(), &host, stocks[1]);
        field->OnInitialUpdate(&host, 1);
        field->Resize(CRect(0, 0, 600, 400), &host, 0);
    }
    void TearDown() override {
        // The region goes first, while the host and the profile it was built with are still there;
        // then the file is removed and the former path put back.
        field.reset();
        files::DeleteFile(profile.GetString());
        SetMainProfilePath(saved);
        TrendFixture::TearDown();
    }
    static void ClearProfile() {
        WritePrivateProfileString("星空图X", nullptr, nullptr, GetMainProfilePath());
        WritePrivateProfileString("星空图Y", nullptr, nullptr, GetMainProfilePath());
    }
    // The fields are set directly, without the command, so the "Current" keys in the profile keep
    // their values.
    void UseFields(int x, int y) {
        field->m_nXField = x;
        field->m_nYField = y;
    }
    // A 0x0202 answer keyed to the field, with the masks of the price.
    std::vector<BYTE> Answer(const std::vector<std::pair<StockCode, int32_t>>& records, int statedExtra = 0) {
        // The answer carries the field's own key handle, which ties it to this region's request.
        std::vector<BYTE> b = Head(0x0202, field->GetKeyHandle(), stocks[0]->m_code, 28, 0);
        // 0x108 is bit 3 and bit 8: two fields of four bytes after the eight byte code, which
        // makes the 16 byte records of AddRecord.
        Put32(b, 16, 0x108);
        Put32(b, 20, 0);
        for (const auto& [code, price] : records) AddRecord(b, code, price);
        // The stated length counts the bytes after the 28 byte head, 32 for two records.
        // statedExtra makes it disagree with what is really there.
        Put32(b, 24, static_cast<int32_t>(b.size()) - 28 + statedExtra);
        return b;
    }
    void Deliver(const std::vector<BYTE>& b) {
        const CommNotify n = Notify(b);
        field->OnData(&n, &host);
    }
    StockCode CodeOf(int i) const { return stocks[static_cast<size_t>(i)]->m_code; }

    std::vector<StockInfo*> stocks;
    std::unique_ptr<CCutStarField> field;
    CString saved;
    CString profile;
};

TEST_F(StarFieldTest, RequestPacketsByCategory) {
    UseFields(kChange, kPrice);
    // A list of three stocks.
    field->m_category.m_lKind = kStockListBlock2;
    field->m_stocks = {stocks[0], stocks[1], stocks[2]};
    // The length is 44 + 8 bytes per stock, 68 for three. The codes fill 32 to 55, and the 12
    // bytes from 56 on must be zero.
    RequestPacket p = field->BuildStarRequest(7);
    ASSERT_EQ(p.size(), 68u);
    // Both readers capture p by reference, so they read the new packet each time p is assigned
    // again below.
    auto word = [&](size_t at) { return static_cast<int>(p[at] | (p[at + 1] << 8)); };
    auto dword = [&](size_t at) { DWORD v; std::memcpy(&v, p.data() + at, 4); return v; };
    EXPECT_EQ(word(0), 0x0202);
    EXPECT_EQ(p[2], 7);
    EXPECT_EQ(word(16), 1);
    EXPECT_TRUE(dword(20) & 0x100);
    EXPECT_EQ(word(28), 0x0800);
    EXPECT_EQ(word(30), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(p.data() + 32 + 8 * i, &stocks[i]->m_code, 8), 0) << i;
    for (size_t i = 56; i < 68; ++i) EXPECT_EQ(p[i], 0) << i;
    // A block: its name from 36.
    field->m_category.m_lKind = kStockListBlock;
    field->m_category.SetName32("自选股");
    p = field->BuildStarRequest(7);
    ASSERT_EQ(p.size(), 468u);
    EXPECT_EQ(word(16), 56);
    EXPECT_EQ(word(28), 0x0400);
    EXPECT_EQ(word(30), 44);
    EXPECT_STREQ(reinterpret_cast<const char*>(p.data() + 36), "自选股");
    // A market category with bit 0x40 asks the whole class.
    field->m_category.m_lKind = 0;
    field->m_category.m_code.m_wMarket = 0x1141;
    p = field->BuildStarRequest(7);
    // A market request has no list, which leaves the bare 44 bytes.
    ASSERT_EQ(p.size(), 44u);
    EXPECT_EQ(word(16), 3);
    EXPECT_EQ(word(28), 0x1301);
    // A list above 4090 stocks asks its first 4090, never a wrapped length.
    field->m_category.m_lKind = kStockListBlock2;
    field->m_stocks.assign(5000, stocks[0]);
    p = field->BuildStarRequest(7);
    // 8 * 4090 + 44 is 32764, the last size that fits a signed 16 bit length; one more stock would
    // make 32772, above 32767. The 5000 entries are one stock repeated, so repeats count toward
    // the limit like any others.
    EXPECT_EQ(p.size(), static_cast<size_t>(8 * 4090 + 44));
    EXPECT_EQ(word(30), 4090);
}

TEST_F(StarFieldTest, FinanceFieldsOnlyBuildStarsWithoutARequest) {
    UseFields(11157, 11151);
    field->m_category = host.GetPageRequest();
    // An empty packet means there is nothing to ask for. The call has a side effect in this case:
    // it builds the stars itself, one for each stock in the list.
    EXPECT_TRUE(field->BuildStarRequest(1).empty());
    EXPECT_EQ(field->GetStars().size(), field->m_stocks.size());
    // Without this, the comparison above would also hold for an empty list and no stars.
    EXPECT_FALSE(field->GetStars().empty());
}

TEST_F(StarFieldTest, AnswerRecordsBecomeStarsParallelToTheStocks) {
    UseFields(kChange, kPrice);
    StockCode index = marketfixtures::Code(0x1100, "000001");  // an index: exchange bits, kind 0
    // 600001 twice; prices give X (change %) 5, -2, 3, 0.
    Deliver(Answer({{CodeOf(2), 10500}, {index, 3000}, {CodeOf(1), 9800}, {CodeOf(1), 10300}, {CodeOf(3), 10000}}));
    // This is a reference to the region's own list, so the push further down is seen through it
    // without fetching the stars again.
    const std::vector<StarRecord>& stars = field->GetStars();
    ASSERT_EQ(stars.size(), 4u) << "the index gives no star";
    ASSERT_EQ(field->m_stocks.size(), 5u) << "the category's five stocks, 600001 once";
    for (size_t i = 1; i < stars.size(); ++i) EXPECT_LE(stars[i - 1].x, stars[i].x) << "sorted by X";
    EXPECT_DOUBLE_EQ(stars[0].x, -2.0);
    // After sorting the changes are -2, 0, 3 and 5. The trend is 1 for a fall, 2 for no change and
    // 0 for a rise.
    EXPECT_EQ(stars[0].trend, 1);
    EXPECT_EQ(stars[1].trend, 2);
    EXPECT_EQ(stars[2].trend, 0);
    // The region's stock (600001) is selected: the first of its two stars.
    EXPECT_EQ(stars[0].stock, stocks[1]);
    EXPECT_TRUE(stars[0].flags & kStarSelected);
    EXPECT_FALSE(stars[2].flags & kStarSelected);
    // A push for 600001 changes its first star only.
    const double second = stars[2].y;
    // A push does not sort the list again: the star keeps index 0 although 11000 is 10 % above the
    // base, more than any other star's change. Code that holds star indexes can rely on them
    // across a push.
    Deliver(RealTimePush(CodeOf(1), 10, 11000, 100));
    EXPECT_DOUBLE_EQ(stars[0].y, 11.0);
    EXPECT_EQ(stars[2].stock, stocks[1]);
    EXPECT_DOUBLE_EQ(stars[2].y, second);
}

// A stock handed to the page selects its star; an answer that leaves
// stocks out keeps them in the page's list.
TEST_F(StarFieldTest, AStockNotificationSelectsItsStarAndAnswersMergeIntoTheList) {
    UseFields(kChange, kPrice);
    Deliver(Answer({{CodeOf(0), 10500}, {CodeOf(1), 9800}, {CodeOf(2), 10300}}));
    ASSERT_EQ(field->GetStars().size(), 3u);
    IndicatorCommand note;
    note.m_nKind = 13;
    note.m_pStock = stocks[2];
    // The command is passed as a pointer to a local and has been dealt with when the call returns.
    // The answer 1 means that a star was found and selected.
    EXPECT_EQ(field->OnMessage(0x20000, reinterpret_cast<LPARAM>(&note)), 1);
    // The comparison works both ways: the star of 600003 must have the flag, and 600001, selected
    // until now, must have lost it.
    for (const StarRecord& star : field->GetStars())
        EXPECT_EQ((star.flags & kStarSelected) != 0, star.stock == stocks[2]) << star.stock->GetCode().GetString();
    note.m_pStock = stocks[4];  // no star of its own
    EXPECT_EQ(field->OnMessage(0x20000, reinterpret_cast<LPARAM>(&note)), 0);
    // stocks[0] does have a star, so it is the kind alone that makes this one be refused.
    note.m_nKind = 14;
    note.m_pStock = stocks[0];
    EXPECT_EQ(field->OnMessage(0x20000, reinterpret_cast<LPARAM>(&note)), 0);

    // 600003 and 600004 were not in the answer and stay in the list.
    EXPECT_EQ(field->m_stocks, stocks);
    // An answer replaces the stars as a whole, leaving one here, but merges into the stock list,
    // which keeps its five entries in their order.
    Deliver(Answer({{CodeOf(3), 10100}}));
    ASSERT_EQ(field->GetStars().size(), 1u);
    EXPECT_EQ(field->GetStars()[0].stock, stocks[3]);
    EXPECT_EQ(field->m_stocks, stocks);
}

TEST_F(StarFieldTest, AnAnswerIsReadOnlyAsFarAsItArrived) {
    UseFields(kChange, kPrice);
    std::vector<BYTE> b = Answer({{CodeOf(0), 10500}, {CodeOf(1), 9800}}, 1000000);  // length far too large
    // Of the 32 record bytes 27 are left: one whole record and 11 bytes, enough for a code but not
    // for a full price. That remainder must not become a star.
    b.resize(b.size() - 5);  // the last record cut short
    Deliver(b);
    ASSERT_EQ(field->GetStars().size(), 1u);
    EXPECT_EQ(field->GetStars()[0].stock, stocks[0]);
    // A push whose count runs past its records changes what it holds and stops.
    std::vector<BYTE> push = RealTimePush(CodeOf(0), 10, 9000, 100);
    // The count is overwritten with 1000 while the push holds far fewer records, so the reading
    // has to end with the data. The record that is there still counts, and 9000 becomes 9.0.
    Put32(push, 16, 1000);
    Deliver(push);
    EXPECT_DOUBLE_EQ(field->GetStars()[0].y, 9.0);
}

TEST_F(StarFieldTest, ChangeStarFieldCommandSetsAxesMarksAndClampsTheRange) {
    // A single command sets both axes and stores each under "Current" in its own section: X
    // becomes 11157 and Y the change field 10057.
    EXPECT_EQ(field->OnCommand(29180, 0), 1);
    EXPECT_EQ(GetPrivateProfileInt("星空图X", "Current", 0, GetMainProfilePath()), 11157u);
    EXPECT_EQ(GetPrivateProfileInt("星空图Y", "Current", 0, GetMainProfilePath()), 10057u);
    EXPECT_TRUE(field->IsCommandChecked(29180));
    EXPECT_FALSE(field->IsCommandChecked(29179));
    EXPECT_TRUE(field->IsCommandChecked(29214)) << "the Y list's 涨幅% entry";
    // A Y of 15.3 is clamped to the range's top; equal X values widen by 1.
    field->m_stars.assign(2, StarRecord{});
    field->m_stars[0].x = field->m_stars[1].x = 7.0;
    field->m_stars[0].y = 15.3;
    field->m_stars[1].y = -3.0;
    CDrawTStarField* figure = field->GetFigure();
    // The stars were put in by hand, so the range has to be computed explicitly. Y is a change
    // axis after the command, which is why 15.3 is cut to 11.1, while -3 lies within the range and
    // stays. X has the single value 7 and becomes 7 to 8, so its span is never zero.
    figure->ComputeValueRange();
    EXPECT_DOUBLE_EQ(figure->m_dMaxY, 11.1);
    EXPECT_DOUBLE_EQ(figure->m_dMinY, -3.0);
    EXPECT_DOUBLE_EQ(figure->m_dMinX, 7.0);
    EXPECT_DOUBLE_EQ(figure->m_dMaxX, 8.0);
    // No stars: both axes 0..1.
    field->m_stars.clear();
    figure->ComputeValueRange();
    EXPECT_DOUBLE_EQ(figure->m_dMinX, 0.0);
    EXPECT_DOUBLE_EQ(figure->m_dMaxX, 1.0);
    EXPECT_DOUBLE_EQ(figure->m_dMaxY, 1.0);
    // A command the region doesn't know returns 0.
    EXPECT_EQ(field->OnCommand(12345, 0), 0);
}

TEST_F(StarFieldTest, AxisListsGetTheirDefaultsOnlyWhenNearlyEmpty) {
    // The fixture's region wrote the ten defaults into empty sections.
    EXPECT_EQ(GetPrivateProfileInt("星空图X", "29196", 0, GetMainProfilePath()), 11182u);
    EXPECT_EQ(GetPrivateProfileInt("星空图Y", "29220", 0, GetMainProfilePath()), 10072u);
    ClearProfile();
    WritePrivateProfileString("星空图X", "29190", "10050", GetMainProfilePath());
    WritePrivateProfileString("星空图X", "Current", "10050", GetMainProfilePath());
    // Constructing the region is enough: the lists are filled and the current fields read there,
    // without OnInitialUpdate. "Current" counts as a key, so the X section holds two and is left
    // alone, while the empty Y section gets its ten.
    CCutStarField again(CRect(), &host, stocks[0]);
    EXPECT_EQ(GetProfileKeyNames("星空图X", GetMainProfilePath()).size(), 2u) << "two keys stay as they are";
    EXPECT_EQ(again.m_nXField, 10050);
    EXPECT_EQ(GetProfileKeyNames("星空图Y", GetMainProfilePath()).size(), 10u);
}

class StarFieldGeometryTest : public StarFieldTest {
protected:
    // Stars spanning X 0..100000 and Y 0..10, laid out so that the middle
    // pixel of the star area is exactly (50000, 5).
    CPoint Middle() {
        CDrawTStarField* figure = field->GetFigure();
        CRect r(0, 0, 600, 400);
        // An odd width or height has no exact middle pixel, so the region grows by one pixel on
        // that side and is laid out again. The parity is checked anew each time because the star
        // area follows from the layout and is not set directly.
        for (int tries = 0; tries < 4; ++tries) {
            field->Resize(r, &host, 0);
            const CRect area = figure->StarArea();
            if (area.Width() % 2 == 0 && area.Height() % 2 == 0) break;
            if (area.Width() % 2) ++r.right;
            if (area.Height() % 2) ++r.bottom;
        }
        const CRect area = figure->StarArea();
        // Y values grow upward and pixels downward, so the middle is measured from the bottom
        // edge.
        return CPoint(area.left + area.Width() / 2, area.bottom - area.Height() / 2);
    }
    void Place(std::vector<StarRecord> stars) {
        field->m_stars = std::move(stars);
        // The figure turns pixels into values by its stored range, so the range must follow
        // whenever the stars are replaced.
        field->GetFigure()->ComputeValueRange();
    }
    StarRecord Star(double x, double y, int stock) const {
        StarRecord s;
        s.x = x;
        s.y = y;
        s.stock = stocks[static_cast<size_t>(stock)];
        return s;
    }
};

TEST_F(StarFieldGeometryTest, DoubleClickPicksTheStarNearestInValueSpace) {
    // X is a field other than the change, so its values may run to 100000 without being cut to the
    // limits of a change axis.
    UseFields(11157, kPrice);
    Place({Star(0, 0, 0), Star(50000, 5.1, 2), Star(50008, 5.0, 3), Star(100000, 10, 4)});
    const CPoint click = Middle();
    double x = 0, y = 0;
    field->GetFigure()->StarPointToValues(click, x, y);
    // The choice below depends on the click being exactly (50000, 5), so the test stops here if
    // the layout missed it.
    ASSERT_DOUBLE_EQ(x, 50000.0);
    ASSERT_DOUBLE_EQ(y, 5.0);
    // 600002 is off by 0.1 in Y alone and 600003 by 8 in X alone. On the screen it is the other
    // way round: 8 of 100000 is a fraction of a pixel, while 0.1 of 10 is several times that. A
    // choice by pixels would therefore take 600003.
    EXPECT_EQ(field->OnLButtonDblClk(0, click.x, click.y, 0), 1);
    EXPECT_EQ(field->GetStockRecord()->GetCode(), "600002") << "5.1 away beats 8 away";
    EXPECT_TRUE(field->GetStars()[1].flags & kStarSelected);
    // Outside the plot nothing is picked.
    EXPECT_EQ(field->OnLButtonDblClk(0, -50, -50, 0), 0);
}

TEST_F(StarFieldGeometryTest, AnEdgeStarOfAChangeAxisIsListedTwiceInTheTip) {
    UseFields(kChange, kPrice);
    // Stars 1 and 2 both lie at 11.1, the top of a change axis and so the right edge of the plot.
    // Star 1 is also at the queried Y of 5, while star 2 is 5 away from it.
    Place({Star(-5, 0, 0), Star(11.1, 5.0, 1), Star(11.1, 10, 2)});
    CDrawTStarField* figure = field->GetFigure();
    // The result holds star indexes and may contain one twice, so callers must not treat it as a
    // set.
    const std::vector<int> near = figure->FindStarsNear(11.1, 5.0);
    EXPECT_EQ(std::count(near.begin(), near.end(), 1), 2) << "edge rule and proximity rule";
    StarCursorData data;
    const CRect area = figure->StarArea();
    // The cursor is put on the right edge at half height, which is 11.1 and about 5, so the tip is
    // built for the same spot as the direct query.
    figure->FillCursorData(data, CPoint(area.right, area.bottom - area.Height() / 2));
    int listed = 0;
    // Each search starts one past the previous hit and ends when Find returns a negative position,
    // so the loop counts how often the code is in the tip.
    for (int at = data.tip.Find("600001"); at >= 0; at = data.tip.Find("600001", at + 1)) ++listed;
    EXPECT_EQ(listed, 2);
}

TEST_F(StarFieldGeometryTest, ExportWritesTheHeaderAndOneRowPerStarWithAStock) {
    UseFields(kChange, kPrice);
    // The third star has no stock and gets no row, while the stock list set below has three
    // entries. Header count and row count therefore differ, and one can't pass for the other.
    Place({Star(1, 2, 0), Star(3, 4, 1), StarRecord{}});
    field->m_stocks = {stocks[0], stocks[1], stocks[2]};
    const CString path = GetDirectory(DIR_SETTING) + "star-export.txt";
    EXPECT_EQ(field->ExportText(path, 1, nullptr), 1);
    std::string text;
    ASSERT_TRUE(files::ReadAll(path.GetString(), text));
    files::DeleteFile(path.GetString());
    int lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) ++lines;
    // Each line ends in CRLF, so counting the line ends counts the lines: seven of header and two
    // rows.
    EXPECT_EQ(lines, 7 + 2);
    EXPECT_NE(text.find("总:3个"), std::string::npos) << "the header counts the stock list";
    EXPECT_NE(text.find("600001\tB\t3.00\t4.00\r\n"), std::string::npos);
    // No stars: the message and -1.
    field->m_stars.clear();
    charttest::TestWindow window;
    EXPECT_EQ(field->ExportText(path, 1, &window), -1);
    // One recorded box in total also shows that the successful export before it raised no message.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "没有任何星空图数据");
}

}  // namespace
