// The indicator title line: name, parameters, and each output line's name
// and value at the cursor bar; chained after the previous figure's title.
#include <algorithm>

#include "app/EnvItems.h"
#include "app/FormulaNumber.h"
#include "app/OutputLine.h"
#include "app/ui/ImageListItem.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/TitleFit.h"
#include "chart/painter/TitleParameters.h"
#include "chart/painter/TitleValues.h"
#include "formula/FormulaText.h"
#include "platform/ui/Dc.h"

namespace {

// Key of the extra record whose m_dValue overrides the default number of decimals for one output
// line.
constexpr int32_t kDecimalsAttribute = 0x100000;
// Set on a parameter whose name, found at the end of a line's name, gives way to the parameter's
// number in the label.
constexpr DWORD kReplacesName = 0x1000000;
constexpr DWORD kMarkerArrows = 0x2;  // bit 1: a triangle before each value

// An empty tail never matches; otherwise a parameter without a name would match every line and put
// its number after the whole name.
bool EndsWith(const CString& text, const CString& tail) {
    return !tail.IsEmpty() && text.GetLength() >= tail.GetLength() &&
           text.Right(tail.GetLength()) == tail;
}


// The space between two title items, the margin kept at the line's end and
// the room of a value's marker triangle.
constexpr int kTitleItemGap = 8;
constexpr int kTitleEndMargin = 16;
// Must equal the 4 pixels before and the 8 after the marker in DrawIndicatorTitle, because the fit
// is computed with this width and the drawing advances by those two steps.
constexpr int kArrowWidth = 12;

// One shown output line of the title: its label and its value at the bar.
struct TitleLineItem {
    // Borrowed from the caller's list and read again while drawing, for the colour and the
    // marker's pen.
    const COutputLine* line = nullptr;
    CString label;
    bool hasValue = false;
    CString value;
    // The same value with the decimals CompactDecimals picks; drawn in place of value when the fit
    // asks for compact text.
    CString compactValue;
};

// Builds the items in line order. Null lines, lines not shown, lines with text switched off and
// names starting with DEFAULTDRAWLINE are left out, so an item's index can differ from its line's
// index.
std::vector<TitleLineItem> TitleItems(const std::vector<COutputLine*>& lines,
                                      const std::vector<TitleParameter>& parameters, int bar, int defaultDecimals) {
    std::vector<TitleLineItem> items;
    // Copies every pointer, skipped and null lines included, so that index i means the same line
    // here and in lines.
    const std::vector<const COutputLine*> shownLines(lines.begin(), lines.end());
    for (size_t i = 0; i < lines.size(); ++i) {
        const COutputLine* line = lines[i];
        if (!line || !line->TestFlags(linestyle::kShown) || line->TestFlags(linestyle::kNotDrawText) ||
            line->m_strName.Left(15) == "DEFAULTDRAWLINE")
            continue;
        TitleLineItem item;
        item.line = line;
        if (!line->m_strName.IsEmpty()) {
            item.label.Format("%s:", line->m_strName.GetString());
            for (const TitleParameter& parameter : parameters) {
                // With parameter N1 = 5 flagged, the line name MAN1 loses its last two characters
                // and the label becomes "MA5:". The first matching parameter wins, so their order
                // matters when one name is the tail of another.
                if (!(parameter.flags & kReplacesName) || !EndsWith(line->m_strName, parameter.name)) continue;
                CString number;
                number.Format("%f", parameter.value);
                item.label.Format(
                    "%s%s:",
                    line->m_strName.Left(line->m_strName.GetLength() - parameter.name.GetLength()).GetString(),
                    TrimTrailingZeros(number.GetString()).GetString());
                break;
            }
        }
        double value = 0;
        // Without a value at this bar the item keeps only its label, and the drawing loop then
        // skips both marker and number.
        if (TitleValueAt(shownLines, i, bar, value)) {
            const LineExtra* decimals = line->FindExtra(kDecimalsAttribute);
            const int places = decimals ? static_cast<int>(decimals->m_dValue) : defaultDecimals;
            item.hasValue = true;
            CChartPainter::FormatValue(places, item.value, value);
            CChartPainter::FormatValue(CompactDecimals(value, places), item.compactValue, value);
        }
        // An item with neither label nor value would show nothing yet still cost a gap in the
        // title.
        if (item.label.IsEmpty() && !item.hasValue) continue;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

// Returns the x just after the last thing drawn, or 0 when there is no DC, when both lines and
// name are missing, or when an exception was caught. The title is measured completely before any
// parameter or value is drawn, so the fit can drop or shorten items as a whole.
int CChartPainterEx::DrawIndicatorTitle(IPainterOwner* figure, const IndicatorTitleRecord& record,
                                        const std::vector<COutputLine*>* lines, int bar, SHORT defaultDecimals,
                                        DWORD markerFlags, DWORD iconFlags, DWORD kindFlags, int xOffset) {
    if (!m_pDC || (!lines && record.name.IsEmpty())) return 0;
    CDC* dc = m_pDC;
    // Declared outside the try block so that the handler can put the font back, and null until a
    // font has really been replaced.
    CFont* oldFont = nullptr;
    try {
        int x = m_nLeft + xOffset + 1;
        const int y = (m_rcArea.top + m_nTop) / 2;
        oldFont = dc->SelectObject(GetFont(11));
        SetTextAlign(0, 4);
        dc->SetTextColor(record.titleColor);
        const RECT title = GetTitleRect();
        const int R = title.right;
        bool chainIcon = false;
        // After a previous figure the start comes from that figure's title end, replacing the
        // position derived from m_nLeft.
        if (IPainterOwner* previous = FindNeighbourFigure(figure, FALSE)) {
            x = xOffset + previous->GetTitleEnd() + 1;
            chainIcon = true;
        }
        const int selectionStart = x - 1;
        x += 1;
        // Asked only after the title font is selected. On failure the start x is still returned,
        // so the caller gets a position although nothing was drawn.
        if (!TitleRowFits(dc)) {
            dc->SelectObject(oldFont);
            return x;
        }
        CImageList* list = chartenv::ImageList();
        // Moves x by 16 and clears chainIcon, so at most one icon is drawn per title. Without an
        // image list x stays put and no room is used. The state bit outranks the kind bits, which
        // are tried in the order condition, trading system, colour bars.
        auto drawChainIcon = [&](UINT style) {
            if (!list) return;
            const DWORD state = figure ? figure->GetStateBits() : 0;
            const int image = (state & 0x40000) ? 6
                              : (kindFlags & kIndicatorCondition)      ? 22
                              : (kindFlags & kIndicatorTradingSystem)  ? 24
                              : (kindFlags & kIndicatorColorBars)      ? 21
                                                                       : 12;
            DrawImageListItem(list, dc, image, x, m_rcArea.top, style, RECT{});
            x += 16;
            chainIcon = false;
        };
        const CString& name = (record.flags & titleflag::kDisplayName) ? record.displayName : record.name;
        if (!(record.flags & titleflag::kNameHidden)) {
            if (chainIcon) drawChainIcon((kindFlags & kMarkBits) ? 3 : 1);
            const int w = dc->GetTextExtent(name).cx;
            // A name that does not fit is left out whole and x stays, so what follows starts in
            // its place. With R = 400 and a width of 90, the name is drawn up to x = 300.
            if (x + w + 10 <= R) {
                DrawText(x, y, 0, name.GetString());
                x += w;
            }
            // Ends the title here: no parameters, values or selection rectangle follow, and the
            // font is restored first.
            if (record.flags & titleflag::kWrongPeriod) {
                CString message;
                message.Format("\"%s\" 指标不能用于当前周期！", name.GetString());
                SetTextAlign(1, 0);
                DrawText(m_nWidth / 2, m_nHeight / 2 + y, 0, message.GetString());
                dc->SelectObject(oldFont);
                return x;
            }
        }
        // The formula's parameters from the library, unless the caller gave them.
        const std::vector<TitleParameter> parameters =
            !record.parameters.empty() || !lines ? record.parameters
                                                  : FindTitleParameters(record.name.GetString(), record.flags & 0xFF);
        const std::vector<TitleLineItem> items =
            lines ? TitleItems(*lines, parameters, bar, defaultDecimals) : std::vector<TitleLineItem>{};
        const bool arrows = (markerFlags & kMarkerArrows) != 0;
        std::vector<TitleItemWidth> widths;
        // Keeps widths parallel to items, since the drawing loop uses one index for both. Both
        // value forms are measured because the fit may choose either.
        for (const TitleLineItem& item : items) {
            TitleItemWidth w;
            w.label = item.label.IsEmpty() ? 0 : dc->GetTextExtent(item.label).cx;
            if (item.hasValue) {
                w.value = dc->GetTextExtent(item.value).cx + (arrows ? kArrowWidth : 0);
                w.compactValue = dc->GetTextExtent(item.compactValue).cx + (arrows ? kArrowWidth : 0);
            }
            widths.push_back(w);
        }
        // With no parameter text the lines keep a gap from the name.
        const int nameGap = !(record.flags & titleflag::kNameHidden) && lines ? 4 : 0;
        const bool hasParameters =
            !(record.flags & titleflag::kParametersHidden) && !record.parameterText.IsEmpty();
        // Reached with chainIcon still set when the name is hidden. It must come before the fit,
        // because the icon takes 16 pixels from the remaining room.
        if (hasParameters && chainIcon) drawChainIcon(1);
        // The room passed to FitTitle already lacks nameGap, so it is taken off here to avoid
        // counting it twice. A text of 60 with nameGap 4 counts as 60 plus the 4 already removed,
        // matching the advance of 64 below.
        const int parametersWidth = hasParameters ? dc->GetTextExtent(record.parameterText).cx + 4 - nameGap : 0;
        const TitleFit fit = FitTitle(R - kTitleEndMargin - x - nameGap, parametersWidth, widths, kTitleItemGap);
        if (hasParameters && fit.parameters) {
            const int w = dc->GetTextExtent(record.parameterText).cx;
            // The highlight is filled before the text is drawn, or it would cover it.
            if (figure && figure->IsActiveInHost() && (record.flags & titleflag::kNameHidden)) {
                RECT box{m_rcArea.left + x, title.top, m_rcArea.left + x + w, title.bottom};
                dc->FillSolidRect(&box, chartenv::ColorValue(chartenv::kHighlightBack));
            }
            DrawText(x, y, 0, record.parameterText.GetString());
            x += w + 4;
        } else {
            x += nameGap;
        }
        // Items are dropped from the end only: the first fit.items are drawn and the rest are left
        // out.
        for (size_t i = 0; i < fit.items; ++i) {
            const TitleLineItem& item = items[i];
            if (i > 0) x += kTitleItemGap;
            dc->SetTextColor(item.line->m_LineAttr.color);
            if (!item.label.IsEmpty()) {
                DrawText(x, y, 0, item.label.GetString());
                x += widths[i].label;
            }
            if (!item.hasValue) continue;
            const CString& text = fit.compact ? item.compactValue : item.value;
            if (arrows) {
                x += 4;
                CBrush brush(item.line->m_LineAttr.color);
                CPen pen;
                MakePen(pen, &item.line->m_LineAttr);
                CBrush* ob = dc->SelectObject(&brush);
                CPen* op = dc->SelectObject(&pen);
                // The sign is read from the formatted text, so "-0.50" gives shape 4096 while zero
                // and positive values give 256.
                DrawShape(x, y, text.Left(1) == "-" ? 4096 : 256, 6);
                // The old brush and pen go back before the local ones are destroyed at the end of
                // this block; a GDI object must not be deleted while selected.
                dc->SelectObject(ob);
                dc->SelectObject(op);
                x += 8;
            }
            DrawText(x, y, 0, text.GetString());
            x += dc->GetTextExtent(text).cx;
        }
        dc->SelectObject(oldFont);
        if ((iconFlags & 0x800) && list) {
            const int ix = chartenv::TestOption(chartenv::kOptionAxisOnRight) ? m_nRight + 1 : m_nLeft - 1;
            DrawImageListItem(list, dc, 25, ix, m_rcArea.top - 1, 1, RECT{});
        }
        // The rectangle spans everything from before the icon to the last value. The main K-line
        // figure and calls without lines register none.
        if (lines && figure && figure->GetKey() != kMainKLineKey)
            SetSelectionRect(selectionStart, title.top, x, title.bottom, figure, 1);
        return x;
    } catch (...) {
        if (oldFont) dc->SelectObject(oldFont);
        return 0;
    }
}
