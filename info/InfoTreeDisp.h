// CInfoTreeDisp: the information tree page (page template 28496). Its only
// content is an embedded browse dialog stretched over the page; the
// information tree's index answers, the pop-up list and the featured
// information show their lists in it through OpenInfoTreePage.
#pragma once

#include "info/InfoShowArgs.h"
#include "pages/ViewCutPage.h"

class CDlgZiDuroDataBrowse;

inline constexpr int kInfoTreePageTemplate = 28496;

class CInfoTreeDisp : public CViewCutPage {
    DECLARE_DYNCREATE(CInfoTreeDisp)
public:
    CInfoTreeDisp() = default;
    ~CInfoTreeDisp() override;

    // The embedded dialog, made on first use.
    CDlgZiDuroDataBrowse* GetContentDialog();
    CDlgZiDuroDataBrowse* FindContentDialog() const { return m_content; }

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    // The page shows its dialog without a chart region.
    void* AllowsEmptyPage() override { return this; }
    CString GetPageTitle() override { return "资讯浏览"; }

private:
    void LayoutContent();

    CDlgZiDuroDataBrowse* m_content = nullptr;
};

// Opens (or brings forward) the information tree page of the active frame
// and shows the list in its dialog; the dialog, or null when the page could
// not be opened.
CDlgZiDuroDataBrowse* OpenInfoTreePage(const InfoShowArgs& args);
