/*
 * Moves formulas between formula files and the library, with three ways in and one out. Each
 * import reads the file into scratch contents, looks every accepted entry up by name and type, and
 * copies it while those contents are still alive. The dialog import may replace a formula already
 * present, whereas the quiet and delivered imports share a path that only adds. Whichever way is
 * used, the library is saved once after the loop and the pages are told after that, and only when
 * something was taken.
 */
#include "plugins/Comp/FormulaFileTransfer.h"

#include "plugins/Comp/FormulaFile.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/ImportChoiceDlg.h"
#include "platform/GuiTask.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr const char* kFilter = "公式文件 (*.fun)|*.fun|所有文件 (*.*)|*.*||";
constexpr DWORD kCommonBit = 1;
constexpr DWORD kInCommonList = 2;  // the program's own mark, never taken from a file

void Tell(CWnd* owner, const CString& text, UINT icon = MB_ICONINFORMATION) {
    ::MessageBox(owner ? owner->GetSafeHwnd() : nullptr, text, "公式管理", MB_OK | icon);
}

// Puts one formula of the file into the library: a new one, or the one
// present takes it (replace). The library value, or null.
void* TakeIntoLibrary(const FormulaFileEntry& entry, void* present) {
    FormulaHostLink& link = FormulaHostLink::Get();
    const FormulaPluginHost* host = link.Host();
    CExpression* formula = link.FormulaOf(entry.value);
    if (!formula) return nullptr;
    // The common bit travels with the formula, the list mark does not: flags 3 in the file become
    // 1 here.
    const DWORD flags = formula->m_dwFlags & ~kInCommonList;
    if (present) {
        CExpression* old = link.FormulaOf(present);
        // The removal is announced before the change, while the library value still holds the old
        // formula; the addition follows once the new content is in place.
        if (old && (old->m_dwFlags & kCommonBit)) link.Announce(present, false);
        if (!host->changeFormula(present, formula, formula->m_strExtra, flags)) return nullptr;
        if (flags & kCommonBit) link.Announce(present, true);
        return present;
    }
    void* added = host->addFormula(formula, entry.name, formula->m_strExtra, flags);
    if (added && (flags & kCommonBit)) link.Announce(added, true);
    return added;
}

}  // namespace

int ImportFormulaFile(CWnd* owner) {
    FormulaHostLink& link = FormulaHostLink::Get();
    if (!link.Host()) return 0;
    CFileDialog dialog(TRUE, "fun", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, owner);
    if (dialog.DoModal() != IDOK) return 0;
    const CString path = dialog.GetPathName();
    FormulaFileContents contents;
    ReadFormulaFile(path, contents);
    if (contents.damaged) {
        Tell(owner, CString::Formatted("文件“%s”已损坏或不是公式文件，没有导入任何公式。", path.GetString()),
             MB_ICONWARNING);
        return 0;
    }
    int imported = 0;
    // Once set it holds for the rest of this file only, and later formulas already present are
    // replaced without a question.
    bool replaceAll = false;
    for (const FormulaFileEntry& entry : contents.accepted) {
        // Looked up inside the loop, so the answer includes what earlier entries of the same file
        // have added.
        void* present = link.Find(entry.name, entry.type);
        if (present && !replaceAll) {
            CImportChoiceDlg question(owner, entry.name);
            // Any answer other than the two replacing ones, closing the dialog included, skips
            // this formula and goes on with the next.
            const INT_PTR answer = question.DoModal();
            if (answer == CImportChoiceDlg::IDC_REPLACE_ALL) replaceAll = true;
            else if (answer != CImportChoiceDlg::IDC_REPLACE) continue;
        }
        if (TakeIntoLibrary(entry, present)) ++imported;
    }
    if (imported > 0) {
        // A failed save shows its own message and does not stop the import: the formulas are
        // already in memory, so the pages are told and the count stands.
        link.SaveLibrary(owner);
        link.SendAllChanged();
    }
    CString summary = CString::Formatted("导入了%d个公式。", imported);
    if (!contents.refused.empty()) {
        summary += "\n以下公式没有导入：";
        for (const CString& line : contents.refused) summary += "\n" + line;
    }
    Tell(owner, summary, contents.refused.empty() ? MB_ICONINFORMATION : MB_ICONWARNING);
    return imported;
}

