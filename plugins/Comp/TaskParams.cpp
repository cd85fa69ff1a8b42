/*
 * Reads a formula's parameters through the host link, checks typed text against their limits, and
 * puts values on the formula for a while. A parameter is known by its position: Hold writes list
 * element i to index i, the index ReadParams read it from, so callers must keep the list's order.
 */
#include "plugins/Comp/TaskParams.h"

#include <cmath>
#include <cstring>
#include <cstdlib>

#include "plugins/Comp/FormulaHostLink.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

std::vector<TypedParam> ReadParams(void* formula) {
    std::vector<TypedParam> params;
    FormulaHostLink& link = FormulaHostLink::Get();
    const FormulaPluginHost* host = link.Host();
    if (!host || !formula) return params;
    const FormulaFields fields = link.Read(formula);
    for (size_t i = 0; i < fields.params.size(); ++i) {
        const FormulaParamRecord& record = fields.params[i];
        TypedParam param;
        // The length is bounded because a name that fills its array has no closing zero.
        param.name = CString(record.m_szName, static_cast<int>(strnlen(record.m_szName, sizeof record.m_szName)));
        param.min = record.m_fMin;
        param.max = record.m_fMax;
        const double value = host->paramValue(formula, static_cast<int>(i));
        // NaN from the host means it has no current value, so the record's default stands in.
        param.value = std::isnan(value) ? record.m_fDefault : value;
        params.push_back(param);
    }
    return params;
}

bool TakeTypedParam(CWnd* owner, const char* text, TypedParam& param) {
    CString typed(text ? text : "");
    typed.Trim();
    char* end = nullptr;
    const double value = typed.IsEmpty() ? std::nan("") : std::strtod(typed.GetString(), &end);
    // strtod also accepts "inf", "nan" and the front of "12abc"; isfinite and the end check refuse
    // these. Empty text arrives here as NaN.
    if (std::isfinite(value) && end && *end == '\0' && value >= param.min && value <= param.max) {
        param.value = value;
        return true;
    }
    const CString message = CString::Formatted("参数%s的值必须是%g到%g之间的数。", param.name.GetString(), param.min,
                                               param.max);
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, message, "提示", MB_OK | MB_ICONWARNING);
    return false;
}

bool HeldParams::Hold(void* formula, const std::vector<TypedParam>& params) {
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    if (!host || !formula) return false;
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i);
        const double old = host->paramValue(formula, index);
        // Without an old value there would be nothing to put back, so the parameter is not
        // touched.
        if (std::isnan(old)) return false;
        if (old == params[i].value) continue;
        if (!host->setParamValue(formula, index, params[i].value)) return false;
        // Noted only after the host took the value, so Restore writes back just what was really
        // changed.
        m_old.push_back({formula, index, old});
    }
    return true;
}

void HeldParams::Restore() {
    const FormulaPluginHost* host = FormulaHostLink::Get().Host();
    // Newest first: a parameter held twice, 5 to 7 to 9, goes back to 7 and then to 5.
    for (auto it = m_old.rbegin(); host && it != m_old.rend(); ++it) host->setParamValue(it->formula, it->index, it->value);
    m_old.clear();
}
