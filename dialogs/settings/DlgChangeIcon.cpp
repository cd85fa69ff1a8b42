/*
 * Turns the program's own icon into icon-file bytes in memory and writes them out, either as a
 * model to draw over or as a copy that then takes a chosen file's images. The static helpers
 * supply the bytes and the two destinations, and both commands draw on them. Browsing only records
 * a path; nothing is read from it until the change command runs. That command ends in a result
 * code, which one function turns into the message shown.
 */
#include "dialogs/settings/DlgChangeIcon.h"

#include <vector>

#include "app/DirectoryTable.h"
#include "app/IconResource.h"
#include "controls/NuvFileDialogBase.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ShellFolders.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"

namespace {

constexpr UINT kOwnIcon = 10111;

// The control ids come from the class enum, so the template and the message map stay in step. "更改"
// carries IDOK and is the default button, so Enter also runs the change, through OnOK. The path
// edit is read-only: its text is set by OnBrowse together with m_strIconPath, so the two agree.
const ResourceRegistrar s_dlgChangeIconTemplate([] {
    using D = CDlgChangeIcon;
    constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    DialogTemplate t;
    t.id = D::IDD;
    t.caption = "更改图标";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, 268, 178};
    t.items = {
        DialogItem("Static", 0xFFFF, "图标文件:", WS_VISIBLE | SS_LEFT, {7, 9, 40, 10}),
        DialogItem("Edit", D::IDC_PATH, "", WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY, {48, 7, 186, 13}),
        DialogItem("Button", D::IDC_BROWSE, "...", kButton, {238, 7, 22, 13}),
        DialogItem("Static", 0xFFFF,
                   "\n    选择好图标文件后按“更改”按钮完成图标的更改，执行成功后将在程序目录下生成NewCorvel.ico文件。\n"
                   "    另请注意：\n"
                   "    选择的图标必须是在我们提供的组图标的基础上更改而成。更改图标时，只能更改图标的画法而不能加入或删除"
                   "图标类型(32*32 256)，这样才能确保更改的成功。\n"
                   "    如果没有我们提供的组图标文件，可按“导出”按钮来生成。\n"
                   "    祝工程顺利!^_^",
                   WS_VISIBLE | SS_LEFT | WS_BORDER, {7, 26, 253, 122}),
        DialogItem("Button", D::IDC_EXPORT, "导出", kButton, {7, 157, 50, 14}),
        DialogItem("Button", IDOK, "更改", kButton | BS_DEFPUSHBUTTON, {154, 157, 50, 14}),
        DialogItem("Button", IDCANCEL, "关闭", kButton, {210, 157, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

void Tell(CWnd* owner, const CString& text, const char* caption, UINT icon) {
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, caption, MB_OK | icon);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgChangeIcon, CNuvBaseDialog)
    ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_EXPORT, OnExport)
END_MESSAGE_MAP()

CDlgChangeIcon::CDlgChangeIcon(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

// Gives the bytes of a complete icon file, or an empty string when the icon can't be loaded at
// exactly 32 x 32. Both callers test for empty before they write.
std::string CDlgChangeIcon::ProgramIconFile() {
    ImageData pixels;
    // The size is checked again after loading because MakeIconFile256 gets a single side length
    // for the whole pixel array.
    if (!LoadIconPixels(kOwnIcon, kIconSide, kIconSide, pixels) || pixels.width != kIconSide ||
        pixels.height != kIconSide)
        return {};
    return MakeIconFile256(kIconSide, pixels.argb);
}

// Takes the first of the top folders. An empty list, or an entry with no system path, falls back
// to "\\" before the path is normalized and the file name is added.
CString CDlgChangeIcon::ExportPath() {
    const std::vector<shellfolders::FolderEntry> top = shellfolders::TopFolders();
    std::string folder;
    if (top.empty() || !shellfolders::SystemPathOf(top.front().nativePath, folder)) folder = "\\";
    return CString(path::WithTrailingSeparator(path::Normalize(folder)).c_str()) + "hqicon.ico";
}

// The name is appended without a separator, so GetAppDirectory has to return a path that ends in
// one.
CString CDlgChangeIcon::CopyPath() { return GetAppDirectory() + "NewCorvel.ico"; }

// Codes that concern the chosen icon file (cannot be read, image count differs, image too large)
// name iconPath; the other texts with a file name give target, the copy being changed.
CString CDlgChangeIcon::ResultText(int code, const CString& target, const CString& iconPath) {
    switch (code) {
    case ICONRES_OK: return CString::Formatted("更改成功，更改后的文件是：%s!", target.GetString());
    case 0: return "更改失败：参数不合法！";
    case ICONRES_NO_EXECUTABLE: return CString::Formatted("更改失败：%s文件不存在或不能打开!", target.GetString());
    case ICONRES_NO_ICON_FILE: return CString::Formatted("更改失败：%s文件不存在或不能打开!", iconPath.GetString());
    case ICONRES_NO_RESOURCES: return CString::Formatted("更改失败：%s文件不合法(无资源段)!", target.GetString());
    case ICONRES_NO_GROUP_TYPE: return CString::Formatted("更改失败：%s文件不合法(无组图标)!", target.GetString());
    case ICONRES_NO_MEMORY: return "更改失败：内存不足!";
    case ICONRES_NO_ICON_TYPE: return CString::Formatted("更改失败：%s文件不合法(无图标)!", target.GetString());
    case ICONRES_NO_GROUP: return CString::Formatted("更改失败：%s文件不合法(无主图标)!", target.GetString());
    case ICONRES_MISMATCH:
        return CString::Formatted("更改失败：%s文件不合法(与要求的组图标分类数不一对)!", iconPath.GetString());
    case ICONRES_IMAGE_TOO_LARGE:
        return CString::Formatted("更改失败：%s文件不合法(图标数据长度不一至)!", iconPath.GetString());
    default: return "未知的返回";
    }
}

// Cancelling the file dialog keeps the path chosen before.
void CDlgChangeIcon::OnBrowse() {
    CNuvFileDialogBase dialog(TRUE, "*.ico", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                              "图标文件(*.ico)|*.ico|全部文件|*.*||", this);
    if (dialog.DoModal() != IDOK) return;
    m_strIconPath = dialog.GetPathName();
    SetDlgItemText(IDC_PATH, m_strIconPath);
}

void CDlgChangeIcon::OnExport() {
    const CString target = ExportPath();
    const std::string icon = ProgramIconFile();
    if (icon.empty() || !atomicfile::WriteFile(target.view(), icon)) {
        Tell(this, "导出失败", "失败", MB_ICONERROR);
        return;
    }
    Tell(this, CString::Formatted("成功导出图标到文件：%s!", target.GetString()), "导出成功", MB_ICONWARNING);
}

void CDlgChangeIcon::OnChange() {
    const CString source = path::ExecutablePath().c_str();
    const CString target = CopyPath();
    // The copy is never written over: an earlier one has to be removed first.
    std::string copy = ProgramIconFile();
    if (copy.empty() || files::Exists(target.view()) || !atomicfile::WriteFile(target.view(), copy)) {
        Tell(this, CString::Formatted("不能将文件%s复制到%s", source.GetString(), target.GetString()), "失败",
             MB_ICONERROR);
        return;
    }
    std::string chosen;
    // This starting value is the answer when no file was chosen or the chosen one can't be read.
    // The plain copy is already on disk by now, so a failed replacement leaves the program's own
    // icon in it.
    int code = ICONRES_NO_ICON_FILE;
    if (!m_strIconPath.IsEmpty() && files::ReadAll(m_strIconPath.view(), chosen))
        code = ReplaceIconFileImages(copy, chosen);
    // The images were replaced in memory only; this second write puts them on disk. If it fails,
    // the code becomes the one whose text says that the target can't be opened.
    if (code == ICONRES_OK && !atomicfile::WriteFile(target.view(), copy)) code = ICONRES_NO_EXECUTABLE;
    Tell(this, ResultText(code, target, m_strIconPath), "更改提示", MB_ICONWARNING);
}
