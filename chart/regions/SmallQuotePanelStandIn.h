// Stand-ins for the objects a cut region hosts until their own parts come:
// the two cursor labels of the cross cursor.
#pragma once

#include "chart/framework/VqDrawObj.h"
// The regions' small quote box, which the pages place through the region.
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/framework/VqView.h"

// Time label (state 0x2000) and price label (0x4000) of the cross cursor.
class CCursorLabel : public CVqDrawObj {
public:
    CCursorLabel(CVqBase* owner, DWORD state) : CVqDrawObj(CRect()) {
        SetOwner(owner);
        SetState(state);
    }
    CString m_strText;
};
