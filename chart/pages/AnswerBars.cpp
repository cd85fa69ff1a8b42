/*
 * Turns a raw bar answer into an AnswerBars view: the type word picks where the records begin, the
 * head fields are copied out, and the record count is clipped to the bytes that follow.
 * out.records points into the answer itself, so it can be used just as long as that buffer lives.
 */
#include "chart/pages/AnswerBars.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t I32At(const BYTE* p, int offset) {
    int32_t v;
    std::memcpy(&v, p + offset, 4);
    return v;
}

}  // namespace

bool ReadAnswerBars(const BYTE* answer, int length, AnswerBars& out) {
    out = AnswerBars{};
    if (!answer || length < 20) return false;
    std::memcpy(&out.type, answer, 2);
    int offset = 0;
    switch (out.type) {
    case 0x0400:
    case 0x0402:
        offset = 20;
        out.addsToStart = true;
        break;
    case 0x0409:
        offset = 24;
        break;
    case 0x040D:
    case 0x0E07:
        offset = 32;
        break;
    default: return false;
    }
    if (length < offset) return false;
    std::memcpy(&out.code, answer + 8, sizeof out.code);
    if (out.type == 0x0409) {
        out.hasStart = true;
        out.start = I32At(answer, 20);
    } else if (offset == 32) {
        out.hasStart = true;
        out.start = I32At(answer, 24);
        out.lastTime = std::max(0, I32At(answer, 20));
    }
    const int32_t announced = I32At(answer, 16);
    // A 100-byte answer of type 0x0400 has 80 bytes after its head, so two records fit and an
    // announced 5 becomes 2.
    const int fits = (length - offset) / kAnswerBarSize;
    out.count = std::clamp(announced, 0, fits);
    out.records = answer + offset;
    return true;
}
