/*
 * Paints the button pictures at run time and installs them in the tool bar. The bar's command ids
 * are collected in button order, and each is painted into its own square of one wide 32-bit strip,
 * so that picture i belongs to button i. A cell object shifts local coordinates to its square,
 * which lets the drawing code work from 0 to 15 whatever the button's position. The strip is
 * filled with the button face colour first, and the image list masks out that same colour; the two
 * must stay equal or the background would show. The bar is changed only once the image list is
 * complete.
 */
#include "frames/DrawingToolPictures.h"

#include <memory>
#include <vector>

#include "platform/GdiObjects.h"
#include "platform/SysColors.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ToolBar.h"

namespace {

constexpr int kSize = kDrawingToolPictureSize;
// The strip's background, transparent in the bar's image list: the button
// face, so that the smoothed edges of the letters blend into it.
COLORREF MaskColour() { return GetSysColor(COLOR_BTNFACE); }
constexpr COLORREF kInk = RGB(0, 0, 128);
constexpr COLORREF kRed = RGB(208, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kGold = RGB(176, 128, 0);

// A picture's cell: draws in 16 x 16 from its left edge.
class Cell {
public:
    // Keeps a reference to the device context, which must outlive the cell. Lines and fills are
    // not clipped to the cell, so coordinates outside 0 to 15 across would paint into the
    // neighbouring picture.
    Cell(CDC& dc, int left) : m_dc(dc), m_left(left) {}
    void Line(int x1, int y1, int x2, int y2, COLORREF colour = kInk, int style = PS_SOLID) {
        // The width has to stay 1, because GDI draws the dotted and dashed styles of such a pen
        // only at that width.
        CPen pen(style, 1, colour);
        CPen* old = m_dc.SelectObject(&pen);
        m_dc.MoveTo(m_left + x1, y1);
        m_dc.LineTo(m_left + x2, y2);
        m_dc.SetPixel(m_left + x2, y2, colour);  // the end pixel too
        // The old pen goes back before the local one is destroyed, since a GDI object should not
        // be deleted while selected. The other drawing methods keep the same order.
        m_dc.SelectObject(old);
    }
    // A 3 x 3 square centred on the point: Dot(2, 13) covers columns 1 to 3 and rows 12 to 14.
    void Dot(int x, int y, COLORREF colour = kRed) { m_dc.FillSolidRect(m_left + x - 1, y - 1, 3, 3, colour); }
    // Right and bottom are part of the frame, unlike in Fill: Box(1, 1, 14, 14) does paint column
    // 14 and row 14.
    void Box(int l, int t, int r, int b, COLORREF colour = kInk) {
        Line(l, t, r, t, colour);
        Line(r, t, r, b, colour);
        Line(r, b, l, b, colour);
        Line(l, b, l, t, colour);
    }
    // Right and bottom are exclusive: Fill(10, 5, 16, 12) covers columns 10 to 15 and rows 5 to
    // 11.
    void Fill(int l, int t, int r, int b, COLORREF colour) { m_dc.FillSolidRect(m_left + l, t, r - l, b - t, colour); }
    // The first four values are the ellipse's bounding box; the arc runs counterclockwise, GDI's
    // default, from the ray through (x3, y3) to the ray through (x4, y4). With the box 1, 3, 15,
    // 17 the centre is (8, 10), so starting at (15, 10) and ending at (1, 10) gives the upper
    // half.
    void Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4, COLORREF colour = kInk) {
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = m_dc.SelectObject(&pen);
        m_dc.Arc(m_left + l, t, m_left + r, b, m_left + x3, y3, m_left + x4, y4);
        m_dc.SelectObject(old);
    }
    void Arrow(bool up, COLORREF colour) {
        CBrush brush(colour);
        CPen pen(PS_SOLID, 1, colour);
        CBrush* oldBrush = m_dc.SelectObject(&brush);
        CPen* oldPen = m_dc.SelectObject(&pen);
        // The head spans rows 1 to 7 when up and 8 to 14 when down. The shaft, columns 6 to 10,
        // covers rows 7 to 14 or 2 to 8, sharing the head's base row so that no gap appears.
        const int tip = up ? 1 : 14, base = up ? 7 : 8;
        const POINT head[] = {{m_left + 8, tip}, {m_left + 2, base}, {m_left + 14, base}};
        m_dc.Polygon(head, 3);
        m_dc.SelectObject(oldPen);
        m_dc.SelectObject(oldBrush);
        Fill(6, up ? 7 : 2, 11, up ? 15 : 9, colour);
    }
    void Text(const char* text, COLORREF colour) {
        const LOGFONT lf = MakeLogFont("宋体", 12, 700);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = m_dc.SelectObject(&font);
        const COLORREF oldColour = m_dc.SetTextColor(colour);
        CRect box(m_left, 0, m_left + kSize, kSize);
        // DT_VCENTER takes effect only together with DT_SINGLELINE. The text is drawn without a
        // background because the strip's context is set to TRANSPARENT, so a sign can lie over
        // lines already drawn.
        m_dc.DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        m_dc.SetTextColor(oldColour);
        m_dc.SelectObject(old);
    }

private:
    CDC& m_dc;
    int m_left;
};

void Levels(Cell& c, std::initializer_list<int> ys, COLORREF colour) {
    for (int y : ys) c.Line(1, y, 14, y, colour);
}

// Later strokes cover earlier ones, so the order within a case matters, as with the red crosses
// over the lines they strike out. An unknown command leaves the cell in the mask colour, which is
// an empty picture.
void DrawPicture(Cell& c, UINT command) {
    switch (command) {
        case 30082:  // speed-resistance fan
            c.Line(1, 14, 14, 2);
            c.Line(1, 14, 14, 6);
            c.Line(1, 14, 14, 10);
            break;
        case 30083:  // upper/lower lines in their box
            c.Box(1, 1, 14, 14, kGreen);
            c.Line(1, 14, 14, 1);
            c.Line(1, 1, 14, 14);
            break;
        case 30084:  // segment
            c.Line(2, 13, 13, 2);
            c.Dot(2, 13);
            c.Dot(13, 2);
            break;
        case 30085: c.Line(0, 15, 15, 0); break;  // straight line
        case 30086:                               // parallel lines
            c.Line(0, 11, 11, 0);
            c.Line(4, 15, 15, 4);
            break;
        // Rows 1 to 14 span 13; 0.382 and 0.618 of that are about 5 and 8, which gives the inner
        // rows 6 and 9.
        case 30087: Levels(c, {1, 6, 9, 14}, kGold); break;    // golden section
        case 30088: Levels(c, {2, 6, 10, 14}, kInk); break;    // band lines
        case 30089: c.Text("%", kInk); break;                  // percentages
        case 30090:                                            // regression line
            c.Line(1, 13, 14, 3);
            // The dots fall alternately above and below the line: at column 3 it passes near row
            // 11 and the dot is at 9, at column 7 near row 8 and the dot is at 10.
            for (const POINT p : {POINT{3, 9}, POINT{7, 10}, POINT{10, 4}, POINT{13, 6}}) c.Dot(p.x, p.y, kGreen);
            break;
        case 30091:  // regression band
            // The dotted edges run parallel to the middle line, 3 rows above and below it: 12
            // gives 9 and 15, 3 gives 0 and 6. The channel below uses solid edges at a distance of
            // 4.
            c.Line(1, 12, 14, 3);
            c.Line(1, 9, 14, 0, kGreen, PS_DOT);
            c.Line(1, 15, 14, 6, kGreen, PS_DOT);
            break;
        case 30092:  // regression channel
            c.Line(1, 11, 14, 4);
            c.Line(1, 7, 14, 0, kRed);
            c.Line(1, 15, 14, 8, kRed);
            break;
        case 30093:  // cycle lines
            for (int x : {2, 6, 10, 14}) c.Line(x, 1, x, 14);
            break;
        case 30094:  // Fibonacci time lines
            // The Fibonacci numbers serve directly as pixel columns; 13 is the last that fits in
            // the cell.
            for (int x : {1, 2, 3, 5, 8, 13}) c.Line(x, 1, x, 14, kGold);
            break;
        case 30095: c.Box(2, 3, 13, 12); break;                   // rectangle
        case 30096: c.Arc(1, 3, 15, 17, 15, 10, 1, 10); break;    // arc (upper half)
        case 30097:                                               // half arcs on their base
            // Both ellipses have their centre on row 13, the row of the base line, so each upper
            // half ends exactly on it.
            c.Arc(1, 3, 15, 23, 15, 13, 1, 13);
            c.Arc(4, 7, 12, 19, 12, 13, 4, 13);
            c.Line(0, 13, 15, 13);
            break;
        case 30098: c.Text("A", kInk); break;      // text
        case 30099: c.Arrow(true, kRed); break;    // up arrow
        case 30100: c.Arrow(false, kGreen); break; // down arrow
        case 30101:                                // horizontal line with its price label
            c.Line(0, 8, 9, 8);
            c.Fill(10, 5, 16, 12, kRed);
            break;
        case 30102:  // order line
            c.Line(0, 9, 15, 9, kRed, PS_DASH);
            c.Text("$", kRed);
            break;
        case 30103: Levels(c, {3, 7, 11}, kInk); c.Box(0, 0, 15, 15); break;  // list of drawings
        case 30104:                                                          // delete all
            c.Line(1, 12, 8, 3);
            c.Line(6, 14, 14, 6);
            c.Line(3, 3, 13, 13, kRed);
            c.Line(3, 13, 13, 3, kRed);
            break;
        case 30105: c.Text("属", kInk); break;  // properties
        case 30106: c.Box(1, 1, 10, 10); c.Box(5, 5, 14, 14, kGreen); break;  // copy
        case 30107:                                                          // delete
            c.Line(2, 13, 13, 2);
            c.Line(4, 4, 12, 12, kRed);
            c.Line(4, 12, 12, 4, kRed);
            break;
        case 30108: c.Text("存", kInk); break;  // save
        case 30109: c.Text("读", kInk); break;  // read again
        default: break;
    }
}

}  // namespace

