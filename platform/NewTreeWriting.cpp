/*
 * Counts the open scopes in one process-wide state and remembers the folders made while the count
 * is above zero. The first scope switches the state on; the last one to end switches it off and
 * forgets the folders.
 */
#include "platform/NewTreeWriting.h"

#include <atomic>
#include <mutex>
#include <set>

namespace {

// How many scopes are open and the folders made while any was, native,
// each with a trailing '/'.
struct TreeState {
    std::mutex lock;
    int open = 0;
    // Mirrors open > 0, so that Active() needs no lock.
    std::atomic<bool> active{false};
    std::set<std::string> made;
};

TreeState& State() {
    static TreeState state;
    return state;
}

}  // namespace

NewTreeWriting::NewTreeWriting() {
    TreeState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.open++ == 0) state.active = true;
}

NewTreeWriting::~NewTreeWriting() {
    TreeState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (--state.open == 0) {
        state.active = false;
        state.made.clear();
    }
}

bool NewTreeWriting::Active() { return State().active.load(std::memory_order_relaxed); }

void NewTreeWriting::NoteFolderMade(const std::string& nativeFolder) {
    TreeState& state = State();
    if (!Active() || nativeFolder.empty()) return;
    std::lock_guard<std::mutex> hold(state.lock);
    // The last scope may have ended between the unlocked check and the lock; a folder added now
    // would outlive the clearing.
    if (state.open == 0) return;
    // The set is searched by exact text, and IsOwnFolder is asked with the slash.
    state.made.insert(nativeFolder.back() == '/' ? nativeFolder : nativeFolder + '/');
}

bool NewTreeWriting::IsOwnFolder(const std::string& folderWithSlash) {
    TreeState& state = State();
    if (!Active()) return false;
    std::lock_guard<std::mutex> hold(state.lock);
    return state.made.count(folderWithSlash) != 0;
}
