/*
 * Stores the host first, then registers the object with it for answers.
 */
#include "chart/panels/DrawRBasicInfo.h"

#include "chart/framework/VqView.h"

IMPLEMENT_DYNCREATE(CDrawRBasicInfo, CDrawRTable)

int CDrawRBasicInfo::OnInitialUpdate(CVqView* host, int) {
    if (!host) return 0;
    SetHost(host);
    host->AddAnswerTarget(this);
    return 1;
}