ImageData DrawDrawingToolPictures(const UINT* commands, int count) {
    if (!commands || count <= 0) return {};
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap strip;
    strip.CreateBitmap(kSize * count, kSize, 1, 32, nullptr);
    // A new memory context holds only a 1 x 1 bitmap, so the strip must be selected before
    // anything is drawn.
    CBitmap* old = dc.SelectObject(&strip);
    dc.FillSolidRect(0, 0, kSize * count, kSize, MaskColour());
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        Cell cell(dc, i * kSize);
        DrawPicture(cell, commands[i]);
    }
    // The pixels are copied out while the strip is still selected; the old bitmap then goes back
    // before the strip and the context are destroyed.
    ImageData pixels = dc.GetImageData();
    dc.SelectObject(old);
    return pixels;
}

void SetDrawingToolPictures(CToolBar& bar) {
    std::vector<UINT> commands;
    // Every item gets an entry, even one without a picture, because the loop below uses the
    // button's index as its image index. Skipping an item would shift all the pictures after it.
    for (int i = 0; i < bar.GetCount(); ++i) commands.push_back(bar.GetItemID(i));
    auto images = std::make_unique<CImageList>();
    // If the list cannot be made or filled, it is freed here and the bar keeps its sizes, texts
    // and images as they were.
    if (!images->Create(kSize, kSize, ILC_COLOR32 | ILC_MASK, static_cast<int>(commands.size()), 0) ||
        images->Add(DrawDrawingToolPictures(commands.data(), static_cast<int>(commands.size())), MaskColour()) < 0)
        return;
    // The button leaves room for its border around the 16 pixel picture: 16 + 7 wide and 16 + 6
    // high.
    bar.SetSizes(CSize(23, 22), CSize(kSize, kSize));
    for (int i = 0; i < bar.GetCount(); ++i) {
        bar.SetButtonInfo(i, commands[static_cast<size_t>(i)], bar.GetButtonStyle(i), i);
        bar.SetButtonText(i, "");
    }
    // release() gives up ownership, so the list is not destroyed when this function returns while
    // the bar still draws from it.
    bar.SetImageList(images.release());
}
