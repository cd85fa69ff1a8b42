/*
 * Turns one input line into the bytes of a packet to push. An "answer" line yields a file's bytes
 * unchanged, a "deliver" line wraps them behind a 420-byte head. Other lines, bad names and failed
 * reads yield an empty string, so callers need test only for that.
 */
#include "tools/quoteserver/DeliveredFilePush.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr size_t kNameOffset = 224;
constexpr size_t kNameSize = 192;
constexpr size_t kLengthOffset = 416;
constexpr size_t kDataOffset = 420;
constexpr size_t kMaxData = 8u << 20;

}  // namespace

std::string BuildDeliveryForLine(const std::string& line) {
    constexpr const char* kAnswer = "answer ";
    if (line.rfind(kAnswer, 0) == 0) {
        // A whole answer as the test wrote it (type in its first two bytes).
        const std::string path = line.substr(std::strlen(kAnswer));
        std::ifstream in(path, std::ios::binary);
        const std::string bytes = in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                                     : std::string();
        // An unreadable file leaves bytes empty, so the lower limit reports it too.
        if (bytes.size() < 16 || bytes.size() > kMaxData) {
            std::fprintf(stderr, "corvel-quoteserver: cannot push the answer %s\n", path.c_str());
            return {};
        }
        return bytes;
    }
    constexpr const char* kWord = "deliver ";
    if (line.rfind(kWord, 0) != 0) return {};
    const std::string rest = line.substr(std::strlen(kWord));
    const size_t blank = rest.find(' ');
    // The name ends at the first blank, so only the path may hold blanks; at most 191 bytes keep a
    // zero at the field's end.
    if (blank == 0 || blank == std::string::npos || blank >= kNameSize) return {};
    const std::string name = rest.substr(0, blank), path = rest.substr(blank + 1);
    std::ifstream in(path, std::ios::binary);
    const std::string data = in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                                : std::string();
    // An empty but readable file passes and is delivered with length 0.
    if (!in || data.size() > kMaxData) {
        std::fprintf(stderr, "corvel-quoteserver: cannot deliver %s\n", path.c_str());
        return {};
    }
    std::string answer(kDataOffset, '\0');
    const uint16_t type = 0x0505;
    const auto length = static_cast<int32_t>(data.size());
    std::memcpy(answer.data(), &type, sizeof type);
    std::memcpy(answer.data() + kNameOffset, name.data(), name.size());
    std::memcpy(answer.data() + kLengthOffset, &length, sizeof length);
    return answer + data;
}
