/*
 * Keeps a compact table of labelled quote values in one of two shapes: a column with each value
 * below its label, or a single line of cells. BuildLayout must come first, since it makes the
 * labels and cells from the layout flags; SetValues then pairs the caller's values with the labels
 * by position. The values are sent to the relay window if one is set and drawn otherwise. Whether
 * the table shows is one setting shared by all these panels, kept in the main profile and switched
 * by a click on the icon.
 */
#include "chart/panels/DrawRSmallQuote.h"

#include <algorithm>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/ui/ImageListItem.h"
#include "app/ui/ProgramGlobals.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/Profile.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr SHORT kColourCodeText = 7;
constexpr SHORT kColourHorizontal = 17;
constexpr SHORT kColourVertical = 18;
constexpr SHORT kColourVolumeRatio = 35;
constexpr SHORT kFontAxis = 2011;
constexpr SHORT kFontPanelDigits = 2030;
constexpr DWORD kNormalStyle = 0x9F40;
// The style bits the single line does without. Of kNormalStyle, 0x1000 and 0x0040 are not among
// them.
constexpr DWORD kOneLineCleared = 0x8000 | 0x0800 | 0x0400 | 0x0200 | 0x0100 | 0x0002;
constexpr WORD kLabelRow = 0x0800;
constexpr WORD kValueRow = 0x0A00;
constexpr WORD kChangeRow = 0x2A00;
constexpr int kIconSize = 16;
constexpr int kIconShown = 102;
constexpr int kIconHidden = 101;
const char* const kSection = "system";
const char* const kKey = "是否显示分时/日线小报价";

int g_shown = -1;  // -1: not read yet
HWND g_relay = nullptr;

bool Has(int flags, int bits) { return (flags & bits) != 0; }
bool IsBar(int flags) { return Has(flags, 0x4 | 0x10 | 0x20); }

// The labels of the flags in order, with the kind and value colour of each
// value row (normal shape).
struct Field {
    const char* label;
    WORD kind;
    SHORT colour;  // 0: the value's own code colour
};

// The order of this list is the order in which SetValues expects its values. Flags 0x4 alone give
// ten fields: 日期, 开盘, 最高, 最低, 收盘, 成交, 金额, 涨跌, 换手 and 振幅. Flags 0x2 alone give six: 日期, 时间, 最新, 涨跌,
// 均价 and 手数.
std::vector<Field> NormalFields(int f) {
    std::vector<Field> out;
    const bool bar = IsBar(f);
    if (!Has(f, 0x1)) out.push_back({"日期", kValueRow, kColourCodeText});
    if (Has(f, 0x2 | 0x1) || (Has(f, 0x40) && !Has(f, 0x4))) out.push_back({"时间", kValueRow, kColourCodeText});
    out.push_back({bar ? "开盘" : Has(f, 0x80) ? "市值" : Has(f, 0x2 | 0x40) ? "最新" : "指数", kValueRow, 0});
    const char* fourth = bar ? "最高" : Has(f, 0x80) ? "净值" : Has(f, 0x40) ? "涨跌    " : "涨跌";
    out.push_back({fourth, f == 4 ? kValueRow : kChangeRow, 0});
    if (bar) {
        out.push_back({"最低", kValueRow, 0});
        out.push_back({"收盘", kValueRow, 0});
    } else if (Has(f, 0x80)) {
        out.push_back({"成本", kValueRow, 0});
    } else if (Has(f, 0x2)) {
        out.push_back({"均价", kValueRow, 0});
    }
    // With 0x4 and 0x40 together there is no volume field, so the values after it move up by one
    // place.
    if (!(Has(f, 0x4) && Has(f, 0x40))) {
        const char* volume = bar              ? "成交"
                             : Has(f, 0x80) ? "利率"
                             : Has(f, 0x40) ? "跳动量"
                             : Has(f, 0x1)  ? "成交"
                                            : "手数";
        out.push_back({volume, kValueRow, kColourCodeText});
    }
    if (Has(f, 0x2) && Has(f, 0x100)) out.push_back({"总持", kValueRow, kColourVolumeRatio});
    if (bar) {
        if (Has(f, 0x100)) out.push_back({"总持", kValueRow, 0});
        else if (!Has(f, 0x40)) out.push_back({"金额", kValueRow, 0});
        out.push_back({"涨跌", kValueRow, 0});
        if (!Has(f, 0x100 | 0x40 | 0x200)) out.push_back({"换手", kValueRow, 0});
        if (Has(f, 0x10)) out.push_back({"净值", kValueRow, 0});
        if (Has(f, 0x20)) out.push_back({"利率", kValueRow, 0});
        out.push_back({"振幅", kValueRow, 0});
    }
    return out;
}

