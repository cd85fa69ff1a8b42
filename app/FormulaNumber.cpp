/*
 * Manages the heap data behind formula numbers: a double that may carry an attached array, which
 * can hold a text and further numbers. Memory is taken and given back through two installed
 * function pointers. With FormulaValueAlloc installed, copying recurses: AttachCopy allocates an
 * array, CopyFormulaValueArray fills it, and CopyFrom attaches again for each item. Without an
 * allocator a number keeps its value but gets no attachment.
 */
#include "app/FormulaNumber.h"

#include <atomic>
#include <cstring>
#include <new>

#include "app/NumericUtil.h"

namespace {
// Written once by the main window before any evaluation; atomics keep the
// reads of worker threads well defined.
std::atomic<ValueAllocator> g_allocator{nullptr};
std::atomic<ValueReleaser> g_releaser{nullptr};
// Attachments made so far, on any thread (AttachCopy is the only way an
// item gets one).
std::atomic<uint64_t> g_attachments{0};
}  // namespace

// The two must match, because a block goes to whichever releaser is set when it is freed.
void SetValueAllocators(ValueAllocator allocator, ValueReleaser releaser) {
    g_allocator.store(allocator);
    g_releaser.store(releaser);
}
ValueAllocator GetValueAllocator() { return g_allocator.load(); }
ValueReleaser GetValueReleaser() { return g_releaser.load(); }

void* AllocFormulaValue(intptr_t parameter, int kind) {
    ValueAllocator alloc = g_allocator.load();
    return alloc ? alloc(parameter, kind) : nullptr;
}

void FreeFormulaValue(void* pointer, int kind) {
    ValueReleaser release = g_releaser.load();
    if (release && pointer) release(pointer, kind);
}

// The meaning of parameter depends on kind: a count for bytes and numbers, a source pointer cast
// to an integer for array and text copies, and ignored for an empty text. The block has to be
// freed with a kind of the same group.
void* FormulaValueAlloc(intptr_t parameter, int kind) {
    switch (kind) {
    case kAllocBytes:
        if (parameter < 1) return nullptr;
        // The trailing parentheses fill the block with zeros.
        return new (std::nothrow) char[static_cast<size_t>(parameter)]();
    case kAllocValueArray: {
        auto* array = new (std::nothrow) FormulaValueArray;
        // A null source makes the copy return at once and leaves the array as constructed;
        // AttachCopy with createEmpty relies on this.
        if (array) CopyFormulaValueArray(array, reinterpret_cast<const FormulaValueArray*>(parameter));
        return array;
    }
    case kAllocNumbers:
        if (parameter <= 0) return nullptr;
        return new (std::nothrow) FormulaNumber[static_cast<size_t>(parameter)];
    case kAllocEmptyText:
        return new (std::nothrow) CString;
    case kAllocTextCopy:
        return new (std::nothrow) CString(reinterpret_cast<const char*>(parameter));
    default:
        return nullptr;
    }
}

void FormulaValueFree(void* pointer, int kind) {
    if (!pointer) return;
    // The kind selects delete or delete[] and the type, so a wrong one is undefined behaviour; an
    // unknown kind frees nothing.
    switch (kind) {
    case kAllocBytes:
    case kAllocPlain:
        delete[] static_cast<char*>(pointer);
        break;
    case kAllocValueArray: {
        auto* array = static_cast<FormulaValueArray*>(pointer);
        array->Release();
        delete array;
        break;
    }
    case kAllocNumbers:
        delete[] static_cast<FormulaNumber*>(pointer);
        break;
    case kAllocEmptyText:
    case kAllocTextCopy:
        delete static_cast<CString*>(pointer);
        break;
    default:
        break;
    }
}

// --- FormulaValueArray ------------------------------------------------------

void FormulaValueArray::Clear() {
    // Drops the pointers without freeing them, so an array that owns a text or items needs Release
    // first.
    m_byKind = 0;
    std::memset(m_byOption, 0, sizeof m_byOption);
    m_dNumber = 0.0;
    m_pText = nullptr;
    m_nCount = 0;
    m_pItems = nullptr;
}

void FormulaValueArray::Release() {
    FreeText();
    FreeItems();
}

void FormulaValueArray::FreeText() {
    // With no releaser set the pointer stays, so the text can still be read and freed later.
    if (m_pText && GetValueReleaser()) {
        FreeFormulaValue(m_pText, kAllocTextCopy);
        m_pText = nullptr;
    }
}

