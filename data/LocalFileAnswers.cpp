// CVqDisk answers built from the local bar and data files.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/ServerCapability.h"
#include "app/PeriodTable.h"
#include "data/AnswerNames.h"
#include "data/CVqDisk.h"
#include "data/CMssFile.h"
#include "data/DataPaths.h"

namespace {
constexpr int kAnswerBarSize = 32;      // the first 32 bytes of a BarRecord
constexpr int kFinanceRecordSize = 160;

void PutI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
void PutI16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

// A bar length with no file of its own (ten days, seven minutes) is read
// from the file of single bars of its kind, which then must be merged.
bool ReadsSingleBars(const BarRequestHead& body) {
    if (body.m_nPeriod <= 1) return false;
    const int16_t one = 1;
    const CString own = BuildDataFilePath(&body.m_code, static_cast<uint16_t>(body.m_nKind), 0, "", &body.m_nPeriod);
    return !own.IsEmpty() && own == BuildDataFilePath(&body.m_code, static_cast<uint16_t>(body.m_nKind), 0, "", &one);
}
}  // namespace

void CVqDisk::AnswerBars(const RequestHeader* request, int length) {
    if (!request || length < 40 || !CheckRequest(request, 20, 0)) return;
    BarRequestHead body;
    std::memcpy(&body, reinterpret_cast<const uint8_t*>(request) + 20, sizeof body);
    if (body.m_wCount == 0) return;
    // With standard periods from the server only those are stored locally.
    if ((GetServerCapabilityWord() & 0x2000) &&
        !IsStandardPeriod(static_cast<WORD>(body.m_nKind), static_cast<WORD>(body.m_nPeriod)))
        return;
    // Bars of such a length are merged from the whole file, and the window
    // is counted in merged bars: answered as they lie, single days would
    // show under the title of ten.
    const bool merge = ReadsSingleBars(body);
    const BarArray* bars = LoadBarFile(request, &body, merge ? kLoadConverted : kLoadWindow, 0);
    if (!bars || bars->m_nCount <= 0) return;
    int first = 0, n = bars->m_nCount;
    if (merge) {
        if (body.m_wSkip >= n) return;
        n -= body.m_wSkip;
        first = std::max(0, n - static_cast<int>(body.m_wCount));
        n -= first;
    }

    std::vector<uint8_t> answer(20 + static_cast<size_t>(n) * kAnswerBarSize, 0);
    MakeAnswerHead(answer.data(), request);
    const uint16_t type = 0x0402;
    std::memcpy(answer.data(), &type, 2);
    PutI32(answer.data() + 16, n);
    for (int i = 0; i < n; ++i)
        std::memcpy(answer.data() + 20 + i * kAnswerBarSize, &bars->m_pBars[first + i], kAnswerBarSize);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

void CVqDisk::AnswerFinanceFile(const RequestHeader* request, int) {
    if (!request || request->m_wType != 0x0802) return;
    const CString path = BuildDataFilePath(&request->m_code, kDataFinance, 0, "", nullptr);
    if (path.IsEmpty()) return;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return;
    // The count travels as a signed 16-bit number: at most 32767 records.
    const uint64_t records = file.GetLength() / kFinanceRecordSize;
    const int n = static_cast<int>(records > 32767 ? 32767 : records);
    if (n < 1) return;
    std::vector<uint8_t> answer(20 + static_cast<size_t>(n) * kFinanceRecordSize, 0);
    MakeAnswerHead(answer.data(), request);
    const UINT want = static_cast<UINT>(n * kFinanceRecordSize);
    if (file.Read(answer.data() + 20, want) != want) return;
    PutI16(answer.data() + 16, static_cast<int16_t>(n));
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

namespace {
// A whole stored answer file with the answer head over its first 16 bytes;
// empty when the file cannot be read whole.
std::vector<uint8_t> ReadWholeFile(const CString& path, bool (*accept)(uint64_t)) {
    std::vector<uint8_t> bytes;
    if (path.IsEmpty()) return bytes;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return bytes;
    const uint64_t size = file.GetLength();
    if (!accept(size) || size > 0x7FFFFFF0u) return bytes;
    bytes.resize(static_cast<size_t>(size));
    if (file.Read(bytes.data(), static_cast<UINT>(size)) != size) bytes.clear();
    return bytes;
}

constexpr size_t kTrendCountOffset = 136;
constexpr size_t kTrendRecords = 140;
constexpr size_t kTrendRecordSize = 20;

// The store files a trend answer as its first 160 bytes followed by all its
// records, so the stored head ends with a copy of the first record. Sent as
// it lies, every minute would show the minute before it; the copy goes.
void DropStoredTrendCopy(std::vector<uint8_t>& file) {
    if (file.size() < kTrendRecords + kTrendRecordSize) return;
    int16_t count;
    std::memcpy(&count, file.data() + kTrendCountOffset, 2);
    if (count < 1 || file.size() != kTrendRecords + kTrendRecordSize * (static_cast<size_t>(count) + 1)) return;
    const auto first = file.begin() + static_cast<std::ptrdiff_t>(kTrendRecords);
    file.erase(first, first + static_cast<std::ptrdiff_t>(kTrendRecordSize));
}
}  // namespace

void CVqDisk::AnswerTrendFile(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 12, 0x0304) || length < 20 + 12) return;
    const uint8_t* body = reinterpret_cast<const uint8_t*>(request) + 20;
    StockCode code;
    std::memcpy(&code, body, sizeof code);
    int32_t day;
    std::memcpy(&day, body + 8, 4);
    if (day >= 1) return;
    // A file shorter than the answer head is not an answer.
    std::vector<uint8_t> answer = ReadWholeFile(BuildDataFilePath(&code, kDataTrend, 0, "", nullptr),
                                                [](uint64_t size) { return size >= 16; });
    if (answer.empty()) return;
    DropStoredTrendCopy(answer);
    MakeAnswerHead(answer.data(), request);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

void CVqDisk::AnswerStoredGen(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 8, 0x0205) || length < 20 + 8) return;
    const uint8_t* body = reinterpret_cast<const uint8_t*>(request) + 20;
    int16_t fields[4];
    std::memcpy(fields, body, sizeof fields);
    if (fields[1] <= 0 || fields[2] == 0 || !IsAnswerNameField(AnswerNameField::kRankingNumber, fields[3])) return;
    const CString base = BuildOtherFilePath(static_cast<uint16_t>(fields[0]), 0x0205);
    if (base.IsEmpty()) return;
    const CString path = base + CString::Formatted("%d", fields[3]);
    // 8 more than a multiple of 16, and room for the answer head.
    std::vector<uint8_t> answer = ReadWholeFile(path, [](uint64_t size) { return size >= 24 && size % 16 == 8; });
    if (answer.empty()) return;
    MakeAnswerHead(answer.data(), request);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}

