// CTaskStockSet: the stock set of a formula batch task. The fixed part is a
// 4380-byte packed block (copied as raw bytes); after it the set owns a list
// of 52-byte stock records. Its archive form is field by field.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CArchive;

#pragma pack(push, 1)
struct TaskStockSetData {
    LONG m_lHead;
    char m_szText[256];
    LONG m_lParams[6];
    BYTE m_bytes[4096];
};
static_assert(sizeof(TaskStockSetData) == 4380);
static_assert(offsetof(TaskStockSetData, m_lParams) == 260);
static_assert(offsetof(TaskStockSetData, m_bytes) == 284);
#pragma pack(pop)

class CTaskStockSet {
public:
    // How many leading bytes of the fixed part CopyFrom takes.
    static constexpr size_t kCopiedBytes = 4364;
    // Archived bytes per stock: market type, six code bytes, 16 name bytes.
    static constexpr size_t kArchivedStockBytes = 2 + 6 + 16;

    CTaskStockSet() { Init(); }
    CTaskStockSet(const CTaskStockSet&) = delete;
    CTaskStockSet& operator=(const CTaskStockSet&) = delete;

    // All zero, then the first two parameters 1 and the first int of the
    // byte block 65; the stock list is dropped.
    void Init();
    void FreeStocks() { m_stocks.reset(); }
    // Appends a copy unless its code is already in the map (code text ->
    // list index); returns the list size. Nothing without a record.
    int AddStock(const StockInfoRecord* record, std::map<CString, int>& codeIndex);
    // The first 4364 bytes of the fixed part; the list is not copied.
    void CopyFrom(const CTaskStockSet& source);
    // Loading appends the archived stocks to the list (creating it).
    void Serialize(CArchive& ar);

    int GetStockCount() const { return m_stocks ? static_cast<int>(m_stocks->size()) : 0; }
    const std::vector<StockInfoRecord>* GetStocks() const { return m_stocks.get(); }

    TaskStockSetData m_data;

private:
    std::unique_ptr<std::vector<StockInfoRecord>> m_stocks;
};
