// SearchKey: the forms of a searched text that the market indexes are
// looked up by: cut at the search kind's limit, trailing blanks dropped,
// ASCII letters folded to lower case and, for a text with letters, to upper
// case; double-byte characters kept as they are. Made in one pass on the
// stack: look-ups by code are hot (the board and the formulas search all
// the time).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "data/StockInfo.h"
#include "platform/GbkText.h"

struct SearchKey {
    char lower[33];
    char upper[33];
    size_t size = 0;
    bool letters = false;

    SearchKey(const char* text, size_t limit) {
        size_t n = 0;
        while (n < limit && text[n]) {
            const auto c = static_cast<unsigned char>(text[n]);
            if (n + 1 < limit && text[n + 1] && gbk::IsLeadByte(c)) {
                lower[n] = upper[n] = text[n];
                lower[n + 1] = upper[n + 1] = text[n + 1];
                n += 2;
                continue;
            }
            const bool small = c >= 'a' && c <= 'z', capital = c >= 'A' && c <= 'Z';
            letters |= small || capital;
            lower[n] = static_cast<char>(capital ? c + 32 : c);
            upper[n] = static_cast<char>(small ? c - 32 : c);
            ++n;
        }
        while (n > 0 && IsFieldBlank(lower[n - 1])) --n;
        size = n;
    }

    // Whether the forms fit one word (StockTextIndex::PackShortKey's form:
    // first byte lowest; no byte of a C text is zero).
    bool Packs() const { return size <= sizeof(uint64_t); }
    uint64_t PackedLower() const { return Pack(lower); }
    uint64_t PackedUpper() const { return Pack(upper); }

private:
    uint64_t Pack(const char* form) const {
        static_assert(std::endian::native == std::endian::little);
        // A fixed 8-byte copy (the forms have room) masked to the size:
        // no call for a copy of variable length.
        uint64_t key = 0;
        std::memcpy(&key, form, sizeof key);
        return size >= sizeof key ? key : key & ((uint64_t{1} << (8 * size)) - 1);
    }
};
