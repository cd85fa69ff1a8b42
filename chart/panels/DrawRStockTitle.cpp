/*
 * Sets up a table of one row and one column and paints it by hand instead of through the cell
 * drawing helpers. BuildTable comes first, since without its row layout DrawContent returns at
 * once; SetStock then fills the caption and the cell. DrawContent places the code at the left and
 * starts the name where the measured code ends. A press near the right end is turned into a zone
 * code and handed to the frame's data sink, while an accepted answer causes a repaint and stores
 * nothing.
 */
#include "chart/panels/DrawRStockTitle.h"

#include <algorithm>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"

namespace {
constexpr SHORT kColourBackground = 4;
constexpr SHORT kColourNameText = 6;
constexpr SHORT kColourCodeText = 7;
constexpr SHORT kColourHorizontal = 17;
constexpr SHORT kColourVertical = 18;
constexpr SHORT kFontNameTitle = 2004;
constexpr SHORT kFontTitleCode = 2020;
constexpr UINT kCostZonesCommand = 40008;
constexpr UINT kCostDisplayCommand = 29858;
constexpr int kZoneWidth = 16;
constexpr int kZoneCodes[4] = {27, 59, 58, 57};
constexpr DWORD kStateHistory = 0x800000;

CFont* FontOf(SHORT id) {
    CEnvValueItem* item = GetEnvironment()->FindFontItem(id);
    return item ? item->font.get() : nullptr;
}
}  // namespace

// BuildTable passes style 0 to InitTable, so the two table bits have to be set here. With a single
// row layout InitTable does not set kTableRowsEach itself and would otherwise derive the row count
// from the rectangle's height.
CDrawRStockTitle::CDrawRStockTitle(CVqView* host) : CDrawRTable(host) { SetState(kTableRowCaptions | kTableRowsEach); }

void CDrawRStockTitle::BuildTable(CVqView* host) {
    const COLORREF* name = EnvColour(kColourNameText);
    CellLayoutArray columns;
    columns.Add(CellLayout(0, "股票名称", kCellEqualShare | kCellFlexible, 2, name, nullptr));
    CellLayoutArray rows;
    rows.Add(CellLayout(0, "股票代码", kCellSigned | kCellEqualShare | kCellValue, 0, name, EnvColour(kColourCodeText)));
    const PenSpec pen(6, 1, 1, EnvColour(kColourHorizontal), EnvColour(kColourVertical));
    m_nDataRows = 1;
    InitTable(0, 1, 1, 1, GetEnvironment()->FindFontItem(kFontNameTitle), pen, &columns, &rows, host);
    CRect hostRect;
    if (CVqView* h = HostOr(host)) h->GetClientRect(hostRect);
    // Has to follow InitTable, which resets this width to that of the measured caption.
    m_nRowCaptionWidth = hostRect.Width() / 2;
}

void CDrawRStockTitle::SetStock(const StockInfo* records, int count, CVqView* host) {
    // The base call wipes the cell texts, so the name can be written only after it.
    CDrawRTable::SetStock(records, count, host);
    CellLayout* row = m_arrRowLayouts.GetAt(0);
    const StockInfo* stock = records && count > 0 ? records : nullptr;
    if (row) row->SetCaption(stock ? stock->GetCode().GetString() : "");
    // GetName reads within the 16-byte field and never splits a character.
    SetCellText(0, 0, stock ? stock->GetName().GetString() : "");
    m_rcPrev = m_rect;
    if (CVqView* h = HostOr(host)) h->RedrawObject(this);
}

void CDrawRStockTitle::DrawContent(CDC* dc, int) {
    const CellLayout* row = m_arrRowLayouts.GetAt(0);
    const StockInfo* stock = GetStockRecord();
    if (!dc || !row || !stock) return;
    CFont* oldFont = nullptr;
    if (CFont* code = FontOf(kFontTitleCode)) oldFont = dc->SelectObject(code);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    if (row->textColour) dc->SetTextColor(*row->textColour);
    CRect clip;
    // An empty or unavailable clip box falls back to the whole strip, so the text is still drawn.
    if (!dc->GetClipBox(&clip) || clip.IsRectEmpty()) clip = m_rect;
    // Within the strip's own columns: a plain page draws every object with
    // the whole page as the clip, and the chart's title row lies beside it.
    const int left = std::max(clip.left, m_rect.left), right = std::min(clip.right, m_rect.right);
    CRect area(left + 4, m_rect.top, right - 4, m_rect.bottom);
    dc->FillSolidRect(&area, *EnvColour(kColourBackground));
    CString codeText;
    GetEnvironment()->GetCodeText(codeText, &stock->m_code);
    // The layout's format goes straight into DrawText: 0, 1 and 2 equal DT_LEFT, DT_CENTER and
    // DT_RIGHT.
    const UINT format = static_cast<UINT>(row->format) | DT_SINGLELINE | DT_VCENTER;
    // Measured while the code font is still selected. With area.left 104 and a code 60 wide, the
    // code takes 104 to 165 and the name starts at 169.
    const int codeWidth = dc->GetTextExtent(codeText).cx;
    CRect codeRect(area.left, area.top, area.left + codeWidth + 1, area.bottom);
    dc->DrawText(codeText, &codeRect, format);
    if (CFont* name = m_pFontItem ? m_pFontItem->font.get() : nullptr) dc->SelectObject(name);
    CString nameText;
    GetCellText(0, nameText);
    CRect nameRect(codeRect.right + 4, area.top, area.right, area.bottom);
    dc->DrawText(nameText, &nameRect, format);
    dc->SetBkMode(oldMode);
    if (oldFont) dc->SelectObject(oldFont);
}

// Counts pixels from the right edge. With m_rect.right 500, x 499 to 484 give zone 0 (27), x 483
// gives (17 - 1) / 16 = 1 (59), and x 435 gives zone 4, which is outside and returns 0.
int CDrawRStockTitle::ZoneCodeAt(int x) const {
    const int fromRight = m_rect.right - x;
    if (fromRight <= 0) return 0;
    const int zone = (fromRight - 1) / kZoneWidth;
    return zone < 4 ? kZoneCodes[zone] : 0;
}

// Replaces the base's price click without calling it, so a press on the strip never sends a price.
int CDrawRStockTitle::OnLButtonDown(UINT command, int x, int y, int) {
    if (TestState(kStateHistory) || command != kCostZonesCommand) return 0;
    if (!m_rect.PtInRect(CPoint(x, y))) return 0;
    const int code = ZoneCodeAt(x);
    CFrameDataSinkBase* sink = GetFrameDataSink();
    if (!code || !sink) return 0;
    sink->PageCommand(kCostDisplayCommand, code);
    return 1;
}

void CDrawRStockTitle::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    if (length < 0) return;
    const BYTE* data = answer->m_pData;
    bool take = false;
    if (IsAnswerType(data, 0)) {
        const BYTE* record = nullptr;
        // Only the presence of a record for this stock counts; its contents are not read. In the
        // history state live pushes are ignored.
        take = !TestState(kStateHistory) && FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) >= 0;
    } else if (IsSameStock(answer, nullptr)) {
        switch (LoadUnaligned<WORD>(data)) {
            case 0x0201:
            case 0x0307:
            case 0x0301:
            case 0x0E06:
            case 0x0305: take = true; break;
            case 0x0304:
            // These two types matter only in the history state, the reverse of the live push
            // above.
            case 0x0309: take = TestState(kStateHistory) != 0; break;
            default: break;
        }
    }
    if (!take) return;
    m_rcPrev = m_rect;
    if (CVqView* h = HostOr(host)) h->RedrawObject(this);
}
