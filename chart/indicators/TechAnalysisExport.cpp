// The indicator's data as text on the clipboard, its commands to the frame
// and its per-stock parameters.
#include <algorithm>

#include "app/Environment.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "frames/FrameDataAccess.h"
#include "frames/FrameDataSinkBase.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kCopyDataCommand = 28719;
constexpr UINT kEditParametersCommand = 28721;

// The current frame's data sink, when it reports a frame.
CFrameDataSinkBase* SinkWithFrame() {
    CFrameDataSinkBase* sink = GetFrameDataSink();
    return sink && sink->GetSinkFrame() ? sink : nullptr;
}

bool IsValidValue(double v) { return v != kNoMinimum && v != kNoMaximum && v == v; }

}  // namespace

int CTechAnalysisObj::OnCommand(UINT command, LPARAM parameter) {
    // The copy needs nothing of the frame.
    if (command == kCopyDataCommand) return CopyDataToClipboard(command, parameter);
    CFrameDataSinkBase* sink = SinkWithFrame();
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
    if (env && env->GetStockParameters(m_strParamKey.GetString(), code ? code : "", values, 0))
        ApplyStockParameters(code, values);
}

void CTechAnalysisObj::ApplyStockParameters(const char* code, const std::vector<int32_t>& values) {
    const size_t n = std::min(values.size(), m_parameters.size());
    std::copy_n(values.begin(), n, m_parameters.begin());
    m_strParamCode = code ? code : "";
}

int CTechAnalysisObj::CopyDataToClipboard(UINT, LPARAM) {
    auto* figure = dynamic_cast<CDrawTechKLine*>(m_pOwner);
    CBarBuffer* buffer = figure ? figure->m_pBarBuffer : nullptr;
    const BarRecord* bars = buffer ? buffer->GetBars() : nullptr;
    if (!bars || buffer->m_nBarCount <= 0) return 0;
    CString text = " 时  间  \t";
    CString cell;
    if (!m_lines.empty()) {
        for (const auto& line : m_lines) {
            text += line->m_strName.IsEmpty() ? m_descriptor.m_strName : line->m_strName;
            text += "\t";
        }
        text += "\r\n";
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
            cell.Format("%d\t%d\t%d\t%d\t%d\t%d\t%d\t\r\n", static_cast<int>(b.m_dwDate), b.m_nOpen, b.m_nHigh,
                        b.m_nLow, b.m_nClose, static_cast<int>(b.m_dwVolume), b.m_nAmount);
            text += cell;
        }
    }
    if (!SetClipboardTextGbk(text)) return 0;
    AfxMessageBox("数据已复制到剪贴板上！");
    return 1;
}