void ExportFormulaFile(CWnd* owner, const std::vector<void*>& values) {
    FormulaHostLink& link = FormulaHostLink::Get();
    if (values.empty()) {
        Tell(owner, "请先在列表中选择要导出的公式。");
        return;
    }
    CExpression* first = link.FormulaOf(values.front());
    // The proposed file name comes from the first selected formula alone, however many are
    // exported.
    const CString name = (first ? first->m_strName : CString("公式")) + ".fun";
    CFileDialog dialog(FALSE, "fun", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, owner);
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    if (WriteFormulaFile(path, values))
        Tell(owner, CString::Formatted("导出了%d个公式到“%s”。", static_cast<int>(values.size()), path.GetString()));
    else
        Tell(owner, CString::Formatted("公式文件“%s”写入失败。", path.GetString()), MB_ICONWARNING);
}

namespace {

// Takes the formulas the library lacks; the first taken, else the first present.
void* ImportContents(const FormulaFileContents& contents) {
    FormulaHostLink& link = FormulaHostLink::Get();
    void* firstImported = nullptr;
    void* firstPresent = nullptr;
    for (const FormulaFileEntry& entry : contents.accepted) {
        // A formula already present is left untouched, but the first one is remembered as the
        // result in case nothing gets added.
        if (void* present = link.Find(entry.name, entry.type)) {
            if (!firstPresent) firstPresent = present;
            continue;
        }
        void* added = TakeIntoLibrary(entry, nullptr);
        if (added && !firstImported) firstImported = added;
    }
    if (firstImported) {
        link.SaveLibrary(nullptr);
        link.SendAllChanged();
    }
    return firstImported ? firstImported : firstPresent;
}

}  // namespace

void* ImportFormulaFileQuietly(const char* path) {
    if (!FormulaHostLink::Get().Host()) return nullptr;
    FormulaFileContents contents;
    ReadFormulaFile(path, contents);
    return contents.damaged ? nullptr : ImportContents(contents);
}

void* ImportDeliveredFormulaFile(const char* path, const CString& server) {
    FormulaHostLink& link = FormulaHostLink::Get();
    // Checked before the file is read, because the question below may only be shown on the GUI
    // thread.
    if (!link.Host() || !guitask::IsGuiThreadOrNone()) return nullptr;
    FormulaFileContents contents;
    ReadFormulaFile(path, contents);
    if (contents.damaged) return nullptr;
    CString names;
    int added = 0;
    void* firstPresent = nullptr;
    // A trial pass that changes nothing: it applies the same lookup as the import itself, to learn
    // what would be added and whether there is anything to ask.
    for (const FormulaFileEntry& entry : contents.accepted) {
        if (void* present = link.Find(entry.name, entry.type)) {
            if (!firstPresent) firstPresent = present;
            continue;
        }
        // Counting goes on past 40 while the naming stops, which keeps the question short: with 43
        // new formulas, 40 are named and the text ends in 等43个.
        if (++added <= 40) names += (names.IsEmpty() ? "" : "、") + entry.name;
    }
    // Nothing new means no question. The result is null if the file had no acceptable entry at
    // all.
    if (added == 0) return firstPresent;
    if (added > 40) names += CString::Formatted(" 等%d个", added);
    // The server name comes from outside, so its length is limited to keep the question readable.
    const CString text = "服务器“" + server.Left(200) + "”送来公式文件，要在公式库中加入以下公式：\n\n" + names +
                         "\n\n已有的同名公式不会被替换。是否导入？";
    if (::MessageBox(link.MainWindow(), text, "公式管理", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return nullptr;
    // The library is looked up again here, so a formula that appeared while the question was open
    // is skipped and not added twice.
    return ImportContents(contents);
}
