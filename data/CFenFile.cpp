/*
 * Keeps a market's snapshot image in an auto-saving memory file, beside the market's index map
 * from code characters to slot records. OpenDataFile gets the file, BuildIndex adopts what is
 * stored or writes an empty entry area, and the block and slot calls then find a record by key and
 * let it do the file access. The map is borrowed from the market; the block offsets and carried
 * keys belong to the object and must change together with it. Calls that take a stock code resolve
 * it in the market tables first and take m_lock second.
 */
#include "data/CFenFile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/MarketRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {
using Guard = std::lock_guard<std::recursive_mutex>;

// First byte behind the entries, where blocks may begin: 2 entries end at 16 + 636 = 652.
constexpr int64_t EntryAreaEnd(int count) { return 16 + int64_t{CFenFileBase::kEntrySize} * count; }

std::string KeyOf(const StockCode& code) { return code.GetCode().str(); }
}  // namespace

// Runs while m_lock still exists, because the memory file holds a pointer to it.
CFenFileBase::~CFenFileBase() { CFenFileBase::Close(); }

bool CFenFileBase::HasDataFile() const {
    Guard guard(m_lock);
    return m_pDataFile != nullptr;
}

// When the market already has a ready file nothing is opened, and the result is true even if this
// object holds no file itself.
bool CFenFileBase::Open(MarketInfo* market, bool truncate) {
    if (!market) return false;
    {
        Guard guard(m_lock);
        m_pIndexMap = &market->GetSnapshotIndex();
    }
    if (IsFenFileOpen(market->GetFenFile().get())) return true;
    return OpenDataFile(market->GetFenPath("fen"), truncate);
}

// A file already held is kept, and path and truncate are then ignored. The result also needs a
// filled index map, so a first open can return false with the file held; BuildIndex fills the map
// afterwards.
bool CFenFileBase::OpenDataFile(const char* path, bool truncate) {
    Guard guard(m_lock);
    if (!m_pDataFile) {
        auto file = std::make_unique<CAutoSaveMemFile>(&m_lock);
        bool opened = false;
        // modeCreate is used only when there is no file to keep, because it empties an existing
        // one.
        if (!path || !files::Exists(path)) {
            opened = file->Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone);
        } else {
            opened = file->Open(path, CFile::modeReadWrite | CFile::shareDenyNone);
            if (opened && truncate) file->SetLength(0);
        }
        if (opened) {
            m_pDataFile = std::move(file);
            m_path = path ? path : "";
            m_keptDate = 0;
        }
    }
    return m_pDataFile && m_pIndexMap && !m_pIndexMap->empty();
}

// A second call finds no file and does nothing. The map pointer stays, so the object can be opened
// again.
void CFenFileBase::Close() {
    std::unique_ptr<CAutoSaveMemFile> file;
    {
        Guard guard(m_lock);
        file = std::move(m_pDataFile);
        m_blockOffsets.clear();
        m_carried.clear();
    }
    file.reset();  // saves outside the lock
}

void CFenFileBase::Detach() {
    std::unique_ptr<CAutoSaveMemFile> file;
    {
        Guard guard(m_lock);
        file = std::move(m_pDataFile);
        // Cleared under the same lock as the file, so a call that was waiting finds neither of
        // them.
        m_pIndexMap = nullptr;
        m_blockOffsets.clear();
        m_carried.clear();
    }
    file.reset();
}

// Compares all 16 bytes, count included; the struct is packed, so no padding takes part. Only zero
// or nonzero has a meaning, not the sign.
int CFenFileBase::CompareHead(const FenFileHead* a, const FenFileHead* b) const {
    if (!a || !b) return 1;
    return std::memcmp(a, b, sizeof(FenFileHead));
}

// Leaves the position at byte 16, where WriteFreshIndex goes on writing.
bool CFenFileBase::WriteHead(const FenFileHead* head) {
    Guard guard(m_lock);
    if (!m_pDataFile || !head) return false;
    m_pDataFile->SeekToBegin();
    return m_pDataFile->Write(head, sizeof *head);
}

bool CFenFileBase::ReadHead(FenFileHead* head) {
    Guard guard(m_lock);
    if (!m_pDataFile || !head) return false;
    m_pDataFile->SeekToBegin();
    return m_pDataFile->Read(head, sizeof *head) == sizeof *head;
}

