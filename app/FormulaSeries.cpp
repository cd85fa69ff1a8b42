#include "app/FormulaSeries.h"

#include "app/NumberArrayCache.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

class SeriesPool {
public:
    // Fills the pool on first use. Filling waits for the value allocator:
    // a pool filled without one would hold empty entries for good.
    void EnsureFilled() {
        if (m_filled.load(std::memory_order_acquire)) return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_filled.load(std::memory_order_relaxed) || !GetValueAllocator()) return;
        if (m_slotSize >= FormulaSeries::kPoolSlots) {
            m_filled.store(true, std::memory_order_release);
            return;
        }
        m_slotSize = FormulaSeries::kPoolSlots;
        m_entries.reserve(FormulaSeries::kPoolEntries);
        for (int i = 0; i < FormulaSeries::kPoolEntries; ++i) {
            auto* entry = new FormulaSeries(0);
            entry->Alloc(FormulaSeries::kPoolSlots, InvalidFormulaValue);
            entry->m_nIndex = i;  // its busy flag
            m_entries.push_back(entry);
        }
        m_filled.store(true, std::memory_order_release);
    }

    // Links the first free entry to the borrower when it is large enough.
    // Threads claim entries with an atomic flag each: nothing serialises
    // evaluations on different threads.
    FormulaSeries* Borrow(FormulaSeries* borrower, int count) {
        if (!m_filled.load(std::memory_order_acquire)) return nullptr;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_busy[i].load(std::memory_order_relaxed)) continue;
            FormulaSeries* entry = m_entries[i];
            if (entry->m_nCount < count || !entry->m_pValues) return nullptr;
            bool expected = false;
            if (!m_busy[i].compare_exchange_strong(expected, true, std::memory_order_acquire)) continue;
            entry->m_pPartner = borrower;
            borrower->m_pPartner = entry;
            return entry;
        }
        return nullptr;
    }

    void Return(FormulaSeries* borrower) {
        FormulaSeries* entry = borrower->m_pPartner;
        borrower->m_pPartner = nullptr;
        if (!entry || entry->m_pPartner != borrower) return;
        entry->m_pPartner = nullptr;
        m_busy[static_cast<size_t>(entry->m_nIndex)].store(false, std::memory_order_release);
    }

    int BusyCount() {
        if (!m_filled.load(std::memory_order_acquire)) return 0;
        int busy = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) busy += m_busy[i].load() ? 1 : 0;
        return busy;
    }

    int Size() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_entries.size());
    }

private:
    std::mutex m_mutex;
    std::atomic<bool> m_filled{false};
    int m_slotSize = 0;
    std::vector<FormulaSeries*> m_entries;  // kept for the whole process; fixed once filled
    std::atomic<bool> m_busy[FormulaSeries::kPoolEntries] = {};
};

// Never destroyed: series in other static objects may return entries late.
SeriesPool& Pool() {
    static SeriesPool* pool = new SeriesPool;
    return *pool;
}

// Entries are built inside EnsureFilled (under the pool lock); their own
// Alloc must neither re-enter the pool nor borrow.
thread_local bool t_fillingPool = false;

// Fills the pool on first use; true when a series of `count` values may take
// a pool entry (never while the pool builds its own entries).
bool CanBorrow(int count) {
    if (!t_fillingPool) {
        t_fillingPool = true;
        Pool().EnsureFilled();
        t_fillingPool = false;
    }
    return count > 0 && count <= FormulaSeries::kPoolSlots && !t_fillingPool;
}

}  // namespace

FormulaSeries::FormulaSeries(DWORD flags) : m_dwFlags(flags) {}

FormulaSeries::~FormulaSeries() { Free(); }

void FormulaSeries::SetCallerRecord(const CStockParam* record) {
    m_pHost = const_cast<CStockParam*>(record);
    if (record) {
        m_dwFlags |= kCallerRecord;
    } else {
        m_dwFlags &= ~kCallerRecord;
    }
}

const CStockParam* FormulaSeries::GetCallerRecord() const {
    return TestFlags(kCallerRecord) ? static_cast<const CStockParam*>(m_pHost) : nullptr;
}

void FormulaSeries::Init(const FormulaSeries* from) {
    Free();
    m_nIndex = 0;
    m_Scalar = 0.0;
    m_dwFlags = 0;
    m_nFirst = m_nEnd = 0;
    m_pDataSource = nullptr;
    m_pHost = nullptr;
    if (from) {
        m_pDataSource = from->m_pDataSource;
        m_pHost = from->m_pHost;
        m_dwFlags = from->m_dwFlags & kCallerRecord;
        m_nFirst = from->m_nFirst;
        m_nEnd = from->m_nEnd;
    }
}

bool FormulaSeries::BorrowPoolEntry(int count) { return Pool().Borrow(this, count) != nullptr; }

void FormulaSeries::Alloc(int count, double startValue) {
    if (CanBorrow(count)) {
        // A series holds at most one pool entry: give back what it held.
        Free();
        if (BorrowPoolEntry(count)) {
            FormulaSeries* entry = m_pPartner;
            m_pValues = entry->m_pValues;
            m_nCount = count;
            // Attachments left by the previous borrower go: Fill releases
            // those of the first count slots, the loop those past them.
            FormulaNumber::Fill(m_pValues, count, startValue);
            for (int i = count; i < entry->m_nCount; ++i) m_pValues[i].ReleaseAttached();
            return;
        }
    }
    AllocPlain(count, startValue);
}

