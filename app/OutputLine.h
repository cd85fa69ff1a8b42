// COutputLine: one output line of a compiled indicator formula as a chart,
// a report column or a batch task keeps it; CValueBuffer: the growable
// per-kind value array of the formula data source; CIdNumber: an id with a
// value.
#pragma once

#include <cstdint>
#include <map>

#include "app/FormulaNumber.h"
#include "app/EnvItems.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CVqDataSource;

// Per-line extra attribute (codes 32 and above).
struct LineExtra {
    int32_t m_nCode = 0;
    double m_dValue = 0.0;
};

class COutputLine {
public:
    enum : DWORD { kLineFlagDrawing = 0x100, kLineFlagColumn = 0x200000 };

    COutputLine();
    ~COutputLine();
    COutputLine(const COutputLine&) = delete;
    COutputLine& operator=(const COutputLine&) = delete;

    void Reserve(int count, int previousCount);
    // Takes over an array of count items made by the installed allocator
    // (kind 4) as the line's values, capacity count; the old ones go.
    void Adopt(FormulaNumber* values, int count);
    void FreeValues();
    BOOL HasNoValues() const { return m_pValues == nullptr; }
    int GetIntAt(int i) const;
    void ResetRange();

    DWORD TestFlags(DWORD mask) const { return m_dwFlags & mask; }
    void SetFlags(DWORD bits) { m_dwFlags |= bits; }
    void ClearFlags(DWORD bits) { m_dwFlags &= ~bits; }
    void AssignFlags(DWORD flags) { m_dwFlags = flags; }

    void SetExtraValue(int32_t code, double value);
    LineExtra* FindExtra(int32_t code) const;
    void FreeExtras();

    void SetFormat(const char* text);
    void FreeFormat();
    CString FormatValue(const FormulaNumber& value) const;

    BOOL GetChangePercent(int first, int end, double* high, double* low) const;

    FormulaNumber* GetValues() const { return m_pValues; }
    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }

    void* m_pOwner = nullptr;              // host window handed to evaluations
    CString m_strName;
    FormulaNumber* m_pValues = nullptr;    // allocator kind 4
    int32_t m_nCount = 0;
    int32_t m_nCapacity = 0;
    WORD m_wDrawKind = 0;
    std::map<int32_t, LineExtra*>* m_pExtras = nullptr;
    DWORD m_dwFlags = 0;
    CLineAttr m_LineAttr;
    FormulaNumber m_Upper;
    FormulaNumber m_Lower;
    const void* m_pSourceNode = nullptr;   // output node of the compiled formula
    CVqDataSource* m_pDataSource = nullptr;
    int32_t m_nColumnId = -1;
    CString* m_pFormat = nullptr;          // allocator kind 5
};

// Checks a display format: exactly one d/i (64-bit) or e/f/g (double)
// conversion with flags, width and precision, "%%" allowed. Returns the
// conversion character, or 0 when the format is not of that form.
char CheckValueFormat(const char* format);

class CValueBuffer {
public:
    CValueBuffer() = default;
    ~CValueBuffer() { Release(); }
    CValueBuffer(const CValueBuffer&) = delete;
    CValueBuffer& operator=(const CValueBuffer&) = delete;

    void Clear() {
        m_pValues = nullptr;
        m_nCount = 0;
        m_nCapacity = 0;
    }
    FormulaNumber* Create(int count, int previousCount, int capacityHint);
    // As Create, for a caller that writes the first count items before it
    // reads any: those may hold the values of an array used before (never
    // an attachment); the rest are without value.
    FormulaNumber* CreateForOverwrite(int count, int capacityHint);
    FormulaNumber* Resize(int count, int previousCount, BOOL keep);
    void Free();     // deletes the array (or keeps it for the next buffer of the thread); the capacity stays
    void Release() { Free(); }
    FormulaNumber* GetValues() const { return m_pValues; }
    BOOL IsEmpty() const { return m_pValues == nullptr; }
    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }

private:
    FormulaNumber* m_pValues = nullptr;
    int32_t m_nCount = 0;
    int32_t m_nCapacity = 0;
};

class CIdNumber {
public:
    CIdNumber() { Reset(); }
    void Reset() {
        m_nId = -1;
        m_Value = -1.0;
    }
    BOOL HasValueFor(int32_t id) const {
        return m_nId != -1 && m_nId == id && m_Value.m_dValue != InvalidFormulaValue &&
               m_Value.m_dValue != UnsetFormulaValue;
    }

    int32_t m_nId = -1;
    FormulaNumber m_Value{-1.0};
};