// The bytes are copied under the lock and written after this guard ends. KeepDayBefore holds the
// recursive lock itself, so there it stays taken during the write.
bool CFenFileBase::WriteImageTo(const std::string& path) {
    std::string bytes;
    {
        Guard guard(m_lock);
        if (!m_pDataFile) return false;
        const uint64_t length = m_pDataFile->GetLength();
        if (length == 0 || length > 0x7FFFFFFFu) return false;
        bytes.resize(static_cast<size_t>(length));
        m_pDataFile->SeekToBegin();
        if (m_pDataFile->Read(bytes.data(), static_cast<UINT>(length)) != length) return false;
    }
    return atomicfile::WriteFile(path, bytes);
}

bool CFenFileBase::KeepDayBefore(int32_t laterDate) {
    Guard guard(m_lock);
    if (!m_pDataFile || m_path.empty()) return false;
    FenFileHead head;
    // With the file at day 5 and laterDate 8 the image is kept; a second call finds m_keptDate at
    // 5 and does nothing. A laterDate of 5 does not qualify.
    if (!ReadHead(&head) || !head.IsValid() || head.m_lDate <= 0 || head.m_lDate >= laterDate ||
        head.m_lDate == m_keptDate)
        return false;
    if (!WriteImageTo(m_path + ".last")) return false;
    // Set only after a successful write, so the next call repeats a failed one.
    m_keptDate = head.m_lDate;
    return true;
}

// The caller holds the lock and has checked file and map. All checks work on local copies, and the
// map is replaced only after the last one has passed.
bool CFenFileBase::LoadStoredIndex(int count) {
    const int64_t length = static_cast<int64_t>(m_pDataFile->GetLength());
    const int64_t indexEnd = EntryAreaEnd(count);
    if (length < indexEnd) return false;
    std::string bytes(static_cast<size_t>(indexEnd - 16), '\0');
    m_pDataFile->Seek(16, CFile::begin);
    if (m_pDataFile->Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) return false;

    std::vector<std::pair<StockCode, FenSlotHead>> entries;
    entries.reserve(static_cast<size_t>(count));
    std::vector<std::pair<int64_t, int64_t>> blocks;  // offset, length
    ByteReader reader(bytes);
    for (int i = 0; i < count; ++i) {
        const StockCode code = reader.Read<StockCode>();
        const FenSlotHead head = reader.Read<FenSlotHead>();
        reader.Skip(FenSlotHead::kPayloadSize);
        // A slot records its own position: entry 2 must say 24 + 636 = 660.
        if (head.m_lSlotOffset != 24 + kEntrySize * i) return false;
        // Offset 0 marks a stock that has no block yet.
        if (head.m_lBlockOffset != 0) {
            if (head.m_lBlockOffset < indexEnd || head.m_lBlockLength < 0 ||
                head.m_lBlockOffset + int64_t{head.m_lBlockLength} > length)
                return false;
            blocks.emplace_back(head.m_lBlockOffset, head.m_lBlockLength);
        }
        entries.emplace_back(code, head);
    }
    if (reader.Failed()) return false;
    // Once sorted, only neighbours need comparing. Equal offsets are tested separately because a
    // block of length 0 would pass the overlap test.
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 0; i + 1 < blocks.size(); ++i) {
        if (blocks[i].first + blocks[i].second > blocks[i + 1].first || blocks[i].first == blocks[i + 1].first)
            return false;
    }
    m_pIndexMap->clear();
    m_pIndexMap->reserve(static_cast<size_t>(count * 1.2));
    m_blockOffsets.clear();
    for (const auto& [offset, blockLength] : blocks) m_blockOffsets.insert(static_cast<int32_t>(offset));
    // Entries of the same code share one key, and the last of them stays in the map.
    for (const auto& [code, head] : entries) (*m_pIndexMap)[KeyOf(code)] = std::make_unique<FenSlotHead>(head);
    return true;
}

// Order matters, since entry i belongs to stock i: the same stocks in another order do not match.
bool CFenFileBase::StoredCodesAre(const std::vector<const StockInfo*>& stocks, int count) {
    if (static_cast<int>(stocks.size()) < count || EntryAreaEnd(count) > static_cast<int64_t>(m_pDataFile->GetLength()))
        return false;
    for (int i = 0; i < count; ++i) {
        StockCode stored{};
        m_pDataFile->Seek(16 + int64_t{kEntrySize} * i, CFile::begin);
        if (m_pDataFile->Read(&stored, sizeof stored) != sizeof stored) return false;
        StockCode wanted{};
        if (stocks[static_cast<size_t>(i)]) wanted = stocks[static_cast<size_t>(i)]->m_code;
        if (std::memcmp(&stored, &wanted, sizeof stored) != 0) return false;
    }
    return true;
}

