// CVerInfoDlg, the about box: with template 7108 only the installation's
// picture (Setting\about.bmp), closed by any click; with template 26106
// ("关于...") the product title, a second title line and the installed
// modules with their versions.
#pragma once

#include "controls/NuvBaseDialog.h"
#include "platform/ui/DialogAnswer.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ListCtrl.h"

#include <string>
#include <vector>

class CVerInfoDlg : public AnswerableDialog<CVerInfoDlg, CNuvBaseDialog> {
public:
    enum : UINT {
        IDD_PICTURE = 7108,
        IDD_MODULES = 26106,
        IDC_MODULES = 26107,
        IDC_TITLE = 26108,
        IDC_SUBTITLE = 26109,
        IDC_CONTACT1 = 26110,
        IDC_CONTACT2 = 26111,
        IDC_VERSION_LABEL = 26112,
    };

    explicit CVerInfoDlg(UINT templateId, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    UINT GetTemplateId() const { return m_templateId; }
    CListCtrl& Modules() { return m_modules; }

    // The module rows of a program folder: "1、name(file)" and the version
    // from its fourth character on.
    struct ModuleRow {
        CString name;
        CString version;
    };
    static std::vector<ModuleRow> ModuleRows(const std::string& folder);

protected:
    void OnPaint() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    BOOL InitPicture();
    void InitModules();

    CBitmap m_picture;
    UINT m_templateId;
    CListCtrl m_modules;
    CFont m_contactFont;
};
using VerInfoAnswer = DialogAnswer<CVerInfoDlg>;
