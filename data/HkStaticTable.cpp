/*
 * Load checks the head of the data file, reads the index into memory and maps each code to its
 * entry; ReadRecord then seeks to single records in the file that stays open. Lot sizes live in a
 * map of their own, filled by SetLotSize and by each successful ReadRecord, and GetLotSize reads a
 * record only when that map has no answer.
 */
#include "data/HkStaticTable.h"

#include <cstring>

#include "app/DirectoryTable.h"

namespace {
std::string KeyOf(const StockCode* code) { return code->GetCode().str(); }

template <typename T>
T ValueAt(const std::vector<uint8_t>& bytes, size_t pos) {
    // Copied bytewise because a field's offset need not be aligned for T; the caller must make
    // sure that pos plus the size of T lies inside bytes.
    T value;
    std::memcpy(&value, bytes.data() + pos, sizeof value);
    return value;
}
}  // namespace

int CHkStaticTable::Load(const char* path) {
    if (m_loaded) return GetCodeCount();
    // An attempt that failed after opening leaves the file open, so a retry closes it first.
    if (m_file.IsOpen()) m_file.Close();
    const CString file = path ? CString(path) : GetDirectory(DIR_SETTING) + "hkstatic.dat";
    if (!m_file.Open(file, CFile::modeRead | CFile::shareDenyNone)) return -1;
    m_fileLength = m_file.GetLength();
    uint32_t head[4] = {};
    if (m_file.Read(head, sizeof head) != sizeof head || head[0] != kHkStaticMagic) return -1;
    Clear();
    // The count is the file's word: the index must fit in the file.
    const uint64_t indexBytes = uint64_t{head[3]} * sizeof(HkStaticIndexEntry);
    if (indexBytes > m_fileLength - sizeof head) return -1;
    m_index.resize(head[3]);
    if (m_file.Read(m_index.data(), static_cast<UINT>(indexBytes)) != indexBytes) {
        Clear();
        return -1;
    }
    // When a code occurs twice the later entry wins, and GetCodeCount counts it once.
    for (size_t i = 0; i < m_index.size(); ++i) m_codes[KeyOf(&m_index[i].m_code)] = i;
    m_loaded = true;
    return 1;
}

const uint8_t* CHkStaticTable::ReadRecord(const StockCode* code) {
    if (!code || !m_file.IsOpen()) return nullptr;
    const auto it = m_codes.find(KeyOf(code));
    if (it == m_codes.end()) return nullptr;
    const HkStaticIndexEntry& entry = m_index[it->second];
    // The lower bound keeps the fixed-offset reads below inside the record; the 64-bit sum cannot
    // wrap as two 32-bit values could.
    if (entry.m_dwLength < kHkListsOffset || uint64_t{entry.m_dwOffset} + entry.m_dwLength > m_fileLength)
        return nullptr;
    m_record.resize(entry.m_dwLength);
    if (m_file.Seek(entry.m_dwOffset, CFile::begin) != entry.m_dwOffset ||
        m_file.Read(m_record.data(), entry.m_dwLength) != entry.m_dwLength) {
        m_record.clear();
        return nullptr;
    }
    // Three 16-bit counts share one list area: 2, 3 and 1 codes of 8 bytes take 48 bytes, so the
    // record needs at least 200.
    const size_t listed = size_t{ValueAt<uint16_t>(m_record, kHkListCountsOffset)} +
                          ValueAt<uint16_t>(m_record, kHkListCountsOffset + 2) +
                          ValueAt<uint16_t>(m_record, kHkListCountsOffset + 4);
    if (kHkListsOffset + listed * sizeof(StockCode) > m_record.size()) {
        m_record.clear();
        return nullptr;
    }
    m_lotSizes[KeyOf(code)] = ValueAt<int32_t>(m_record, kHkLotSizeOffset);
    return m_record.data();
}

void CHkStaticTable::SetLotSize(const StockCode* code, int32_t lotSize) {
    if (code) m_lotSizes[KeyOf(code)] = lotSize;
}

int32_t CHkStaticTable::GetLotSize(const StockCode* code) {
    if (!code) return 1;
    const auto it = m_lotSizes.find(KeyOf(code));
    if (it != m_lotSizes.end()) return it->second;
    // This read refills m_record, so a pointer from an earlier ReadRecord is no longer valid
    // afterwards.
    if (const uint8_t* record = ReadRecord(code)) {
        int32_t lot;
        std::memcpy(&lot, record + kHkLotSizeOffset, sizeof lot);
        return lot;
    }
    return 1;
}

// Load runs this before filling the index; lot sizes are left alone, so those set before a load
// survive it.
void CHkStaticTable::Clear() {
    m_index.clear();
    m_codes.clear();
}
