// Information-service answers as the service sends them: optionally the
// "2003" envelope, the 16-byte head (length in network order, a valid check
// value unless told otherwise), the 19-byte service head and the row text.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

struct ServiceAnswer {
    std::vector<std::string> fields;  // each followed by 0x01
    int32_t result = 0;
    int16_t function = 20054;
    bool envelope = false;
    int envelopeLengthDelta = 0;  // added to the envelope's length field
    bool badCheck = false;
    uint32_t headLength = 0;  // 0: the true length
    std::string validationBlock;  // with function -30000: the 528 bytes

    std::string Text() const {
        std::string text;
        for (const std::string& f : fields) text += f + '\x01';
        return text;
    }
    std::string Bytes() const {
        const std::string text = Text();
        std::string head(16, '\0');
        const uint32_t length = headLength ? headLength : static_cast<uint32_t>(19 + text.size());
        const uint32_t net = __builtin_bswap32(length), second = 0x12345678;
        uint32_t check = std::rotl(net, 19) ^ std::rotl(second, 25);
        if (badCheck) ++check;
        std::memcpy(head.data() + 4, &net, 4);
        std::memcpy(head.data() + 8, &second, 4);
        std::memcpy(head.data() + 12, &check, 4);
        std::string service(19, '\0');
        service[0] = 1;
        service[2] = 1;
        std::memcpy(service.data() + 4, &function, 2);
        const uint32_t marker = 0x08080808, textLength = static_cast<uint32_t>(text.size());
        std::memcpy(service.data() + 6, &marker, 4);
        std::memcpy(service.data() + 11, &textLength, 4);
        std::memcpy(service.data() + 15, &result, 4);
        std::string packet = head + service + validationBlock + text;
        if (!envelope) return packet;
        const uint32_t envelopeLength = static_cast<uint32_t>(packet.size() + envelopeLengthDelta);
        std::string env = "2003" + std::string(4, '\0');
        std::memcpy(env.data() + 4, &envelopeLength, 4);
        return env + packet;
    }
};

}  // namespace testsupport
