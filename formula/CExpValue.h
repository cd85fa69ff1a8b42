// CExpValue: a formula or one named statement of it: the entry that the
// formula library, charts and tasks hold, and the value of a statement,
// argument or reference inside a compiled formula.
#pragma once

#include <mutex>
#include <vector>

#include "app/FormulaNumber.h"
#include "formula/CValue.h"

class CExpressionMap;
struct FormulaDescription;

// The values of the latest Calc: first and end bar, and the values, which
// later statements of the formula borrow by name. The values are a copy
// the record owns: the output line they came from belongs to the caller and
// may be freed at any time.
struct ExpValueRange {
    ExpValueRange() = default;
    ~ExpValueRange() { ReleaseOwned(); }
    ExpValueRange(const ExpValueRange&) = delete;
    ExpValueRange& operator=(const ExpValueRange&) = delete;
    ExpValueRange& operator=(ExpValueRange&& other) noexcept;

    void* m_pValues = nullptr;
    int32_t m_nFirst = 0;
    int32_t m_nEnd = 0;
    std::vector<FormulaNumber> m_Owned;
    bool HasValues() const { return m_pValues && m_nEnd > 0; }
    // Takes the line's values [from, count) into the owned copy (all of
    // them when the copy has another size).
    void Keep(const FormulaNumber* values, int count, int from);
    // Drops the copy (no values); its array is kept for the next copy of
    // that size made on this thread.
    void ReleaseOwned();
};

class CExpValue : public CValue {
    DECLARE_DYNCREATE(CExpValue)
public:
    CExpValue() { m_dwValueFlags = kIsExpValue; }
    ~CExpValue() override;

    // Record: byte 0 (no formula, or its flag 0x8000), byte 1 + formula
    // record, or byte 2 + the external definition. The loader reads what
    // the writer writes, the leading byte included.
    void Serialize(CArchive& ar) override;
    void SetValuePtr(void* pointer) override { m_pValue = pointer; }
    double GetValue(FormulaSeries* context) override;
    int Calc(COutputLine** output, int first, int last, FormulaSeries* copyTarget, void* extra) override;
    void Compile() override;
    CExpression* GetExpression() override;
    CExpression* GetCompiledExpression() override;
    void* GetExternal() override { return m_pValue; }
    void Reset() override;
    void Clear() override;
    CString GetName() const override;
    int FindText(const char* text, CString& result, DWORD fields) override;
    virtual void CopyExpressionFrom(CExpression* formula);
    virtual void SetFromDescription(const FormulaDescription* description);

    void AddArgument(CValue* value);
    ExpValueRange& GetRange() { return m_Range; }
    CExpressionMap* GetArgumentMap() const { return m_pArgMap; }
    CExpression* GetFormula() const { return IsExternal() ? nullptr : static_cast<CExpression*>(m_pValue); }
    bool IsExternal() const { return TestValueFlags(kExternal) != 0; }
    DWORD GetCalcThread() const { return m_dwCalcThread; }
    std::mutex& GetLock() { return m_Lock; }

    // External values hold a combined-condition definition: an object with
    // its own archive form and a name. The owner of that record installs how
    // to make and name one.
    using ExternalFactory = CObject* (*)();
    using ExternalNamer = CString (*)(const CObject*);
    static void SetExternalHandlers(ExternalFactory factory, ExternalNamer namer);

private:
    void DeleteHeld();
    void DeleteArguments();

    ExpValueRange m_Range;
    CExpressionMap* m_pArgMap = nullptr;  // PARAM0, PARAM1 ...; owned
    DWORD m_dwCalcThread = 0;
    std::mutex m_Lock;                    // for callers; not taken here
};