// Writes from the current position, which must be 16, so it has to follow WriteHead directly.
void CFenFileBase::WriteFreshIndex(const std::vector<const StockInfo*>& stocks, int count) {
    m_pIndexMap->clear();
    m_pIndexMap->reserve(static_cast<size_t>(count * 1.2));
    m_blockOffsets.clear();
    for (int i = 0; i < count; ++i) {
        // A null stock still gets an entry with a blank code, so the later entries keep their
        // place at 16 + 318 i.
        StockCode code{};
        if (stocks[static_cast<size_t>(i)]) code = stocks[static_cast<size_t>(i)]->m_code;
        m_pDataFile->Write(&code, sizeof code);
        FenSlot slot;
        // Taken after the code is written, so it is the slot's position, 24 + 318 i.
        slot.m_head.m_lSlotOffset = static_cast<int32_t>(m_pDataFile->GetPosition());
        m_pDataFile->Write(&slot, sizeof slot);
        (*m_pIndexMap)[KeyOf(code)] = std::make_unique<FenSlotHead>(slot.m_head);
    }
}

int CFenFileBase::BuildIndex(FenFileHead* head, const std::vector<const StockInfo*>& stocks, bool rebuild) {
    Guard guard(m_lock);
    if (!m_pDataFile || !head || !m_pIndexMap) return 0;
    const int count = static_cast<int>(std::min<size_t>(stocks.size(), kMaxEntries));
    if (count <= 0) return 0;
    // Set before the comparisons below, because CompareHead covers the count too.
    head->m_lCount = count;

    m_carried.clear();
    if (m_pDataFile->GetLength() > 16) {
        FenFileHead stored{};
        const bool read = ReadHead(&stored);
        // Without rebuild an equal head is enough. With rebuild, or for another date, the stored
        // codes must match as well.
        if (!rebuild && read && CompareHead(&stored, head) == 0 && LoadStoredIndex(count)) return 1;
        // The same stocks (a new table of the same market, another day):
        // what the file holds stays, the last day's blocks marked as such.
        FenFileHead sameDay = stored;
        // With the date made equal, the comparison covers only tag, fixed value and count.
        sameDay.m_lDate = head->m_lDate;
        if (read && stored.m_lDate > 0 && CompareHead(&sameDay, head) == 0 && StoredCodesAre(stocks, count) &&
            LoadStoredIndex(count)) {
            if (stored.m_lDate == head->m_lDate) return 1;
            for (const auto& [key, record] : *m_pIndexMap)
                if (record && record->m_lBlockOffset != 0) m_carried.insert(key);
            return WriteHead(head) ? 1 : -1;
        }
    }
    // A changed or damaged file starts over: every snapshot and block goes.
    if (!m_pDataFile->Reserve(EntryAreaEnd(count))) return -1;
    if (!WriteHead(head)) return -1;
    WriteFreshIndex(stocks, count);
    return 1;
}

// The market tables are searched before the file's lock is taken: the
// code-table worker holds the market lock while it rebuilds the file.
std::string CFenFileBase::ResolveKey(const StockCode* code) {
    // A null or unknown code gives an empty key, for which FindRecordByKey returns null.
    if (!code) return std::string();
    const StockInfo* stock = FindStock(code, false);
    return stock ? KeyOf(stock->m_code) : std::string();
}

FenSlotHead* CFenFileBase::FindRecordByKey(const std::string& key) {
    if (!m_pIndexMap || key.empty()) return nullptr;
    auto it = m_pIndexMap->find(key);
    return it == m_pIndexMap->end() ? nullptr : it->second.get();
}

// The map owns the record and BuildIndex may clear the map, so the pointer must not be kept across
// a rebuild.
FenSlotHead* CFenFileBase::FindRecord(const StockCode* code) {
    const std::string key = ResolveKey(code);
    Guard guard(m_lock);
    return FindRecordByKey(key);
}

// Blocks at 4000 and 4468 give the first a room of 468; the last block reaches to the end of the
// file, so with 5000 bytes its room is 532.
int64_t CFenFileBase::BlockRoom(const FenSlotHead& record) const {
    auto next = m_blockOffsets.upper_bound(record.m_lBlockOffset);
    const int64_t end = next != m_blockOffsets.end() ? *next : static_cast<int64_t>(m_pDataFile->GetLength());
    return end - record.m_lBlockOffset;
}

