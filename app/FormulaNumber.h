// FormulaNumber: the value that every formula evaluator, series and output
// line passes around: a double plus an optional owned attachment (a text, a
// drawing record or further values). Attachments, value arrays and strings
// handed across to the formula plug-in are made and released only through
// the host's value allocator pair installed with SetValueAllocators.
#pragma once

#include <cstdint>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// Engine special values; compared exactly as doubles.
inline constexpr double InvalidFormulaValue = 2147483647.0;  // no value
inline constexpr double SeriesResultMarker = 1610612735.0;   // the result is the series' items
inline constexpr double UnsetFormulaValue = -2147483648.0;   // lookup found nothing / lower marker

// Allocation kinds of the value allocator.
enum FormulaAllocKind : int {
    kAllocBytes = 0,        // parameter: byte count; zero-filled bytes
    kAllocPlain = 1,        // released with a plain delete
    kAllocValueArray = 3,   // parameter: source FormulaValueArray* or null; a deep copy
    kAllocNumbers = 4,      // parameter: element count; FormulaNumber[count], each invalid
    kAllocEmptyText = 5,    // parameter ignored; a new empty CString
    kAllocTextCopy = 6,     // parameter: const char* or null; a new CString holding a copy
};

using ValueAllocator = void* (*)(intptr_t parameter, int kind);
using ValueReleaser = void (*)(void* pointer, int kind);

// The two process-wide slots, empty at start; the main window installs the
// host pair before any evaluation.
void SetValueAllocators(ValueAllocator allocator, ValueReleaser releaser);
ValueAllocator GetValueAllocator();
ValueReleaser GetValueReleaser();

// The host's allocator pair (what the main window installs).
void* FormulaValueAlloc(intptr_t parameter, int kind);
void FormulaValueFree(void* pointer, int kind);

// Calls through the slots: null / nothing when the slot is empty.
void* AllocFormulaValue(intptr_t parameter, int kind);
void FreeFormulaValue(void* pointer, int kind);

class FormulaNumber;

// How many attachments items have been given so far, process-wide. An array
// known to have had none when the count was c has none while the count is
// still c.
uint64_t AttachmentCount();

// The attachment a FormulaNumber may own.
struct FormulaValueArray {
    BYTE m_byKind = 0;  // 24 = text; drawing kinds 1..23
    BYTE m_byOption[3] = {0, 0, 0};
    double m_dNumber = 0.0;
    CString* m_pText = nullptr;        // allocator kinds 5/6
    int32_t m_nCount = 0;
    FormulaNumber* m_pItems = nullptr;  // allocator kind 4

    static constexpr BYTE kText = 24;

    void Clear();  // every field zero, nothing released
    void Release();
    void FreeText();
    void FreeItems();
    CString* SetText(const char* source);
    FormulaNumber* AllocItems(int count);
    CString GetText() const;
};

// Deep copy of src into dst (items with their attachments, to any depth).
void CopyFormulaValueArray(FormulaValueArray* dst, const FormulaValueArray* src);

class FormulaNumber {
public:
    FormulaNumber() = default;
    FormulaNumber(double value) : m_dValue(value) {}
    // Copies take the double only: an attachment is never shared.
    FormulaNumber(const FormulaNumber& other) : m_dValue(other.m_dValue) {}
    FormulaNumber& operator=(const FormulaNumber& other) {
        AssignValue(other);
        return *this;
    }
    FormulaNumber& operator=(double value) {
        SetValue(value);
        return *this;
    }
    ~FormulaNumber() { ReleaseAttached(); }

    double GetValue() const { return m_dValue; }
    void SetValue(double value) { m_dValue = value; }
    operator double() const { return m_dValue; }

    // Copies the double; the target ends without attachment (an attachment
    // it had is released rather than leaked).
    FormulaNumber& AssignValue(const FormulaNumber& source);
    // Double plus a deep copy of the source's attachment; nothing for null.
    void CopyFrom(const FormulaNumber* source);

    // Inline: called for every element of value arrays, which rarely carry
    // an attachment.
    void ReleaseAttached() {
        if (m_pAttached) ReleaseAttachedSlow();
    }
    // Releases the current attachment, then attaches a deep copy of source
    // (or a new empty array when createEmpty), through allocator kind 3.
    FormulaValueArray* AttachCopy(const FormulaValueArray* source, bool createEmpty);
    FormulaValueArray* Attach(const FormulaValueArray* source) { return AttachCopy(source, true); }
    FormulaValueArray* GetAttached() const { return m_pAttached; }

    FormulaNumber& AddNumber(const FormulaNumber& other) {
        m_dValue += other.m_dValue;
        return *this;
    }
    FormulaNumber& AddDouble(double d) {
        m_dValue += d;
        return *this;
    }
    FormulaNumber& MultiplyBy(double d) {
        m_dValue *= d;
        return *this;
    }
    // Scales the scalar in place (a fraction to a percentage, say); an
    // attached per-bar array is left as it is.
    FormulaNumber& ScaleBy(double d) { return MultiplyBy(d); }
    bool IsNonZero() const { return m_dValue != 0.0; }
    // Valid unless the value truncated to 32 bits is 0x7FFFFFFF.
    bool IsValid() const;
    double GetValidValue() const { return IsValid() ? m_dValue : 0.0; }
    int64_t ToInt64() const;
    CString GetText() const;

    // Stores a value into the first count slots; each slot's attachment is
    // released first (a plain store would leak it).
    static void Fill(FormulaNumber* values, int count, double value);

    double m_dValue = InvalidFormulaValue;
    FormulaValueArray* m_pAttached = nullptr;

private:
    void ReleaseAttachedSlow();
};
