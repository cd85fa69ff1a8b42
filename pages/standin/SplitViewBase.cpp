/*
 * Lets a split view without a splitter of its own hold one child view over its whole area. The
 * child is kept as a window handle and looked up at each use, so a destroyed one reads as none;
 * m_pContentPage is set beside it when the child is a page view. CreateSubPage makes a new child,
 * TakeContentPage moves an existing one in, and OnSize keeps it fitted.
 */
#include "pages/standin/SplitViewBase.h"

#include "app/RequestSwitch.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNCREATE(CVqSplitViewBase, CViewCutPage)

namespace {
constexpr UINT kSubPageId = 0xE900;
}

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
    // SendMessage returns only once the command has been handled, so requests stay off throughout
    // it.
    if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_COMMAND, 29987);
    SetRequestSendingOn(1);
    return 1;
}

CView* CVqSplitViewBase::CreateSubPage(const CRuntimeClass* viewClass, const char* name) {
    if (!viewClass || !viewClass->IsDerivedFrom(RUNTIME_CLASS(CView)) || GetSplitter()) return nullptr;
    if (CView* old = GetSubPage()) old->DestroyWindow();
    // Cleared before the new view is made, so a failure below leaves no stale child.
    m_hSubPage = nullptr;
    m_pContentPage = nullptr;
    auto* view = dynamic_cast<CView*>(viewClass->CreateObject());
    if (!view) return nullptr;
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, name, WS_CHILD | WS_VISIBLE, client, this, kSubPageId)) {
        delete view;
        return nullptr;
    }
    m_hSubPage = view->GetSafeHwnd();
    m_pContentPage = dynamic_cast<CViewCutPage*>(view);
    return view;
}

CView* CVqSplitViewBase::GetSubPage() const {
    if (!m_hSubPage || !::IsWindow(m_hSubPage)) return nullptr;
    return dynamic_cast<CView*>(CWnd::FromHandlePermanent(m_hSubPage));
}

void CVqSplitViewBase::OnSize(UINT type, int cx, int cy) {
    CViewCutPage::OnSize(type, cx, cy);
    // An empty size, as when minimised, leaves the child as it was.
    if (CView* sub = GetSubPage(); sub && cx > 0 && cy > 0) sub->MoveWindow(0, 0, cx, cy);
}

void CVqSplitViewBase::TakeContentPage(CViewCutPage* page) {
    if (!page || page == this || GetSplitter()) return;
    // The old holder must forget the page, or its next resize would still move it.
    if (auto* holder = dynamic_cast<CVqSplitViewBase*>(page->GetParent()); holder && holder->m_hSubPage == page->GetSafeHwnd()) {
        holder->m_hSubPage = nullptr;
        holder->m_pContentPage = nullptr;
    }
    // If the page was already this view's child, the step above cleared the handle, so it is not
    // destroyed here.
    if (CView* old = GetSubPage(); old && old != page) old->DestroyWindow();
    page->SetParent(this);
    page->SetDlgCtrlID(kSubPageId);
    m_hSubPage = page->GetSafeHwnd();
    m_pContentPage = page;
    CRect client;
    GetClientRect(&client);
    page->MoveWindow(&client);
    page->ShowWindow(SW_SHOW);
}
