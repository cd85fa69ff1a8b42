#include "dialogs/settings/SystemSetProSheet.h"

#include "dialogs/settings/CommonTechSetDlg.h"
#include "dialogs/settings/DlgAddExpPro.h"
#include "dialogs/settings/DlgColorSetting.h"
#include "dialogs/settings/DlgRealTimeInfoSetting.h"
#include "dialogs/settings/SettingsPendingPage.h"
#include "dialogs/settings/SystemParamPage.h"
#include "dialogs/settings/TechUnionDlg.h"

CSystemSetProSheet::CSystemSetProSheet(LPCTSTR caption, CWnd* parent, UINT firstPage)
    : CVqPropertySheetBase(caption, parent, firstPage) {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CSystemSetProSheet::~CSystemSetProSheet() {
    for (SheetPageRecord& record : m_pageList)
        if (!(record.flags & 1)) delete record.page;
    m_pageList.clear();
}

void CSystemSetProSheet::AddPage(CPropertyPage* page, UINT pageId, DWORD flags) {
    if (!page) return;
    m_pageList.push_back({flags, page, pageId});
    CVqPropertySheetBase::AddPage(page);
}

CPropertyPage* CSystemSetProSheet::FindPageById(UINT pageId) const {
    for (const SheetPageRecord& record : m_pageList)
        if (record.pageId == pageId) return record.page;
    return nullptr;
}

BOOL CSystemSetProSheet::SetStartPageById(UINT n) {
    const UINT count = static_cast<UINT>(m_pageList.size());
    if (n >= count) {
        for (UINT i = 0; i < count; ++i)
            if (m_pageList[i].pageId == n) {
                n = i;
                break;
            }
    }
    if (n >= count) return FALSE;
    return SetActivePage(static_cast<int>(n));
}

BOOL CSystemSetProSheet::OnInitDialog() {
    const BOOL result = CVqPropertySheetBase::OnInitDialog();
    ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    return result;
}

void AddSystemSettingsPages(CSystemSetProSheet& sheet, CWnd* parent) {
    sheet.AddPage(new CDlgColorSetting(CDlgColorSetting::IDD_COLORS, parent, kSchemeColors | kSchemeOptions), 130, 0);
    sheet.AddPage(new CDlgColorSetting(CDlgColorSetting::IDD_FONTS, parent, kSchemeFonts), 30853, 0);
    sheet.AddPage(new CSystemParamPage(parent), 294, 0);
    sheet.AddPage(new CSystemParamPage(CSystemParamPage::IDD_ADVANCED, parent), 10102, 0);
    sheet.AddPage(new CDlgRealTimeInfoSetting(parent), CDlgRealTimeInfoSetting::IDD, 0);
    sheet.AddPage(new CDlgAddExpPro(parent), CDlgAddExpPro::IDD, 0);
    sheet.AddPage(new CCommonTechSetDlg(parent), CCommonTechSetDlg::IDD, 0);
    sheet.AddPage(new CTechUnionDlg(parent), CTechUnionDlg::IDD, 0);
    sheet.AddPage(new CSettingsPendingPage(30851, parent), 30851, 0);
}

INT_PTR SetupOptionsDialog(CWnd* parent, UINT startPage) {
    CSystemSetProSheet sheet("系统设置", parent, 0);
    AddSystemSettingsPages(sheet, parent);
    sheet.SetStartPageById(startPage);
    return sheet.DoModal();
}
