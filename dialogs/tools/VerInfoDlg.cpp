/*
 * Shows an about box in one of two forms, chosen by the template id given to the constructor. A
 * static registrar first puts the strings and both dialog templates into the resource registry.
 * OnInitDialog then either loads a bitmap and fits the window to it, or fills the titles, the
 * module list and the contact lines. The paint and mouse handlers test the same stored id, so a
 * change to one form has to be checked in each of them.
 */
#include "dialogs/tools/VerInfoDlg.h"

#include "app/DirectoryTable.h"
#include "app/ModuleVersions.h"
#include "app/ProfileHelpers.h"
#include "app/ui/WindowBitmap.h"
#include "platform/GbkText.h"
#include "platform/GdiObjects.h"
#include "platform/Path.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kProductTitle = "CorvelStar 证券期货行情分析系统";
constexpr const char* kSecondTitle = "专业行情 · 技术分析 · 资讯服务";
constexpr const char* kContact1 = "客户服务: 请联系您的软件供应商";
constexpr const char* kContact2 = "技术支持: 请访问软件供应商网站";

// Each string is registered under the id of the control that shows it, so the same id serves as
// dialog item and as key for LoadStringResource.
const ResourceRegistrar s_resources([] {
    using D = CVerInfoDlg;
    RegisterStringResource(D::IDC_TITLE, kProductTitle);
    RegisterStringResource(D::IDC_SUBTITLE, kSecondTitle);
    RegisterStringResource(D::IDC_CONTACT1, kContact1);
    RegisterStringResource(D::IDC_CONTACT2, kContact2);
    RegisterStringResource(D::IDC_VERSION_LABEL, "版本信息:");

    DialogTemplate picture;
    picture.id = D::IDD_PICTURE;
    picture.style = WS_POPUP | DS_SETFONT;
    picture.rect = RECT{0, 0, 200, 120};
    RegisterDialogTemplate(std::move(picture));

    DialogTemplate t;
    t.id = D::IDD_MODULES;
    t.caption = "关于...";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 300, 214};
    const DWORD shown = WS_VISIBLE;
    const DWORD text = shown | WS_BORDER | ES_READONLY;
    t.items = {
        DialogItem("Static", 0xFFFF, "", shown | SS_ICON, {10, 10, 20, 20}),
        DialogItem("Edit", D::IDC_TITLE, "", text | ES_CENTER, {40, 10, 250, 14}),
        DialogItem("Edit", D::IDC_SUBTITLE, "", text | ES_CENTER, {40, 28, 250, 14}),
        DialogItem("Edit", D::IDC_VERSION_LABEL, "", shown | ES_READONLY, {10, 50, 100, 12}),
        DialogItem(WC_LISTVIEW, D::IDC_MODULES, "", shown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL,
                   {10, 64, 280, 112}),
        DialogItem("Static", D::IDC_CONTACT1, "", SS_LEFT, {10, 180, 180, 10}),
        DialogItem("Static", D::IDC_CONTACT2, "", SS_LEFT, {10, 192, 180, 10}),
        DialogItem("Button", IDOK, "关闭", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, {240, 190, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

// The profile text under the key of "主程序版本名称", the resource text by
// default; empty without AdvanceFile.cfg.
CString TitleText(const char* key, UINT resource) {
    CString value;
    const CString file = GetAdvanceFileCfgPath();
    // The resource text goes in as the default, so a profile without the key still yields a title;
    // the value is cleared only when the read itself reports failure.
    if (!ReadIniString("主程序版本名称", key, value, file.GetString(), LoadStringResource(resource).GetString()))
        value.Empty();
    return value;
}

}  // namespace

CVerInfoDlg::CVerInfoDlg(UINT templateId, CWnd* parent) : AnswerableDialog(templateId, parent), m_templateId(templateId) {}

std::vector<CVerInfoDlg::ModuleRow> CVerInfoDlg::ModuleRows(const std::string& folder) {
    std::vector<ModuleRow> rows;
    for (const ModuleFileVersion& module : ListModuleFiles(folder)) {
        ModuleRow row;
        // The number is taken before the row is added, so size() + 1 starts at 1 and the third
        // module reads "3、" followed by its file text.
        row.name = CString::Formatted("%i、", static_cast<int>(rows.size() + 1)) + module.m_strFile;
        // The version proper follows a three-character edition prefix.
        row.version = module.m_strVersion.Mid(3);
        rows.push_back(row);
    }
    return rows;
}

BOOL CVerInfoDlg::OnInitDialog() {
    // The picture template has no controls, so this form must leave before the list is subclassed
    // and the text items are filled.
    if (m_templateId == IDD_PICTURE) return InitPicture();
    m_modules.SubclassDlgItem(IDC_MODULES, this);
    CNuvBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_TITLE, TitleText("小标题", IDC_TITLE));
    SetDlgItemText(IDC_VERSION_LABEL, LoadStringResource(IDC_VERSION_LABEL));
    SetDlgItemText(IDC_SUBTITLE, TitleText("关于", IDC_SUBTITLE));
    InitModules();
    LOGFONT font{};
    // A negative height asks GDI for a character height of 9 units instead of a cell height.
    font.lfHeight = -9;
    font.lfWeight = 700;
    font.lfUnderline = 1;
    font.lfCharSet = DEFAULT_CHARSET;
    gbk::CopyToField(font.lfFaceName, LF_FACESIZE, "宋体");
    // The font is a member because a control does not copy the font set on it: the handle has to
    // live as long as the contact lines use it.
    m_contactFont.CreateFontIndirect(&font);
    for (UINT id : {static_cast<UINT>(IDC_CONTACT1), static_cast<UINT>(IDC_CONTACT2)}) {
        if (CWnd* item = GetDlgItem(id)) {
            item->SetFont(&m_contactFont);
            item->SetWindowText(LoadStringResource(id));
        }
    }
    CenterWindow();
    return TRUE;
}

BOOL CVerInfoDlg::InitPicture() {
    CNuvBaseDialog::OnInitDialog();
    const CString path = GetDirectory(DIR_SETTING) + "about.bmp";
    // Without a loaded picture the method returns before the resize, and the window keeps the
    // rectangle of its template.
    if (!LoadBitmapFile(&m_picture, path.GetString(), nullptr)) return FALSE;
    BITMAP size{};
    m_picture.GetBitmap(&size);
    // The picture template has neither caption nor border, so window size and client size agree
    // and a 400 by 300 bitmap fills a 400 by 300 window exactly.
    MoveWindow(0, 0, size.bmWidth, size.bmHeight);
    CenterWindow();
    return TRUE;
}

void CVerInfoDlg::InitModules() {
    m_modules.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_modules.InsertColumn(0, "程序名称", LVCFMT_LEFT, 200);
    m_modules.InsertColumn(1, "版本号", LVCFMT_LEFT, 80);
    std::string folder = path::ExecutablePath();
    folder.erase(path::FindLastSeparator(folder) + 1);
    for (const ModuleRow& row : ModuleRows(folder)) {
        // Inserting at the current count appends, which keeps the rows in the order of their
        // numbers; the returned index is then used for the version column.
        const int item = m_modules.InsertItem(m_modules.GetItemCount(), row.name);
        if (!row.version.IsEmpty()) m_modules.SetItemText(item, 1, row.version);
    }
}

void CVerInfoDlg::OnPaint() {
    // The paint DC is created before the early return on purpose: it validates the update region,
    // and without it Windows would keep sending WM_PAINT to the list form.
    CPaintDC dc(this);
    if (m_templateId != IDD_PICTURE || !m_picture.IsCreated()) return;
    BITMAP size{};
    m_picture.GetBitmap(&size);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&m_picture);
    dc.BitBlt(0, 0, size.bmWidth, size.bmHeight, &memory, 0, 0, SRCCOPY);
    // The old bitmap goes back in before the memory DC is destroyed, so m_picture is free to be
    // selected again at the next paint.
    memory.SelectObject(old);
}

void CVerInfoDlg::OnLButtonUp(UINT nFlags, CPoint point) {
    // The base class sees the click first, while the dialog is still open; closing comes last.
    CNuvBaseDialog::OnLButtonUp(nFlags, point);
    if (m_templateId == IDD_PICTURE) OnCancel();
}

void CVerInfoDlg::OnRButtonDown(UINT nFlags, CPoint point) {
    if (m_templateId == IDD_PICTURE) {
        OnCancel();
        return;
    }
    CNuvBaseDialog::OnRButtonDown(nFlags, point);
}

HBRUSH CVerInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CNuvBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // Read-only edit controls also ask for their colours as CTLCOLOR_STATIC, so the title fields
    // turn blue along with the real static texts. The base class's brush is passed on unchanged.
    if (nCtlColor == CTLCOLOR_STATIC && pDC) pDC->SetTextColor(RGB(0, 0, 255));
    return brush;
}
