// The indicator's data as text on the clipboard, its commands to the frame
// and its per-stock parameters.
#include <algorithm>

#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/IntervalRecord.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kCopyDataCommand = 28719;
constexpr UINT kCopyRangeCommand = 28739;
constexpr int kDefaultPriceUnit = 1000;
constexpr int kDefaultPriceDecimals = 2;
constexpr UINT kEditParametersCommand = 28721;

// The current frame's data sink, when it reports a frame.
CFrameDataSinkBase* SinkWithFrame() {
    CFrameDataSinkBase* sink = GetFrameDataSink();
    return sink && sink->GetSinkFrame() ? sink : nullptr;
}

// Rejects both missing-value markers and NaN, so that none of them reaches the exported text as a
// number.
bool IsValidValue(double v) { return v != kNoMinimum && v != kNoMaximum && v == v; }

// A price in the stock's unit, without the formatter's sign position.
CString PriceText(LONG price, int unit, int decimals) {
    CString text = FormatSignedLongText(price, price, unit, static_cast<SHORT>(decimals), 0);
    if (!text.IsEmpty() && (text[0] == ' ' || text[0] == '+' || text[0] == '-')) text = text.Mid(1);
    return text;
}

}  // namespace

int CTechAnalysisObj::OnCommand(UINT command, LPARAM parameter) {
    // The copy needs nothing of the frame.
    if (command == kCopyDataCommand) return CopyDataToClipboard(command, parameter);
    // An owner that is no price figure casts to null, which CopyRangeToClipboard answers with 0.
    if (command == kCopyRangeCommand) return CopyRangeToClipboard(dynamic_cast<CDrawTechKLine*>(m_pOwner));
    CFrameDataSinkBase* sink = SinkWithFrame();
    // Other commands go to the frame with the descriptor's address in place of the caller's
    // parameter, which is dropped here. Without a frame the answer is FALSE.
    return sink ? sink->PageCommand(command, reinterpret_cast<LPARAM>(&m_descriptor)) : FALSE;
}

BOOL CTechAnalysisObj::EditParameters() {
    // The frame runs the parameter dialog; its answer says whether anything changed.
    CFrameDataSinkBase* sink = SinkWithFrame();
    return sink && sink->PageCommand(kEditParametersCommand, reinterpret_cast<LPARAM>(&m_descriptor)) ? TRUE : FALSE;
}

void CTechAnalysisObj::LoadStockParameters(const char* code) {
    CEnvironment* env = GetEnvironment();
    std::vector<int32_t> values;
    // When the environment has no values for this stock, the current parameters and the remembered
    // code both stay as they are.
    if (env && env->GetStockParameters(m_strParamKey.GetString(), code ? code : "", values, 0))
        ApplyStockParameters(code, values);
}

void CTechAnalysisObj::ApplyStockParameters(const char* code, const std::vector<int32_t>& values) {
    // Copies only as many values as both sides hold: three stored values for five parameters
    // replace the first three and leave the last two, and surplus values are ignored. The
    // parameter count itself does not change.
    const size_t n = std::min(values.size(), m_parameters.size());
    std::copy_n(values.begin(), n, m_parameters.begin());
    m_strParamCode = code ? code : "";
}

// Writes one of two tables: with formula lines, the date and the line values of each bar; without
// lines, the date and the raw bar fields. It answers 1 only once the text is on the clipboard, and
// 0 otherwise.
int CTechAnalysisObj::CopyDataToClipboard(UINT, LPARAM) {
    auto* figure = dynamic_cast<CDrawTechKLine*>(m_pOwner);
    CBarBuffer* buffer = figure ? figure->m_pBarBuffer : nullptr;
    const BarRecord* bars = buffer ? buffer->GetBars() : nullptr;
    if (!bars || buffer->m_nBarCount <= 0) return 0;
    CString text = " 时  间  \t";
    CString cell;
    if (!m_lines.empty()) {
        for (const auto& line : m_lines) {
            // An unnamed line is headed by the formula's name, so its column still has a title.
            text += line->m_strName.IsEmpty() ? m_descriptor.m_strName : line->m_strName;
            text += "\t";
        }
        text += "\r\n";
        // Dates come from the buffer and values from the indicator, whose lengths can differ; the
        // shorter one bounds the rows, so bars is not read past its valid records.
        const int count = std::min(m_nDataLength, buffer->m_nBarCount);
        for (int bar = 0; bar < count; ++bar) {
            cell.Format("%d\t", static_cast<int>(bars[bar].m_dwDate));
            text += cell;
            for (const auto& line : m_lines) {
                const FormulaNumber* values = line->GetValues();
                // A missing value leaves its cell empty.
                if (values && bar < line->GetCount() && IsValidValue(values[bar].m_dValue)) {
                    cell.Format("%f\t", values[bar].m_dValue);
                    text += cell;
                } else {
                    text += "\t";
                }
            }
            text += "\r\n";
        }
    } else {
        text += "开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t\r\n";
        for (int bar = 0; bar < buffer->m_nBarCount; ++bar) {
            const BarRecord& b = bars[bar];
            // Prices are written as the stored integers here, whereas CopyRangeToClipboard
            // converts them to the stock's price unit.
            cell.Format("%d\t%d\t%d\t%d\t%d\t%d\t%d\t\r\n", static_cast<int>(b.m_dwDate), b.m_nOpen, b.m_nHigh,
                        b.m_nLow, b.m_nClose, static_cast<int>(b.m_dwVolume), b.m_nAmount);
            text += cell;
        }
    }
    // The message comes only after the clipboard has taken the text, so a failure is reported to
    // the caller and not to the user.
    if (!SetClipboardTextGbk(text)) return 0;
    AfxMessageBox("数据已复制到剪贴板上！");
    return 1;
}

