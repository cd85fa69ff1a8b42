// The login answer's fixed fields and the blocks after its text, read as
// the frame reads them: a compressed answer is inflated first; the fields
// are the bytes at their offsets; the text counted usable lies inside the
// answer; the settings worker's copy gives the same fields; the extra block
// is zeros or 14 bytes of the answer at one of the places it may sit, and
// the login values keep it as read.
//
// Input: the login answer as the server sends it, plain or compressed.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/LoginValues.h"
#include "app/PacketRecords.h"
#include "frames/LoginAnswerFields.h"
#include "fuzz/FuzzTarget.h"
#include "platform/ByteReader.h"

namespace {

bool SameFields(const LoginFields& a, const LoginFields& b) {
    return a.type == b.type && a.depth == b.depth && a.serverId == b.serverId && a.kind == b.kind &&
           a.flags == b.flags && a.result == b.result && a.textLength == b.textLength && a.usableText == b.usableText;
}

void CheckFields(const BYTE* answer, int length, const LoginFields& f) {
    FUZZ_CHECK(f.type == LoadUnaligned<WORD>(answer));
    FUZZ_CHECK(f.serverId == LoadUnaligned<int32_t>(answer + 4));
    FUZZ_CHECK(f.flags == LoadUnaligned<WORD>(answer + 10));
    FUZZ_CHECK(f.textLength == LoadUnaligned<int32_t>(answer + 20));
    FUZZ_CHECK(f.usableText >= 0 && f.usableText <= length - kLoginHead);
    FUZZ_CHECK(f.usableText <= std::max(f.textLength, 0));
}

// The settings worker gets a copy of its own: the same fields, the same text.
void CheckJobCopy(const BYTE* answer, int length, const LoginFields& f) {
    const int taken = LoginJobLength(f, length);
    FUZZ_CHECK(taken >= kLoginHead && taken <= length);
    std::unique_ptr<BYTE[]> copy(new BYTE[taken]);
    std::memcpy(copy.get(), answer, taken);
    LoginFields again;
    FUZZ_CHECK(ReadLoginFields(copy.get(), taken, again));
    FUZZ_CHECK(SameFields(f, again));
    FUZZ_CHECK(kLoginHead + f.usableText <= taken);
}

void CheckExtraBlock(const BYTE* answer, int length, const LoginFields& f) {
    const LoginExtraBlock block = ReadLoginExtraBlock(answer, length, f.textLength, f.flags);
    if (std::all_of(block.begin(), block.end(), [](BYTE b) { return b == 0; })) return;
    FUZZ_CHECK(f.result == 0 && f.textLength >= 0);
    const int64_t text = static_cast<int64_t>(kLoginHead) + 1 + f.textLength;
    bool found = false;
    for (int skip : {0, 24, 78}) {
        const int64_t at = text + skip;
        if (at + kLoginExtraBlockSize <= length && std::memcmp(answer + at, block.data(), block.size()) == 0) found = true;
    }
    FUZZ_CHECK(found);
    GetLoginValues().SetExtraBlock(block);
    FUZZ_CHECK(GetLoginValues().ExtraBlock() == block);
}

}  // namespace

int FuzzOne(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CommNotify event{};
    event.m_dwTotal = static_cast<DWORD>(size);
    event.m_dwReceived = event.m_dwTotal;
    event.m_pData = const_cast<BYTE*>(data);
    bool owns = false;
    const BYTE* answer = UnpackCompressedAnswer(data, &event, &owns);
    if (!answer) return 0;
    std::unique_ptr<const BYTE[]> holder(owns ? answer : nullptr);
    const int length = static_cast<int>(event.m_dwTotal);
    LoginFields f;
    if (!ReadLoginFields(answer, length, f)) {
        FUZZ_CHECK(length < kLoginHead);
        FUZZ_CHECK(ReadLoginExtraBlock(answer, length, 0, 0xFFFF) == LoginExtraBlock{});
        return 0;
    }
    CheckFields(answer, length, f);
    CheckJobCopy(answer, length, f);
    CheckExtraBlock(answer, length, f);
    return 0;
}
