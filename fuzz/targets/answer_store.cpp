// Server answers filed by the local store: an answer is stored or dropped
// whole, whatever its counts and lengths say, and every stock's snapshot
// slot reads back afterwards. The first byte picks the answer type, so
// that every kind of answer is reached from small inputs.
#include <cstring>
#include <vector>

#include "data/CVqDisk.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"

namespace {

// Every answer type the store files.
constexpr uint16_t kTypes[] = {0x0201, 0x0202, 0x0203, 0x0205, 0x0301, 0x0302, 0x0303, 0x0304, 0x0305, 0x0501,
                               0x0601, 0x0602, 0x0603, 0x0605, 0x060B, 0x0702, 0x0703, 0x0704, 0x0705, 0x0706,
                               0x040C, 0x040F, 0x0802, 0x0901, 0x0A01, 0x0A08, 0x0A0F, 0x0A10, 0x0D07, 0x0E06,
                               0x0F06, 0x1400, 0x1401};

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    FUZZ_CHECK(fuzz::InstallMarket());
    if (size < 1 || size > (1u << 20)) return 0;
    // The answer: its type from the first byte, then the rest as it stands.
    std::vector<uint8_t> answer(data + 1, data + size);
    if (answer.size() >= 2) {
        const uint16_t type = kTypes[data[0] % std::size(kTypes)];
        std::memcpy(answer.data(), &type, sizeof type);
    }
    CVqDisk store;
    store.StoreAnswer(answer.data(), static_cast<int>(answer.size()));
    fuzz::ReadEverySlot();
    return 0;
}
