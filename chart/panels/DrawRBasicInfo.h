// CDrawRBasicInfo: the chart host's default right-hand table object, an
// empty CDrawRTable with a runtime class of its own (creatable by name, not
// serialisable) that registers with its host as an answer receiver.
#pragma once

#include "chart/panels/DrawRTable.h"

class CDrawRBasicInfo : public CDrawRTable {
    DECLARE_DYNCREATE(CDrawRBasicInfo)
public:
    CDrawRBasicInfo() = default;
    // Null host: 0. Otherwise takes the host, is listed once among its
    // answer receivers, 1.
    int OnInitialUpdate(CVqView* host, int flag) override;
};
