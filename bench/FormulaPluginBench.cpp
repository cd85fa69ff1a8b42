// The formula plug-in over a 2,000-formula library: importing a formula
// file (trailer check, the program's whole-file read, each entry's checks
// and compile, one save) against loading the same formulas with
// SaveLoadFormulaLibrary and compiling them; and filling the manager's and
// the chooser's lists from the library. The import and the load are first
// checked to give the same formulas (names, texts, parameter counts); the
// ratio import / load is a counter of the import benchmark.
#include <benchmark/benchmark.h>

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/FormulaNumber.h"
#include "frames/FormulaPluginHost.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaLibraryAccess.h"
#include "formula/FormulaValues.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "formula/functions/FunctionTable.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ui/WinApp.h"
#include "plugins/Comp/FormulaChooserDlg.h"
#include "plugins/Comp/FormulaFile.h"
#include "plugins/Comp/FormulaFileTransfer.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/FormulaManagerDlg.h"

namespace {

constexpr int kFormulas = 2000;
const std::string kFolder = "/tmp/corvel-formula-plugin-bench/";

CExpValue* MakeFormula(int i) {
    auto* formula = new CExpression;
    char name[16];
    std::snprintf(name, sizeof name, "F%04d", i);
    formula->SetName(name);
    formula->m_byType = CExpression::kIndicator;
    formula->m_strDescribe = "基准公式";
    formula->m_strExtra = i % 2 ? "均线" : "";
    formula->m_wPeriodMask = 0x3FE;
    formula->SetTextWithEndMark("A:MA(CLOSE,N);B:EMA(CLOSE,M)-REF(CLOSE,1);");
    for (auto [p, v] : {std::pair{"N", 5.0}, std::pair{"M", 12.0}}) {
        auto* value = new CNumericValue;
        value->SetValue(v);
        value->SetMin(2);
        value->SetMax(250);
        formula->AddParameter(p, value);
    }
    auto* held = new CExpValue;
    held->SetValuePtr(formula);
    return held;
}

// The program's library tables, an empty formula library, the plug-in's
// link to the services table, and the 2,000-formula files.
struct World {
    World() {
        AfxEnsureUiRuntime();
        files::CreateFolderTree(kFolder + "Setting/");
        SetProgramFolder(kFolder.c_str());
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        RegisterBuiltinFunctions(&functions);
        InstallFormulaLibraryHooks();
        FormulaHostLink::Get().SetHost(GetFormulaPluginHost());
        auto* source = new CExpressionMap;
        for (int i = 0; i < kFormulas; ++i) {
            CExpValue* value = MakeFormula(i);
            source->SetAtOrdered(value->GetFormula()->GetFullName(), value);
        }
        SaveLoadFormulaLibrary(1, &source, nullptr, nullptr, nullptr, LibraryFile().c_str(), nullptr, nullptr);
        DestroyMap(source, TRUE);
        std::string body;
        files::ReadAll(LibraryFile(), body);
        atomicfile::WriteFile(FunFile(), WrapFormulaFileBody(body));
    }
    static std::string LibraryFile() { return kFolder + "source.exp"; }
    static std::string FunFile() { return kFolder + "library.fun"; }
    // A fresh empty library in the environment.
    void FreshLibrary() {
        if (library) DestroyMap(library, TRUE);
        library = new CExpressionMap;
        CExpressionMap* shared[3] = {library, nullptr, functions};
        SetSharedObjects(shared, 3);
        GetEnvironment()->m_pFormulaMap1 = library;
    }
    CExpressionMap* library = nullptr;
    CExpressionMap* functions = nullptr;
};

World& TheWorld() {
    static World world;
    return world;
}

void Import() {
    TheWorld().FreshLibrary();
    ImportFormulaFileQuietly(World::FunFile().c_str());
}

void LoadAndCompile() {
    TheWorld().FreshLibrary();
    CExpressionMap* map = TheWorld().library;
    SaveLoadFormulaLibrary(0, &map, nullptr, nullptr, nullptr, World::LibraryFile().c_str(), nullptr, nullptr);
    for (int i = 0; i < map->GetOrderedCount(); ++i)
        if (auto* value = dynamic_cast<CExpValue*>(map->GetOrderedAt(i))) value->GetFormula()->CompileText();
}

// Name, text and parameter count of every formula in library order.
std::vector<std::string> Contents() {
    std::vector<std::string> lines;
    const CExpressionMap* map = TheWorld().library;
    for (int i = 0; i < map->GetOrderedCount(); ++i) {
        auto* value = dynamic_cast<CExpValue*>(map->GetOrderedAt(i));
        CExpression* formula = value ? value->GetFormula() : nullptr;
        if (!formula) continue;
        lines.push_back(std::string(formula->GetName().GetString()) + "|" + WithoutEndMark(formula->GetText()).GetString() +
                        "|" + std::to_string(formula->GetParamCount()) + "|" + (formula->IsCompiled() ? "c" : "-"));
    }
    return lines;
}

double SecondsOf(void (*work)(), int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_ImportFormulaFile(benchmark::State& state) {
    Import();
    const std::vector<std::string> imported = Contents();
    LoadAndCompile();
    const std::vector<std::string> loaded = Contents();
    if (imported != loaded || static_cast<int>(imported.size()) != kFormulas) {
        state.SkipWithError("the import and the load give different formulas");
        return;
    }
    for (auto _ : state) Import();
    const double import = SecondsOf(&Import, 3);
    const double load = SecondsOf(&LoadAndCompile, 3);
    state.counters["formulas"] = kFormulas;
    state.counters["load_ms"] = load * 1e3;
    state.counters["ratio_import_to_load"] = import / load;
}
BENCHMARK(BM_ImportFormulaFile)->Unit(benchmark::kMillisecond);

void BM_LoadAndCompile(benchmark::State& state) {
    for (auto _ : state) LoadAndCompile();
}
BENCHMARK(BM_LoadAndCompile)->Unit(benchmark::kMillisecond);

// The manager's tree and list and the chooser's list over the library,
// each made, filled and destroyed.
void BM_FillManagerAndChooser(benchmark::State& state) {
    LoadAndCompile();
    for (auto _ : state) {
        CFormulaManagerDlg manager(nullptr);
        manager.CreateIndirect(manager.m_lpDialogTemplate, nullptr);
        benchmark::DoNotOptimize(manager.ListedNames().size());
        manager.DestroyWindow();
        CFormulaChooserDlg chooser(nullptr, "选择指标", 1);
        chooser.CreateIndirect(chooser.m_lpDialogTemplate, nullptr);
        benchmark::DoNotOptimize(chooser.ListedNames().size());
        chooser.DestroyWindow();
    }
    state.counters["formulas"] = kFormulas;
}
BENCHMARK(BM_FillManagerAndChooser)->Unit(benchmark::kMillisecond);

}  // namespace