void FormulaValueArray::FreeItems() {
    // The count becomes 0 even when no releaser is set and the pointer stays.
    m_nCount = 0;
    if (m_pItems && GetValueReleaser()) {
        FreeFormulaValue(m_pItems, kAllocNumbers);
        m_pItems = nullptr;
    }
}

CString* FormulaValueArray::SetText(const char* source) {
    // The old text goes before source is read, so source must not point into this array's own
    // text.
    FreeText();
    if (source && GetValueAllocator())
        m_pText = static_cast<CString*>(AllocFormulaValue(reinterpret_cast<intptr_t>(source), kAllocTextCopy));
    return m_pText;
}

FormulaNumber* FormulaValueArray::AllocItems(int count) {
    FreeItems();
    if (GetValueAllocator()) {
        m_pItems = static_cast<FormulaNumber*>(AllocFormulaValue(count, kAllocNumbers));
        // The count is set only after a successful allocation, so a failed one leaves it at 0.
        if (m_pItems) m_nCount = count;
    }
    return m_pItems;
}

CString FormulaValueArray::GetText() const { return m_pText ? *m_pText : CString(); }

void CopyFormulaValueArray(FormulaValueArray* dst, const FormulaValueArray* src) {
    if (!dst || !src || dst == src) return;
    dst->m_byKind = src->m_byKind;
    std::memcpy(dst->m_byOption, src->m_byOption, sizeof dst->m_byOption);
    dst->m_dNumber = src->m_dNumber;
    dst->SetText(src->m_pText ? src->m_pText->GetString() : nullptr);
    if (src->m_pItems && src->m_nCount > 0) {
        if (FormulaNumber* items = dst->AllocItems(src->m_nCount)) {
            // CopyFrom asks for a new copy of an item's attachment instead of sharing the pointer.
            for (int i = 0; i < src->m_nCount; ++i) items[i].CopyFrom(&src->m_pItems[i]);
        }
    }
}

// --- FormulaNumber -----------------------------------------------------------

FormulaNumber& FormulaNumber::AssignValue(const FormulaNumber& source) {
    // Takes over the number alone: the old attachment is released and the source's is not copied,
    // unlike in CopyFrom. The test keeps self-assignment from losing the attachment.
    if (&source != this) {
        ReleaseAttached();
        m_dValue = source.m_dValue;
    }
    return *this;
}

void FormulaNumber::CopyFrom(const FormulaNumber* source) {
    if (!source || source == this) return;
    m_dValue = source->m_dValue;
    // source must not lie inside this number's own attachment, which AttachCopy releases before it
    // copies.
    AttachCopy(source->m_pAttached, false);
}

void FormulaNumber::ReleaseAttachedSlow() {
    FreeFormulaValue(m_pAttached, kAllocValueArray);
    m_pAttached = nullptr;
}

FormulaValueArray* FormulaNumber::AttachCopy(const FormulaValueArray* source, bool createEmpty) {
    ReleaseAttached();
    // A null source without createEmpty only drops the old attachment, which is how CopyFrom
    // handles a source that has none.
    if (GetValueAllocator() && (source || createEmpty)) {
        // Counted before the allocation, so a failed one counts too. Relaxed order is enough, as
        // the counter guards no other data.
        g_attachments.fetch_add(1, std::memory_order_relaxed);
        m_pAttached = static_cast<FormulaValueArray*>(
            AllocFormulaValue(reinterpret_cast<intptr_t>(source), kAllocValueArray));
    }
    return m_pAttached;
}

uint64_t AttachmentCount() { return g_attachments.load(std::memory_order_relaxed); }

// The largest 32-bit integer marks a number without a value; the test is made on the converted
// integer, not on the double.
bool FormulaNumber::IsValid() const { return TruncateToInt32(m_dValue) != 2147483647; }

int64_t FormulaNumber::ToInt64() const { return TruncateToInt64(m_dValue); }

CString FormulaNumber::GetText() const { return m_pAttached ? m_pAttached->GetText() : CString(); }

void FormulaNumber::Fill(FormulaNumber* values, int count, double value) {
    if (!values) return;
    for (int i = 0; i < count; ++i) {
        // Each slot loses its attachment as well, so no old text or items stay behind the new
        // value. A count below 1 changes nothing.
        values[i].ReleaseAttached();
        values[i].m_dValue = value;
    }
}
