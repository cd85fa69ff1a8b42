// The Level-2 page (LEVEL2走势): the technical-analysis page whose F5 always
// opens the technical analysis (command 30012) instead of switching between
// the intraday and K-line charts; its frame carries the Level-2 bars.
#pragma once

#include "pages/ViewQuote.h"

class CViewLevel2Quote : public CViewQuote {
    DECLARE_DYNCREATE(CViewLevel2Quote)
public:
    // F5 posts WM_COMMAND 30012 to the page (0); other keys as the page's.
    int HandleKeyDown(UINT key, UINT repeat, UINT flags) override;
};
