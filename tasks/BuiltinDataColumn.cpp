/*
 * Wraps built-in formula functions as data column definitions, in two forms: a value at one bar of
 * a data source, or a value for a whole block. Both call the function through a temporary calling
 * expression that leads it to the data source, and both capture only the function pointer, so the
 * function object need not outlive the column. The per-bar form builds its argument nodes on each
 * call; the block form takes a list its caller prepared.
 */
#include "tasks/BuiltinDataColumn.h"

#include <memory>
#include <utility>

#include "app/FormulaSeries.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/CFunExpresion.h"
#include "formula/CVqDataSource.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionFrame.h"

DataColumnDef::Evaluator BuiltinColumnEvaluator(const CFunExpresion& function) {
    const BuiltinEvaluator evaluate = function.m_pfnEvaluate;
    return [evaluate](double& result, CVqDataSource& source, const std::vector<double>& params, int bar) -> int {
        result = InvalidFormulaValue;
        // A missing function or a bar out of range returns 0 and leaves the invalid value in
        // result.
        if (!evaluate || bar < 0 || bar >= source.GetBarCount()) return 0;
        // The calling formula is only the way to the data source.
        CVqDataSource* slot = &source;
        CExpression caller;
        // The expression is given the address of the local slot, so slot must stay alive until
        // evaluate returns.
        caller.SetCallSlot(&slot);
        std::vector<std::unique_ptr<CExpToken>> nodes;
        // Takes plain pointers to the tokens that nodes owns; declared after nodes, it is
        // destroyed before them.
        CArgumentList args;
        for (double value : params) {
            nodes.push_back(std::make_unique<CExpToken>());
            nodes.back()->m_byCode = CExpToken::kNumber;
            nodes.back()->SetNumber(value);
            args.Add(nodes.back().get());
        }
        FormulaSeries series;
        series.m_pDataSource = &source;
        series.m_nFirst = bar;
        // The range is half open: bar 7 asks for [7, 8).
        series.m_nEnd = bar + 1;
        series.m_nIndex = bar;
        series.SetFlags(FormulaSeries::kOneBarRequest);
        FormulaNumber value;
        int flag = CallStatusReport;
        evaluate(&value, &caller, &args, &series, &flag);
        result = value.m_dValue;
        // A function that answers per bar leaves its values in the series.
        if (result == SeriesResultMarker)
            result = series.GetValues() && bar < series.GetCount() ? series.GetValues()[bar].m_dValue
                                                                    : InvalidFormulaValue;
        return flag;
    };
}

DataColumnDef MakeBuiltinDataColumn(const CString& name, const CFunExpresion& function, std::vector<double> params) {
    DataColumnDef def;
    def.m_strName = name;
    def.m_params = std::move(params);
    def.m_evaluator = BuiltinColumnEvaluator(function);
    return def;
}

DataColumnDef::BlockEvaluator BuiltinBlockEvaluator(const CFunExpresion& function) {
    const BuiltinEvaluator evaluate = function.m_pfnEvaluate;
    return [evaluate](double& result, CVqDataSource& source, CArgumentList& args) -> int {
        result = InvalidFormulaValue;
        if (!evaluate) return 0;
        CVqDataSource* slot = &source;
        CExpression caller;
        caller.SetCallSlot(&slot);
        FormulaSeries series;
        series.m_pDataSource = &source;
        FormulaNumber value;
        int flag = CallStatusReport;
        evaluate(&value, &caller, &args, &series, &flag);
        // Unlike the per-bar form, this takes the returned number as it is, without looking into
        // the series.
        result = value.m_dValue;
        return flag;
    };
}

DataColumnDef MakeBuiltinBlockColumn(int id, const CString& name, const CFunExpresion& function,
                                     std::vector<double> params) {
    DataColumnDef def;
    def.m_nId = id;
    def.m_strName = name;
    // BlockColumn turns these into argument nodes once per run; the evaluator itself sees only the
    // finished list.
    def.m_params = std::move(params);
    def.m_blockEvaluator = BuiltinBlockEvaluator(function);
    return def;
}
