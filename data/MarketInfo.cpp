/*
 * Keeps the stock table of one market with its text indexes, name overrides and file paths. The
 * table is a list of pointers whose first m_stockCount entries are live and whose rest are
 * left-over records; the records themselves belong to two separate stores that only Clear empties
 * here. ResizeStocks opens the table, TakeStockRecords pulls records out by code, and
 * ReplaceStocks puts a list back in front as the new live part. Methods that change the list or
 * the indexes call InvalidateCodeDirectory first.
 */
#include "data/MarketInfo.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "app/DirectoryTable.h"
#include "data/CodeDirectory.h"
#include "data/SearchKey.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"

namespace {

// Case change of ASCII letters in place, skipping double-byte characters;
// true when a letter changed.
bool ChangeCase(char* s, size_t n, bool upper) {
    bool changed = false;
    size_t i = 0;
    while (i < n) {
        auto c = static_cast<unsigned char>(s[i]);
        // The second byte of a GBK character can have the value of an ASCII letter, so the pair is
        // passed over whole; changing that byte would make another character of it.
        if (i + 1 < n && gbk::IsLeadByte(c)) {
            i += 2;
            continue;
        }
        if (upper && c >= 'a' && c <= 'z') s[i] = static_cast<char>(c - 32), changed = true;
        if (!upper && c >= 'A' && c <= 'Z') s[i] = static_cast<char>(c + 32), changed = true;
        ++i;
    }
    return changed;
}

// The code's raw bytes become the key, the unused ones staying 0, so equal keys mean the same as
// the memcmp in TakeStockRecord. StockCode must not outgrow 8 bytes.
uint64_t CodeKey(const StockCode& code) {
    uint64_t key = 0;
    std::memcpy(&key, &code, sizeof(code));
    return key;
}

// The dot is added here, so callers give the extension without one, as with "fen".
CString MarketFilePath(int directoryId, MarketType type, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof(name), "%i.", MarketTypeAsInt(type));
    return GetDirectory(directoryId) + name + extension;
}

// ASCII letters to lower case; bytes of double-byte characters stay.
std::string GbkLower(std::string_view text) {
    std::string s(text);
    ChangeCase(s.data(), s.size(), false);
    return s;
}

}  // namespace

// The code index goes first because it decides: when it refuses the code, name and initials are
// not added either. Keys are stored in lower case, the form FindStockIndex tries first.
void AddToStockIndexes(StockTextIndex& codeIndex, StockTextIndex& nameIndex, StockTextIndex& initialsIndex,
                       std::string_view code, std::string_view name, std::string_view initials, int16_t index) {
    if (!codeIndex.Add(GbkLower(code), index)) return;  // a duplicate code keeps its first record
    nameIndex.Add(GbkLower(name), index);
    initialsIndex.Add(GbkLower(initials), index);
}

MarketInfo::MarketInfo(MarketType type) : m_type(type) {}

MarketInfo::~MarketInfo() {
    InvalidateCodeDirectory();
    ReleaseFenFile();
}

int MarketInfo::ApplyHead(const MarketSectionHead& head, const MarketKindInfo* kinds, int kindsGiven) {
    std::memcpy(m_head.m_szName, head.m_szName, sizeof(m_head.m_szName));
    m_head.m_wMarketType = head.m_wMarketType;
    int count = std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds);
    m_head.m_nKindCount = static_cast<int16_t>(count);
    m_head.m_lDate = head.m_lDate;
    m_head.m_dwCrc = head.m_dwCrc;
    // Only kinds that were really handed over are copied; slots beyond them keep their former
    // contents.
    for (int i = 0; i < count && i < kindsGiven; ++i) {
        m_head.m_kinds[i] = kinds[i];
        std::memcpy(m_head.m_szCategoryNames[i], kinds[i].m_szName, 20);
    }
    // The size is that of the section as sent, with the unclamped count, so a caller can step over
    // kinds that were not kept: 62 kinds give 32 + 4960 = 4992 while the head holds 60.
    return 32 + 80 * head.m_nKindCount;
}

