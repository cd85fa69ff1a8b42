// FormulaSeries: the per-bar working array and calculation context that
// formula evaluators, built-in functions and tasks pass around. Storage of
// up to 1800 values is borrowed from a process-wide pool of 300 prepared
// arrays; larger requests (or requests while every entry is busy) go
// through the host value allocator. The pool is shared by the GUI thread
// and the formula worker threads; each entry is claimed with an atomic
// flag, so borrowing never waits on another thread.
#pragma once

#include <cstdint>

#include "app/FormulaNumber.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CStockParam;
class CVqDataSource;

class FormulaSeries {
public:
    enum : DWORD {
        kReportErrors = 0x1,     // evaluation errors of the formula are reported
        kOneBarRequest = 0x4,    // only the bar at m_nIndex is wanted
        kDrawingItems = 0x100,   // items carry drawing attachments
        kBorrowedItems = 0x10000, // items point at an array the series does not own
        kCallerRecord = 0x20000   // m_pHost is the report caller's stock-list record
    };

    static constexpr int kPoolEntries = 300;
    static constexpr int kPoolSlots = 1800;

    explicit FormulaSeries(DWORD flags = 0);
    ~FormulaSeries();
    FormulaSeries(const FormulaSeries&) = delete;
    FormulaSeries& operator=(const FormulaSeries&) = delete;

    // Resets every field and, with a template, takes its data source, host
    // (caller context, with its caller-record mark), first and end bar.
    // Releases any storage first.
    void Init(const FormulaSeries* from);

    DWORD TestFlags(DWORD mask) const { return m_dwFlags & mask; }
    FormulaSeries& SetFlags(DWORD bits) {
        m_dwFlags |= bits;
        return *this;
    }

    void Alloc(int count, double startValue);
    // Sizes the series as Alloc does but stores no start value: the items
    // keep whatever values they held (their attachments are released), for
    // a caller that writes every item itself.
    FormulaNumber* AllocForOverwrite(int count);
    void Free();
    void CopyFrom(const FormulaSeries* other);

    // Points the series at an array it does not own (flag 0x10000).
    void Borrow(FormulaNumber* values, int count);
    // Hands the series' own array (allocator kind 4) to the caller and
    // leaves the series empty; null, and nothing changes, when the series
    // holds a pool entry, borrowed items or nothing.
    FormulaNumber* DetachValues(int* count);

    void AllocText(int count, const char* text, bool firstOnly);
    void FillText(const char* text, bool firstOnly);
    BOOL HasTextAt(int i) const;
    CString GetTextAt(int i) const;
    void SetTextAt(const char* text, int i);
    void FillFirst(int n, double value);
    CString JoinTexts() const;

    // The host of a report calculation: the caller's stock-list record. Only
    // a host set here is ever read as a record (a chart's host is a window).
    void SetCallerRecord(const CStockParam* record);
    const CStockParam* GetCallerRecord() const;

    FormulaNumber* GetValues() const { return m_pValues; }
    int GetCount() const { return m_nCount; }
    bool IsPoolBacked() const { return m_pPartner != nullptr; }

    int32_t m_nIndex = 0;            // caller tag / current bar index of a one-bar request
    FormulaNumber m_Scalar{0.0};     // running scalar of recursive functions
    DWORD m_dwFlags = 0;
    FormulaNumber* m_pValues = nullptr;
    int32_t m_nCount = 0;
    int32_t m_nFirst = 0;            // range [first, end) asked for by the caller
    int32_t m_nEnd = 0;
    CVqDataSource* m_pDataSource = nullptr;
    void* m_pHost = nullptr;         // host window, or the report caller's context record
    FormulaSeries* m_pPartner = nullptr;  // borrowed pool entry / borrowing series

    // Pool state, for tests and diagnostics.
    static int PoolBusyCount();
    static int PoolSize();

private:
    bool BorrowPoolEntry(int count);
    void AllocPlain(int count, double startValue);
    void SetAttachedText(FormulaNumber& slot, const char* text);
};
