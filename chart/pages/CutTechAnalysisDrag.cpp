// Formulas that reach the K-line page through "Compile Drag Data": the
// page view hands them over in its 14-byte record (size, zero, the handle of
// the data, zero). Stocks to overlay come as a command record of kind 13.
#include <cstring>

#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "platform/HandleRegistry.h"

namespace {

constexpr int kActionApply = 14;
constexpr int kActionOverlay = 13;

// The formula of the record's data: a library value, or a formula itself.
CExpression* FormulaOfRecord(LPARAM record) {
    if (!record) return nullptr;
    uint32_t size = 0, handle = 0;
    std::memcpy(&size, reinterpret_cast<const void*>(record), sizeof size);
    if (size != 14) return nullptr;
    std::memcpy(&handle, reinterpret_cast<const char*>(record) + 8, sizeof handle);
    auto* object = static_cast<CObject*>(handles::Resolve(handle));
    if (auto* value = dynamic_cast<CExpValue*>(object)) return value->GetFormula();
    return dynamic_cast<CExpression*>(object);
}

}  // namespace

int CCutTechAnalysis::OnMessage(WPARAM code, LPARAM record) {
    // A stock to overlay, handed over with the figure's id as the code.
    if (record && code >= 0x10000 && code < 0x4000000 && reinterpret_cast<const IndicatorCommand*>(record)->m_nKind == kActionOverlay) {
        ApplyIndicator(static_cast<int>(code), reinterpret_cast<IndicatorCommand*>(record));
        return 1;
    }
    // The page view's queries: the panels' indicator names (4118) and a
    // recomputation from the page's bars (4120).
    if (code == 4118 || code == 4120) return ApplyIndicator(static_cast<int>(code), reinterpret_cast<void*>(record));
    if (code < 4098 || code > 4102 || code == 4099) return CCutBase::OnMessage(code, record);
    CExpression* formula = FormulaOfRecord(record);
    if (!formula) return 0;
    IndicatorCommand command;
    command.m_nKind = kActionApply;
    command.m_hWnd = GetOwnHost() ? GetOwnHost()->GetWindow() : nullptr;
    command.m_pFormula = formula;
    ApplyIndicator(static_cast<int>(code), &command);
    return 1;
}
