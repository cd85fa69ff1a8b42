// Whole figures against reference pictures. Text boxes (from the text calls)
// are masked, so fonts do not matter; at most 0.1 % of the other pixels may
// differ. UPDATE_GOLDEN=1 rewrites the pictures instead of comparing.
#include <cstdlib>
#include <filesystem>

#include "app/FormulaNumber.h"
#include "platform/ui/RenderImage.h"
#include "tests/chart/PainterFixture.h"

using namespace charttest;

namespace {

// The directory and the name are joined without a separator, so CHART_GOLDEN_DIR has to end in
// one.
std::string GoldenPath(const std::string& name) { return std::string(CHART_GOLDEN_DIR) + name; }

// The text calls' boxes, in the fonts they were drawn with.
std::vector<RECT> TextBoxes(CRecordingDC& dc) {
    // A TextOut record holds only a position, so its size is measured again with the recorded
    // font, plus a pixel on each side for edges. Text at (10, 20) measuring 30 by 12 gives the box
    // 9, 19, 41, 33. A DrawText record already holds its rectangle.
    std::vector<RECT> boxes;
    for (const DcRecord& r : dc.CallsOf("TextOut")) {
        CFont font;
        font.CreateFontIndirect(&r.font);
        CFont* old = dc.SelectObject(&font);
        const CSize size = dc.GetTextExtent(r.text);
        // The local font is destroyed at the end of each pass, so it must not stay selected in the
        // DC.
        dc.SelectObject(old);
        boxes.push_back(RECT{r.args[0] - 1, r.args[1] - 1, r.args[0] + size.cx + 1, r.args[1] + size.cy + 1});
    }
    for (const DcRecord& r : dc.CallsOf("DrawText")) boxes.push_back(RECT{r.args[0], r.args[1], r.args[2], r.args[3]});
    return boxes;
}

// Right and bottom edges are outside the box, as usual for RECT: a box from 9 to 41 masks columns
// 9 to 40.
bool Masked(const std::vector<RECT>& boxes, int x, int y) {
    for (const RECT& b : boxes)
        if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
    return false;
}

// Call it last, after EndDraw, when the DC holds the whole picture and the text calls. A failed
// ASSERT leaves only this function, not the test that called it.
void CompareWithGolden(CRecordingDC& dc, const std::string& name) {
    const ImageData actual = dc.GetImageData();
    const std::string golden = GoldenPath(name);
    // Only the presence of the variable counts, so UPDATE_GOLDEN=0 rewrites the pictures too.
    if (std::getenv("UPDATE_GOLDEN")) {
        ASSERT_TRUE(SaveImageDataToPng(actual, golden.c_str()));
        std::printf("golden picture rewritten: %s\n", golden.c_str());
        return;
    }
    CBitmap reference;
    ASSERT_TRUE(reference.LoadFromFile(golden.c_str())) << "missing golden picture " << golden;
    const ImageData expected = reference.GetImageData();
    // The loop below uses the actual size to read both pictures, so unequal sizes must stop here.
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    const std::vector<RECT> boxes = TextBoxes(dc);
    // The copy only supplies the right size; each pixel is then overwritten: grey for masked,
    // black for equal, red for different.
    ImageData diff = actual;
    int differing = 0, compared = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            uint32_t& d = diff.argb[static_cast<size_t>(y) * diff.width + x];
            if (Masked(boxes, x, y)) {
                d = 0xFF202020;
                continue;
            }
            ++compared;
            // The top byte is alpha and is left out; only the colour counts.
            const bool same = (actual.Pixel(x, y) & 0xFFFFFF) == (expected.Pixel(x, y) & 0xFFFFFF);
            differing += !same;
            d = same ? 0xFF000000 : 0xFFFF0000;
        }
    // This is the 0.1 % limit in whole numbers: of 64000 compared pixels 64 may differ, 65 fail.
    // Masked pixels are not in the total, so more text means a lower limit.
    if (differing * 1000 > compared) {
        const std::string out = std::filesystem::current_path().string() + "/" + name;
        SaveImageDataToPng(actual, (out + ".actual.png").c_str());
        SaveImageDataToPng(diff, (out + ".diff.png").c_str());
        ADD_FAILURE() << differing << " of " << compared << " pixels differ from " << golden << "; see "
                      << out << ".actual.png and " << out << ".diff.png";
    }
}

}  // namespace

