/*
 * Puts together the description of a task item by its kind. WatchItemText chooses the library and
 * the layout, while the two helpers supply the period and the bracketed parameter values. A
 * formula that is not found or does not compile only drops the parameter part; the rest of the
 * text remains.
 */
#include "formula/WatchItemText.h"

#include "app/GroupRecords.h"
#include "app/PeriodTable.h"
#include "formula/CExpValue.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaTexts.h"
#include "formula/ParameterSection.h"

namespace {

// "(12,26,9)" of the library formula's first statement, or empty.
CString ParameterText(const CGroupItem& item, const CExpressionMap* library) {
    if (!library) return CString();
    CObject* found = nullptr;
    // The low byte is the formula type, so the lookup needs both name and type to match.
    if (!library->FindFormula(item.m_strName, item.m_lValue & 0xFF, found)) return CString();
    auto* value = dynamic_cast<CValue*>(found);
    CExpression* formula = value ? value->GetCompiledExpression() : nullptr;
    if (!formula) return CString();
    const CString params = FirstStatementParameterText(formula);
    return params.IsEmpty() ? CString() : CString::Formatted("(%s)", params.GetString());
}

CString PeriodText(const CGroupItem& item) {
    const int code = item.m_wMarker;
    // A multi-period item carries its own multiple and unit; other codes are converted, and those
    // without a cycle fall back to the period's name.
    if (code == kMultiPeriod) return IntervalText(item.m_nCycle[0], item.m_nCycle[1]);
    WORD multiple = 0, unit = 0;
    if (PeriodToCycle(code, &multiple, &unit))
        return IntervalText(static_cast<SHORT>(multiple), static_cast<SHORT>(unit));
    return PeriodName(code);
}

}  // namespace

CString WatchItemText(const CGroupItem& item, const char* callerText, const CExpressionMap* library) {
    if (!library) library = g_pFormulaLibrary.load();
    // The whole value is compared here, not just its low byte, so a kind with higher bits set
    // gives an empty text.
    const int kind = item.m_lValue;
    const CString condition = ConditionText(item.m_extra);
    CString text;
    switch (kind) {
    case kWatchIndicatorLine:
        // Only a null caller text suppresses the description; an empty one still leaves the colon
        // before the name.
        if (callerText)
            text.Format("[%s]%s:%s%s指标线%s%s", PeriodText(item).GetString(), callerText, item.m_strName.GetString(),
                        ParameterText(item, library).GetString(), item.m_strName2.GetString(), condition.GetString());
        break;
    case kWatchCondition:
    case kWatchTradingSystem:
    case kWatchColourKLine:
        if (callerText)
            text.Format("[%s]%s:%s%s", PeriodText(item).GetString(), callerText, item.m_strName.GetString(),
                        ParameterText(item, library).GetString());
        break;
    case kWatchLineCondition:
        text.Format("%s:[%s]%s", item.m_strName.GetString(), item.m_strName2.GetString(), condition.GetString());
        break;
    default:
        break;
    }
    return text;
}