// The one-line shape's cells: label, width sample, kind, format, colour.
struct Cell {
    const char* label;
    CString sample;
    WORD kind;
    SHORT format;
    SHORT colour;
};

// The order differs from the column shape: here 涨 comes before 金, while NormalFields puts 金额
// before 涨跌. A caller must therefore order its values for the shape that was built.
std::vector<Cell> OneLineCells(int f) {
    std::vector<Cell> out;
    const bool bar = IsBar(f);
    const CString sample = "1234567890";
    // Flag 0x80 asks for wider second and third cells, with a sample of 14 digits instead of 10.
    const CString wide = Has(f, 0x80) ? sample + "1234" : sample;
    out.push_back({"时", sample, 0x0200, 0, kColourCodeText});
    out.push_back({bar ? "开" : Has(f, 0x80) ? "市" : Has(f, 0x2 | 0x40) ? "新" : "指", wide, 0x0200, 0, 0});
    const char* third = bar ? "高" : Has(f, 0x80) ? "净" : "涨跌";
    out.push_back({third, wide, 0x0200, 0, 0});
    if (bar) {
        out.push_back({"低", sample, 0x0200, 0, 0});
        out.push_back({"收", sample, 0x0200, 0, 0});
    } else if (Has(f, 0x80)) {
        out.push_back({"本", sample, 0x0200, 0, 0});
    } else if (Has(f, 0x2)) {
        out.push_back({"均", sample, 0x0200, 0, 0});
    }
    const char* volume = bar              ? "成"
                         : Has(f, 0x80) ? "率"
                         : Has(f, 0x2)  ? "手"
                         : Has(f, 0x40) ? "跳动量"
                         : Has(f, 0x1)  ? "手"
                                        : third;
    out.push_back({volume, sample, static_cast<WORD>(Has(f, 0x80 | 0x2 | 0x1 | 0x40) ? 0x0300 : 0x0200), 0,
                   kColourCodeText});
    if (bar) {
        out.push_back({"涨", sample, 0x0200, 0, 0});
        out.push_back({"金", "12345678000", 0x0300, 0, 0});
        if (!Has(f, 0x10 | 0x20 | 0x100 | 0x40 | 0x200)) out.push_back({"换", "12345678", 0x0300, 0, 0});
        out.push_back({"振", "12345678", 0x0300, 0, 0});
        if (Has(f, 0x10)) out.push_back({"净", "12345678", 0x0A00, 2, 0});
        if (Has(f, 0x20)) out.push_back({"利", "12345678", 0x0A00, 2, 0});
    }
    return out;
}

// Id 0 becomes a null colour, which leaves the cell without a fixed one.
const COLORREF* ColourOrNone(SHORT id) { return id ? EnvColour(id) : nullptr; }

CFont* FontOfItem(SHORT id) {
    CEnvValueItem* item = GetEnvironment()->FindFontItem(id);
    return item ? item->font.get() : nullptr;
}

}  // namespace

HWND GetRelayWindow() { return g_relay; }
// A null window turns the relay off, and SetValues draws again.
void SetRelayWindow(HWND window) { g_relay = window; }

BOOL CDrawRSmallQuote::IsSmallQuoteShown() {
    // The profile is read once, and a missing key counts as shown. Only the low byte is compared
    // with 1, so a stored 2 means hidden.
    if (g_shown < 0)
        g_shown = static_cast<signed char>(GetPrivateProfileInt(kSection, kKey, 1, GetMainProfilePath())) == 1 ? 1 : 0;
    return g_shown == 1;
}

// A negative value makes the next IsSmallQuoteShown read the profile again.
void CDrawRSmallQuote::SetSmallQuoteShownForTesting(int shown) { g_shown = shown; }

CDrawRSmallQuote::CDrawRSmallQuote() : CDrawRTable() {
    SetState(0x9F42);
    // Called for its effect only: the setting is read from the profile now, not at the first
    // drawing.
    IsSmallQuoteShown();
}

