// Tick and trend files read back into answers: whatever the stock's tick
// file and stored trend file hold, the local store answers from them with
// packets whose counts match their lengths, and the answers it sends are
// filed by the store again without fault.
//
// Input: request byte (picks the type), the request's eight parameter
// bytes (after the code), then the file (written as both the tick file and the trend file).
#include <cstring>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/RequestHeader.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/AtomicFile.h"
#include "platform/Path.h"

namespace {

constexpr uint16_t kTypes[] = {0x0601, 0x0602, 0x0603, 0x0604, 0x0605, 0x0606, 0x0304, 0x0305};
constexpr size_t kHead = 9;
constexpr int kTickSize = 24;

int32_t I32At(const std::vector<uint8_t>& p, size_t at) {
    int32_t v = 0;
    if (at + 4 <= p.size()) std::memcpy(&v, p.data() + at, 4);
    return v;
}

void CheckAnswer(uint16_t type, const std::vector<uint8_t>& answer) {
    FUZZ_CHECK(answer.size() >= 16);
    if (type == 0x0601 || type == 0x0604) {
        FUZZ_CHECK(answer.size() == 20 + static_cast<size_t>(I32At(answer, 16)) * kTickSize);
    } else if (type == 0x0602 || type == 0x0605) {
        FUZZ_CHECK(answer.size() == 156 + static_cast<size_t>(I32At(answer, 152)) * kTickSize);
    }
}

void Plant(const StockCode& code, uint16_t kind, const uint8_t* bytes, size_t size) {
    const CString path = BuildDataFilePath(&code, kind, 0, "", nullptr);
    if (path.IsEmpty()) return;
    CreateDirectoryForFile(path.GetString(), TRUE);
    FUZZ_CHECK(atomicfile::WriteFile(path.view(), fuzz::Text(bytes, size)));
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzz::InstallMarket());
    if (size < kHead || size > (1u << 20)) return 0;
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    Plant(code, kDataTicks, data + kHead, size - kHead);
    Plant(code, kDataTrend, data + kHead, size - kHead);

    const uint16_t type = kTypes[data[0] % std::size(kTypes)];
    // The request: its head, then the code and the parameters as its body.
    std::vector<uint8_t> request(20 + 16, 0);
    RequestHeader head{};
    head.m_wType = type;
    head.m_code = code;
    head.m_nCount = -16;
    std::memcpy(request.data(), &head, sizeof head);
    std::memcpy(request.data() + 20, &code, sizeof code);
    std::memcpy(request.data() + 28, data + 1, 8);
    if (type == 0x0304) std::memset(request.data() + 28, 0, 4);  // today's trend

    std::vector<std::vector<uint8_t>> answers;
    CVqDisk disk;
    disk.SetAnswerSink([&](const uint8_t* answer, int length) {
        FUZZ_CHECK(answer && length > 0);
        answers.emplace_back(answer, answer + length);
    });
    disk.HandleRequest(request.data(), static_cast<int>(request.size()), 1);
    CVqDisk store;
    for (const std::vector<uint8_t>& answer : answers) {
        CheckAnswer(type, answer);
        store.StoreAnswer(answer.data(), static_cast<int>(answer.size()));
    }
    fuzz::ReadEverySlot();
    return 0;
}