// The limit is the length of the list, not m_stockCount, so left-over records behind the live part
// can be reached too.
StockInfo* MarketInfo::GetStock(int index) const {
    if (!m_hasTable || index < 0 || static_cast<size_t>(index) >= m_stocks.size()) return nullptr;
    return m_stocks[static_cast<size_t>(index)];
}

// The cast holds because NewRecord makes only StockInfoEx records for a block index market.
// Records passed to ReplaceStocks must therefore come from the same market.
StockInfoEx* MarketInfo::GetStockEx(int index) const {
    return IsBlockIndexMarket() ? static_cast<StockInfoEx*>(GetStock(index)) : nullptr;
}

bool MarketInfo::CopyStock(StockInfo* dest, const StockInfo* source) const {
    if (!dest || !source) return false;
    dest->CopyFrom(*source);
    return true;
}

bool MarketInfo::CopyStock(StockInfoEx* dest, const StockInfoEx* source) const {
    if (!dest || !source) return false;
    dest->CopyFrom(*source);
    return true;
}

StockInfo* MarketInfo::NewRecord() {
    if (IsBlockIndexMarket()) return &m_exRecords.emplace_back();
    return &m_plainRecords.emplace_back();
}

// Returns the new count, or 0 when there is no table or nothing to add.
int MarketInfo::GrowStocks(int count) {
    InvalidateCodeDirectory();
    if (!m_hasTable || count <= m_stockCount) return 0;
    // New records join the live part; left-over records stay behind it.
    std::vector<StockInfo*> added;
    for (int i = m_stockCount; i < count; ++i) added.push_back(NewRecord());
    // With 3 live and 2 left-over records, growing to 5 puts the new ones at 3 and 4 and moves the
    // left-overs to 5 and 6.
    m_stocks.insert(m_stocks.begin() + m_stockCount, added.begin(), added.end());
    m_stockCount = count;
    return count;
}

void MarketInfo::SetStockCount(int count) {
    InvalidateCodeDirectory();
    if (count < 0) count = 0;
    if (count > m_stockCount) {
        GrowStocks(count);
        return;
    }
    if (count < m_stockCount) {
        // The records leave the table; their storage stays until Clear so
        // that pointers held elsewhere never dangle.
        m_stocks.erase(m_stocks.begin() + count, m_stocks.begin() + m_stockCount);
        m_stockCount = count;
    }
}

// Only the low 16 bits of the count are used, so 65536 is refused like 0. The indexes are set up
// even when the size stays the same. The list is never shortened: with a smaller count, the
// surplus entries become left-over records, whereas SetStockCount drops them.
bool MarketInfo::ResizeStocks(int count) {
    InvalidateCodeDirectory();
    count = count & 0xFFFF;
    if (count == 0) return false;
    m_codeIndex.InitIndex(count);
    m_nameIndex.InitIndex(count);
    m_initialsIndex.InitIndex(count);
    if (m_hasTable && count == m_stockCount) return true;
    m_hasTable = true;
    while (m_stocks.size() < static_cast<size_t>(count)) m_stocks.push_back(NewRecord());
    m_stockCount = count;
    return true;
}

