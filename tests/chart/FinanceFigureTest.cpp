// The finance figure: the display unit it picks from the size of the values,
// the labels it draws under and over each bar, the colours of falling values,
// the fields it reads from a report and what its tooltip says.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/special/VqGraphicFinanceFigure.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/ui/Dc.h"

namespace {

// Feeds the figure by hand in place of a page. The records are a member because the figure is
// given pointers to them, which must stay valid after Feed returns.
class FinanceFigureTest : public ::testing::Test {
protected:
    // One report per value, dated 2001..; the value in field 3.
    void Feed(std::vector<float> values, int scale, const char* unit, const char* title = "主营收入") {
        records.assign(values.size(), FinanceFigureRecord{});
        std::vector<const FinanceFigureRecord*> pointers;
        for (size_t i = 0; i < values.size(); ++i) {
            // Without dates of its own a test gets year ends: 20011231, then 20021231 and so on. A
            // test that fills dates needs one for each value.
            records[i].date = dates.empty() ? static_cast<int32_t>(20011231 + i * 10000) : dates[i];
            // The value goes into field 3 whatever field is set to, so a test that reads another
            // field finds zeros unless it fills that field itself.
            records[i].values[3] = values[i];
            pointers.push_back(&records[i]);
        }
        FinanceUnitDescriptor descriptor;
        descriptor.scale = scale;
        std::strcpy(descriptor.unit, unit);
        figure.SetRectOnHost(CRect(0, 0, 400, 300), nullptr);
        figure.SetFieldIndex(field);
        figure.SetUnitDescriptor(&descriptor);
        figure.SetFinanceData(pointers);
        figure.SetTitleText(title);
    }
    CString Label(int index) {
        CString date, value;
        EXPECT_TRUE(figure.FormatItemTexts(index, date, value));
        return value;
    }
    // Draws on a recording surface of the figure's own size, so the tests can check the calls made
    // instead of pixels.
    std::vector<DcRecord> Draw() {
        CRecordingDC dc(400, 300);
        figure.DrawContent(&dc, 0);
        return dc.Calls();
    }
    static std::vector<DcRecord> Only(const std::vector<DcRecord>& calls, const char* op) {
        std::vector<DcRecord> out;
        for (const DcRecord& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }

    CVqGraphicFinanceFigure figure;
    std::vector<FinanceFigureRecord> records;
    std::vector<int32_t> dates;
    int field = 3;
    StockInfo stock{};
};

TEST_F(FinanceFigureTest, TheDisplayUnitFollowsTheSmallestValueAndScalesTheLabels) {
    struct Case {
        const char* name;
        std::vector<float> values;
        int scale;
        const char* unit;
        const char* title;
        const char* firstLabel;
    } cases[] = {
        {"thousands of yuan above 1e5", {200000, 0, 450000}, 1000, "千元", "主营收入(亿元)", "2.00"},
        {"thousands of yuan above 1e3", {5000, 12000}, 1000, "千元", "主营收入(百万元)", "5.00"},
        {"thousands of yuan, small: the raw value with its own unit", {800, 950}, 1000, "千元", "主营收入(千元)",
         "800.00"},
        {"shares above 100", {500, 7000}, 10000, "万股", "主营收入(百万股)", "5.00"},
        {"shares above 10000", {20000, 36000}, 10000, "万股", "主营收入(亿股)", "2.00"},
        {"per share", {0.35f, 1.5f}, 1, "元", "主营收入(元)", "0.35000"},
        {"a percentage", {12.5f}, 1, "%", "主营收入(%)", "12.50"},
        {"a negative value keeps its sign", {-3000, 9000}, 1000, "千元", "主营收入(百万元)", "-3.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The figure is used for all cases, so the items of the previous one are removed first.
        figure.DeleteContents();
        Feed(c.values, c.scale, c.unit);
        // The smallest value that is not zero decides the unit, by its size without the sign.
        // 200000 thousand yuan is 2 times 10^8, shown as 2.00 in 亿元, though a zero stands beside
        // it. -3000 thousand is -3 million, shown as -3.00 in 百万元. 500 times ten thousand shares
        // is 5 million, shown as 5.00 in 百万股.
        EXPECT_EQ(figure.GetTitle(), CString(c.title));
        EXPECT_EQ(Label(0), CString(c.firstLabel));
    }
    // Zero is shown as "__" and not as a number.
    EXPECT_EQ(CVqGraphicFinanceFigure::FormatScaledValue(0, 1000), CString("__"));
    // 500 / 1000 = 0.5, and a value below one gets five decimals where larger ones get two, so
    // small per-share figures keep their digits.
    EXPECT_EQ(CVqGraphicFinanceFigure::FormatScaledValue(500, 1000), CString("0.50000"));
}

TEST_F(FinanceFigureTest, AYearEndDateShowsTheYearAndAMidYearDateTheWholeDate) {
    dates = {20051231, 20050630, 20050930};
    Feed({1, 2, 3}, 1, "元");
    // The date of 30 September is shortened to its year just like 31 December; among these three
    // only 30 June is shown in full.
    const char* expected[] = {"2005", "20050630", "2005"};
    for (int i = 0; i < 3; ++i) {
        CString date, value;
        ASSERT_TRUE(figure.FormatItemTexts(i, date, value));
        EXPECT_EQ(date, CString(expected[i])) << i;
    }
    CString date, value;
    EXPECT_FALSE(figure.FormatItemTexts(3, date, value)) << "no such item";
}

TEST_F(FinanceFigureTest, OnlyFieldsInsideTheReportAreRead) {
    // -1 lies just before the first field, 39 just after the last one, which is 38, and 400 far
    // outside. The items are still made, one per report, but with the value 0.
    for (int index : {-1, 39, 400}) {
        SCOPED_TRACE(index);
        field = index;
        Feed({123, 456}, 1, "元");
        ASSERT_EQ(figure.ItemCount(), 2);
        EXPECT_EQ(figure.GetItem(0)->value, 0) << "the date or bytes past the report are no value";
        EXPECT_EQ(Label(1), CString("__"));
    }
    field = 38;
    Feed({1, 2}, 1, "元");
    // Feed fills only field 3, so the last field is written here and the data handed over once
    // more for the figure to read it.
    records[0].values[38] = 7;
    // The null stands before a good record, which tells stopping from skipping: skipping would
    // give two items.
    std::vector<const FinanceFigureRecord*> pointers = {&records[0], nullptr, &records[1]};
    figure.SetFinanceData(pointers);
    ASSERT_EQ(figure.ItemCount(), 1) << "a null record ends the list";
    EXPECT_EQ(figure.GetItem(0)->value, 7);
    EXPECT_EQ(figure.GetItem(0)->date, 20011231);
}

TEST_F(FinanceFigureTest, BarsRiseForValuesFallForNegativesAndAZeroGetsNoBar) {
    // The title band is drawn only when there is a stock, so it is set before the drawing.
    figure.SetPageStock(&stock);
    Feed({400, 0, -200}, 1, "元");
    const std::vector<DcRecord> calls = Draw();
    const std::vector<DcRecord> polygons = Only(calls, "Polygon");
    // Each bar has two polygons, its top and its side, so 400 and -200 give four. The tops are
    // four fifths of the side colour: 192 becomes 153 and 255 becomes 204.
    ASSERT_EQ(polygons.size(), 4u) << "top and side of two bars; the zero gets none";
    EXPECT_EQ(polygons[0].brush.lbColor, RGB(0, 153, 0)) << "the top a shade darker";
    EXPECT_EQ(polygons[1].brush.lbColor, RGB(0, 192, 0));
    EXPECT_EQ(polygons[2].brush.lbColor, RGB(204, 204, 204));
    EXPECT_EQ(polygons[3].brush.lbColor, RGB(255, 255, 255)) << "a negative value is white";

    const CRect cell2 = figure.GetItemRect(2);
    std::vector<DcRecord> negativeFront;
    // The front of a bar is painted as many strips of changing colour. Only the strips that lie
    // within the third cell's width belong to the negative bar.
    for (const DcRecord& c : Only(calls, "FillRect"))
        if (c.args.size() >= 4 && c.args[0] >= cell2.left && c.args[2] <= cell2.right) negativeFront.push_back(c);
    ASSERT_GT(negativeFront.size(), 2u);
    EXPECT_EQ(negativeFront.front().color, RGB(212, 212, 212)) << "light grey at the top";
    // The last strip may fall a little short of full white, so 250 is enough.
    EXPECT_GE(GetRValue(negativeFront.back().color), 250) << "to white at the bottom";

    const std::vector<DcRecord> texts = Only(calls, "DrawText");
    auto find = [&](const char* text) -> const DcRecord* {
        for (const DcRecord& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    };
    ASSERT_NE(find("主营收入(元)"), nullptr) << "the title band with a stock";
    ASSERT_NE(find("400.00"), nullptr);
    EXPECT_EQ(find("400.00")->textColor, RGB(0, 212, 0));
    ASSERT_NE(find("-200.00"), nullptr);
    EXPECT_EQ(find("-200.00")->textColor, RGB(255, 255, 255));
    const DcRecord* zero = find("__");
    ASSERT_NE(zero, nullptr) << "a zero is labelled, with no bar under the label";
    ASSERT_NE(find("2002"), nullptr) << "and its date is drawn";
    // The label has room of its own (an empty rectangle shows no text), just
    // above the date.
    EXPECT_GT(zero->args[3] - zero->args[1], 5);
    // The label's bottom edge must lie above the top edge of the date, so the two texts do not
    // overlap.
    EXPECT_LT(zero->args[3], find("2002")->args[1]);
    EXPECT_NE(find("2001"), nullptr);
    EXPECT_EQ(find("2001")->textColor, RGB(0, 128, 128));
}

TEST_F(FinanceFigureTest, WithoutAStockThereIsNoTitleBandAndCellsStartAtTheTop) {
    Feed({400, 800}, 1, "元");
    const std::vector<DcRecord> calls = Draw();
    for (const DcRecord& t : Only(calls, "DrawText")) EXPECT_NE(t.text, CString("主营收入(元)"));
    // Two items share the width of 400, so the second cell runs from 200 to 400, and without a
    // band it starts at the very top.
    EXPECT_EQ(figure.GetItemRect(1), CRect(200, 0, 400, 300));
    figure.SetPageStock(&stock);
    // The figure is drawn again because the height of the band is measured while drawing; the
    // cells are checked against it only afterwards.
    Draw();
    EXPECT_GT(figure.GetItemRect(1).top, 8) << "below the measured band";
}

TEST_F(FinanceFigureTest, TheTipNamesTheDateAndTheRawValueOfTheBarUnderTheMouse) {
    figure.SetPageStock(&stock);
    Feed({200000, 450000}, 1000, "千元");
    Draw();
    // The old text shows that the tip is emptied even when the point, at x 500, is outside the
    // figure and the answer is 0.
    CString tip = "old";
    EXPECT_EQ(figure.GetTipText(tip, CPoint(500, 10)), 0);
    EXPECT_TRUE(tip.IsEmpty());
    EXPECT_EQ(figure.HitTestCell(CPoint(10, 2)), -1) << "in the title band";
    EXPECT_EQ(figure.GetTipText(tip, CPoint(10, 2)), 1);
    EXPECT_EQ(tip, CString("主营收入(亿元)"));
    // The cells are 200 wide, so x 250 falls into the second one. The tip gives the value as
    // reported, 450000 in 千元, and not the scaled number from the label.
    EXPECT_EQ(figure.GetTipText(tip, CPoint(250, 150)), 1);
    EXPECT_EQ(tip, CString("主营收入  日期：20021231  数据：450000.000000 (千元)"));
}

TEST_F(FinanceFigureTest, AStoredFigureReloadsWithoutItems) {
    Feed({1, 2, 3}, 1, "元");
    CMemFile file;
    {
        // The archive lives in its own block, because its destructor writes out what is still
        // buffered. Reading before that could find the file incomplete.
        CArchive out(&file, CArchive::store);
        figure.Serialize(out);
    }
    file.SeekToBegin();
    CVqGraphicFinanceFigure loaded;
    CArchive in(&file, CArchive::load);
    loaded.Serialize(in);
    EXPECT_EQ(loaded.ItemCount(), 0) << "the page fills the items again";
    EXPECT_EQ(loaded.GetName(), CString("[财务图示]"));

    std::string damaged = file.bytes();
    // Cuts off the end of the stored figure, the three items of 8 bytes and the count of 4 bytes
    // before them. The four bytes added next replace the count with 0x7FFFFFFF, lowest byte first,
    // with no items behind it.
    damaged.resize(damaged.size() - 3 * 8 - 4);
    damaged += std::string("\xff\xff\xff\x7f", 4);
    CMemFile huge(damaged);
    CArchive bad(&huge, CArchive::load);
    CVqGraphicFinanceFigure refused;
    EXPECT_THROW(refused.Serialize(bad), CArchiveException) << "a count no file holds";
}

}  // namespace
