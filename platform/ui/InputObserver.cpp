/*
 * Keeps one process-wide list of callbacks and hands each key or mouse message to them in the
 * order they were added. Other messages are dropped before the list is read.
 */
#include "platform/ui/InputObserver.h"

#include <algorithm>
#include <vector>

#include "platform/ui/detail/UiPrivate.h"

namespace {
// Allocated on first use and never freed, so no static destructor can take the list away while
// other code still uses it.
std::vector<InputObserver>& Observers() {
    static auto* observers = new std::vector<InputObserver>;
    return *observers;
}
}  // namespace

void AddInputObserver(InputObserver observer) {
    auto& list = Observers();
    // Null is refused here, so the notify loop can call each entry unchecked.
    if (observer && std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void RemoveInputObserver(InputObserver observer) {
    auto& list = Observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

BOOL IsInputMessage(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= 0x00A9);
}

namespace uidetail {
void NotifyInputObservers(const MSG& msg) {
    if (!IsInputMessage(msg.message)) return;
    // A copy: an observer may add or remove observers while it runs.
    const std::vector<InputObserver> list = Observers();
    for (InputObserver observer : list) observer(msg);
}
}  // namespace uidetail
