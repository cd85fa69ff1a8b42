/*
 * Holds one formula or one external definition behind an untyped pointer, and keeps a copy of the
 * values its latest calculation gave. The kExternal flag decides which type the pointer has, so
 * deleting, storing and naming look at it first, and flag and pointer must change together. Calc
 * runs the formula over a bar range and then copies the output line into m_Range, which no longer
 * depends on that line. Arrays of dropped copies wait in a small per-thread store for the next
 * copy of equal size.
 */
#include "formula/CExpValue.h"

#include <algorithm>

#include "app/OutputLine.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "platform/Thread.h"

IMPLEMENT_DYNCREATE(CExpValue, CValue)

namespace {
CExpValue::ExternalFactory g_externalFactory = nullptr;
CExpValue::ExternalNamer g_externalNamer = nullptr;

enum : BYTE { kRecordNone = 0, kRecordFormula = 1, kRecordExternal = 2 };
}  // namespace

// These are plain globals without a lock. The factory must be installed before an external record
// is loaded, since loading one into an empty value throws without it; a missing namer just leaves
// the name "5".
void CExpValue::SetExternalHandlers(ExternalFactory factory, ExternalNamer namer) {
    g_externalFactory = factory;
    g_externalNamer = namer;
}

CExpValue::~CExpValue() {
    DeleteHeld();
    m_Range = ExpValueRange();
    DeleteArguments();
}

// The flag picks the type to delete, so it must still describe the held object here; Clear sets
// its flags only afterwards.
void CExpValue::DeleteHeld() {
    if (IsExternal())
        delete static_cast<CObject*>(m_pValue);
    else
        delete static_cast<CExpression*>(m_pValue);
    m_pValue = nullptr;
}

void CExpValue::DeleteArguments() { m_pArgMap = DestroyMap(m_pArgMap, TRUE); }

void CExpValue::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (IsExternal()) {
            auto* definition = static_cast<CObject*>(m_pValue);
            ar << static_cast<BYTE>(definition ? kRecordExternal : kRecordNone);
            if (definition) definition->Serialize(ar);
            return;
        }
        CExpression* formula = GetFormula();
        // A formula flagged kNoCopyInValue is stored as an empty record, so loading that record
        // brings no formula back.
        if (!formula || formula->TestFlags(CExpression::kNoCopyInValue)) {
            ar << static_cast<BYTE>(kRecordNone);
            return;
        }
        ar << static_cast<BYTE>(kRecordFormula);
        formula->Serialize(ar);
        return;
    }

    BYTE tag = 0;
    ar >> tag;
    switch (tag) {
    case kRecordNone:
        return;
    case kRecordFormula: {
        if (IsExternal()) throw CArchiveException(CArchiveException::badClass, "formula record in an external value");
        CExpression* formula = GetFormula();
        // An existing formula is refilled in place, so pointers to it stay valid. One made here is
        // deleted on a throw, because m_pValue does not own it yet.
        const bool created = formula == nullptr;
        if (created) formula = new CExpression;
        try {
            formula->Serialize(ar);
        } catch (...) {
            if (created) delete formula;
            throw;
        }
        m_pValue = formula;
        return;
    }
    case kRecordExternal: {
        if (!IsExternal() && m_pValue) throw CArchiveException(CArchiveException::badClass, "external record in a formula value");
        auto* definition = static_cast<CObject*>(m_pValue);
        const bool created = definition == nullptr;
        if (created) {
            if (!g_externalFactory) throw CArchiveException(CArchiveException::badClass, "no external definition type");
            definition = g_externalFactory();
            if (!definition) throw CArchiveException(CArchiveException::badClass, "no external definition");
        }
        try {
            definition->Serialize(ar);
        } catch (...) {
            if (created) delete definition;
            throw;
        }
        m_pValue = definition;
        // Set only once the definition has loaded, so a throw leaves the value's kind unchanged.
        AddValueFlags(kExternal);
        return;
    }
    default:
        throw CArchiveException(CArchiveException::badSchema, "unknown formula value record");
    }
}

