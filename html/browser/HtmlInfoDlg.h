// CHtmlInfoDlg: a borderless dialog showing one local or remote HTML page
// in its own CVqHtmlView, whose links run program commands
// (InfoLinkCommands.h). As a pop-up page (message, coin, user, coin error,
// recharge) it reads its size and place from the page's <title> items
// ("Left=10;Top=20;width=200;height=90;align=5"), fills the page's
// placeholders with the user's data and shows itself one second after it
// was asked for. The dialog deletes itself when its window goes and clears
// the caller's pointer.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/NameMap.h"
#include "controls/NuvBaseDialog.h"

class CVqHtmlView;
struct HttpResult;

class CHtmlInfoDlg : public CNuvBaseDialog {
    DECLARE_MESSAGE_MAP()
public:
    enum : UINT { IDD_BAR = 10275, IDD_POPUP = 30889, IDC_VIEW = 10163 };
    enum Kind { kBarPage = 0, kMessage = 4, kMessageList = 5, kCoin = 6, kUser = 7, kCoinError = 8, kRecharge = 9,
                kMenuBar = 10 };
    struct Placement {
        int left = 0, top = 0, width = 0, height = 0, align = 0;
    };
    static constexpr int kMessageRecordSize = 60;

    CHtmlInfoDlg(CWnd* parent, CHtmlInfoDlg** holder, const char* page, int face, int kind, UINT templ, BOOL show);
    ~CHtmlInfoDlg() override;

    // ---- The pop-up pages: one window per kind, shown 1 s after each call
    // (HtmlPopupOpeners.cpp). Each returns its window (null when none).
    static CHtmlInfoDlg* ShowMessagePopup(const char* text);
    static CHtmlInfoDlg* ShowMessageListPopup(const BYTE* record, int kind);
    // Flag 0 only returns the open window.
    static CHtmlInfoDlg* PopJinBiPage(const NamedPopupRecord* record, int flag);
    static CHtmlInfoDlg* PopUserInfoPage(int flag);
    static CHtmlInfoDlg* PopJinBiErrorPage(const char* text);
    static CHtmlInfoDlg* PopChongZhiPage();
    // The open window of a kind, null when none.
    static CHtmlInfoDlg* OpenPopup(int kind);

    // The page's address: a web address ("http://", "www.", with the user's
    // name and password put in), else the file of the kind's Face folder.
    static CString ResolvePageAddress(const char* name, int face, int kind);
    // %username% and %password% replaced by the login's.
    static CString ExpandUserUrl(const CString& address);
    // The "key=value" items of a page's <title> (separated by ";"), keys as
    // written; items without "=" are left out, and none when the markers
    // are missing.
    static std::vector<std::pair<std::string, std::string>> TitleItems(const std::string& pageText);

    CVqHtmlView* GetOrCreateView();
    CVqHtmlView* GetView() const { return m_view; }
    void RefreshPage();
    void SetPageName(const char* name);
    const CString& PageAddress() const { return m_address; }

    // Applies the page's title items: placement and placeholders; FALSE
    // when the title has fewer than two of them.
    BOOL ApplyTitleParameters();
    // Shows the pop-up after ms (placing it first).
    void ArmPlacement(UINT ms = 1000);
    // Hides the dialog and closes it after ms.
    void CloseLater(UINT ms = 200);
    // Places the pop-up as its placement says, in the main window's client
    // area (mapped to the screen), and shows it.
    void Place();

    const Placement& GetPlacement() const { return m_placement; }
    BOOL IsLoaded() const { return m_loaded; }
    const CString& StatusText() const { return m_status; }
    int Kind() const { return m_kind; }
    int Face() const { return m_face; }
    void SetDisplayText(const CString& text) { m_displayText = text; }
    const CString& DisplayText() const { return m_displayText; }
    void SetMessageRecord(const BYTE* record);
    const BYTE* MessageRecord() const { return m_message.get(); }
    void SetSystemRecord(const NamedPopupRecord* record);
    const NamedPopupRecord* SystemRecord() const { return m_system.get(); }
    void SetUserCheck(int on) { m_userCheck = on; }
    int UserCheck() const { return m_userCheck; }

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnDialogClosing() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;

private:
    LRESULT OnLoadReport(LPARAM state);
    LRESULT OnExpressAnswer(const HttpResult* answer);
    void FillPlaceholders(const std::vector<std::pair<std::string, std::string>>& items);
    UINT_PTR PlacementTimer() const { return reinterpret_cast<UINT_PTR>(this); }
    UINT_PTR CloseTimer() const { return reinterpret_cast<UINT_PTR>(this) + 1; }

    CVqHtmlView* m_view = nullptr;
    Placement m_placement;
    CString m_address;
    CString m_status;
    BOOL m_loaded = FALSE;
    int m_face = 1;
    int m_kind = 0;
    CString m_displayText;
    std::unique_ptr<BYTE[]> m_message;
    std::unique_ptr<NamedPopupRecord> m_system;
    int m_userCheck = 0;
};

// Closes a pop-up (its closing routine); nothing for null.
void ClosePopup(CHtmlInfoDlg* dialog);
// Points the lower folders' pop-up calls here.
void InstallHtmlPopups();
