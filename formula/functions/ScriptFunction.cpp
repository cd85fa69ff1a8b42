#include "formula/functions/ScriptFunction.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/FunctionFrame.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"

namespace {

constexpr size_t kMaxErrorBytes = 256;
constexpr double kMaxParameterCount = 64;

std::atomic<ScriptEngineMaker> g_maker{nullptr};
std::atomic<int> g_timeLimit{10000};
std::atomic<ScriptResourceReader> g_resourceReader{nullptr};

std::atomic<int> g_makerGeneration{0};

ScriptHost* MakeHost() { return new CScriptHost(g_maker.load()); }

// One script host per formula and thread. An engine costs hundreds of
// ordinary calls to make, so SCRIPT keeps it with the formula's script
// loaded and brings its globals back to the loaded state before each call:
// every call starts as on a fresh engine. A script whose state cannot be
// brought back that way, or that fails to load, gets a fresh engine each
// call as before.
struct CachedScript {
    const CExpression* formula = nullptr;
    CString script;
    int generation = 0;
    std::unique_ptr<ScriptHost> host;
};
constexpr size_t kMaxCachedScripts = 8;
thread_local std::vector<CachedScript> t_cachedScripts;  // the most recently used last

// The host of the formula's script for this call: kept in the thread's
// cache, or owned by `fresh` when it cannot be kept.
CScriptHost* ScriptHostFor(CExpression* formula, const CString& script, std::unique_ptr<ScriptHost>& fresh) {
    const int generation = g_makerGeneration.load();
    std::vector<CachedScript>& cache = t_cachedScripts;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->formula != formula || it->script != script || it->generation != generation) continue;
        CachedScript entry = std::move(*it);
        cache.erase(it);
        auto* host = static_cast<CScriptHost*>(entry.host.get());
        host->Engine()->RestoreGlobals();
        cache.push_back(std::move(entry));
        return host;
    }
    fresh.reset(CreateScriptHost());
    // A rejected script is reported as a compile message there.
    const bool loaded = formula->RunScript(fresh.get(), nullptr, script, 0) == 0;
    auto* host = dynamic_cast<CScriptHost*>(fresh.get());
    if (!loaded || !host || !host->Engine() || !host->Engine()->MarkGlobals()) return host;
    if (cache.size() >= kMaxCachedScripts) cache.erase(cache.begin());
    cache.push_back(CachedScript{formula, script, generation, std::move(fresh)});
    return host;
}

// Argument `i` as N numbers (a constant repeated, no value as 2147483647).
std::vector<double> BarValues(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series, int bars) {
    std::vector<double> values(static_cast<size_t>(bars), InvalidValue);
    if (i >= args->GetCount() || !args->GetAt(i)) return values;
    FormulaSeries copy;
    const double v = EvaluateArgument(formula, args, i, series, copy);
    if (v != SeriesMarker || !copy.GetValues()) {
        std::fill(values.begin(), values.end(), v);
        return values;
    }
    const int count = std::min(bars, copy.GetCount());
    for (int j = 0; j < count; ++j) values[static_cast<size_t>(j)] = copy.GetValues()[j].m_dValue;
    return values;
}

// Copies a procedure's answer into the output: an array bar by bar (items
// that are arrays leave their bar empty; items past the last bar are
// dropped), any other value on every bar, nothing for an empty answer.
void CopyAnswer(const ScriptVariant& answer, FormulaNumber* out, int bars) {
    if (answer.kind == ScriptVariant::Kind::Empty) return;
    if (answer.kind != ScriptVariant::Kind::Array) {
        const double v = VariantToDouble(answer);
        for (int j = 0; j < bars; ++j) out[j].m_dValue = v;
        return;
    }
    const size_t n = std::min(answer.items.size(), static_cast<size_t>(bars));
    for (size_t k = 0; k < n; ++k)
        if (answer.items[k].kind != ScriptVariant::Kind::Array) out[k].m_dValue = VariantToDouble(answer.items[k]);
}

}  // namespace

// --- CScriptHost ------------------------------------------------------------------

CScriptHost::CScriptHost(ScriptEngineMaker maker) : m_maker(maker) {}
CScriptHost::~CScriptHost() = default;

void CScriptHost::Init(const char* language) {
    if (m_engine || !m_maker) return;
    m_engine = m_maker();
    if (!m_engine) return;
    m_engine->SetTimeLimit(g_timeLimit.load());
    SetLanguage(language && *language ? language : "JavaScript");
}

void CScriptHost::SetLanguage(const char* language) {
    gbk::CopyToField(m_language, sizeof(m_language), language ? language : "");
    if (m_engine) Reset();
}

BOOL CScriptHost::Reset() {
    m_procedures.clear();
    if (!m_engine) return FALSE;
    m_engine->Reset();
    return TRUE;
}

