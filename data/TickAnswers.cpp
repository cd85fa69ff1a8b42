// CVqDisk answers of ticks, tick summaries and bso records (keyed record
// files of the day) and of the snapshot's tick area.
#include <cstring>
#include <memory>
#include <vector>

#include "data/CFenFile.h"
#include "data/CKeyedRecordFile.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "platform/ByteReader.h"

namespace {
constexpr int32_t kTickFileType = 20031003;
constexpr int32_t kSummaryFileType = 20031004;
constexpr int32_t kBsoFileType = 20031001;
constexpr int kTickSize = 24;

// The payload starts right behind the 20-byte head. Callers read it with LoadUnaligned because
// nothing guarantees the alignment of its fields.
const uint8_t* Body(const RequestHeader* r) { return reinterpret_cast<const uint8_t*>(r) + 20; }

// The stock's keyed file of the kind, loaded; null when there is no file
// (a read never creates one) or it cannot be loaded.
std::unique_ptr<CKeyedRecordFile> OpenKeyed(const StockCode& code, uint16_t kind, int32_t fileType) {
    const CString path = BuildDataFilePath(&code, kind, 0, "", nullptr);
    // The size test runs before the constructor, so a stock without data ends here and no
    // CKeyedRecordFile is built on its path.
    if (path.IsEmpty() || GetDataFileSize(path) == 0) return nullptr;
    auto file = std::make_unique<CKeyedRecordFile>(path, fileType);
    if (!file->IsOpen() || !file->Load()) return nullptr;
    return file;
}

// A tick counts as empty when all 24 bytes are zero; a single non-zero byte makes it a real
// record.
bool IsEmptyTick(const uint8_t* tick) {
    for (int i = 0; i < kTickSize; ++i)
        if (tick[i] != 0) return false;
    return true;
}

// The market's trading date, or 0 when the market is not registered. Callers use it both as the
// key to read and as the last argument of Read.
int32_t MarketDate(const StockCode& code) {
    const MarketInfo* market = GetMarketInfoOfType(code.m_wMarket);
    return market ? market->Head().m_lDate : 0;
}
}  // namespace

// Routes a tick request by its type. Type 0x0603 is answered here from the snapshot block, the
// others from the keyed files. A request that is too short or has no data gets no answer at all.
void CVqDisk::AnswerTickGroup(const RequestHeader* request, int length) {
    switch (request->m_wType) {
    case 0x0603: {
        if (length < 20 + 10) return;
        const StockCode code = LoadUnaligned<StockCode>(Body(request));
        // The count is unsigned 16-bit and capped at 18, the number of 24-byte records the tick
        // area holds. A count of 0 ends at the test of n below.
        const int wanted = std::min<int>(LoadUnaligned<uint16_t>(Body(request) + 8), 18);
        const std::shared_ptr<CFenFile> file = GetFenFileOfStock(&code);
        ByteBuffer block;
        if (!file || !file->ReadBlock(&code, block, nullptr, 0)) return;
        // The tick area holds the latest ticks oldest first, empty records
        // after them: the answer carries the newest of them.
        const int area = std::min(kFenTickArea, block.GetSize()) / kTickSize;
        // The scan runs backwards from the end of the area, so only trailing empty records are
        // dropped. With 18 slots and 5 ticks stored it stops at 5.
        int filled = area;
        while (filled > 0 && IsEmptyTick(block.GetData() + static_cast<size_t>(filled - 1) * kTickSize)) --filled;
        const int n = std::min(wanted, filled);
        if (n < 1) return;
        std::vector<uint8_t> answer(20 + static_cast<size_t>(n) * kTickSize, 0);
        MakeAnswerHead(answer.data(), request);
        StoreUnaligned<int32_t>(answer.data() + 16, n);
        // Takes the last n filled records and keeps their order. With 5 filled and 3 wanted, the
        // copy starts at record 2, byte 48, and carries records 2 to 4.
        std::memcpy(answer.data() + 20, block.GetData() + static_cast<size_t>(filled - n) * kTickSize,
                    static_cast<size_t>(n) * kTickSize);
        SendAnswer(answer.data(), static_cast<int>(answer.size()));
        return;
    }
    case 0x0305: case 0x0601: case 0x0604: case 0x0606: AnswerTicks(request, length); return;
    case 0x0602: AnswerBso(request, length); return;
    case 0x0605: AnswerTickSummary(request, length); return;
    default: return;
    }
}

