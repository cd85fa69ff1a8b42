#include "app/RequestSerial.h"

#include <atomic>
#include <ctime>

#include "platform/FileSystem.h"
#include "platform/Time.h"

namespace {
std::atomic<uint8_t> g_serial{0};
}

int NextRequestSerial(int step) {
    if (step == 0) return g_serial.load();
    return static_cast<uint8_t>(g_serial.fetch_add(static_cast<uint8_t>(step)) + static_cast<uint8_t>(step));
}

int32_t GetFileDateYmd(const char* path) {
    if (!path || !files::IsFile(path)) return 0;
    const std::optional<int64_t> modified = files::ModifiedTime(path);
    std::tm local{};
    if (!modified || !timeutil::ToLocal(*modified, local)) return 0;
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}