// Looks through live and left-over records for the code and falls back to an empty one, whose
// market is 0. With take the record leaves the list, but m_stockCount stays as it is until
// ReplaceStocks sets it.
StockInfo* MarketInfo::TakeStockRecord(const StockCode* code, bool take) {
    if (take) InvalidateCodeDirectory();
    if (!m_hasTable || !code) return nullptr;
    size_t empty = m_stocks.size();
    for (size_t i = 0; i < m_stocks.size(); ++i) {
        StockInfo* rec = m_stocks[i];
        if (!rec) continue;
        if (std::memcmp(&rec->m_code, code, sizeof(StockCode)) == 0) {
            if (take) m_stocks.erase(m_stocks.begin() + static_cast<std::ptrdiff_t>(i));
            return rec;
        }
        // Each empty record overwrites the one before, so the last in the list is used;
        // TakeStockRecords keeps to this by taking from the back.
        if (rec->m_code.m_wMarket == 0) empty = i;
    }
    if (empty == m_stocks.size()) return nullptr;
    StockInfo* rec = m_stocks[empty];
    if (take) m_stocks.erase(m_stocks.begin() + static_cast<std::ptrdiff_t>(empty));
    return rec;
}

// Gives what TakeStockRecord with take would give for each code in turn, but goes through the
// table once. For codes A, A, B and a table of A and two empty records, the results are A, the
// second empty record, then the first. A code for which nothing is left gets null.
std::vector<StockInfo*> MarketInfo::TakeStockRecords(const std::vector<StockCode>& codes) {
    InvalidateCodeDirectory();
    std::vector<StockInfo*> result(codes.size(), nullptr);
    if (!m_hasTable) return result;
    // Positions of each code in table order, and of the empty records.
    std::unordered_map<uint64_t, std::vector<size_t>> byCode;
    byCode.reserve(m_stocks.size());
    std::vector<size_t> empties;
    for (size_t i = 0; i < m_stocks.size(); ++i) {
        if (!m_stocks[i]) continue;
        byCode[CodeKey(m_stocks[i]->m_code)].push_back(i);
        if (m_stocks[i]->m_code.m_wMarket == 0) empties.push_back(i);
    }
    std::vector<bool> taken(m_stocks.size(), false);
    for (size_t c = 0; c < codes.size(); ++c) {
        size_t found = m_stocks.size();
        auto it = byCode.find(CodeKey(codes[c]));
        if (it != byCode.end()) {
            // A code may occur several times in the table; each request for it gets the next
            // record not yet taken.
            for (size_t pos : it->second) {
                if (!taken[pos]) {
                    found = pos;
                    break;
                }
            }
        }
        while (found == m_stocks.size() && !empties.empty()) {
            size_t pos = empties.back();
            empties.pop_back();
            // Empty records are also listed under their own code in byCode, so one may already
            // have been handed out that way.
            if (!taken[pos]) found = pos;
        }
        if (found == m_stocks.size()) continue;
        taken[found] = true;
        result[c] = m_stocks[found];
    }
    std::vector<StockInfo*> rest;
    rest.reserve(m_stocks.size());
    for (size_t i = 0; i < m_stocks.size(); ++i)
        if (!taken[i]) rest.push_back(m_stocks[i]);
    m_stocks.swap(rest);
    return result;
}

// The given records become the live part and whatever is still in the list follows as left-overs.
// They must have been taken out before, or they would stand in the table twice.
void MarketInfo::ReplaceStocks(const std::vector<StockInfo*>& records) {
    InvalidateCodeDirectory();
    if (!m_hasTable) return;
    std::vector<StockInfo*> table;
    table.reserve(records.size() + m_stocks.size());
    table.insert(table.end(), records.begin(), records.end());
    table.insert(table.end(), m_stocks.begin(), m_stocks.end());
    m_stocks.swap(table);
    m_stockCount = static_cast<int>(records.size());
}

void MarketInfo::AddToIndexes(std::string_view code, std::string_view name, std::string_view initials,
                              int16_t index) {
    InvalidateCodeDirectory();
    AddToStockIndexes(m_codeIndex, m_nameIndex, m_initialsIndex, code, name, initials, index);
}

