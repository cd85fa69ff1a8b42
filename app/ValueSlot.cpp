/*
 * Keeps one block that the first Set makes and later calls overwrite, until Release gives it back.
 * m_bFromAllocator remembers its source, so that Release frees it the matching way.
 */
#include "app/ValueSlot.h"

#include <cstring>
#include <new>

#include "app/FormulaNumber.h"

void ValueSlot::Set(int32_t a, int32_t b, const char* text) {
    if (!m_pBlock) {
        if (void* block = GetValueAllocator() ? AllocFormulaValue(sizeof(Values), kAllocBytes) : nullptr) {
            m_pBlock = static_cast<Values*>(block);
            m_bFromAllocator = true;
        } else {
            // Also reached when an installed allocator answers null.
            m_pBlock = new Values{};
            m_bFromAllocator = false;
        }
    }
    m_pBlock->a = a;
    m_pBlock->b = b;
    std::memset(m_pBlock->text, 0, sizeof m_pBlock->text);
    // Byte 31 stays zero from the memset, so a 40-character text is kept as its first 31,
    // terminated.
    if (text) std::strncpy(m_pBlock->text, text, sizeof m_pBlock->text - 1);
}

BOOL ValueSlot::Compare(int32_t b, const char* text) const {
    if (!m_pBlock || m_pBlock->b != b) return FALSE;
    // A null text compares as an empty one.
    return std::strncmp(m_pBlock->text, text ? text : "", sizeof m_pBlock->text) == 0 ? TRUE : FALSE;
}

void ValueSlot::Release() {
    if (!m_pBlock) return;
    if (m_bFromAllocator) FreeFormulaValue(m_pBlock, kAllocBytes);
    else delete m_pBlock;
    m_pBlock = nullptr;
}
