// Least form of the split view until the page views subsystem brings its
// own: a page pane of a split page that keeps its pane number (link
// number), names its content page, answers and forwards fixed pane sizes,
// and restores a maximised pane for the Esc key.
#pragma once

#include <cstdint>

#include "pages/STSplitterWnd.h"
#include "pages/ViewCutPage.h"

class CVqSplitViewBase : public CViewCutPage, public ISplitPaneSizes {
    DECLARE_DYNCREATE(CVqSplitViewBase)
public:
    // The pane's number; 0xFFFF until the frame numbers its panes.
    int HasLinkNumber(int number) { return m_nLinkNumber == number; }
    int GetOwnLinkNumber() const { return m_nLinkNumber; }
    void SetOwnLinkNumber(int number) { m_nLinkNumber = static_cast<uint16_t>(number); }

    // The page shown inside the split view (set by the page classes).
    CViewCutPage* m_pContentPage = nullptr;
    CViewCutPage* GetContentPage() override { return m_pContentPage; }
    // A view of a page class made inside the split view over its whole area
    // (the page file's content page): the view, the content page when it is
    // a page view.
    CView* CreateSubPage(const CRuntimeClass* viewClass, const char* name) override;
    CView* GetSubPage() const override;
    // The page moves in as this view's content page (from the split view
    // that held it, which forgets it), over the whole area.
    void TakeContentPage(CViewCutPage* page);

    // Fixed sizes: flag 0x2000 (width) / 0x4000 (height) in the host's
    // layout flags, when the view holds no splitter of its own.
    DWORD m_dwLayoutFlags = 0;
    BOOL HasFixedWidth() override;
    BOOL HasFixedHeight() override;
    void ResetPaneSizes() override;
    BOOL ForwardFixedSize(int* size, DWORD flags, BOOL widthFlag) override;
    // When the splitter holding this view hides a pane: shows both again
    // through the frame's command 29987 with requests off meanwhile; 1.
    int RestoreMaximizedPane();

protected:
    void OnSize(UINT type, int cx, int cy) override;

private:
    uint16_t m_nLinkNumber = 0xFFFF;
    HWND m_hSubPage = nullptr;
};