void CVqDisk::AnswerOtherData(const RequestHeader* request, int length) {
    if (!CheckRequest(request, 138, 0x0901) || length < 20 + 136) return;
    const uint8_t* body = reinterpret_cast<const uint8_t*>(request) + 20;
    int32_t markets;
    std::memcpy(&markets, body + 132, 4);
    if (markets < 0 || 20 + 136 + 2 * static_cast<int64_t>(markets) > length) return;
    std::vector<uint8_t> records;
    for (int i = 0; i < markets; ++i) {
        uint16_t type;
        std::memcpy(&type, body + 136 + 2 * i, 2);
        CMssFile file;
        ByteBuffer read;
        if (!file.Read(read, type) || read.GetSize() <= 0) continue;
        records.insert(records.end(), read.GetData(), read.GetData() + read.GetSize());
    }
    const int n = static_cast<int>(records.size() / 24);
    if (n <= 0) return;
    std::vector<uint8_t> answer(148 + static_cast<size_t>(n) * 24, 0);
    MakeAnswerHead(answer.data(), request);
    std::memcpy(answer.data() + 16, body + 4, 128);
    PutI32(answer.data() + 144, n);
    std::memcpy(answer.data() + 148, records.data(), static_cast<size_t>(n) * 24);
    SendAnswer(answer.data(), static_cast<int>(answer.size()));
}
