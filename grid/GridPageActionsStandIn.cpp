/*
 * Appends each page hot-key request to one function-local list, in call order; a null code leaves
 * the request without a stock.
 */
#include "grid/GridPageActionsStandIn.h"

std::vector<PageHotKeyRequest>& RecordedPageHotKeyActions() {
    static std::vector<PageHotKeyRequest> requests;
    return requests;
}

void RunActivePageHotKeyAction(int action, const StockCode* code) {
    PageHotKeyRequest request;
    request.action = action;
    request.withStock = code != nullptr;
    if (code) request.code = *code;
    RecordedPageHotKeyActions().push_back(request);
}
