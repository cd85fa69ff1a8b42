// Login answers as a server sends them, for the login tests and the fuzz
// seeds: the 24-byte head (type, depth at 3, server id at 4, kind at 8,
// flags at 10, result at 16, text length at 20), the text, its end byte,
// then what follows it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

struct LoginAnswer {
    uint16_t type = 258;
    uint16_t kind = 258;
    uint16_t flags = 0x0001;
    int16_t result = 0;
    std::string text;
    std::string tail;  // bytes after the text and its end byte
    int32_t serverId = 77;
    signed char depth = 0;

    std::string Bytes() const {
        std::string b(24, '\0');
        std::memcpy(b.data(), &type, 2);
        b[3] = static_cast<char>(depth);
        std::memcpy(b.data() + 4, &serverId, 4);
        std::memcpy(b.data() + 8, &kind, 2);
        std::memcpy(b.data() + 10, &flags, 2);
        std::memcpy(b.data() + 16, &result, 2);
        const int32_t length = static_cast<int32_t>(text.size());
        std::memcpy(b.data() + 20, &length, 4);
        return b + text + std::string(1, '\0') + tail;
    }
};

}  // namespace testsupport
