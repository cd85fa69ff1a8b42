#include "controls/DataTipStandIn.h"

namespace {
std::vector<DataTipCall>& Calls() {
    static auto* calls = new std::vector<DataTipCall>;
    return *calls;
}
}  // namespace

CWnd* ShowDataTip(int x, int y, LPCTSTR title, LPCTSTR text, DWORD flags, CWnd* pOwner, CWnd* pClose) {
    // Every mouse move over a shade button lands here: only the latest calls are kept.
    constexpr size_t kKept = 256;
    if (Calls().size() >= kKept) Calls().erase(Calls().begin(), Calls().begin() + kKept / 2);
    Calls().push_back(DataTipCall{x, y, title ? title : "", text ? text : "", flags, pOwner, pClose});
    return nullptr;
}

const std::vector<DataTipCall>& RecordedDataTipCalls() { return Calls(); }
void ClearRecordedDataTipCalls() { Calls().clear(); }
