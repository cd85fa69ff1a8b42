// CVqDisk answers built from the local bar and data files.
#include <cstring>
#include <vector>

#include "app/ServerCapability.h"
#include "app/PeriodTable.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"

namespace {
constexpr int kAnswerBarSize = 32;      // the first 32 bytes of a BarRecord
constexpr int kFinanceRecordSize = 160;

void PutI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
void PutI16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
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
    const BarArray* bars = LoadBarFile(request, &body, kLoadWindow, 0);
    if (!bars || bars->m_nCount <= 0) return;

    const int n = bars->m_nCount;
    std::vector<uint8_t> answer(20 + static_cast<size_t>(n) * kAnswerBarSize, 0);
    MakeAnswerHead(answer.data(), request);
    const uint16_t type = 0x0402;
    std::memcpy(answer.data(), &type, 2);
    PutI32(answer.data() + 16, n);
    for (int i = 0; i < n; ++i)
        std::memcpy(answer.data() + 20 + i * kAnswerBarSize, &bars->m_pBars[i], kAnswerBarSize);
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
