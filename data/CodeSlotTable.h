// CodeSlotTable: a flat array of 32-bit cells addressed by a hash of a
// text or a stock code, without collision handling: a cell holds at most
// one value and the first value stored wins. Stock codes are always placed
// at HashStockCode(code, 999999), so a table meant for codes needs 999999
// cells.
#pragma once

#include <cstdint>
#include <memory>

#include "app/StockCode.h"
#include "platform/CString.h"

struct StockInfo;

// h = h * 33 + c over the bytes taken as signed, 32-bit wrap-around; the
// result taken as unsigned modulo m.
uint32_t HashText(const char* text, uint32_t m);
uint32_t HashBytes(const void* bytes, size_t count, uint32_t m);
// HashBytes over the six code characters.
uint32_t HashStockCode(const StockCode& code, uint32_t m);

class CodeSlotTable {
public:
    static constexpr uint32_t kCodeModulus = 999999;

    CodeSlotTable() = default;
    virtual ~CodeSlotTable() = default;
    CodeSlotTable(const CodeSlotTable&) = delete;
    CodeSlotTable& operator=(const CodeSlotTable&) = delete;

    // Discards all cells; count > 0 allocates that many empty cells.
    virtual int SetSize(int32_t count);
    // 1 after storing at an empty cell; 0 for no cells, a null value, an
    // index out of range or an occupied cell (which keeps its value).
    virtual int SetAt(int32_t index, const int32_t* value);
    virtual int SetAt(const CString& text, const int32_t* value);
    virtual int SetAt(const char* text, const int32_t* value);
    virtual int SetAt(const StockInfo* stock, const int32_t* value);
    virtual int SetAt(const StockCode* code, const int32_t* value);
    virtual void Free();
    // The occupied cell, or null.
    virtual int32_t* Get(int32_t index);
    virtual int32_t* Get(const char* text);
    virtual int32_t* Get(const CString& text);
    virtual int32_t* Get(const StockCode* code);
    virtual int32_t* Get(const StockInfo* stock);

    int32_t GetSize() const { return m_size; }

private:
    std::unique_ptr<int32_t[]> m_cells;
    int32_t m_size = 0;
};
