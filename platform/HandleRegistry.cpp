/*
 * Gives objects 32-bit numbers and turns those numbers back into pointers while they are live. One
 * shared table holds a map in each direction, and each function keeps its lock until it returns,
 * so the two maps change together. Register fills both, Release clears both, and Rebind moves a
 * handle from one object to another.
 */
#include "platform/HandleRegistry.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace handles {
namespace {

struct Entry {
    void* obj;
    uint32_t kind;
};

// byObject mirrors byHandle, one handle per object; a change to one map needs the matching change
// to the other under the same lock.
struct Table {
    std::mutex lock;
    std::unordered_map<uint32_t, Entry> byHandle;
    std::unordered_map<const void*, uint32_t> byObject;
    uint32_t next = kFirstHandle;
};

Table& TheTable() {
    static Table* t = new Table;  // lives to the very end of the process
    return *t;
}

}  // namespace

uint32_t Register(void* obj, uint32_t kind) {
    if (!obj) return 0;
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byObject.find(obj);
    if (it != t.byObject.end()) {
        t.byHandle[it->second].kind = kind;
        return it->second;
    }
    // Handles are not reused until the 32-bit range has been used up, so a
    // stale one stays dead; after wrapping, live handles are skipped.
    uint32_t h = t.next;
    while (t.byHandle.count(h)) h = h == UINT32_MAX ? kFirstHandle : h + 1;
    // After 0xFFFFFFFF the search goes back to kFirstHandle, so 0 is not handed out and can mean
    // "none".
    t.next = h == UINT32_MAX ? kFirstHandle : h + 1;
    t.byHandle[h] = Entry{obj, kind};
    t.byObject[obj] = h;
    return h;
}

void Release(uint32_t handle) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byHandle.find(handle);
    if (it == t.byHandle.end()) return;
    t.byObject.erase(it->second.obj);
    t.byHandle.erase(it);
}

void* Resolve(uint32_t handle, uint32_t kind) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byHandle.find(handle);
    if (it == t.byHandle.end()) return nullptr;
    if (kind != 0 && it->second.kind != kind) return nullptr;
    // The table does not own the object, so the caller must keep it alive while using the pointer.
    return it->second.obj;
}

uint32_t Find(const void* obj) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byObject.find(obj);
    return it == t.byObject.end() ? 0 : it->second;
}

bool Rebind(uint32_t handle, void* obj) {
    if (!obj) return false;
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.byHandle.find(handle);
    // An object that already has a handle is refused, even when it is this same handle.
    if (it == t.byHandle.end() || t.byObject.count(obj)) return false;
    t.byObject.erase(it->second.obj);
    it->second.obj = obj;
    t.byObject[obj] = handle;
    return true;
}

void SetNextHandleForTesting(uint32_t next) {
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    t.next = next < kFirstHandle ? kFirstHandle : next;
}

}  // namespace handles