bool CFenFileBase::WriteBlock(const StockCode* code, const void* data, int len, int capacity) {
    const std::string key = ResolveKey(code);
    Guard guard(m_lock);
    if (!m_pDataFile || !data || len <= 0) return false;
    FenSlotHead* record = FindRecordByKey(key);
    if (!record) return false;
    const bool fresh = record->m_lBlockOffset == 0;
    // A first block may take the full capacity; an existing one must stay clear of the next block.
    const int64_t room = fresh ? capacity : BlockRoom(*record);
    // The erase both tests the mark and removes it, so only the first write of the new day comes
    // this way.
    if (!fresh && m_carried.erase(key) != 0) {
        // The tick area and the minutes both come from this write.
        const int ticks = std::min(len, FenSlotHead::kTickAreaSize);
        if (!record->WriteBlock(*m_pDataFile, data, ticks, capacity, room)) return false;
        if (len > ticks) return record->WriteBlock(*m_pDataFile, data, len, capacity, room);
        // Only ticks came: cutting the length to len takes the last day's minutes out of the
        // block, and the record is then stored again.
        record->m_lBlockLength = len;
        return record->WriteSelf(*m_pDataFile, true, true);
    }
    if (!record->WriteBlock(*m_pDataFile, data, len, capacity, room)) return false;
    // Registered so that BlockRoom of the block before it ends here.
    if (fresh) m_blockOffsets.insert(record->m_lBlockOffset);
    return true;
}

// The next WriteBlock clears the mark, so a merge has to ask before it writes.
bool CFenFileBase::HoldsCarriedBlock(const StockCode* code) const {
    const std::string key = ResolveKey(code);
    Guard guard(m_lock);
    return m_carried.count(key) != 0;
}

// Without a file, out is left as it was; for an unknown stock or a carried block it is freed.
ByteBuffer* CFenFileBase::ReadBlock(const StockCode* code, ByteBuffer& out, void* slot, int slotLength) {
    const std::string key = ResolveKey(code);
    Guard guard(m_lock);
    if (!m_pDataFile) return nullptr;
    FenSlotHead* record = FindRecordByKey(key);
    // A carried block is the last day's: the running day has no minutes yet.
    if (!record || m_carried.count(key) != 0) {
        out.Free();
        return nullptr;
    }
    return record->ReadBlock(*m_pDataFile, out, slot, slotLength);
}

bool CFenFileBase::WriteSlotPart(const StockCode* code, const void* data, int payloadOffset, int len) {
    const std::string key = ResolveKey(code);
    Guard guard(m_lock);
    if (!m_pDataFile || !data || len < 0) return false;
    FenSlotHead* record = FindRecordByKey(key);
    if (!record) return false;
    return record->WriteAt(*m_pDataFile, data, payloadOffset, len);
}

// Does not look at the carried mark: a slot can be read while its block is held back.
bool CFenFileBase::ReadSlot(const StockCode* code, void* buffer, int len) {
    const std::string key = ResolveKey(code);
    Guard guard(m_lock);
    if (!m_pDataFile || !buffer || len <= 0) return false;
    FenSlotHead* record = FindRecordByKey(key);
    return record && record->ReadSlot(*m_pDataFile, buffer, len);
}

ByteBuffer* CFenFileBase::ReadIndexArea(int* count) {
    if (count) *count = 0;
    Guard guard(m_lock);
    if (!count || !m_pDataFile || m_pDataFile->GetLength() <= 16) return nullptr;
    FenFileHead head{};
    if (!ReadHead(&head) || !head.IsValid()) return nullptr;
    // The head's count is held to what the length allows: 1000 bytes fit (1000 - 16) / 318 = 3
    // entries, even when the head says 5.
    const int64_t fits = (static_cast<int64_t>(m_pDataFile->GetLength()) - 16) / kEntrySize;
    const int n = static_cast<int>(std::clamp<int64_t>(head.m_lCount, 0, std::min<int64_t>(kMaxEntries, fits)));
    m_readBack.Resize(n * kEntrySize);
    if (m_readBack.IsEmpty()) return nullptr;
    // Reads on from byte 16, where ReadHead left the position.
    if (m_pDataFile->Read(m_readBack.GetData(), static_cast<UINT>(m_readBack.GetSize())) !=
        static_cast<UINT>(m_readBack.GetSize()))
        return nullptr;
    *count = n;
    return &m_readBack;
}

// The result of opening is dropped, so callers ask IsFenFileOpen.
CFenFile::CFenFile(MarketInfo* market, bool truncate) {
    if (!market) return;
    m_pIndexMap = &market->GetSnapshotIndex();
    OpenDataFile(market->GetFenPath("fen"), truncate);
}

// Saves here; the base destructor's own Close then finds no file.
CFenFile::~CFenFile() { Close(); }

// Speaks of the map only; IsFenFileOpen adds the question for the file.
bool CFenFile::IsReady() const {
    Guard guard(m_lock);
    return m_pIndexMap && !m_pIndexMap->empty();
}

bool IsFenFileOpen(const CFenFileBase* file) { return file && file->HasDataFile() && file->IsReady(); }
