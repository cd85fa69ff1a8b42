// CInfoTreeDisp: the information tree page (page template 28496). Its only
// content is an embedded browse dialog stretched over the page; the
// information client reaches it as an IInfoTreePage.
#pragma once

#include "info/InfoTreePage.h"
#include "pages/ViewCutPage.h"

class CDlgZiDuroDataBrowse;

class CInfoTreeDisp : public CViewCutPage, public IInfoTreePage {
    DECLARE_DYNCREATE(CInfoTreeDisp)
public:
    CInfoTreeDisp() = default;
    ~CInfoTreeDisp() override;

    // The embedded dialog, made on first use.
    CDlgZiDuroDataBrowse* GetContentDialog() override;
    CDlgZiDuroDataBrowse* FindContentDialog() const override { return m_content; }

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
