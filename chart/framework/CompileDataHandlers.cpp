/*
 * Keeps one process-wide list of plain function pointers and offers a code to them in turn; the
 * first handler that returns true ends the search.
 */
#include "chart/framework/CompileDataHandlers.h"

#include <algorithm>
#include <vector>

namespace {
// The static inside the function is built on the first call, so handlers can be added even while
// other static objects are being initialised.
std::vector<CompileDataHandler>& Handlers() {
    static std::vector<CompileDataHandler> handlers;
    return handlers;
}
}  // namespace

void AddCompileDataHandler(CompileDataHandler handler) {
    auto& handlers = Handlers();
    // Null is refused here, which lets the run loop call its entries without a test.
    if (handler && std::find(handlers.begin(), handlers.end(), handler) == handlers.end()) handlers.push_back(handler);
}

void RemoveCompileDataHandler(CompileDataHandler handler) {
    auto& handlers = Handlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
}

bool RunCompileDataHandlers(CPageHostFrame* frame, WPARAM code, LPARAM parameter, LRESULT* result) {
    // A copy: a handler may add or remove handlers.
    const std::vector<CompileDataHandler> handlers = Handlers();
    for (CompileDataHandler handler : handlers)
        if (handler(frame, code, parameter, result)) return true;
    return false;
}
