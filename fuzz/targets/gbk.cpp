// GBK cuts never end inside a character; conversions take any bytes.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/GbkText.h"

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    for (size_t limit = 0; limit <= text.size() + 1; ++limit) {
        const size_t cut = gbk::CutLength(text, limit);
        FUZZ_CHECK(cut <= limit && cut <= text.size());
        FUZZ_CHECK(cut == text.size() || !gbk::IsTrailPosition(text, cut));
    }
    // A field holds the longest whole-character prefix that fits (one byte
    // kept for the terminator when asked), then zeros.
    for (size_t fieldSize : {1u, 2u, 5u, 16u}) {
        for (bool terminated : {true, false}) {
            std::string field(fieldSize, '\x7F');
            gbk::CopyToField(field.data(), fieldSize, text, terminated);
            const size_t used = gbk::CutLength(text, terminated ? fieldSize - 1 : fieldSize);
            FUZZ_CHECK(field.compare(0, used, text.substr(0, used)) == 0);
            FUZZ_CHECK(field.find_first_not_of('\0', used) == std::string::npos);
        }
    }
    const std::string utf8 = gbk::ToUtf8(text);
    std::string back;
    if (gbk::FromUtf8Exact(utf8, back)) FUZZ_CHECK(gbk::ToUtf8(back) == utf8);
    (void)gbk::FromUtf8(text);
    (void)gbk::FromUtf16(gbk::ToUtf16(text));
    return 0;
}
