/*
 * Maps a text or stock code to one 32-bit value by hashing the key straight to a cell index. The
 * keyed SetAt and Get overloads reduce their key to an index and end in the index overload, which
 * checks range and occupancy. Keys are not stored, so a hit only shows that some key with that
 * hash was stored. SetSize has to succeed before anything can be stored.
 */
#include "data/CodeSlotTable.h"

#include <algorithm>
#include <cstring>

#include "data/StockInfo.h"

uint32_t HashBytes(const void* bytes, size_t count, uint32_t m) {
    const auto* p = static_cast<const int8_t*>(bytes);
    uint32_t h = 0;
    // Sign extension makes bytes from 0x80 up count as negative: 0xFF adds -1 modulo 2^32. "A1"
    // gives 65 * 33 + 49 = 2194 before the modulo.
    for (size_t i = 0; i < count; ++i) h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(p[i]));
    return m ? h % m : 0;
}

uint32_t HashText(const char* text, uint32_t m) {
    return text ? HashBytes(text, std::strlen(text), m) : 0;
}

uint32_t HashStockCode(const StockCode& code, uint32_t m) {
    return HashBytes(code.m_szCode, sizeof(code.m_szCode), m);
}

int CodeSlotTable::SetSize(int32_t count) {
    Free();
    if (count <= 0) return 0;
    m_cells = std::make_unique<int32_t[]>(static_cast<size_t>(count));
    // -1 marks an empty cell, so it cannot serve as a stored value.
    std::fill_n(m_cells.get(), count, -1);
    m_size = count;
    return 1;
}

int CodeSlotTable::SetAt(int32_t index, const int32_t* value) {
    if (!m_cells || !value || index < 0 || index >= m_size || m_cells[index] != -1) return 0;
    m_cells[index] = *value;
    return 1;
}

int CodeSlotTable::SetAt(const char* text, const int32_t* value) {
    if (!m_cells || !text) return 0;
    return SetAt(static_cast<int32_t>(HashText(text, static_cast<uint32_t>(m_size))), value);
}

int CodeSlotTable::SetAt(const CString& text, const int32_t* value) { return SetAt(text.GetString(), value); }

int CodeSlotTable::SetAt(const StockInfo* stock, const int32_t* value) {
    return stock ? SetAt(&stock->m_code, value) : 0;
}

int CodeSlotTable::SetAt(const StockCode* code, const int32_t* value) {
    if (!m_cells || !code) return 0;
    // The modulus does not follow m_size; in a smaller table, an index past the end is refused.
    return SetAt(static_cast<int32_t>(HashStockCode(*code, kCodeModulus)), value);
}

void CodeSlotTable::Free() {
    m_cells.reset();
    m_size = 0;
}

int32_t* CodeSlotTable::Get(int32_t index) {
    if (!m_cells || index < 0 || index >= m_size || m_cells[index] == -1) return nullptr;
    // Points into the array, so it is valid only until SetSize or Free.
    return &m_cells[index];
}

int32_t* CodeSlotTable::Get(const char* text) {
    if (!m_cells || !text) return nullptr;
    return Get(static_cast<int32_t>(HashText(text, static_cast<uint32_t>(m_size))));
}

int32_t* CodeSlotTable::Get(const CString& text) { return Get(text.GetString()); }

int32_t* CodeSlotTable::Get(const StockCode* code) {
    if (!m_cells || !code) return nullptr;
    return Get(static_cast<int32_t>(HashStockCode(*code, kCodeModulus)));
}

int32_t* CodeSlotTable::Get(const StockInfo* stock) { return stock ? Get(&stock->m_code) : nullptr; }
