/*
 * Stores blocks of fixed-size records, each under an integer key, behind a 24-byte head and an
 * index of fixed capacity. The constructor opens the file and Load reads or resets head and index;
 * until then Read and Write refuse. Read finds its block through the index in memory, while Write
 * stores the records first and then the head and the whole index. Entries stay sorted by key, so
 * Read can count back from the newest and a full index gives up its smallest key.
 */
#include "data/CKeyedRecordFile.h"

#include <algorithm>
#include <cstring>

#include "data/RecordSort.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

namespace {
struct TypeSizes {
    int32_t type;
    uint16_t recordSize, entrySize;
    int32_t capacity;
};
// Record size, entry size and capacity by type. Ticks have 250 entries of 16 bytes, an index of
// 4000 bytes. Changing a number here makes Load empty the existing files of that type, because
// their heads no longer match.
constexpr TypeSizes kTypes[] = {
    {kKeyedBso, 96, 16, 250},        {kKeyedType2, 20, 140, 250},    {kKeyedTicks, 24, 16, 250},
    {kKeyedIndexTicks, 16, 16, 250}, {kKeyedType6, 16, 16, 12},
};
constexpr UINT kOpenFlags = CFile::modeReadWrite | CFile::shareDenyNone;
}  // namespace

CKeyedRecordFile::CKeyedRecordFile(const char* path, int32_t fileType) : m_path(path ? path : "") {
    m_head.m_lFileType = fileType;
    m_head.m_lCreated = static_cast<int32_t>(timeutil::NowSeconds());
    m_head.m_lVersion = kVersion;
    for (const TypeSizes& t : kTypes) {
        if (t.type != fileType) continue;
        m_head.m_wRecordSize = t.recordSize;
        m_head.m_wEntrySize = t.entrySize;
        m_head.m_lCapacity = t.capacity;
    }
    auto file = std::make_unique<CFile>();
    // An existing file is opened with its contents; only when that fails is one created. If both
    // fail, m_pFile stays null and the other calls return false.
    if (!m_path.IsEmpty() && (fileaccess::OpenForUpdate(*file, m_path, kOpenFlags) || file->Open(m_path, kOpenFlags | CFile::modeCreate)))
        m_pFile = std::move(file);
}

CKeyedRecordFile::~CKeyedRecordFile() = default;

// Steps by the type's entry size, which may exceed the struct, the rest being the caller's header
// bytes. The index is not checked, and SortEntries changes which entry a reference shows.
KeyedIndexEntry& CKeyedRecordFile::Entry(int i) {
    return *reinterpret_cast<KeyedIndexEntry*>(m_index.data() + static_cast<size_t>(i) * m_head.m_wEntrySize);
}

// The creation time is not compared, and the count only has to lie between 0 and the capacity.
bool CKeyedRecordFile::HeadMatches(const KeyedFileHead& stored) const {
    const bool valid = stored.m_lCapacity >= stored.m_lCount && stored.m_lCount >= 0 && stored.m_wRecordSize != 0 &&
                       stored.m_wEntrySize >= sizeof(KeyedIndexEntry);
    return valid && stored.m_lFileType == m_head.m_lFileType && stored.m_lVersion == m_head.m_lVersion &&
           stored.m_wRecordSize == m_head.m_wRecordSize && stored.m_wEntrySize == m_head.m_wEntrySize &&
           stored.m_lCapacity == m_head.m_lCapacity;
}

bool CKeyedRecordFile::IndexIsSound(int64_t fileLength) {
    // Every block in use lies in the data area, inside the file, and clear
    // of the next block.
    std::vector<std::pair<int64_t, int64_t>> blocks;  // offset, room in bytes
    for (int i = 0; i < m_head.m_lCount; ++i) {
        const KeyedIndexEntry& e = Entry(i);
        // The room counts, not the records in use, since a later write may fill it. With 24-byte
        // records a room of 10 at 4024 ends at 4264, and the next block may start there.
        if (e.IsValid()) blocks.emplace_back(e.m_lBlockOffset, int64_t{e.m_wRoom} * m_head.m_wRecordSize);
    }
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int64_t end = blocks[i].first + blocks[i].second;
        if (blocks[i].first < DataStart() || end > fileLength) return false;
        if (i + 1 < blocks.size() && end > blocks[i + 1].first) return false;
    }
    return true;
}

