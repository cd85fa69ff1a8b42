/*
 * Represents a built-in function as a formula value: id, upper-cased name, parameter count, group
 * and an optional evaluator callback. Evaluation goes through the callback; without one, GetValue
 * treats the name as a line attribute keyword. Help texts come from a profile file set by
 * SetHelpFile, in a section named after the function, and two of the three are cached in the
 * object. One mutex shared by all objects guards the file path and those caches.
 */
#include "formula/CFunExpresion.h"

#include <mutex>
#include <string>

#include "app/FormulaNumber.h"
#include "app/FormulaSeries.h"
#include "formula/LineAttrKeyword.h"
#include "platform/Profile.h"

IMPLEMENT_DYNCREATE(CFunExpresion, CValue)

namespace {
std::mutex g_helpMutex;  // help texts are read lazily from any thread
std::string g_helpFile;

CString ReadHelp(const CString& section, const CString& key) {
    std::string file;
    {
        // The path is copied so that the file is read without the lock. The mutex is not
        // recursive, so callers must not hold it when they call ReadHelp.
        std::lock_guard<std::mutex> lock(g_helpMutex);
        file = g_helpFile;
    }
    if (file.empty() || section.IsEmpty()) return CString();
    CString text = GetPrivateProfileCString(section, key, "", file.c_str());
    if (text.GetLength() > 1023) text = text.Left(1023);
    return text;
}

struct GroupRange {
    int first, last, group;
};
// Bounds are inclusive and the ranges do not overlap: id 280 falls in 278 to 291 and gives group
// 7, while 222 lies in a gap and gives 0.
constexpr GroupRange kGroupRanges[] = {
    {203, 221, 1},  {224, 232, 4},  {235, 253, 5},  {256, 264, 6},  {267, 275, 8},
    {278, 291, 7},  {294, 302, 9},  {305, 313, 11}, {316, 324, 12}, {327, 355, 13},
    {102, 200, 27}, {358, 391, 25}, {394, 422, 17},
};

constexpr FunctionCategory kCategories[] = {
    {"所有", 0},      {"行情", 1},     {"时间", 4},      {"引用", 5},     {"逻辑", 6},
    {"数学", 7},      {"算术\t", 8},   {"统计", 9},      {"指标", 11},    {"大盘", 12},
    {"常用", 13},     {"字符串", 14},  {"绘图", 17},     {"系统参数", 19}, {"修饰/线性", 20},
    {"控制语句\t", 21}, {"程式交易", 23}, {"常量", 25},  {"其他", 26},
};
}  // namespace

void CFunExpresion::SetHelpFile(const char* path) {
    std::lock_guard<std::mutex> lock(g_helpMutex);
    g_helpFile = path ? path : "";
}

const FunctionCategory* GetFunctionCategories(int* count) {
    if (count) *count = static_cast<int>(sizeof kCategories / sizeof kCategories[0]);
    return kCategories;
}

int CFunExpresion::GroupFromId(int id) {
    for (const GroupRange& r : kGroupRanges)
        if (id >= r.first && id <= r.last) return r.group;
    return 0;
}

CFunExpresion::CFunExpresion(uint16_t id, const char* name, uint16_t paramCount, BuiltinEvaluator evaluator, int group)
    : m_wFuncId(id), m_wParamCount(paramCount), m_pfnEvaluate(evaluator) {
    m_dwValueFlags = kIsFunction;
    if (name && *name) {
        m_pName = new CString(name);
        m_pName->MakeUpper();
    }
    // Only -1 asks for the group to be derived from the id; 0 is taken as given. Group 26 has no
    // id range, so it must be passed explicitly, and its functions all share the id 0xFFFF.
    m_nGroup = group == -1 ? GroupFromId(id) : group;
    if (m_nGroup == 26) m_wFuncId = 0xFFFF;
}

CFunExpresion::~CFunExpresion() {
    delete m_pName;
    delete m_pHelp;
    delete m_pNamedHelp;
}

double CFunExpresion::GetValue(FormulaSeries* context) {
    if (m_pfnEvaluate) {
        FormulaNumber result;
        int status = -1;
        // The evaluator is called here without formula or arguments, so it must accept null for
        // both; its status is ignored.
        m_pfnEvaluate(&result, nullptr, nullptr, context, &status);
        return result.m_dValue;
    }
    if (!context || !m_pName) return 0.0;
    double value = 0;
    int kind = 0;
    const int known = EvaluateLineAttrKeyword(&value, *m_pName, &kind);
    // The context's index is overwritten with the keyword's kind even when the keyword is unknown
    // and 0.0 is returned.
    context->m_nIndex = kind;
    return known ? value : 0.0;
}