int MarketInfo::FindStockIndex(const char* text, MarketType, uint32_t flags) const {
    if (!m_hasTable || m_type == kMarketFormerNames || !text || !*text) return -1;
    // One index is searched, the code index before names and names before initials; with several
    // flags set the others are ignored.
    const StockTextIndex* index = (flags & SEARCH_CODE)       ? &m_codeIndex
                                  : (flags & SEARCH_NAME)     ? &m_nameIndex
                                  : (flags & SEARCH_INITIALS) ? &m_initialsIndex
                                                              : nullptr;
    if (!index) return -1;
    const SearchKey key(text, SearchTextLimit(flags));
    // Keys added directly in upper case; a key without letters (every code
    // of digits) has no other form to try.
    if (key.Packs()) {
        const int32_t* cell = index->LookupPacked(key.PackedLower());
        if (!cell && key.letters) cell = index->LookupPacked(key.PackedUpper());
        return cell ? static_cast<int16_t>(*cell) : -1;
    }
    const int32_t* cell = index->Lookup(std::string_view(key.lower, key.size));
    if (!cell && key.letters) cell = index->Lookup(std::string_view(key.upper, key.size));
    return cell ? static_cast<int16_t>(*cell) : -1;
}

void MarketInfo::ClearIndexes() {
    InvalidateCodeDirectory();
    m_codeIndex.Clear();
    m_nameIndex.Clear();
    m_initialsIndex.Clear();
}

// The caller gets the former indexes in exchange. The new ones must hold positions that fit the
// table, since FindStockIndex returns them unchecked.
void MarketInfo::SwapIndexes(StockTextIndex& code, StockTextIndex& name, StockTextIndex& initials) {
    InvalidateCodeDirectory();
    std::swap(m_codeIndex, code);
    std::swap(m_nameIndex, name);
    std::swap(m_initialsIndex, initials);
}

// Returns 1 for a new entry and 0 when an existing one was overwritten.
int MarketInfo::SetNameOverride(const char* code, const StockNameOverride& value) {
    std::string key = code ? code : "";
    auto it = m_nameOverrides.find(key);
    if (it != m_nameOverrides.end()) {
        it->second = value;
        return 0;
    }
    m_nameOverrides.emplace(std::move(key), value);
    return 1;
}

// The pointer leads into the map, so a later SetNameOverride for the same code changes the value
// behind it.
const StockNameOverride* MarketInfo::GetNameOverride(const char* code) const {
    auto it = m_nameOverrides.find(code ? code : "");
    return it == m_nameOverrides.end() ? nullptr : &it->second;
}

// Frees the records themselves, so every pointer got from GetStock or the take methods is invalid
// afterwards. The head and the name overrides stay.
void MarketInfo::Clear() {
    InvalidateCodeDirectory();
    m_stockCount = 0;
    m_stocks.clear();
    m_stocks.shrink_to_fit();
    m_hasTable = false;
    m_plainRecords.clear();
    m_exRecords.clear();
    ClearIndexes();
    ClearSnapshotIndex();
}

CString MarketInfo::GetCachePath(const char* extension) const {
    return MarketFilePath(DIR_INIT_DAT, m_type, extension);
}

CString MarketInfo::GetFenPath(const char* extension) const {
    return MarketFilePath(DIR_FENSHI_DAT, m_type, extension);
}

// Compares the date at offset 4 of the file with the head's, so ApplyHead must have set the
// current date before. A file too short for its 16-byte head counts as date 0 and goes as well,
// unless the head's date is 0 too. The result is 1 in every case.
int MarketInfo::DiscardStaleFenFile() const {
    CString path = GetFenPath("fen");
    int32_t storedDate = 0;
    {
        // The inner block closes the file before DeleteFile runs; Windows would refuse to delete
        // it while this handle is open without delete sharing.
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 1;
        uint8_t head[16];
        if (file.GetLength() >= sizeof(head) && file.Read(head, sizeof(head)) == sizeof(head)) {
            ByteReader reader(head, sizeof(head));
            reader.Skip(4);
            storedDate = reader.I32();
        }
    }
    if (storedDate != m_head.m_lDate) files::DeleteFile(path.str());
    return 1;
}
