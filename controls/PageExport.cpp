/*
 * Obtains an export target through one replaceable prompt function and, as a separate step, asks
 * the user to confirm the path. An installed prompt takes the place of the file dialog entirely,
 * and either one answers by filling the caller's ExportChoice.
 */
#include "controls/PageExport.h"

#include "app/DirectoryTable.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/DocView.h"

namespace {

ExportPrompt& InstalledPrompt() {
    static ExportPrompt prompt;
    return prompt;
}

int TypeOfExtension(const CString& path) {
    // The last dot decides, whatever the case of the letters: "a.xls.BMP" gives 2, a path without
    // a dot 0.
    const int dot = path.ReverseFind('.');
    const CString extension = dot >= 0 ? path.Mid(dot) : CString();
    if (extension.CompareNoCase(".bmp") == 0) return 2;
    if (extension.CompareNoCase(".xls") == 0) return 1;
    return 0;
}

// The dialog starts in the program folder, not wherever the program was
// started from.
bool AskWithFileDialog(ExportChoice& choice) {
    CString path(path::ToNative(GetProgramFolder().str()));
    if (!PromptForFileName(path, FALSE, "文本文件 (*.txt)|*.txt|Excel文件 (*.xls)|*.xls|图片文件 (*.bmp)|*.bmp||"))
        return false;
    // Written only after the dialog was accepted, so a cancel leaves the caller's choice as it
    // was.
    choice.path = path;
    choice.type = TypeOfExtension(path);
    return true;
}

}  // namespace

ExportPrompt SetExportPrompt(ExportPrompt prompt) {
    // Copied out before the overwrite, so a caller can restore it later.
    ExportPrompt previous = InstalledPrompt();
    InstalledPrompt() = std::move(prompt);
    return previous;
}

bool PromptForExport(ExportChoice& choice) {
    return InstalledPrompt() ? InstalledPrompt()(choice) : AskWithFileDialog(choice);
}

bool ConfirmExportTarget(HWND owner, const CString& path) {
    CString question;
    question.Format(files::Exists(path.GetString()) ? "文件：%s已存在，确定要覆盖吗？" : "确定输出文件到：%s吗？",
                    path.GetString());
    return ::MessageBox(owner, question, "确认提示", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}
