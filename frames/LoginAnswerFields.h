// The fixed fields of a login answer and the blocks after its text, read
// within the answer's length. Kept apart from the frame's login steps so
// that the reading needs no window.
#pragma once

#include <cstdint>

#include "app/LoginValues.h"
#include "platform/WinTypes.h"

// The head before the text: type at 0, depth at 3, server id at 4, kind at
// 8, flags at 10, result at 16, text length at 20.
constexpr int kLoginHead = 24;

struct LoginFields {
    WORD type = 0;
    signed char depth = 0;
    int32_t serverId = 0;
    WORD kind = 0;
    WORD flags = 0;
    int16_t result = 0;
    int32_t textLength = 0;  // as sent
    int usableText = 0;      // the part of the text within the answer
};

// False for a missing answer or one shorter than its head.
bool ReadLoginFields(const BYTE* answer, int length, LoginFields& f);

// The 14-byte block after the text of a successful quote-server login: a
// 78- or 24-byte block (flag 0x200, else 0x800) is skipped, then the block
// is taken when flag 0x8000 is set and it lies whole inside the answer;
// otherwise all zeros.
LoginExtraBlock ReadLoginExtraBlock(const BYTE* answer, int length, int textLength, WORD flags);

// How many bytes of the answer the settings worker takes: the head, the
// text within the answer and its end byte, never more than the answer.
int LoginJobLength(const LoginFields& f, int length);
