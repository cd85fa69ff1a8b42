/*
 * Keeps raw byte blobs in one process-wide table keyed by type and id, guarded by a mutex; each
 * registration stores a freshly allocated string that later insertions under other keys leave in
 * place, so a found pointer outlives the lock.
 */
#include "platform/ui/CustomResources.h"

#include <map>
#include <memory>
#include <mutex>

namespace {
struct Table {
    std::mutex lock;
    std::map<std::pair<UINT, UINT>, std::unique_ptr<std::string>> items;
};
Table& Resources() {
    static auto* t = new Table;
    return *t;
}
}  // namespace

void RegisterCustomResource(UINT type, UINT id, std::string bytes) {
    Table& t = Resources();
    std::lock_guard<std::mutex> g(t.lock);
    t.items[{type, id}] = std::make_unique<std::string>(std::move(bytes));
}

const std::string* FindCustomResource(UINT type, UINT id) {
    Table& t = Resources();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.items.find({type, id});
    return it == t.items.end() ? nullptr : it->second.get();
}
