// CHtmlBarPageDlg: the information dialog as the HTML page a bar embeds
// (the HTML title and status bars, the HTML menu bar). The page is the
// bar's page file of its face folder (the bar's sub-face is the dialog's
// kind) or an address; its links run the program's commands in the dialog
// itself, and the bar's index ticker and the bulletins go into the page's
// ticker cell and marquee. Installed as the bars' page dialog at start-up
// (InstallHtmlBarPages).
#pragma once

#include "bars/HtmlPageDialog.h"
#include "html/browser/HtmlInfoDlg.h"

class CHtmlBarPageDlg : public CHtmlInfoDlg, public IHtmlPageDialog {
public:
    // The HTML menu bar's own child template.
    enum : UINT { IDD_MENU_BAR = 30926 };

    explicit CHtmlBarPageDlg(const HtmlPageDialogParams& params);

    // IHtmlPageDialog
    CWnd* GetWindow() override { return this; }
    void Navigate(const CString& page) override;
    // The dialog's view is the program's page view, not the window layer's
    // plain one: none.
    CHtmlViewCtrl* GetHtmlView() override { return nullptr; }
    void SetViewMode(int mode) override { m_viewMode = mode; }
    int GetViewMode() const override { return m_viewMode; }
    bool HasPage() const override;
    bool UpdateQuoteTicker(const TickerCell* cells, int count) override;
    bool UpdateNewsMarquee() override;

protected:
    void PostNcDestroy() override;

private:
    IHtmlPageDialog** m_slot;
    int m_viewMode = 0;
};

// The bars make their pages as CHtmlBarPageDlg from now on.
void InstallHtmlBarPages();
