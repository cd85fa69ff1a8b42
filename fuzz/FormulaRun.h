// The formula targets' shared run: a few bars, the engine's shared maps and
// the compile, calculate, store and reload of one input.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/FormulaSeries.h"
#include "data/BarRecord.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CVqDataSource.h"
#include "formula/CompileMessage.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaValues.h"
#include "app/OutputLine.h"
#include "formula/functions/FunctionTable.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Archive.h"
#include "platform/File.h"

namespace formulafuzz {

namespace detail {

inline std::vector<BarRecord> Bars() {
    std::vector<BarRecord> bars(24);
    for (size_t i = 0; i < bars.size(); ++i) {
        BarRecord& b = bars[i];
        b = BarRecord{};
        const int v = 10000 + static_cast<int>((i * 7919) % 23) * 100;
        b.m_dwDate = 20240101 + static_cast<uint32_t>(i);
        b.m_nOpen = v - 50;
        b.m_nHigh = v + 100;
        b.m_nLow = v - 100;
        b.m_nClose = v;
        b.m_dwVolume = 1000 + static_cast<uint32_t>(i);
        b.m_nAmount = 5000;
    }
    return bars;
}

struct Engine {
    Engine() {
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        RegisterBuiltinFunctions(&functions);
        library = new CExpressionMap;
        CExpressionMap* shared[3] = {library, nullptr, functions};
        SetSharedObjects(shared, 3);
        source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
    }
    CExpressionMap* functions = nullptr;
    CExpressionMap* library = nullptr;
    std::vector<BarRecord> bars = Bars();
    CVqDataSource source{nullptr, 0};
};

inline std::string Store(CExpression& formula) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        formula.Serialize(ar);
    }
    return file.bytes();
}

}  // namespace detail

// Compiles the text, calculates every line over the bars and checks that a
// store and reload gives the same bytes. setUp runs once, before the first
// input, after the engine's maps are in place.
inline int RunOne(const uint8_t* data, size_t size, void (*setUp)() = nullptr) {
    using namespace detail;
    static Engine engine;
    static const bool ready = [&] {
        if (setUp) setUp();
        return true;
    }();
    (void)ready;
    // The compiler reads a terminated text.
    const std::string text(fuzz::Text(data, size).substr(0, 4096));
    ClearCompileMessages();
    CExpression formula;
    formula.SetName("FUZZ");
    formula.CompileSource(text.c_str());
    if (GetCompileMessageCount() != 0 || !formula.m_pVarMap) return 0;
    std::vector<std::unique_ptr<COutputLine>> lines;
    for (int i = 0; i < formula.m_pVarMap->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CExpValue*>(formula.m_pVarMap->GetOrderedAt(i));
        if (!value) continue;
        lines.push_back(std::make_unique<COutputLine>());
        COutputLine* line = lines.back().get();
        line->m_pDataSource = &engine.source;
        value->Calc(&line, 0, 0, nullptr, nullptr);
        FUZZ_CHECK(line->m_nCount >= 0);
    }
    const std::string stored = Store(formula);
    CExpression again;
    CMemFile file(stored);
    {
        CArchive ar(&file, CArchive::load);
        again.Serialize(ar);
    }
    FUZZ_CHECK(Store(again) == stored);
    return 0;
}

}  // namespace formulafuzz
