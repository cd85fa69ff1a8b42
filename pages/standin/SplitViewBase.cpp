#include "pages/standin/SplitViewBase.h"

#include "app/RequestSwitch.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNCREATE(CVqSplitViewBase, CViewCutPage)

BOOL CVqSplitViewBase::HasFixedWidth() { return !GetSplitter() && (m_dwLayoutFlags & kFixedWidthFlag); }

BOOL CVqSplitViewBase::HasFixedHeight() { return !GetSplitter() && (m_dwLayoutFlags & kFixedHeightFlag); }

void CVqSplitViewBase::ResetPaneSizes() {
    if (ST_SplitterWnd* splitter = GetSplitter()) splitter->ResetFixedSizes();
}

BOOL CVqSplitViewBase::ForwardFixedSize(int* size, DWORD flags, BOOL widthFlag) {
    auto* holder = dynamic_cast<ST_SplitterWnd*>(GetParent());
    return holder ? holder->SetPaneFixedSize(this, size, flags, widthFlag) : 0;
}

int CVqSplitViewBase::RestoreMaximizedPane() {
    auto* holder = dynamic_cast<ST_SplitterWnd*>(GetParent());
    if (!holder || !holder->HasHiddenPane()) return 0;
    SetRequestSendingOn(0);
    if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_COMMAND, 29987);
    SetRequestSendingOn(1);
    return 1;
}
