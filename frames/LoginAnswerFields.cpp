/*
 * Reads a login answer from raw bytes without passing the length given. ReadLoginFields decodes
 * the head and limits the text length to what arrived; LoginJobLength builds on that limited
 * value, while ReadLoginExtraBlock takes a text length and checks it against the answer itself.
 */
#include "frames/LoginAnswerFields.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteReader.h"

namespace {

constexpr WORD kFlagLongBlock = 0x200;
constexpr WORD kFlagShortBlock = 0x800;
constexpr WORD kFlagExtraBlock = 0x8000;
constexpr int kLongBlock = 78;
constexpr int kShortBlock = 24;

}  // namespace

bool ReadLoginFields(const BYTE* answer, int length, LoginFields& f) {
    if (!answer || length < kLoginHead) return false;
    f.type = LoadUnaligned<WORD>(answer);
    f.depth = static_cast<signed char>(answer[3]);
    f.serverId = LoadUnaligned<int32_t>(answer + 4);
    f.kind = LoadUnaligned<WORD>(answer + 8);
    f.flags = LoadUnaligned<WORD>(answer + 10);
    f.result = LoadUnaligned<int16_t>(answer + 16);
    f.textLength = LoadUnaligned<int32_t>(answer + 20);
    const int room = length - kLoginHead;
    // A 100-byte answer leaves room for 76 text bytes: a sent length of 200 gives 76, a negative
    // one gives 0.
    f.usableText = f.textLength < 0 ? 0 : std::min(f.textLength, room);
    return true;
}

LoginExtraBlock ReadLoginExtraBlock(const BYTE* answer, int length, int textLength, WORD flags) {
    LoginExtraBlock block{};
    if (!answer || length < kLoginHead) return block;
    const int16_t result = LoadUnaligned<int16_t>(answer + 16);
    // The sum is taken in 64 bits, since a text length near the int maximum would overflow and
    // could pass the test.
    if (result != 0 || textLength < 0 || static_cast<int64_t>(textLength) + kLoginHead + 1 > length) return block;
    int at = kLoginHead + 1 + textLength;
    int remaining = length - at;
    // Flag 0x200 wins when both are set. With 10 text bytes the blocks start at 24 + 1 + 10 = 35,
    // so the long block moves the read to 113.
    const int skip = (flags & kFlagLongBlock) ? kLongBlock : (flags & kFlagShortBlock) ? kShortBlock : 0;
    if (skip && remaining >= skip) {
        at += skip;
        remaining -= skip;
    }
    if ((flags & kFlagExtraBlock) && remaining >= kLoginExtraBlockSize)
        std::memcpy(block.data(), answer + at, kLoginExtraBlockSize);
    return block;
}

int LoginJobLength(const LoginFields& f, int length) {
    const int wanted = f.textLength > 0 ? kLoginHead + 1 + f.usableText : kLoginHead + 1;
    // The end byte may be missing: 10 text bytes in a 34-byte answer want 35, and 34 is returned.
    return std::min(wanted, length);
}
