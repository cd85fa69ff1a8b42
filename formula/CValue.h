// CValue: the base of everything a formula can name; CNumericValue: a
// parameter or numeric constant. (CExpValue and CFunExpresion have their
// own headers.)
#pragma once

#include <vector>

#include "platform/Archive.h"
#include "platform/CString.h"
#include "platform/Object.h"
#include "platform/WinTypes.h"

class CExpression;
class COutputLine;
class FormulaSeries;
struct FormulaParamRecord;

class CValue : public CObject {
    DECLARE_DYNCREATE(CValue)
public:
    // These are single bits that can be combined. The kind bits are what code tests before it
    // casts down, as CNumericValue::CopyFrom does with kIsNumeric.
    enum : DWORD {
        kDrawnLine = 0x200000,
        kOwnFormulaLine = 0x400000,
        kIsExpValue = 0x800000,
        kIsNumeric = 0x1000000,
        kIsFunction = 0x2000000,
        kCallArgument = 0x4000000,
        kExternal = 0x8000000,
        kAtLeastArguments = 0x10000000,  // function entries: a minimum argument count
    };

    CValue() = default;
    ~CValue() override;
    CValue(const CValue&) = delete;
    CValue& operator=(const CValue&) = delete;

    void Serialize(CArchive&) override {}
    // The former pointer is not freed. What it points to is up to the derived class: in a
    // CNumericValue it must be a double from new, since SetValue and the destructor delete it as
    // one.
    virtual void SetValuePtr(void* pointer) { m_pValue = pointer; }
    virtual double GetValue(FormulaSeries* context) { return 0.0; }
    virtual int Calc(COutputLine** output, int first, int last, FormulaSeries* copyTarget, void* extra) { return 0; }
    virtual void Compile() {}
    virtual CExpression* GetExpression() { return nullptr; }
    virtual CExpression* GetCompiledExpression() { return nullptr; }
    virtual void* GetExternal() { return nullptr; }
    virtual void Reset() {}
    virtual void Clear() {}
    virtual CString GetName() const { return CString(); }
    virtual CString GetDescription() { return CString(); }
    virtual int FindText(const char* text, CString& result, DWORD fields) { return 0; }

    // A null value never matches, not even a null argument.
    BOOL IsValuePtr(const void* pointer) const { return m_pValue && m_pValue == pointer; }
    // Takes ownership. Add a value to one chain only and only once, because ClearChain deletes
    // each entry.
    void AddEarlier(CValue* value) {
        if (value) m_arEarlier.push_back(value);
    }
    // Index 0 is the entry added first; an index out of range gives null.
    CValue* GetEarlier(int i) const {
        return (i >= 0 && i < static_cast<int>(m_arEarlier.size())) ? m_arEarlier[static_cast<size_t>(i)] : nullptr;
    }
    CValue* GetLatestEarlier() const { return m_arEarlier.empty() ? nullptr : m_arEarlier.back(); }
    std::vector<CValue*>& GetChain() { return m_arEarlier; }
    void ClearChain();
    CValue* FindEarlierOf(const void* pointer);

    // Returns the masked bits, so a mask of several flags is non-zero as soon as one of them is
    // set.
    DWORD TestValueFlags(DWORD mask) const { return m_dwValueFlags & mask; }
    void AddValueFlags(DWORD bits) { m_dwValueFlags |= bits; }
    // Replaces the whole word, including the kind bit set by the constructor; AddValueFlags and
    // SetFlags keep the bits already there.
    void SetValueFlags(DWORD flags) { m_dwValueFlags = flags; }
    CValue* SetFlags(DWORD bits) {
        m_dwValueFlags |= bits;
        return this;
    }

protected:
    void* m_pValue = nullptr;
    std::vector<CValue*> m_arEarlier;  // owned
    DWORD m_dwValueFlags = 0;
};

// Each number has its own allocation so that unset (null) differs from a stored 0. The getters
// return 0 for both.
class CNumericValue : public CValue {
    DECLARE_DYNCREATE(CNumericValue)
public:
    CNumericValue() { m_dwValueFlags = kIsNumeric; }
    ~CNumericValue() override;

    // Record: value, minimum, maximum (doubles), description (text), step
    // (double); an unset number is written as 0.
    void Serialize(CArchive& ar) override;
    double GetValue(FormulaSeries*) override { return Get(ValuePtr()); }
    virtual double GetMin() const { return Get(m_pMin); }
    virtual double GetMax() const { return Get(m_pMax); }
    virtual double GetStep() const { return Get(m_pStep); }
    virtual CString GetParamDescription() const { return m_pDescription ? *m_pDescription : CString(); }
    virtual void SetFromRecord(const FormulaParamRecord* record);
    virtual void CopyFrom(CValue* other);

    void SetValue(double v) {
        delete ValuePtr();
        m_pValue = new double(v);
    }
    void SetMin(double v) { Replace(m_pMin, v); }
    void SetMax(double v) { Replace(m_pMax, v); }
    void SetStep(double v) { Replace(m_pStep, v); }
    void SetParamDescription(const char* text);
    // Tells an unset minimum from a minimum of 0, which GetMin cannot. It is true after loading
    // from an archive, since Serialize sets every number.
    bool HasMin() const { return m_pMin != nullptr; }

    // Writes a numeric record of these numbers (used for any parameter).
    static void WriteRecord(CArchive& ar, double value, double minimum, double maximum, const CString& description,
                            double step);

private:
    double* ValuePtr() const { return static_cast<double*>(m_pValue); }
    static double Get(const double* p) { return p ? *p : 0.0; }
    // The value comes in by copy, so it may be read from the very slot that is freed here.
    static void Replace(double*& slot, double v) {
        delete slot;
        slot = new double(v);
    }

    double* m_pMin = nullptr;
    double* m_pMax = nullptr;
    double* m_pStep = nullptr;
    CString* m_pDescription = nullptr;
};
