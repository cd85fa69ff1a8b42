/*
 * Keeps signal lists by stock code in one process-wide map, with a fallback source beside it under
 * the same mutex. Lookups return copies, so a reader's list survives a later clear.
 */
#include "tasks/TaskSignalMap.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

struct SignalMap {
    std::mutex lock;
    std::unordered_map<std::string, TaskSignalList> lists;
    SelectionSignalSource monitor;
};

SignalMap& Map() {
    static SignalMap map;
    return map;
}

}  // namespace

void AddStockSignals(const char* code, TaskSignalList signals) {
    if (!code) return;
    SignalMap& map = Map();
    std::lock_guard<std::mutex> hold(map.lock);
    if (map.lists.empty()) map.lists.reserve(1000);
    // When the code is already present, try_emplace changes nothing and the new list is dropped.
    map.lists.try_emplace(code, std::move(signals));
}

std::optional<TaskSignalList> FindStockSignals(const char* code) {
    if (!code) return std::nullopt;
    SignalMap& map = Map();
    std::lock_guard<std::mutex> hold(map.lock);
    const auto it = map.lists.find(code);
    if (it == map.lists.end()) return std::nullopt;
    return it->second;
}

std::optional<TaskSignalList> FindSelectionSignals(const char* code) {
    if (auto found = FindStockSignals(code)) return found;
    SelectionSignalSource monitor;
    {
        // The source is copied under the lock but called after its release: the mutex is not
        // recursive, so a source that reads this map would otherwise deadlock.
        std::lock_guard<std::mutex> hold(Map().lock);
        monitor = Map().monitor;
    }
    return monitor && code ? monitor(code) : std::nullopt;
}

void ClearSignalMap(bool destroy) {
    SignalMap& map = Map();
    std::lock_guard<std::mutex> hold(map.lock);
    // Swapping with an empty map also gives up the bucket storage, which clear() may keep for
    // refilling.
    if (destroy)
        std::unordered_map<std::string, TaskSignalList>().swap(map.lists);
    else
        map.lists.clear();
}

int SignalMapCount() {
    std::lock_guard<std::mutex> hold(Map().lock);
    return static_cast<int>(Map().lists.size());
}

void SetSelectionSignalSource(SelectionSignalSource source) {
    std::lock_guard<std::mutex> hold(Map().lock);
    Map().monitor = std::move(source);
}