int CTechAnalysisObj::CopyRangeToClipboard(CDrawTechKLine* figure) {
    CBarBuffer* buffer = figure ? figure->m_pBarBuffer : nullptr;
    const BarRecord* bars = buffer ? buffer->GetBars() : nullptr;
    if (!bars || buffer->m_nBarCount <= 0) return 0;
    // The interval is the figure's last zoom, in whole bars.
    IntervalRecord interval;
    interval.m_nStartDate = interval.m_nEndDate = -1;
    if (!figure->FillIntervalRecord(&interval)) return 0;
    // The end bar is exclusive and is cut to the bars present: an interval of 10 to 25 over 20
    // bars copies bars 10 to 19. An interval that is empty after the cut is refused below.
    const int first = interval.m_nFirstBar, end = std::min(interval.m_nEndBar, buffer->m_nBarCount);
    if (first < 0 || end <= first) return 0;

    int unit = kDefaultPriceUnit, decimals = kDefaultPriceDecimals;
    if (CCutTechAnalysis* page = figure->GetPage())
        if (const StockInfo* stock = page->GetStockRecord()) {
            // A unit of 0 keeps the default of 1000, while the decimals are taken from the stock
            // in either case. Without a page or stock both defaults stand.
            if (const int u = GetPriceUnitOfCode(&stock->m_code)) unit = u;
            decimals = GetPriceDecimalsEx(&stock->m_code);
        }
    CString text = " 时  间  \t开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t";
    for (const auto& line : m_lines) {
        text += line->m_strName.IsEmpty() ? m_descriptor.m_strName : line->m_strName;
        text += "\t";
    }
    text += "\r\n";
    CString cell;
    for (int bar = first; bar < end; ++bar) {
        const BarRecord& b = bars[bar];
        // The PriceText results are temporaries that live until the end of this statement, so
        // their GetString pointers are valid during Format. Storing such a pointer for later use
        // would leave it dangling.
        cell.Format("%d\t%s\t%s\t%s\t%s\t%d\t%d\t", static_cast<int>(b.m_dwDate),
                    PriceText(b.m_nOpen, unit, decimals).GetString(), PriceText(b.m_nHigh, unit, decimals).GetString(),
                    PriceText(b.m_nLow, unit, decimals).GetString(), PriceText(b.m_nClose, unit, decimals).GetString(),
                    static_cast<int>(b.m_dwVolume), b.m_nAmount);
        text += cell;
        for (const auto& line : m_lines) {
            const FormulaNumber* values = line->GetValues();
            // The rows follow the bars and not the line lengths, so a line that ends early gets
            // empty cells. Both branches write exactly one tab, which keeps the later columns
            // under their headings.
            if (values && bar < line->GetCount() && IsValidValue(values[bar].m_dValue)) {
                cell.Format("%f\t", values[bar].m_dValue);
                text += cell;
            } else {
                text += "\t";
            }
        }
        text += "\r\n";
    }
    if (!SetClipboardTextGbk(text)) return 0;
    CString message;
    // Names the dates of the first and last bars copied; end is exclusive, hence end - 1, and the
    // earlier check that end exceeds first keeps that index valid.
    message.Format("已复制%d至%d数据到剪贴板上!", static_cast<int>(bars[first].m_dwDate),
                   static_cast<int>(bars[end - 1].m_dwDate));
    AfxMessageBox(message);
    return 1;
}
