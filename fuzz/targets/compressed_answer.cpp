// The compressed-answer wrapper: any answer comes back as it was, or is
// refused, or inflates to exactly the size its head claims (never over the
// cap) into a buffer of its own, whose bytes the stream gives again.
#include <cstring>
#include <memory>
#include <string>

#include "app/PacketRecords.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Zlib.h"

int FuzzOne(const uint8_t* data, size_t size) {
    CommNotify event{};
    event.m_dwTotal = static_cast<DWORD>(size);
    event.m_dwReceived = event.m_dwTotal;
    event.m_pData = const_cast<BYTE*>(data);
    bool owns = true;
    BYTE* out = UnpackCompressedAnswer(data, &event, &owns);
    if (!out || out == data) {
        FUZZ_CHECK(!owns);
        FUZZ_CHECK(event.m_dwTotal == size);
        return 0;
    }
    std::unique_ptr<BYTE[]> holder(out);
    FUZZ_CHECK(owns && event.m_pData == out);
    CompressedAnswerHead head;
    FUZZ_CHECK(size >= sizeof head + 1);
    std::memcpy(&head, data, sizeof head);
    FUZZ_CHECK(head.m_wType == kCompressedAnswerType);
    FUZZ_CHECK(static_cast<int64_t>(event.m_dwTotal) == head.m_nUnpacked && head.m_nUnpacked <= kMaxUnpackedAnswer);
    FUZZ_CHECK(static_cast<size_t>(head.m_nPacked) + 13 == size);
    std::string again;
    FUZZ_CHECK(zlib::Inflate(fuzz::Text(data + sizeof head, head.m_nPacked), again, event.m_dwTotal) ==
               zlib::InflateResult::Ok);
    FUZZ_CHECK(again.size() == event.m_dwTotal && std::memcmp(again.data(), out, again.size()) == 0);
    return 0;
}