// Gives -1 for an external value, and InvalidFormulaValue when there is no formula or its text
// does not compile.
double CExpValue::GetValue(FormulaSeries* context) {
    if (IsExternal()) return -1.0;
    CExpression* formula = GetCompiledExpression();
    return formula ? formula->EvaluateRoot(context) : InvalidFormulaValue;
}

int CExpValue::Calc(COutputLine** output, int first, int last, FormulaSeries* copyTarget, void* extra) {
    m_dwCalcThread = GetCurrentThreadId();
    CExpression* formula = GetFormula();
    if (IsExternal() || !formula) return 0;
    // A formula nested in one flagged kNoCalcInside is not calculated, and m_Range keeps its
    // former state.
    if (formula->GetOuter() && formula->GetOuter()->TestFlags(CExpression::kNoCalcInside)) return 0;
    m_Range.m_nFirst = first;
    m_Range.m_nEnd = last;
    const int result = formula->CalcRange(output, first, last, copyTarget, &m_Range, extra);
    const COutputLine* line = (output && *output) ? *output : nullptr;
    if (line && line->m_pValues) {
        // The copy covers the longer of range end and line count but never passes the line's
        // capacity: end 130, count 120 and capacity 125 give 125, and the end is then cut to 125.
        const int count = std::min(std::max(m_Range.m_nEnd, line->m_nCount), line->m_nCapacity);
        m_Range.Keep(line->m_pValues, count, first);
        if (m_Range.m_nEnd > count) m_Range.m_nEnd = count;
    } else {
        m_Range.ReleaseOwned();
        m_Range.m_pValues = nullptr;
    }
    return result;
}

namespace {
// The arrays of copies that ranges of this thread dropped, for the next copy
// of the same size: every statement of a chart keeps a copy, and an array
// of a chart's size made afresh at each first calculation costs fresh pages
// from the kernel. The items hold values only (a copy never takes an
// attachment).
thread_local bool t_droppedCopiesGone = false;  // trivial: readable after the thread's objects are gone

class DroppedCopies {
public:
    ~DroppedCopies() { t_droppedCopiesGone = true; }
    std::vector<FormulaNumber> Take(size_t count) {
        // Searched from the newest back. The array still holds old values, so the taker must
        // overwrite every item.
        for (size_t i = m_arrays.size(); i-- > 0;) {
            if (m_arrays[i].size() != count) continue;
            std::vector<FormulaNumber> array = std::move(m_arrays[i]);
            m_arrays.erase(m_arrays.begin() + static_cast<std::ptrdiff_t>(i));
            return array;
        }
        return {};
    }
    void Give(std::vector<FormulaNumber>&& array) {
        // A refused array is not moved from; the caller still holds it and frees it.
        if (array.size() < kMinimum || array.size() > kMaximum) return;
        if (m_arrays.size() >= kMaxArrays) m_arrays.erase(m_arrays.begin());
        m_arrays.push_back(std::move(array));
    }

private:
    static constexpr size_t kMinimum = 1024;  // smaller ones cost the allocator little
    static constexpr size_t kMaximum = 1 << 16;  // at most 16 MB kept per thread
    static constexpr size_t kMaxArrays = 16;   // a chart's statements
    std::vector<std::vector<FormulaNumber>> m_arrays;
};

// Null once the thread's objects are destroyed (a range freed by a static
// object at exit frees its array itself).
DroppedCopies* Dropped() {
    static thread_local DroppedCopies copies;
    return t_droppedCopiesGone ? nullptr : &copies;
}
}  // namespace

ExpValueRange& ExpValueRange::operator=(ExpValueRange&& other) noexcept {
    if (this == &other) return *this;
    ReleaseOwned();
    m_pValues = other.m_pValues;
    m_nFirst = other.m_nFirst;
    m_nEnd = other.m_nEnd;
    m_Owned = std::move(other.m_Owned);  // the array moves: m_pValues stays valid
    other.m_Owned.clear();
    other.m_pValues = nullptr;
    return *this;
}

void ExpValueRange::ReleaseOwned() {
    // Checked before the array is given away, so m_pValues does not go on pointing into an array
    // that the store now holds. m_nEnd stays as it is; HasValues turns false through the null
    // pointer.
    if (m_pValues == m_Owned.data()) m_pValues = nullptr;
    if (m_Owned.empty()) return;
    if (DroppedCopies* dropped = Dropped()) dropped->Give(std::move(m_Owned));
    m_Owned = std::vector<FormulaNumber>();
}

