/*
 * Keeps the block report's results on disk between runs. Saving streams a header, an id list and
 * the items, each followed by its cells, through an archive into an atomically replaced file;
 * loading reads the same sequence, so both sides must change together. Items hold only pointers to
 * the owner's cell maps: the owner must be set before a load for the cells to be kept, and the
 * pointers dropped before the maps are freed. The header's date and time decide whether the data
 * still counts as fresh.
 */
#include "tasks/BlockReportStore.h"

#include <ctime>

#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/GbkText.h"
#include "platform/Time.h"

namespace {

// The least bytes an item and a cell take in the file: a count larger than
// the bytes left could hold is a damaged file, not an allocation.
constexpr ULONGLONG kLeastItemBytes = 2 + 1 + 1 + 1 + 4;
// Id, flags and at least one length byte for each of two strings: 7 bytes. An item needs at least
// 9.
constexpr ULONGLONG kLeastCellBytes = 4 + 1 + 1 + 1;

// The flag the report uses to find a block-index stock by its name.
constexpr uint32_t kBlockNameSearch = SEARCH_NAME;

int32_t ReadCount(CArchive& ar, ULONGLONG leastBytes) {
    LONG count = 0;
    ar >> count;
    // Dividing the bytes left avoids a product that could overflow: with 90 bytes left and 9 per
    // item, 10 passes and 11 throws. Zero and negative counts pass through, and the callers' loops
    // then read nothing.
    if (count > 0 && static_cast<ULONGLONG>(count) > ar.BytesLeft() / leastBytes)
        throw CArchiveException(CArchiveException::endOfFile, "count larger than the archive");
    return count;
}

std::tm LocalNow() {
    std::tm now{};
    timeutil::ToLocal(timeutil::NowSeconds(), now);
    return now;
}

CString FieldString(const char* field, size_t size) { return CString(FieldText(field, size)); }

}  // namespace

int GetTodayNumber() {
    const std::tm now = LocalNow();
    return (now.tm_year + 1900) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday;
}

int GetNowNumber() {
    const std::tm now = LocalNow();
    return now.tm_hour * 10000 + now.tm_min * 100 + now.tm_sec;
}

void BlockCellMap::SetCell(int id, const char* text, const char* text2, BYTE flags) {
    BlockCell& cell = m_cells[id];
    cell.m_byFlags = flags;
    cell.m_strText = text ? text : "";
    cell.m_strText2 = text2 ? text2 : "";
}

const BlockCell* BlockCellMap::FindCell(int id) const {
    auto it = m_cells.find(id);
    return it == m_cells.end() ? nullptr : &it->second;
}

void BlockCellMap::Write(CArchive& ar) const {
    ar << static_cast<LONG>(m_cells.size());
    for (const auto& [id, cell] : m_cells)
        ar << static_cast<LONG>(id) << cell.m_byFlags << cell.m_strText << cell.m_strText2;
}

void BlockCellMap::Read(CArchive& ar) {
    m_cells.clear();
    const int32_t count = ReadCount(ar, kLeastCellBytes);
    for (int32_t i = 0; i < count; ++i) {
        LONG id = 0;
        BYTE flags = 0;
        CString text, text2;
        ar >> id >> flags >> text >> text2;
        SetCell(id, text, text2, flags);
    }
}

CString BlockReportItem::GetName() const { return FieldString(m_stock.m_szLongName, sizeof m_stock.m_szLongName); }

BlockReportStore::BlockReportStore() { ResetHeader(); }

void BlockReportStore::ResetHeader() {
    m_nMagic = kMagic;
    m_nDate = GetTodayNumber();
    m_nTime = GetNowNumber();
    m_nReserved = 0;
    m_nState = 0;
}

BOOL BlockReportStore::IsOlderThan(int minutes) const {
    // Comes first because the time difference below means nothing across different days.
    if (GetTodayNumber() != m_nDate) return TRUE;
    // Turns minutes into an hhmm number, to match an hhmmss difference divided by 100: 90 gives 30
    // + 100 = 130, and 60 gives 100.
    const int limit = minutes % 60 + minutes / 60 * 100;
    return (GetNowNumber() - m_nTime) / 100 >= limit ? TRUE : FALSE;
}

BOOL BlockReportStore::IsUsable() const {
    return HasValidHeader() && !IsOlderThan(60) && !m_items.empty() ? TRUE : FALSE;
}

BlockReportItem* BlockReportStore::FindItem(const StockInfo* stock) const {
    if (!stock) return nullptr;
    auto it = m_items.find(stock->GetCode());
    return it == m_items.end() ? nullptr : it->second.get();
}

