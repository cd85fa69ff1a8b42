// The HTML command dialog: tabs whose pages talk to the information server.
// A page's command (an express link, the account form's submission) comes
// back from its view as a request that the active page frame sends; the
// server's file answers are written to disk and the downloaded page shown.
// The one tab is "添加账户": the account form, shown as controls of its own
// (the page engine has no forms) whose submission navigates the view to
// the form's address with the fields as its query, as a browser would.
// One window per program.
#pragma once

struct CommNotify;

#include <vector>

#include "controls/NuvBaseDialog.h"
#include "controls/NuvTabCtrl.h"
#include "html/views/VqHtmlView.h"
#include "platform/ui/Controls.h"

class CVqHtmlDlg : public CNuvBaseDialog, public IHtmlViewOwner {
    DECLARE_DYNAMIC(CVqHtmlDlg)
public:
    enum : UINT {
        IDD = 10044,
        IDC_TABS = 10163,
        IDC_VIEW = 10164,
        // The account form.
        IDC_DEPARTMENT = 11001,
        IDC_USER = 11002,
        IDC_PASSWORD = 11003,
        IDC_CONFIRM = 11004,
        IDC_LIMIT = 11005,
        IDC_OVERTIME = 11006,
        IDC_COMMENT = 11007,
        IDC_SUBMIT = 11008,
        kFirstFormControl = 11001,
        kLastFormControl = 11008,
    };
    static constexpr WORD kBuiltInPage = 0x40;
    static constexpr WORD kResourceTarget = 0x100;
    static constexpr int kAccountForm = 10045;

    struct TabRow {
        WORD flags;
        const char* caption;
        const char* target;
    };
    static const std::vector<TabRow>& Tabs();

    explicit CVqHtmlDlg(CWnd* parent);
    ~CVqHtmlDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override {}

    void RunSelectedTab();
    void NavigateView(const char* address);
    void LoadViewResource(int number);
    // The account form's checks, then its query ("NuvAddUsrCommand=n&user=
    // ...&comment=..."); empty after telling what is missing.
    CString AccountFormQuery();
    void SubmitAccountForm();

    // A download answer ("NUV_DOWNLOADDATA_Other_MSG"; acted on only with
    // the state 1024): kind 9 writes its files in place, kind 8 into the
    // temporary folder and shows the first. The paths written.
    std::vector<CString> OnDownloadAnswer(const CommNotify* record);

    // IHtmlViewOwner
    void RunExpressCommand(const char* value) override;
    void RunAddUserCommand(const char* query) override;

    CVqHtmlView* View() const { return m_view; }
    CNuvDrawTabCtrl& TabControl() { return m_tabs; }
    bool IsFormShown() const { return m_formShown; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Hands a request record to the active page frame.
    virtual void SendToFrame(const std::vector<BYTE>& record);

private:
    void Layout();
    void ShowForm(bool shown);
    void Say(const char* text);

    CNuvDrawTabCtrl m_tabs;
    CComboBox m_department;
    CVqHtmlView* m_view = nullptr;
    bool m_formShown = false;
};

// Makes the one dialog on first use (the main window its parent), else
// shows it with the show command.
CVqHtmlDlg* ShowHtmlCommandDialog(int show);
// The open dialog, or null.
CVqHtmlDlg* GetHtmlCommandDialog();
