// Entry points of the compiler and the evaluator. These bodies are the
// engine's minimal behaviour: the parser, the operator table and the range
// calculation replace them.
#include "app/FormulaSeries.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/FormulaValues.h"

BOOL CExpression::Compile() {
    m_nPos = -1;
    return TRUE;
}

double CExpression::Evaluate(CExpToken* node, FormulaSeries*) {
    if (node && node->m_byCode == CExpToken::kNumber) return node->GetNumber();
    return InvalidValue;
}

double CExpression::EvaluateRoot(FormulaSeries* context) { return Evaluate(m_pRoot, context); }

int CExpression::CalcRange(COutputLine**, int, int, FormulaSeries*, ExpValueRange*, void*) { return 0; }

int CExpression::FindText(const char*, CString& result, DWORD) {
    result.Empty();
    return 0;
}

int CExpression::RunScript(void*, void*, CString script, int) { return script.IsEmpty() ? 0 : -1; }
