/*
 * Makes itself the split main view of its page host frame, then hides its own window; when drawn,
 * it fills its content with red.
 */
#include "pages/split/ViewNewSplit.h"

#include "chart/framework/PageHostFrame.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNCREATE(CViewNewSplit, CViewCutPage)
IMPLEMENT_DYNCREATE(CViewSuperStock, CViewNewSplit)

int CViewNewSplit::AttachToFrame() {
    if (auto* frame = dynamic_cast<CPageHostFrame*>(GetParentFrame())) frame->SetSplitMainView(this);
    ShowWindow(SW_HIDE);
    return 0;
}

void CViewNewSplit::OnDraw(CDC* pDC) {
    const CRect content = GetContentRect();
    pDC->FillSolidRect(&content, RGB(255, 0, 0));
}