int CDrawRSmallQuote::BuildLayout(CVqView* host, int flags) {
    // BuildRow and BuildColumn append to the labels, so without this a second call would keep the
    // old ones in front and shift every value.
    m_arrLabels.clear();
    if (flags & kSmallQuoteOneLine) BuildRow(host, flags);
    else BuildColumn(host, flags);
    // SetValues and DrawCellText later tell the two shapes apart by these flags.
    m_nLayoutFlags = flags;
    const PenSpec pen(6, 1, 1, EnvColour(kColourHorizontal), EnvColour(kColourVertical));
    CellLayoutArray columns, rows;
    int columnCount = 1;
    if (flags & kSmallQuoteOneLine) {
        const std::vector<Cell> cells = OneLineCells(flags);
        for (const Cell& c : cells) {
            // The single line makes each field a column of one row, with the sample text in place
            // of a value.
            columns.Add(CellLayout(0, c.sample.GetString(), c.kind, c.format, EnvColour(kColourCodeText),
                                   ColourOrNone(c.colour)));
        }
        CellLayout row(0, "", 0x0400, 2, EnvColour(kColourCodeText), nullptr);
        row.pen = pen;
        rows.Add(row);
        columnCount = static_cast<int>(cells.size());
        m_nDataRows = 1;
        const int result =
            InitTable(0, columnCount, 1, 1, GetEnvironment()->FindFontItem(kFontAxis), pen, &columns, &rows, host);
        ForgetPlace();
        return result;
    }
    columns.Add(CellLayout(0, "", 0x0100, 1, EnvColour(kColourCodeText), nullptr));
    for (const Field& f : NormalFields(flags)) {
        // Each field takes two rows, its label at 2 * i and its value at 2 * i + 1; SetValues
        // relies on this.
        rows.Add(CellLayout(0, f.label, kLabelRow, 2, EnvColour(kColourCodeText), nullptr));
        rows.Add(CellLayout(0, "", f.kind, 2, EnvColour(kColourCodeText), ColourOrNone(f.colour)));
    }
    m_nDataRows = rows.GetSize();
    const int result = InitTable(0, columnCount, m_nDataRows, 1, GetEnvironment()->FindFontItem(kFontAxis), pen,
                                 &columns, &rows, host);
    ForgetPlace();
    return result;
}

void CDrawRSmallQuote::ForgetPlace() {
    // The height from InitTable has to be saved before the rectangle is emptied. DrawContent then
    // draws nothing until the panel is given a new place.
    m_nFittedHeight = m_rect.Height();
    m_rect = m_rcPrev = CRect();
}

void CDrawRSmallQuote::BuildColumn(CVqView*, int flags) {
    SetState(kNormalStyle);
    for (const Field& f : NormalFields(flags)) m_arrLabels.emplace_back(f.label);
}

void CDrawRSmallQuote::BuildRow(CVqView*, int flags) {
    // Clearing comes before setting, so the bottom frame stands even if its bit is among those
    // cleared.
    ClearState(kOneLineCleared);
    SetState(kTableFrameBottom);
    for (const Cell& c : OneLineCells(flags)) m_arrLabels.emplace_back(c.label);
}

void CDrawRSmallQuote::SetValues(const std::vector<CString>& values, CVqView* host, CDC* dc) {
    if (!host) return;
    // Values and labels may differ in number; the surplus of either is not paired.
    const size_t both = std::min(values.size(), m_arrLabels.size());
    auto put = [this](int column, int row, const CString& text) {
        const int index = CellToIndex(column, row);
        if (index >= 0) m_arrCellTexts[static_cast<size_t>(index)] = text;
    };
    if (m_nLayoutFlags & kSmallQuoteOneLine) {
        // Every cell is reset first, so no value from an earlier call survives. Cells with no
        // value in the list become blank, while an empty value leaves its label standing alone.
        for (size_t i = 0; i < m_arrLabels.size(); ++i)
            put(static_cast<int>(i), 0, i < values.size() ? " " + m_arrLabels[i] : CString(" "));
        // A value must begin with its one-character code, which is moved in front of the label:
        // "+12.5" under 涨 becomes "+涨 12.5". Without the code the first digit would be moved
        // instead.
        for (size_t i = 0; i < both; ++i) {
            const CString& v = values[i];
            if (v.IsEmpty()) continue;
            // code, label, blank, value
            put(static_cast<int>(i), 0, v.Left(1) + m_arrLabels[i] + " " + v.Mid(1));
        }
        CSelectClientDC measure(host, m_pFontItem);
        const int h = measure->GetTextExtent("A", 1).cy;
        // The line is one and a half text heights tall: a text height of 12 gives 18, from top 1
        // to bottom 19. The panel is moved only when the height differs, and keeps its right edge.
        if (m_rect.Height() != h + h / 2) {
            SetRectOnHost(CRect(2, 1, m_rect.right, 1 + h + h / 2), host);
            host->RedrawObject(this);
        }
    } else {
        for (size_t i = 0; i < both; ++i) put(0, static_cast<int>(2 * i + 1), values[i]);
    }
    m_rcPrev = m_rect;
    // The cells are already up to date here, so a relay replaces only the drawing.
    if (g_relay) {
        SendToRelay(values);
        return;
    }
    if (dc) {
        DrawContent(dc, 0);
        return;
    }
    CWnd* window = host->GetWindowObject();
    // Without a window the values stay in the cells for a later drawing.
    if (!window || !window->GetSafeHwnd()) return;
    CClientDC client(window);
    host->PrepareClientDC(&client, 0);
    DrawContent(&client, 0);
}

