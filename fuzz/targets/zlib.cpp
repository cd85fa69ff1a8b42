// The inflater never returns more than its cap, and what it returns
// deflates and inflates back to itself.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/Zlib.h"

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::Text(data, size);
    const size_t cap = size ? data[0] * 64u : 0;  // the first byte picks the cap
    for (bool raw : {false, true}) {
        std::string out;
        const zlib::InflateResult result = zlib::Inflate(input, out, cap, raw);
        FUZZ_CHECK(out.size() <= cap);
        if (result != zlib::InflateResult::Ok) continue;
        std::string packed, again;
        FUZZ_CHECK(zlib::Deflate(out, packed, -1, raw));
        FUZZ_CHECK(zlib::Inflate(packed, again, cap, raw) == zlib::InflateResult::Ok);
        FUZZ_CHECK(again == out);
    }
    return 0;
}