bool CScriptHost::AddCode(const char* code) {
    if (!m_engine || !code) return false;
    if (!m_engine->AddCode(code)) return false;
    ReloadProcedures();
    return true;
}

BOOL CScriptHost::AddCodeFromFile(const char* path) {
    std::string code;
    if (!m_engine || !path || !files::ReadAll(path, code)) return FALSE;
    return AddCode(code.c_str());
}

BOOL CScriptHost::AddCodeFromResource(const char* name, const char* type, void*) {
    const ScriptResourceReader reader = g_resourceReader.load();
    std::string code;
    if (!m_engine || !reader || !reader(name, type, code)) return FALSE;
    return AddCode(code.c_str());
}

BOOL CScriptHost::ExecuteStatement(const char* statement) {
    return m_engine && statement && m_engine->ExecuteStatement(statement);
}

BOOL CScriptHost::Run(const CString& name, const std::vector<ScriptVariant>& params, ScriptVariant& result) {
    result = ScriptVariant{};
    const CString stored = FindProcedure(name);
    if (!m_engine || stored.IsEmpty()) return FALSE;
    m_engine->Call(stored.str(), params, result);
    return TRUE;
}

BOOL CScriptHost::ReloadProcedures() {
    m_procedures.clear();
    if (!m_engine) return FALSE;
    for (const std::string& name : m_engine->DeclaredFunctions()) m_procedures.emplace_back(name.c_str());
    return TRUE;
}

CString CScriptHost::FindProcedure(const CString& name) const {
    for (const CString& p : m_procedures)
        if (p == name) return p;
    return CString();
}

CString CScriptHost::FindProcedureNoCase(const CString& name) const {
    for (const CString& p : m_procedures)
        if (p.CompareNoCase(name) == 0) return p;
    return CString();
}

CString CScriptHost::GetProcedureName(int index) const {
    return index >= 0 && index < GetProcedureCount() ? m_procedures[static_cast<size_t>(index)] : CString();
}

CString CScriptHost::GetErrorText() const {
    if (!m_engine || !m_engine->HasError()) return CString();
    const ScriptError e = m_engine->LastError();
    std::string text = "Error: " + e.description + ", " + e.source + "; in line " + std::to_string(e.line);
    text.resize(gbk::CutLength(text, kMaxErrorBytes));
    m_engine->ClearError();
    return CString(text.c_str());
}

// --- installation -----------------------------------------------------------------

void InstallScriptEngine(ScriptEngineMaker maker) {
    g_maker.store(maker);
    ++g_makerGeneration;  // hosts of the former maker are not reused
    SetScriptHostFactory(maker ? &MakeHost : nullptr);
}

void ForgetScriptHosts() { t_cachedScripts.clear(); }

void SetScriptTimeLimit(int milliseconds) { g_timeLimit.store(std::max(0, milliseconds)); }
void SetScriptResourceReader(ScriptResourceReader reader) { g_resourceReader.store(reader); }

double VariantToDouble(const ScriptVariant& value) {
    switch (value.kind) {
        case ScriptVariant::Kind::Number: return value.number;
        case ScriptVariant::Kind::Boolean: return value.boolean ? -1 : 0;
        default: return 0;
    }
}

// --- SCRIPT(NAME, P, A1 ... AP) ----------------------------------------------------

CORVEL_DECLARE_EVALUATOR(EvalScript) {
    if (!args) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    const CString script = args->GetScriptText();
    if (script.IsEmpty()) return SetResult(result, 0);
    if (args->GetCount() < 2) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source) return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    const CExpToken* nameNode = args->GetAt(0);
    if (bars <= 0 || !formula || !nameNode || !args->GetAt(1)) return SetResult(result, InvalidValue);
    if (!nameNode->IsText()) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    const CString name = nameNode->GetText();
    FormulaSeries countCopy;
    const double p = EvaluateArgument(formula, args, 1, series, countCopy);
    // A count beyond what a formula can pass would only build useless arrays.
    if (p == InvalidValue || !(p >= 0 && p <= kMaxParameterCount)) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    const int count = static_cast<int>(std::trunc(p));
    std::vector<ScriptVariant> params;
    for (int k = 0; k < count; ++k) params.push_back(ScriptVariant::NumberArray(BarValues(formula, args, 2 + k, series, bars)));
    params.push_back(ScriptVariant::Number(bars - 1));

    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    std::unique_ptr<ScriptHost> fresh;
    if (CScriptHost* scriptHost = ScriptHostFor(formula, script, fresh)) {
        const CString procedure = scriptHost->FindProcedureNoCase(name);
        ScriptVariant answer;
        if (!procedure.IsEmpty() && scriptHost->Run(procedure, params, answer)) CopyAnswer(answer, out, bars);
    }
    return SetResult(result, SeriesMarker);
}