TEST_F(PainterTest, KLineFigureMatchesItsPicture) {
    GetEnvironment()->ReplaceOptionMask(chartenv::kOptionVertGrid | chartenv::kOptionDailyGridHorz);
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    owner.key = kMainKLineKey;
    Layout(RECT{0, 0, 320, 200}, 0x10000 | 0x20000 | 0x40000 | 0x80000);
    auto& p = owner.painter;
    p.SetFlags(0x80 | 0x8000);
    p.SetScaleValues(-1.0, -1.0, -1.0, 0, 3, -1, -1);  // a time label every third bar
    // Thirty bars of a seeded walk.
    uint32_t seed = 7;
    // A small generator of its own keeps the sequence independent of the library's rand. Unsigned
    // arithmetic wraps at 32 bits by definition, and the result is taken from bits 16 to 30, so it
    // lies between 0 and 32767.
    auto next = [&seed] { return static_cast<int>(((seed = seed * 1103515245u + 12345u) >> 16) & 0x7FFF); };
    int close = 1000;
    for (int i = 0; i < 30; ++i) {
        // Each bar opens at the close before it, and the close moves by -30 to 30. High and low
        // start from the larger and smaller of the two, so the body always lies between them.
        const int open = close;
        close += next() % 61 - 30;
        owner.bars.push_back(Bar(open, std::max(open, close) + next() % 15, std::min(open, close) - next() % 15, close));
    }
    std::vector<BarPosition> positions(30);
    // The plot is cut into 30 equal slots with each bar in the middle of its own: at a width of
    // 300 the first lies 5 to the right of the left edge, the last 295.
    const double step = p.GetWidth() / 30.0;
    for (int i = 0; i < 30; ++i) positions[static_cast<size_t>(i)].x = static_cast<float>(p.GetPlotRect().left + step * i + step / 2);
    double lo = 1e9, hi = -1e9;
    for (const BarRecord& b : owner.bars) lo = std::min<double>(lo, b.m_nLow), hi = std::max<double>(hi, b.m_nHigh);
    COutputLine ma;
    ma.Reserve(30, 0);
    ma.m_nCount = 30;
    for (int i = 0; i < 30; ++i) {
        double sum = 0;
        // Mean of the last five closes. Bar 4 is the first with five of them (0 to 4); the bars
        // before it get the invalid value, and the clamp keeps their index from going below 0.
        for (int k = std::max(0, i - 4); k <= i; ++k) sum += owner.bars[static_cast<size_t>(k)].m_nClose;
        ma.GetValues()[i] = i >= 4 ? sum / 5 : InvalidFormulaValue;
    }
    CLineAttr maColor(RGB(255, 255, 0), 1, PS_SOLID);
    Begin();
    p.SetValueRange(lo, hi, -1.0, -1.0, -1, 0, -1);
    p.DrawGrid();
    p.DrawAxes();
    KLineDrawState state;
    // The blocks hold plain pointers to the state, positions, bars, values and pen above, so those
    // must stay alive and must not be resized until the drawing is done.
    KLineBlock k;
    k.state = &state;
    k.positions = positions.data();
    k.positionCount = 30;
    k.bars = owner.bars.data();
    k.barCount = 30;
    k.count = 30;
    k.barWidth = 5;
    UseBarColours(k);
    p.DrawKLineBars(k);
    OutputLineBlock b;
    b.positions = positions.data();
    b.positionCount = 30;
    b.values = ma.GetValues();
    b.valueCount = 30;
    b.count = 30;
    b.barWidth = 5;
    b.linePen = &maColor;
    p.DrawOutputLine(b);
    p.EndDraw();
    CompareWithGolden(*dc, "kline.png");
}

TEST_F(PainterTest, FormulaDrawingsMatchTheirPicture) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    Layout(RECT{0, 0, 320, 200});
    auto& p = owner.painter;
    p.SetValueRange(0, 100, -1.0, -1.0, -1, -1, -1);
    COutputLine sticks, region;
    for (COutputLine* l : {&sticks, &region}) {
        l->Reserve(8, 0);
        l->m_nCount = 8;
    }
    std::vector<BarPosition> positions(8);
    // Eight slots of 40 across the 320 pixels, with centres from 20 to 300.
    for (int i = 0; i < 8; ++i) positions[static_cast<size_t>(i)].x = 20.0f + 40.0f * i;
    for (int i = 0; i < 8; ++i) {
        sticks.GetValues()[i] = 20 + 8 * i;
        // AttachCopy returns the record that belongs to the value, so the fields are set through
        // the pointer and reach the painter with the line's values.
        FormulaValueArray* s = sticks.GetValues()[i].AttachCopy(nullptr, true);
        s->m_byKind = 5;
        s->m_byOption[0] = static_cast<BYTE>(i * 3);
        s->m_byOption[1] = i % 3 == 0;  // hollow
        s->m_dNumber = 10;
        region.GetValues()[i] = 60 + (i % 3) * 5;
        FormulaValueArray* r = region.GetValues()[i].AttachCopy(nullptr, true);
        r->m_byKind = 16;
        FormulaNumber* items = r->AllocItems(4);
        r->m_nCount = 4;
        // The first pair repeats the second pair of the bar before, so neighbouring pieces share
        // an edge. Bar 0 ends with 60 and 89; bar 1 holds 60, 89, 65, 85 and so starts where bar 0
        // stopped. Item 2 also equals the bar's own value.
        items[0] = 60 + ((i + 2) % 3) * 5, items[1] = 85 + (i % 2) * 4, items[2] = 60 + (i % 3) * 5, items[3] = 85 + ((i + 1) % 2) * 4;
    }
    CLineAttr red(RGB(255, 40, 40), 1, PS_SOLID), blue(RGB(60, 120, 255), 1, PS_SOLID);
    Begin();
    auto draw = [&](COutputLine& line, const CLineAttr& colour) {
        OutputLineBlock b;
        b.flags = linestyle::kDrawings;
        b.positions = positions.data();
        b.positionCount = 8;
        b.values = line.GetValues();
        b.valueCount = 8;
        b.count = 8;
        b.barWidth = 14;
        b.linePen = &colour;
        b.line = &line;
        p.DrawOutputLine(b);
    };
    draw(sticks, red);
    draw(region, blue);
    POINT a{40, 150}, q{120, 110};
    FormulaNumber number(1);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    dc->SelectObject(&white);
    FormulaValueArray line;
    // This record hangs on no value of a line: it goes straight to the painter with its two
    // points. The block passed along is empty and brings no pen, hence the white one selected by
    // hand.
    line.m_byKind = 2;
    line.m_byOption[2] = 2;  // extended to the right
    p.DrawFormulaRecord(OutputLineBlock{}, a, q, number, line, 0, 10, 40, POINT{}, POINT{}, RECT{});
    p.EndDraw();
    CompareWithGolden(*dc, "drawings.png");
}