int BlockReportStore::SetItemCells(const StockInfoEx& stock, BlockCellMap* cells) {
    if (BlockReportItem* item = FindItem(&stock)) {
        // Only the map pointer changes; the stock copied when the item was created stays as it
        // was.
        item->m_pCells = cells;
        return 1;
    }
    auto item = std::make_unique<BlockReportItem>();
    item->m_stock.CopyFrom(stock);
    item->m_pCells = cells;
    m_items[stock.GetCode()] = std::move(item);
    return 1;
}

void BlockReportStore::DropCells() {
    for (auto& [code, item] : m_items) item->m_pCells = nullptr;
}

BlockCellMap* BlockReportStore::OwnerCells(const BlockReportItem& item) const {
    if (!m_pOwner) return nullptr;
    // The lookup goes by the item's long name, not its code, so ReadItem must fill the name before
    // it asks for the cells.
    const StockInfo* stock = FindBlockIndexStock(item.GetName(), kBlockNameSearch);
    return stock ? m_pOwner->CellsForBlock(*stock) : nullptr;
}

void BlockReportStore::Write(CArchive& ar) {
    ar << static_cast<LONG>(m_nMagic) << static_cast<LONG>(m_nDate) << static_cast<LONG>(m_nTime)
       << static_cast<LONG>(m_nReserved) << static_cast<LONG>(m_nState);
    ar << static_cast<LONG>(m_ids.m_values.size());
    for (int32_t id : m_ids.m_values) ar << static_cast<LONG>(id);
    ar << static_cast<LONG>(m_items.size());
    for (auto& [code, item] : m_items) {
        const StockInfoEx& stock = item->m_stock;
        ar << static_cast<WORD>(stock.m_code.m_wMarket) << stock.GetCode() << item->GetName() << stock.GetShortCode();
        // An item without cells writes its block's row of the report (and
        // keeps it), or none.
        if (!item->m_pCells) item->m_pCells = OwnerCells(*item);
        // An item without a map still writes a cell count of 0, because the reader expects a cell
        // list after every item.
        if (item->m_pCells)
            item->m_pCells->Write(ar);
        else
            BlockCellMap{}.Write(ar);
    }
}

BOOL BlockReportStore::SaveToFile(const char* path) {
    if (!path || !*path) return FALSE;
    CAtomicFile file;
    if (!file.Open(path)) return FALSE;
    {
        // The inner scope destroys the archive before the commit, so that bytes it still buffers
        // reach the file first.
        CArchive ar(&file, CArchive::store);
        Write(ar);
    }
    return file.Commit();
}

void BlockReportStore::ReadItem(CArchive& ar) {
    auto item = std::make_unique<BlockReportItem>();
    StockInfoEx& stock = item->m_stock;
    WORD market = 0;
    CString code, name, initials;
    ar >> market >> code >> name >> initials;
    stock.m_code.m_wMarket = market;
    gbk::CopyToField(stock.m_code.m_szCode, sizeof stock.m_code.m_szCode, code.view(), false);
    gbk::CopyToField(stock.m_szLongName, sizeof stock.m_szLongName, name.view(), false);
    gbk::CopyToField(stock.m_szShortCode, sizeof stock.m_szShortCode, initials.view(), false);
    item->m_pCells = OwnerCells(*item);
    if (item->m_pCells) {
        item->m_pCells->Read(ar);
    } else {
        // The cells must be consumed even when nobody keeps them; otherwise the next item would be
        // read from the middle of this one.
        BlockCellMap dropped;
        dropped.Read(ar);
    }
    // A code that occurs twice in the file keeps the later item.
    m_items[stock.GetCode()] = std::move(item);
}

void BlockReportStore::Read(CArchive& ar) {
    LONG header[5] = {};
    for (LONG& value : header) ar >> value;
    // The header is stored unchecked: a wrong magic or a negative state does not stop the read and
    // shows only in HasValidHeader, to be tested after a load.
    m_nMagic = header[0];
    m_nDate = header[1];
    m_nTime = header[2];
    m_nReserved = header[3];
    m_nState = header[4];
    const int32_t ids = ReadCount(ar, 4);
    m_ids.m_values.assign(static_cast<size_t>(ids > 0 ? ids : 0), 0);
    for (int32_t& id : m_ids.m_values) {
        LONG value = 0;
        ar >> value;
        id = value;
    }
    const int32_t items = ReadCount(ar, kLeastItemBytes);
    for (int32_t i = 0; i < items; ++i) ReadItem(ar);
}

BOOL BlockReportStore::LoadFromFile(const char* path) {
    if (!path || !*path) return FALSE;
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return FALSE;
    // Done only once the file is open, so a failed open keeps the old items. The items go before
    // the owner resets its rows, so none is left pointing at a map the reset may free.
    Clear();
    if (m_pOwner) m_pOwner->ResetRows();
    CArchive ar(&file, CArchive::load);
    Read(ar);
    return TRUE;
}