// Serves four request types from one body. 0x0606 gets a fixed answer without any lookup, 0x0601
// and 0x0604 get a plain tick list, and 0x0305 gets the stock's snapshot record in front of its
// ticks.
void CVqDisk::AnswerTicks(const RequestHeader* request, int length) {
    const uint16_t type = request->m_wType;
    // Only 0x0604 carries a range and a key, the last of them at payload bytes 12 to 15, so it
    // needs the full 16 bytes. The other types need just the 8 checked further down.
    if (type == 0x0604 && (!CheckRequest(request, 16, 0) || length < 20 + 16)) return;
    if (type == 0x0606) {
        // Apart from what MakeAnswerHead fills in, this 68-byte answer is zeros. It goes out
        // before the payload length is checked, so a request with the head alone is answered too.
        uint8_t answer[68] = {};
        MakeAnswerHead(answer, request);
        SendAnswer(answer, sizeof answer);
        return;
    }
    if (length < 20 + 8) return;
    const StockCode code = LoadUnaligned<StockCode>(Body(request));
    const int32_t date = MarketDate(code);
    if (!GetMarketInfoOfType(code.m_wMarket)) return;
    auto file = OpenKeyed(code, kDataTicks, kTickFileType);
    if (!file) return;
    ByteBuffer read;
    bool ok;
    if (type == 0x0604) {
        int32_t key = LoadUnaligned<int32_t>(Body(request) + 12);
        // A key of zero or less stands for the market's current trading date.
        if (key <= 0) key = date;
        ok = file->Read(&read, nullptr, key, LoadUnaligned<int16_t>(Body(request) + 8),
                        static_cast<int16_t>(LoadUnaligned<uint16_t>(Body(request) + 10)), date);
    } else {
        ok = file->Read(&read, nullptr, date, -1, 0, date);
    }
    if (!ok) return;
    // Whole records only: bytes left over after the last complete tick are not sent.
    const int n = read.GetSize() / kTickSize;
    // The plain list is sent even when n is 0, so the caller gets an answer with a zero count as
    // long as the read itself succeeded.
    if (type == 0x0601 || type == 0x0604) {
        std::vector<uint8_t> answer(20 + static_cast<size_t>(n) * kTickSize, 0);
        MakeAnswerHead(answer.data(), request);
        StoreUnaligned<int32_t>(answer.data() + 16, n);
        if (n > 0) std::memcpy(answer.data() + 20, read.GetData(), static_cast<size_t>(n) * kTickSize);
        SendAnswer(answer.data(), static_cast<int>(answer.size()));
        return;
    }
    uint8_t slot[kFenSlotSize];
    if (!ReadFenRecord(&code, slot)) return;
    const uint8_t* body = slot + kSlotBodyOffset;
    // One of the three fields is enough to count as traded. The float is compared with a small
    // threshold, so a rounding residue does not count.
    const bool traded = LoadUnaligned<int32_t>(body + 12) >= 1 || LoadUnaligned<uint32_t>(body + 16) != 0 || LoadUnaligned<float>(body + 20) > 0.0005f;
    // A stock without ticks is still answered when its record shows trading; that answer is then
    // the bare 156 bytes.
    if (n == 0 && !traded) return;
    // The layout is the common record from 16, 112 body bytes from 40, the count at 152 and the
    // ticks from 156. Two ticks make 156 + 48 = 204 bytes.
    std::vector<uint8_t> answer(156 + static_cast<size_t>(n) * kTickSize, 0);
    MakeAnswerHead(answer.data(), request);
    std::memcpy(answer.data() + 16, slot + kSlotCommonOffset, kCommonRecordSize);
    std::memcpy(answer.data() + 40, body, 112);
    StoreUnaligned<int32_t>(answer.data() + 152, n);
    if (n > 0) std::memcpy(answer.data() + 156, read.GetData(), static_cast<size_t>(n) * kTickSize);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

void CVqDisk::AnswerTickSummary(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 8, 0x0605) || length < 20 + 8) return;
    const StockCode code = LoadUnaligned<StockCode>(Body(request));
    auto file = OpenKeyed(code, kDataTickSummary, kSummaryFileType);
    if (!file) return;
    ByteBuffer read;
    const int32_t date = MarketDate(code);
    if (!file->Read(&read, nullptr, date, -1, 0, date)) return;
    // The answer's count field is a signed 16-bit number, so a longer list is cut to its first
    // 32767 records; otherwise the count would turn negative.
    const int n = std::min(read.GetSize() / 16, 32767);
    std::vector<uint8_t> answer(20 + static_cast<size_t>(n) * 16, 0);
    MakeAnswerHead(answer.data(), request);
    StoreUnaligned<int16_t>(answer.data() + 16, static_cast<int16_t>(n));
    if (n > 0) std::memcpy(answer.data() + 20, read.GetData(), static_cast<size_t>(n) * 16);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

void CVqDisk::AnswerBso(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 16, 0x0602) || length < 20 + 16) return;
    const uint8_t* body = Body(request);
    const StockCode code = LoadUnaligned<StockCode>(body);
    auto file = OpenKeyed(code, kDataBso, kBsoFileType);
    if (!file) return;
    ByteBuffer read;
    // Read fills this buffer with the index entry of the block it found. At least 16 bytes are
    // kept whatever entry size the head gives, because bytes 4 to 7 are copied into the answer
    // below.
    std::vector<uint8_t> entry(std::max<int>(file->GetHead().m_wEntrySize, 16), 0);
    const int16_t skip = LoadUnaligned<int16_t>(body + 8);
    const uint16_t count = LoadUnaligned<uint16_t>(body + 10);
    // The key goes to Read as received; unlike in AnswerTicks, zero or less is not replaced by the
    // market's date.
    if (!file->Read(&read, entry.data(), LoadUnaligned<int32_t>(body + 12), skip, static_cast<int16_t>(count),
                    MarketDate(code)))
        return;
    const int n = read.GetSize() / 96;
    std::vector<uint8_t> answer(28 + static_cast<size_t>(n) * 96, 0);
    MakeAnswerHead(answer.data(), request);
    // Skip and count are echoed as requested, while the number of records really sent stands at
    // 24. Two records make an answer of 28 + 192 = 220 bytes.
    StoreUnaligned<int16_t>(answer.data() + 16, skip);
    StoreUnaligned<int16_t>(answer.data() + 18, static_cast<int16_t>(count));
    std::memcpy(answer.data() + 20, entry.data() + 4, 4);  // the key of the block read
    StoreUnaligned<int32_t>(answer.data() + 24, n);
    if (n > 0) std::memcpy(answer.data() + 28, read.GetData(), static_cast<size_t>(n) * 96);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}