void ExpValueRange::Keep(const FormulaNumber* values, int count, int from) {
    if (count <= 0 || !values) {
        ReleaseOwned();
        m_pValues = nullptr;
        return;
    }
    // Only a copy of the same size is updated in place: with 500 values kept and from = 498, just
    // items 498 and 499 are copied. The items before them stay from the earlier copy, so from must
    // not lie after the first changed value.
    if (static_cast<int>(m_Owned.size()) != count) {
        ReleaseOwned();
        if (DroppedCopies* dropped = Dropped()) m_Owned = dropped->Take(static_cast<size_t>(count));
        if (m_Owned.empty()) {
            // A copy takes the value alone (never an attachment): one pass.
            m_Owned.assign(values, values + count);
        } else {
            for (int i = 0; i < count; ++i) m_Owned[static_cast<size_t>(i)].m_dValue = values[i].m_dValue;
        }
        m_pValues = m_Owned.data();
        return;
    }
    for (int i = std::max(from, 0); i < count; ++i) m_Owned[static_cast<size_t>(i)].m_dValue = values[i].m_dValue;
    m_pValues = m_Owned.data();
}

void CExpValue::Compile() {
    if (CExpression* formula = GetFormula()) formula->CompileText();
}

CExpression* CExpValue::GetExpression() {
    // An external value holds a definition, never a formula.
    if (IsExternal()) return nullptr;
    return GetFormula();
}

CExpression* CExpValue::GetCompiledExpression() {
    CExpression* formula = GetFormula();
    if (!formula) return nullptr;
    // CompileText returns the number of messages, so 0 means success. It returns 1 for a formula
    // that is already compiling, so a formula that refers to itself gets null here instead of
    // recursing.
    if (formula->IsCompiled() || formula->CompileText() == 0) return formula;
    return nullptr;
}

// Drops the tree, variables, kept values and arguments; the formula object with its text and
// parameters stays.
void CExpValue::Reset() {
    if (IsExternal()) return;
    if (CExpression* formula = GetFormula()) formula->ResetCompiled();
    m_Range = ExpValueRange();
    DeleteArguments();
}

// Unlike Reset, this deletes the held object. An external value remains external but empty; any
// other goes back to the flags of a new value.
void CExpValue::Clear() {
    if (IsExternal()) {
        DeleteHeld();
        m_dwValueFlags = kExternal;
        return;
    }
    DeleteHeld();
    m_Range = ExpValueRange();
    DeleteArguments();
    m_dwValueFlags = kIsExpValue;
}

CString CExpValue::GetName() const {
    if (IsExternal()) {
        const auto* definition = static_cast<const CObject*>(m_pValue);
        if (!definition) return CString();
        return CString("5") + (g_externalNamer ? g_externalNamer(definition) : CString());
    }
    const CExpression* formula = GetFormula();
    return formula ? formula->GetFullName() : CString();
}

int CExpValue::FindText(const char* text, CString& result, DWORD fields) {
    CExpression* formula = GetFormula();
    if (IsExternal() || !formula) return 0;
    return formula->FindText(text, result, fields);
}

void CExpValue::CopyExpressionFrom(CExpression* source) {
    if (IsExternal() || !source) return;
    if (!m_pValue) m_pValue = new CExpression;
    GetFormula()->CopyFrom(source);
}

void CExpValue::SetFromDescription(const FormulaDescription* description) {
    if (IsExternal() || !description) return;
    if (!m_pValue) m_pValue = new CExpression;
    GetFormula()->CopyFromDescription(description);
}

// Keys follow the current count, so the first argument added to an empty map becomes PARAM0 and
// the second PARAM1.
void CExpValue::AddArgument(CValue* value) {
    if (IsExternal() || !value) return;
    if (!m_pArgMap) m_pArgMap = new CExpressionMap;
    CString key;
    key.Format("Param%i", m_pArgMap->GetCount());
    key.MakeUpper();
    m_pArgMap->SetAtOrderedFirst(key, value, 0);
}