// Unlike the constructor this keeps the letter case. The text must not point into the current
// name, which is freed before the copy is made.
void CFunExpresion::SetName(const char* text) {
    if (!text) return;
    delete m_pName;
    m_pName = new CString(text);
}

void CFunExpresion::LoadHelpText() {
    const CString text = ReadHelp(GetNameText(), GetNameText() + "0");
    std::lock_guard<std::mutex> lock(g_helpMutex);
    delete m_pHelp;
    m_pHelp = new CString(text);
}

CString CFunExpresion::GetDescription() {
    {
        std::lock_guard<std::mutex> lock(g_helpMutex);
        // An empty cached text counts as not loaded, so the file is read again on the next call;
        // GetNamedHelp, by contrast, keeps an empty result.
        if (m_pHelp && !m_pHelp->IsEmpty()) return *m_pHelp;
    }
    LoadHelpText();
    std::lock_guard<std::mutex> lock(g_helpMutex);
    return m_pHelp ? *m_pHelp : CString();
}

CString CFunExpresion::GetNamedHelp() {
    {
        std::lock_guard<std::mutex> lock(g_helpMutex);
        if (m_pNamedHelp) return *m_pNamedHelp;
    }
    const CString text = ReadHelp(GetNameText(), GetNameText());
    std::lock_guard<std::mutex> lock(g_helpMutex);
    // Another thread may have filled the cache while the file was being read; its text is then
    // kept.
    if (!m_pNamedHelp) m_pNamedHelp = new CString(text);
    return *m_pNamedHelp;
}

CString CFunExpresion::GetCallTemplate() const { return ReadHelp(GetNameText(), GetNameText() + "1"); }

// Returns a character offset for the argument position. For MA with two parameters and no template
// the text is "MA( , )" and the result 4, just after the opening bracket and space; an empty name
// gives 0.
int CFunExpresion::FormatCallTemplate(CString& text) const {
    const CString name = GetNameText();
    text = name;
    if (name.IsEmpty()) return 0;
    const CString callTemplate = GetCallTemplate();
    if (!callTemplate.IsEmpty()) {
        text = callTemplate;
        return name.GetLength() + 1;
    }
    if (m_wParamCount == 0) return name.GetLength() + 1;
    text += "( ";
    for (int i = 1; i < m_wParamCount; ++i) text += ", ";
    text += m_wParamCount > 1 ? ")" : " )";
    return name.GetLength() + 2;
}

int CFunExpresion::FindText(const char* text, CString& result, DWORD fields) {
    result.Empty();
    if (!text) return 0;
    int matched = 0;
    if (fields & 0x200) {
        CString name = GetNameText();
        name.MakeUpper();
        if (name.Find(text) >= 0) {
            matched = 1;
            result = name;
            const CString named = GetNamedHelp();
            if (!named.IsEmpty()) result += "-" + named;
            const CString description = GetDescription();
            if (!description.IsEmpty()) result += "-" + description;
        }
    }
    // Fields are upper-cased but the search text is not, so callers must pass it in upper case.
    // After a match, later fields are still appended, unsearched and in their own case; the result
    // can also hold text when 0 is returned.
    auto searchField = [&](CString field) {
        if (!matched) {
            field.MakeUpper();
            if (field.Find(text) >= 0) matched = 1;
        }
        result += field;
    };
    if (fields & 0x400) searchField(GetNamedHelp());
    if (fields & 0x800) searchField(GetDescription());
    return matched;
}

// Without an evaluator this returns 0 and leaves value untouched; a status of -1 means the
// evaluator set none or set -1 itself.
int CFunExpresion::CallEvaluator(CExpression* formula, CArgumentList* args, FormulaSeries* series,
                                 double* value) const {
    if (!m_pfnEvaluate) return 0;
    FormulaNumber result;
    int status = -1;
    m_pfnEvaluate(&result, formula, args, series, &status);
    if (value) *value = result.m_dValue;
    return status;
}

int CallEvaluator(const CFunExpresion* function, CExpression* formula, CArgumentList* args, FormulaSeries* series,
                  double* value) {
    return function ? function->CallEvaluator(formula, args, series, value) : 0;
}
