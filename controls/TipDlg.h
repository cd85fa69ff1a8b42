// CTipDlg: the tip of the day. Tips are the lines of Setting\tips.txt, one
// per start ("tip[\theader[\tfooter]]"); the position of the next line and
// the file's time are kept in section "Tip" of the application profile, so
// a replaced file starts again at its first line.
#pragma once

#include <string>

#include "controls/NuvBaseDialog.h"

class CTipDlg : public CNuvBaseDialog {
    DECLARE_DYNAMIC(CTipDlg)
public:
    enum {
        IDD = 113,
        IDC_STARTUP = 2001,
        IDC_MORE = 1266,
        IDC_NEXTTIP = 2002,
        IDC_TIPSTRING = 1003,
        IDC_HEADER = 1267,
        IDC_FOOTER = 1264,
        IDC_BULB = 112,
        IDC_TIP_FRAME = 2004,
    };

    explicit CTipDlg(CWnd* pParent = nullptr);
    ~CTipDlg() override;

    // Reads the next line (from the start again after the last one), stores
    // the position after it and splits it into tip, header and footer.
    void GetNextTipString(CString& next);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    // The texts are painted on white; the frame and the picture let the
    // painted frame show through.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    BOOL m_bStartup = TRUE;  // the check box: show tips at start-up
    CString m_strTip;
    CString m_strHeader;
    CString m_strFooter;

private:
    void ShowTip();
    void StoreStartUp();
    static void DrawBulb(CDC& dc, const CRect& place);

    bool m_fileOpen = false;
    std::string m_bytes;  // the tips file, read whole when the dialog is made
    size_t m_position = 0;
    CFont* m_headerFont = nullptr;
};

// The start-up step: shows the tip dialog (without the main window's modal
// loop, so start-up goes on) when "StartUp" of section "Tip" is 0 and the
// command line asks for no embedding or automation.
void ShowTipOfTheDay();
// The tips command: the dialog, modal, whatever "StartUp" says.
void ShowTipDialog();
