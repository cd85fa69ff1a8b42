#include "formula/CVqDataSource.h"

#include "app/FormulaSeries.h"
#include "formula/CExpression.h"
#include "formula/FormulaValues.h"
#include "formula/RealtimeQuote.h"

double CVqDataSource::GetFinanceValue(int code, int /*flag*/, const char* codeText) {
    RealtimeQuote quote;
    double priceUnit = 1.0;
    if (!GetRealtimeQuote(codeText, quote, priceUnit)) return NoValue;
    return QuoteValue(quote, code, priceUnit);
}

CVqDataSource* GetCallDataSource(CExpression* formula, CArgumentList*, FormulaSeries* series, int*) {
    if (series && series->m_pDataSource) return series->m_pDataSource;
    if (formula) {
        if (CVqDataSource* source = formula->GetCurrentSource()) return source;
    }
    auto* fallback = dynamic_cast<CVqDataSource*>(GetDefaultDataSource());
    if (!fallback) return nullptr;
    if (CVqDataSource* linked = fallback->GetLinkedSource(1)) return linked;
    if (CVqDataSource* linked = fallback->GetLinkedSource(2)) return linked;
    return fallback;
}
