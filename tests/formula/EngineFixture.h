// Shared fixture of the engine tests: the built-in function table, a data
// source over generated bars, and helpers that compile and evaluate.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FormulaSeries.h"
#include "app/OutputLine.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CVqDataSource.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionTable.h"

inline constexpr double kNone = InvalidFormulaValue;

// Bars with the given closes (open = close - 0.5, high = close + 1, low =
// close - 1, volume = 1000 + 10 i), day dates from 2005-03-01 on.
inline std::vector<BarRecord> MakeBars(const std::vector<double>& closes, double unit = 1000) {
    std::vector<BarRecord> bars(closes.size());
    for (size_t i = 0; i < closes.size(); ++i) {
        BarRecord& b = bars[i];
        b = BarRecord{};
        const int day = static_cast<int>(i);
        b.m_dwDate = 20050301 + (day / 28) * 100 + day % 28;
        auto scaled = [unit](double v) { return static_cast<int32_t>(std::lround(v * unit)); };
        if (closes[i] == kNone) {
            b.m_nOpen = b.m_nHigh = b.m_nLow = b.m_nClose = kNoBarValue;
        } else {
            b.m_nClose = scaled(closes[i]);
            b.m_nOpen = scaled(closes[i] - 0.5);
            b.m_nHigh = scaled(closes[i] + 1);
            b.m_nLow = scaled(closes[i] - 1);
        }
        b.m_dwVolume = 1000 + 10 * static_cast<uint32_t>(i);
        b.m_nAmount = 5000;
        b.m_nExtra = 1000;
    }
    return bars;
}

// The engine's shared objects for one test: the built-in functions and an
// empty formula library, made and destroyed.
inline void OpenFormulaEngine(CExpressionMap*& functions, CExpressionMap*& library) {
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    RegisterBuiltinFunctions(&functions);
    library = new CExpressionMap;
    CExpressionMap* shared[3] = {library, nullptr, functions};
    SetSharedObjects(shared, 3);
    ClearCompileMessages();
}

inline void CloseFormulaEngine(CExpressionMap*& functions, CExpressionMap*& library) {
    CExpressionMap* none[3] = {nullptr, nullptr, nullptr};
    SetSharedObjects(none, 3);
    DestroyMap(library, TRUE);
    DestroyMap(functions, TRUE);
    ClearCompileMessages();
}

// Compiles the text into the library under name and formula type.
inline CExpression* AddLibraryFormula(CExpressionMap* library, const char* name, const char* text,
                                      int type = CExpression::kIndicator, DWORD flags = 0) {
    auto* formula = new CExpression;
    formula->SetName(name);
    formula->m_byType = static_cast<BYTE>(type);
    formula->CompileSource(text);
    formula->AddFlags(flags);
    auto* value = new CExpValue;
    value->SetValuePtr(formula);
    CString key;
    key.Format("%i%s", type, name);
    library->AddFormulaValue(key, value);
    return formula;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { OpenFormulaEngine(functions, library); }
    void TearDown() override { CloseFormulaEngine(functions, library); }

    void UseCloses(const std::vector<double>& closes) {
        bars = MakeBars(closes);
        source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
    }

    std::vector<int> MessageCodes() const {
        std::vector<int> codes;
        for (int i = 0; i < GetCompileMessageCount(); ++i) codes.push_back(GetCompileMessageAt(i)->m_nCode);
        return codes;
    }

    // Compiles the text; the message codes when it fails.
    std::unique_ptr<CExpression> Compile(const char* text) {
        auto formula = std::make_unique<CExpression>();
        formula->CompileSource(text);
        return formula;
    }

    // Evaluates a one-expression formula: per-bar values, or one scalar.
    std::vector<double> Eval(const char* text, int first = 0, int end = 0) {
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        FormulaSeries context;
        context.m_pDataSource = &source;
        context.m_nFirst = first;
        context.m_nEnd = end;
        const double v = formula->EvaluateRoot(&context);
        std::vector<double> out;
        if (context.GetValues())
            for (int i = 0; i < context.GetCount(); ++i) out.push_back(context.GetValues()[i].m_dValue);
        else
            out.push_back(v);
        return out;
    }

    // Compiles a formula and calculates every statement in order, as a
    // chart does; the values of each named line.
    std::map<std::string, std::vector<double>> Lines(const char* text) {
        std::map<std::string, std::vector<double>> result;
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        if (!formula->m_pVarMap) return result;
        std::vector<std::unique_ptr<COutputLine>> lines;
        for (int i = 0; i < formula->m_pVarMap->GetOrderedCount(); ++i) {
            auto* value = dynamic_cast<CExpValue*>(formula->m_pVarMap->GetOrderedAt(i));
            if (!value) continue;
            lines.push_back(std::make_unique<COutputLine>());
            COutputLine* line = lines.back().get();
            line->m_pDataSource = &source;
            value->Calc(&line, 0, 0, nullptr, nullptr);
            std::vector<double>& v = result[formula->m_pVarMap->FindFormulaKeyByValue(value).str()];
            v.clear();
            for (int k = 0; k < line->m_nCount; ++k) v.push_back(line->m_pValues[k].m_dValue);
        }
        return result;
    }

    CExpressionMap* functions = nullptr;
    CExpressionMap* library = nullptr;
    CVqDataSource source{nullptr, 0};
    std::vector<BarRecord> bars;
};

// Expects equal vectors, bit for bit (no value compares equal to itself).
inline void ExpectSeries(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << what << " bar " << i;
}
