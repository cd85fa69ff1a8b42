// The indicator title line: name, parameters, and each output line's name
// and value at the cursor bar; chained after the previous figure's title.
#include <algorithm>

#include "app/EnvItems.h"
#include "app/FormulaNumber.h"
#include "app/OutputLine.h"
#include "app/ui/ImageListItem.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/TitleParameters.h"
#include "chart/painter/TitleValues.h"
#include "formula/FormulaText.h"
#include "platform/ui/Dc.h"

namespace {

constexpr int32_t kDecimalsAttribute = 0x100000;
constexpr DWORD kReplacesName = 0x1000000;
constexpr DWORD kMarkerArrows = 0x2;  // bit 1: a triangle before each value

bool EndsWith(const CString& text, const CString& tail) {
    return !tail.IsEmpty() && text.GetLength() >= tail.GetLength() &&
           text.Right(tail.GetLength()) == tail;
}

}  // namespace

int CChartPainterEx::DrawIndicatorTitle(IPainterOwner* figure, const IndicatorTitleRecord& record,
                                        const std::vector<COutputLine*>* lines, int bar, SHORT defaultDecimals,
                                        DWORD markerFlags, DWORD iconFlags, DWORD kindFlags, int xOffset) {
    if (!m_pDC || (!lines && record.name.IsEmpty())) return 0;
    CDC* dc = m_pDC;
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
        if (IPainterOwner* previous = FindNeighbourFigure(figure, FALSE)) {
            x = xOffset + previous->GetTitleEnd() + 1;
            chainIcon = true;
        }
        const int selectionStart = x - 1;
        x += 1;
        CImageList* list = chartenv::ImageList();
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
            if (x + w + 10 <= R) {
                DrawText(x, y, 0, name.GetString());
                x += w;
            }
            if (record.flags & titleflag::kWrongPeriod) {
                CString message;
                message.Format("\"%s\" 指标不能用于当前周期！", name.GetString());
                SetTextAlign(1, 0);
                DrawText(m_nWidth / 2, m_nHeight / 2 + y, 0, message.GetString());
                dc->SelectObject(oldFont);
                return x;
            }
        }
        if (!(record.flags & titleflag::kParametersHidden) && !record.parameterText.IsEmpty()) {
            if (chainIcon) drawChainIcon(1);
            const int w = dc->GetTextExtent(record.parameterText).cx;
            if (x + w + 10 <= R) {
                if (figure && figure->IsActiveInHost() && (record.flags & titleflag::kNameHidden)) {
                    RECT box{m_rcArea.left + x, title.top, m_rcArea.left + x + w, title.bottom};
                    dc->FillSolidRect(&box, chartenv::ColorValue(chartenv::kHighlightBack));
                }
                DrawText(x, y, 0, record.parameterText.GetString());
                x += w + 4;
            }
        } else if (!(record.flags & titleflag::kNameHidden) && lines) {
            x += 4;  // the gap between the name and the lines, with no parameters between them
        }
        // The formula's parameters from the library, unless the caller gave them.
        const std::vector<TitleParameter> parameters =
            !record.parameters.empty() || !lines ? record.parameters
                                                  : FindTitleParameters(record.name.GetString(), record.flags & 0xFF);
        if (lines) {
            const std::vector<const COutputLine*> shownLines(lines->begin(), lines->end());
            const int count = static_cast<int>(lines->size());
            for (int i = 0; i < count; ++i) {
                const COutputLine* line = (*lines)[static_cast<size_t>(i)];
                if (!line || !line->TestFlags(linestyle::kShown) || line->TestFlags(linestyle::kNotDrawText) ||
                    line->m_strName.Left(15) == "DEFAULTDRAWLINE")
                    continue;
                dc->SetTextColor(line->m_LineAttr.color);
                CString label;
                if (!line->m_strName.IsEmpty()) {
                    label.Format("%s:", line->m_strName.GetString());
                    for (const TitleParameter& parameter : parameters) {
                        if (!(parameter.flags & kReplacesName) || !EndsWith(line->m_strName, parameter.name)) continue;
                        CString number;
                        number.Format("%f", parameter.value);
                        label.Format("%s%s:",
                                     line->m_strName.Left(line->m_strName.GetLength() - parameter.name.GetLength())
                                         .GetString(),
                                     TrimTrailingZeros(number.GetString()).GetString());
                        break;
                    }
                    const int w = dc->GetTextExtent(label).cx;
                    if (x + w + 10 > R) break;
                    DrawText(x, y, 0, label.GetString());
                    x += w;
                }
                double value = 0;
                if (TitleValueAt(shownLines, static_cast<size_t>(i), bar, value)) {
                    const LineExtra* decimals = line->FindExtra(kDecimalsAttribute);
                    CString text;
                    FormatValue(decimals ? static_cast<int>(decimals->m_dValue) : defaultDecimals, text, value);
                    if (markerFlags & kMarkerArrows) {
                        if (x + 4 > R) break;
                        x += 4;
                        CBrush brush(line->m_LineAttr.color);
                        CPen pen;
                        MakePen(pen, &line->m_LineAttr);
                        CBrush* ob = dc->SelectObject(&brush);
                        CPen* op = dc->SelectObject(&pen);
                        DrawShape(x, y, text.Left(1) == "-" ? 4096 : 256, 6);
                        dc->SelectObject(ob);
                        dc->SelectObject(op);
                        x += 8;
                    }
                    const int w = dc->GetTextExtent(text).cx;
                    if (x + w + 16 > R) break;
                    DrawText(x, y, 0, text.GetString());
                    x += w;
                }
                if (i != count - 1) x += 8;
            }
        }
        dc->SelectObject(oldFont);
        if ((iconFlags & 0x800) && list) {
            const int ix = chartenv::TestOption(chartenv::kOptionAxisOnRight) ? m_nRight + 1 : m_nLeft - 1;
            DrawImageListItem(list, dc, 25, ix, m_rcArea.top - 1, 1, RECT{});
        }
        if (lines && figure && figure->GetKey() != kMainKLineKey)
            SetSelectionRect(selectionStart, title.top, x, title.bottom, figure, 1);
        return x;
    } catch (...) {
        if (oldFont) dc->SelectObject(oldFont);
        return 0;
    }
}