// Renames a damaged file aside and starts a new one at its path.
bool CKeyedRecordFile::StartOver() {
    // Closed before the rename, and opened again under the same path.
    m_pFile->Close();
    files::Rename(m_path.view(), (m_path + ".bad").view());
    if (!m_pFile->Open(m_path, kOpenFlags | CFile::modeCreate)) {
        m_pFile.reset();
        return false;
    }
    m_head.m_lCount = 0;
    // The index keeps its full size and is written out zeroed, so the data area starts behind it.
    std::fill(m_index.begin(), m_index.end(), 0);
    return WriteHeadAndIndex();
}

// A head that does not match empties the file in place; only an unsound index under a matching
// head leaves a .bad copy.
bool CKeyedRecordFile::Load() {
    if (!m_pFile || m_head.m_lCapacity <= 0) return false;
    m_index.clear();
    m_pFile->SeekToBegin();
    KeyedFileHead stored{};
    const bool read = m_pFile->Read(&stored, sizeof stored) == sizeof stored;
    if (read && HeadMatches(stored)) {
        m_head = stored;
    } else {
        m_head.m_lCount = 0;
        if (!m_pFile->SetLength(0)) return false;
        m_pFile->SeekToBegin();
        if (!m_pFile->Write(&m_head, sizeof m_head)) return false;
    }
    m_index.assign(static_cast<size_t>(m_head.m_lCapacity) * m_head.m_wEntrySize, 0);
    m_pFile->Seek(24, CFile::begin);
    // A short read is accepted: a new file holds just the head until the first Write, and its
    // entries stay zero.
    m_pFile->Read(m_index.data(), static_cast<UINT>(m_index.size()));
    if (!IndexIsSound(static_cast<int64_t>(m_pFile->GetLength()))) return StartOver();
    return true;
}

bool CKeyedRecordFile::Read(ByteBuffer* out, void* headerOut, int32_t key, int16_t skip, int16_t count,
                            int32_t refKey) {
    if (!m_pFile || (!out && !headerOut) || m_index.empty() || m_head.m_lCount < 1) return false;
    const int used = std::min(m_head.m_lCount, m_head.m_lCapacity);
    int chosen = -1;
    if (key < 0) {
        const KeyedIndexEntry& newest = Entry(used - 1);
        int64_t back = key;
        // A refKey beyond the newest key makes the newest entry count as one step back. With 5
        // entries and newest key 20, key -1 gives entry 3 for refKey 20 and entry 4 for refKey 21.
        if (refKey > newest.m_lKey) back += 1;
        if (newest.IsValid() && -back < used && back <= 0) chosen = used - 1 + static_cast<int>(back);
    } else {
        // Key 0 asks for refKey itself; a key that is not stored makes the call fail.
        const int32_t wanted = key == 0 ? refKey : key;
        for (int i = 0; i < used && chosen < 0; ++i)
            if (Entry(i).m_lKey == wanted) chosen = i;
    }
    if (chosen < 0 || chosen >= used) return false;
    const KeyedIndexEntry& entry = Entry(chosen);
    if (!entry.IsValid()) return false;
    int records = count;
    int skipped = skip;
    // A skip of -1 asks for the whole block, whatever count says.
    if (skip == -1) {
        skipped = 0;
        records = entry.m_wRecordCount;
    }
    skipped = std::max(skipped, 0);
    records = std::clamp(records, 0, static_cast<int>(entry.m_wRecordCount));
    const int64_t size = m_head.m_wRecordSize;
    // Skip and count run back from the block's last record: of 100 records, skip 10 and count 20
    // read records 70 to 89. The start is held at the block's first record.
    const int64_t start =
        std::max<int64_t>(entry.m_lBlockOffset, entry.m_lBlockOffset + (entry.m_wRecordCount - skipped - records) * size);
    // The caller's buffer must hold a whole entry of the type, 140 bytes for kKeyedType2.
    if (headerOut) std::memcpy(headerOut, &entry, m_head.m_wEntrySize);
    if (!out) return true;
    out->Resize(static_cast<int>(records * size));
    // No records to return counts as a failure, though headerOut is filled by then.
    if (out->IsEmpty()) return false;
    m_pFile->Seek(start, CFile::begin);
    m_pFile->Read(out->GetData(), static_cast<UINT>(out->GetSize()));
    return true;
}

