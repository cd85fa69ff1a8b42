/*
 * Keeps a fixed parameter block and an optional stock list, and moves both to and from an archive.
 * The list is created on first need, by AddStock or by loading, and a null m_stocks counts as zero
 * stocks. Loading replaces the fixed block but appends to the list without looking for duplicates,
 * and it does not update the codeIndex that AddStock relies on.
 */
#include "app/TaskStockSet.h"

#include <cstring>

#include "platform/Archive.h"

void CTaskStockSet::Init() {
    std::memset(&m_data, 0, sizeof(m_data));
    m_data.m_lParams[0] = 1;
    m_data.m_lParams[1] = 1;
    const LONG first = 65;
    std::memcpy(m_data.m_bytes, &first, sizeof(first));
    m_stocks.reset();
}

int CTaskStockSet::AddStock(const StockInfoRecord* record, std::map<CString, int>& codeIndex) {
    if (!record) return GetStockCount();
    if (!m_stocks) m_stocks = std::make_unique<std::vector<StockInfoRecord>>();
    CString code = record->m_code.GetCode();
    if (codeIndex.find(code) == codeIndex.end()) {
        m_stocks->push_back(*record);
        // The index is that of the record just added, 0 for the first. The map belongs to the
        // caller and must be emptied along with the list, or AddStock skips codes that the list no
        // longer holds.
        codeIndex[code] = static_cast<int>(m_stocks->size()) - 1;
    }
    return static_cast<int>(m_stocks->size());
}

void CTaskStockSet::CopyFrom(const CTaskStockSet& source) {
    // The last 16 of the 4380 bytes, the tail of m_bytes, keep the target's values.
    if (&source != this) std::memcpy(&m_data, &source.m_data, kCopiedBytes);
}

void CTaskStockSet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_data.m_lHead);
        ar.Write(m_data.m_szText, sizeof(m_data.m_szText));
        for (int i = 0; i < 6; ++i) ar << static_cast<LONG>(m_data.m_lParams[i]);
        ar.Write(m_data.m_bytes, sizeof(m_data.m_bytes));
        ar << static_cast<LONG>(GetStockCount());
        if (m_stocks) {
            for (const StockInfoRecord& s : *m_stocks) {
                ar << static_cast<WORD>(s.m_code.m_wMarket);
                ar.Write(s.m_code.m_szCode, sizeof(s.m_code.m_szCode));
                ar.Write(s.m_szName, sizeof(s.m_szName));
            }
        }
        return;
    }
    // Read the whole set before changing anything.
    TaskStockSetData data;
    LONG head = 0;
    ar >> head;
    data.m_lHead = head;
    ar.ReadExact(data.m_szText, sizeof(data.m_szText));
    for (int i = 0; i < 6; ++i) {
        LONG v = 0;
        ar >> v;
        data.m_lParams[i] = v;
    }
    ar.ReadExact(data.m_bytes, sizeof(data.m_bytes));
    LONG count = 0;
    ar >> count;
    // Checked before the list is allocated: at 24 bytes per stock, a count of 100 needs 2400 bytes
    // left. The 64-bit product cannot overflow for a LONG count.
    if (count < 0 || static_cast<ULONGLONG>(count) * kArchivedStockBytes > ar.BytesLeft())
        throw CArchiveException(CArchiveException::badIndex, "stored stock count exceeds the archive");
    std::vector<StockInfoRecord> loaded(static_cast<size_t>(count));
    for (StockInfoRecord& s : loaded) {
        // Zeroes whatever parts of the record are not archived.
        std::memset(&s, 0, sizeof(s));
        WORD market = 0;
        ar >> market;
        s.m_code.m_wMarket = market;
        ar.ReadExact(s.m_code.m_szCode, sizeof(s.m_code.m_szCode));
        ar.ReadExact(s.m_szName, sizeof(s.m_szName));
    }
    m_data = data;
    if (!m_stocks) m_stocks = std::make_unique<std::vector<StockInfoRecord>>();
    m_stocks->insert(m_stocks->end(), loaded.begin(), loaded.end());
}
