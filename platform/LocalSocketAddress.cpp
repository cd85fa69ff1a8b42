/*
 * Builds the AF_UNIX address for a path: one that fits is used as a file name, a longer one is
 * hashed, so programs given the same path bytes reach the same abstract name.
 */
#include "platform/LocalSocketAddress.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace localsocket {

void MakeAddress(const std::string& path, sockaddr_un& addr, socklen_t& length) {
    std::memset(&addr, 0, sizeof(addr));
    addr.sun_family = AF_UNIX;
    if (!IsAbstract(path)) {
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        return;
    }
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
    char name[64];
    const int n = std::snprintf(name, sizeof(name), "corvelstar-%016llx", static_cast<unsigned long long>(hash));
    addr.sun_path[0] = '\0';
    std::memcpy(addr.sun_path + 1, name, static_cast<size_t>(n));
    // Counts the leading NUL and the name but no terminator, since each counted byte belongs to an
    // abstract name.
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// Equal size is already too long, because the terminator must fit too.
bool IsAbstract(const std::string& path) { return path.size() >= sizeof(sockaddr_un{}.sun_path); }

}  // namespace localsocket