// Closes the gap the block leaves and puts the entry at the new end. With 24-byte records, A at
// 4024 with room 10 and B at 4264 with room 5, B slides to 4024, the file shrinks from 4384 to
// 4144, and A gets offset 4144.
bool CKeyedRecordFile::MoveBlockToEnd(KeyedIndexEntry& entry) {
    const int64_t size = m_head.m_wRecordSize;
    const int64_t length = static_cast<int64_t>(m_pFile->GetLength());
    const int64_t roomBytes = entry.m_wRoom * size;
    const int64_t end = entry.m_lBlockOffset + roomBytes;
    if (roomBytes > 0 && entry.m_lBlockOffset < length && length > end) {
        std::vector<uint8_t> later(static_cast<size_t>(length - end));
        m_pFile->Seek(end, CFile::begin);
        if (m_pFile->Read(later.data(), static_cast<UINT>(later.size())) != later.size()) return false;
        m_pFile->Seek(entry.m_lBlockOffset, CFile::begin);
        if (!m_pFile->Write(later.data(), static_cast<UINT>(later.size()))) return false;
        if (!m_pFile->SetLength(static_cast<ULONGLONG>(length - roomBytes))) return false;
        // Offsets behind the gap must follow the bytes just moved, or those entries would point
        // into other blocks.
        for (int i = 0; i < m_head.m_lCount; ++i) {
            KeyedIndexEntry& other = Entry(i);
            if (&other != &entry && other.m_lBlockOffset > entry.m_lBlockOffset)
                other.m_lBlockOffset -= static_cast<int32_t>(roomBytes);
        }
    } else if (roomBytes > 0 && length == end) {
        m_pFile->SetLength(static_cast<ULONGLONG>(entry.m_lBlockOffset));  // the last block: drop it
    }
    entry.m_lBlockOffset = static_cast<int32_t>(std::max<int64_t>(m_pFile->GetLength(), DataStart()));
    // Room 0 makes Write take the new record count as the room.
    entry.m_wRoom = 0;
    return true;
}

// Read takes the last entry for the newest and Write gives up entry 0, so both depend on this
// order. The key is compared as unsigned.
void CKeyedRecordFile::SortEntries() {
    RecordSortSpec spec;
    spec.m_pBase = m_index.data();
    spec.m_nRecordSize = static_cast<int16_t>(m_head.m_wEntrySize);
    spec.m_nKeyOffset = offsetof(KeyedIndexEntry, m_lKey);
    spec.m_nKeyType = kKeyUInt32;
    spec.m_lFirst = 0;
    spec.m_lLast = m_head.m_lCount - 1;
    SortRecordsAscending(&spec);
}

bool CKeyedRecordFile::WriteHeadAndIndex() {
    m_pFile->SeekToBegin();
    return m_pFile->Write(&m_head, sizeof m_head) && m_pFile->Write(m_index.data(), static_cast<UINT>(m_index.size()));
}

bool CKeyedRecordFile::Write(const void* records, int n, const void* header, int32_t key) {
    // The entry keeps its record count in 16 bits, hence the limit of 0xFFFF.
    if (!m_pFile || m_index.empty() || n <= 0 || n > 0xFFFF || !records) return false;
    int chosen = -1;
    for (int i = 0; i < m_head.m_lCount && chosen < 0; ++i)
        if (Entry(i).IsValid() && Entry(i).m_lKey == key) chosen = i;
    if (chosen < 0) {
        if (m_head.m_lCount < m_head.m_lCapacity) {
            chosen = m_head.m_lCount++;
            KeyedIndexEntry& fresh = Entry(chosen);
            std::memset(&fresh, 0, m_head.m_wEntrySize);
            fresh.m_lBlockOffset = static_cast<int32_t>(m_pFile->GetLength());
        } else {
            chosen = 0;  // the smallest key gives up its entry and, when the records fit, its block
        }
    }
    KeyedIndexEntry& entry = Entry(chosen);
    // A file that holds only its head is shorter than the index area, so the block is moved up
    // behind it.
    entry.m_lBlockOffset = static_cast<int32_t>(std::max<int64_t>(entry.m_lBlockOffset, DataStart()));
    if (n > entry.m_wRoom && !MoveBlockToEnd(entry)) return false;
    const int32_t offset = entry.m_lBlockOffset;
    // The room does not shrink: 6 records written into a room of 10 leave it at 10, and a later
    // write of 10 stays in place.
    const uint16_t room = std::max<uint16_t>(entry.m_wRoom, static_cast<uint16_t>(n));
    // The header overwrites the whole entry, so offset, key, count and room are set again after
    // it.
    if (header) std::memcpy(&entry, header, m_head.m_wEntrySize);
    entry.m_lBlockOffset = offset;
    entry.m_lKey = key;
    entry.m_wRecordCount = static_cast<uint16_t>(n);
    entry.m_wRoom = room;
    m_pFile->Seek(offset, CFile::begin);
    if (!m_pFile->Write(records, static_cast<UINT>(n) * m_head.m_wRecordSize)) return false;
    // Must follow the last use of entry, because sorting moves the entries.
    SortEntries();
    return WriteHeadAndIndex();
}