void CDrawRSmallQuote::SendToRelay(const std::vector<CString>& values) {
    CString text;
    const size_t both = std::min(values.size(), m_arrLabels.size());
    for (size_t i = 0; i < both; ++i) {
        if (values[i].IsEmpty()) continue;
        // Each value goes out with its code character, for example "|涨跌=+12.5|均价= 12.3".
        text += "|" + m_arrLabels[i] + "=" + values[i];
    }
    // SendMessage waits for the receiver, so the local text stays valid during the call; a
    // receiver that needs it longer must copy it.
    if (text.IsEmpty()) return;
    ::SendMessage(g_relay, g_uMsgCompileData, static_cast<WPARAM>(text.GetLength()),
                  reinterpret_cast<LPARAM>(text.GetString()));
}

void CDrawRSmallQuote::DrawContent(CDC* dc, int mode) {
    if (!dc || m_rect.IsRectEmpty()) return;
    // Hiding leaves out the table only. The icon is still drawn, as it is the place to click to
    // bring the table back.
    if (m_byActive && IsSmallQuoteShown()) CDrawRTable::DrawContent(dc, mode);
    CImageList* images = chartenv::ImageList();
    if (!images) return;
    DrawImageListItem(images, dc, IsSmallQuoteShown() ? kIconShown : kIconHidden, m_rect.right - kIconSize, m_rect.top,
                      1, RECT{});
}

void CDrawRSmallQuote::DrawCellText(CDC* dc, const CString& text, CRect& rect, UINT format) {
    if (!(m_nLayoutFlags & kSmallQuoteOneLine)) {
        CDrawRTable::DrawCellText(dc, text, rect, format);
        return;
    }
    CFont* value = FontOfItem(kFontPanelDigits);
    // The label font must be selected before the extent is measured below, or the value would
    // start at the wrong place.
    if (CFont* label = FontOfItem(kFontAxis)) dc->SelectObject(label);
    CString shown = text;
    // The text is split at the first blank: in "涨 12.5" the label is 涨 and the value 12.5. Text
    // without a blank is drawn whole in the value font. The rectangle belongs to the caller, who
    // gets it back with its left edge moved past the label.
    const int blank = shown.Find(' ');
    if (blank >= 0) {
        const CString head = shown.Left(blank);
        dc->DrawText(head.GetString(), head.GetLength(), &rect, format);
        rect.left += dc->GetTextExtent(head.GetString(), head.GetLength()).cx;
        rect.top -= 1;
        rect.bottom -= 2;
        shown = shown.Mid(blank + 1);
    }
    if (value) dc->SelectObject(value);
    dc->DrawText(shown.GetString(), shown.GetLength(), &rect, format | DT_VCENTER);
}

int CDrawRSmallQuote::OnLButtonDown(UINT, int x, int y, int) {
    // The same square at the top right where DrawContent puts the icon; the two must change
    // together.
    const CRect icon(m_rect.right - kIconSize, m_rect.top, m_rect.right, m_rect.top + kIconSize);
    if (!icon.PtInRect(CPoint(x, y))) return 0;
    // The new state is saved at once and holds for all panels of this class, but only this one is
    // invalidated; others follow when they are next drawn.
    g_shown = IsSmallQuoteShown() ? 0 : 1;
    WritePrivateProfileString(kSection, kKey, g_shown ? "1" : "0", GetMainProfilePath());
    Invalidate(m_pHost);
    return 1;
}
