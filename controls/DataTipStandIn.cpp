#include "controls/DataTipStandIn.h"

namespace {
std::vector<DataTipCall>& Calls() {
    static auto* calls = new std::vector<DataTipCall>;
    return *calls;
}
}  // namespace

CWnd* ShowDataTip(int x, int y, LPCTSTR title, LPCTSTR text, DWORD flags, CWnd* pOwner, CWnd* pClose) {
    Calls().push_back(DataTipCall{x, y, title ? title : "", text ? text : "", flags, pOwner, pClose});
    return nullptr;
}

const std::vector<DataTipCall>& RecordedDataTipCalls() { return Calls(); }
void ClearRecordedDataTipCalls() { Calls().clear(); }