FormulaNumber* FormulaSeries::AllocForOverwrite(int count) {
    if (CanBorrow(count)) {
        Free();
        if (BorrowPoolEntry(count)) {
            FormulaSeries* entry = m_pPartner;
            m_pValues = entry->m_pValues;
            m_nCount = count;
            for (int i = 0; i < entry->m_nCount; ++i) m_pValues[i].ReleaseAttached();
            return m_pValues;
        }
    }
    if (count > 0 && count == m_nCount && !m_pPartner && !TestFlags(kBorrowedItems) && m_pValues) {
        for (int i = 0; i < count; ++i) m_pValues[i].ReleaseAttached();
        return m_pValues;
    }
    Free();
    if (count <= 0 || !GetValueAllocator()) return nullptr;
    if (FormulaNumber* reused = TakeCachedNumbers(count)) {
        m_pValues = reused;
    } else {
        m_pValues = static_cast<FormulaNumber*>(AllocFormulaValue(count, kAllocNumbers));
        NoteCleanNumbers(m_pValues, count);
    }
    m_nCount = m_pValues ? count : 0;
    return m_pValues;
}

void FormulaSeries::AllocPlain(int count, double startValue) {
    if (count <= 0) {
        Free();
        return;
    }
    // Borrowed items are never resized or written: let them go first.
    if (count != m_nCount || m_pPartner || TestFlags(kBorrowedItems)) {
        Free();
        if (!GetValueAllocator()) return;
        if (count > kPoolSlots) {
            if (FormulaNumber* reused = TakeCachedNumbers(count)) {
                m_pValues = reused;
                m_nCount = count;
                FormulaNumber::Fill(m_pValues, count, startValue);
                return;
            }
        }
        m_pValues = static_cast<FormulaNumber*>(AllocFormulaValue(count, kAllocNumbers));
        NoteCleanNumbers(m_pValues, count);
        if (m_pValues) m_nCount = count;
    }
    if (m_pValues && startValue != InvalidFormulaValue) FormulaNumber::Fill(m_pValues, m_nCount, startValue);
}

void FormulaSeries::Free() {
    if (m_pPartner) {
        Pool().Return(this);
        m_pValues = nullptr;
        m_nCount = 0;
        return;
    }
    if (m_pValues) {
        FormulaNumber* values = m_pValues;
        m_pValues = nullptr;
        if (!TestFlags(kBorrowedItems)) {
            GiveCachedNumbers(values, m_nCount);
        }
        m_nCount = 0;
    }
    // The borrowed items are gone; storage made later is the series' own.
    m_dwFlags &= ~kBorrowedItems;
}

FormulaNumber* FormulaSeries::DetachValues(int* count) {
    if (!m_pValues || m_pPartner || TestFlags(kBorrowedItems)) return nullptr;
    FormulaNumber* values = m_pValues;
    *count = m_nCount;
    m_pValues = nullptr;
    m_nCount = 0;
    return values;
}

void FormulaSeries::Borrow(FormulaNumber* values, int count) {
    Free();
    SetFlags(kBorrowedItems);
    m_pValues = values;
    m_nCount = values ? count : 0;
}

void FormulaSeries::CopyFrom(const FormulaSeries* other) {
    // A copy onto itself would reset the values before reading them.
    if (!other || other == this) return;
    const int count = other->m_nCount;
    const FormulaNumber* source = other->m_pValues;
    Alloc(count, InvalidFormulaValue);
    if (!m_pValues || !source) return;
    for (int i = 0; i < count && i < m_nCount; ++i) {
        m_pValues[i].ReleaseAttached();
        m_pValues[i].m_dValue = source[i].m_dValue;
    }
}

void FormulaSeries::AllocText(int count, const char* text, bool firstOnly) {
    Alloc(count, InvalidFormulaValue);
    FillText(text, firstOnly);
}

void FormulaSeries::SetAttachedText(FormulaNumber& slot, const char* text) {
    FormulaValueArray* array = slot.Attach(nullptr);
    if (!array) return;
    array->SetText(text);
    array->m_byKind = FormulaValueArray::kText;
}

void FormulaSeries::FillText(const char* text, bool firstOnly) {
    if (!m_pValues) return;
    for (int i = 0; i < m_nCount; ++i) {
        SetAttachedText(m_pValues[i], text);
        if (firstOnly && m_pValues[i].m_pAttached) break;
    }
}

BOOL FormulaSeries::HasTextAt(int i) const {
    if (!m_pValues || i < 0 || i >= m_nCount) return FALSE;
    const FormulaValueArray* array = m_pValues[i].m_pAttached;
    return array && array->m_byKind == FormulaValueArray::kText && array->m_pText;
}

CString FormulaSeries::GetTextAt(int i) const {
    if (!HasTextAt(i)) return CString();
    return CString::Formatted("%s", m_pValues[i].m_pAttached->m_pText->GetString());
}

void FormulaSeries::SetTextAt(const char* text, int i) {
    if (!m_pValues || i < 0 || i >= m_nCount) return;
    SetAttachedText(m_pValues[i], text);
}

void FormulaSeries::FillFirst(int n, double value) {
    if (!m_pValues || n <= 0 || n >= m_nCount) return;
    for (int i = 0; i < n; ++i) m_pValues[i].m_dValue = value;
}

CString FormulaSeries::JoinTexts() const {
    CString joined;
    for (int i = 0; i < m_nCount; ++i)
        if (HasTextAt(i)) joined += *m_pValues[i].m_pAttached->m_pText;
    return joined;
}

int FormulaSeries::PoolBusyCount() { return Pool().BusyCount(); }
int FormulaSeries::PoolSize() { return Pool().Size(); }
