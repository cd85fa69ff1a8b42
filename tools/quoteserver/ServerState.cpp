#include "tools/quoteserver/ServerState.h"

#include <cinttypes>
#include <cstdio>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace quoteserver {

std::string StateFileOf(const std::string& home) {
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + ".quoteserver-state";
}

bool ReadServerState(const std::string& path, ServerState& state) {
    std::string text;
    if (!files::ReadAll(path, text) || text.size() > 200) return false;
    ServerState read;
    int date = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %" SCNu64 "%n", &date, &read.startSecond, &read.second, &read.seed,
                    &used) != 4)
        return false;
    read.date = date;
    const bool isDate = date >= 19900101 && date <= 21001231 && date / 100 % 100 >= 1 && date / 100 % 100 <= 12 &&
                        date % 100 >= 1 && date % 100 <= 31;
    if (!isDate || read.startSecond < 0 || read.second < read.startSecond || read.second > 86399) return false;
    for (size_t i = static_cast<size_t>(used); i < text.size(); ++i)
        if (text[i] != '\n' && text[i] != ' ') return false;
    state = read;
    return true;
}

bool WriteServerState(const std::string& path, const ServerState& state) {
    char line[96];
    std::snprintf(line, sizeof line, "%d %d %d %" PRIu64 "\n", state.date, state.startSecond, state.second,
                  state.seed);
    return atomicfile::WriteFile(path, line);
}

}  // namespace quoteserver
