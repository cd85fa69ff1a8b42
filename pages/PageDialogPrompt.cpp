/*
 * Keeps two replaceable callbacks in function-local statics and runs each one when it is set. With
 * none set, the new-page prompt answers false, while the page dialog opens a modal CNuvDlgNewPage.
 * The dialogs edit a copy, so the caller's record changes only on IDOK.
 */
#include "pages/PageDialogPrompt.h"

#include "pages/NuvDlgNewPage.h"
#include "platform/ui/WinApp.h"

namespace {

NewPagePrompt& Prompt() {
    static NewPagePrompt prompt;
    return prompt;
}

PageDialogRunner& DialogRunner() {
    static PageDialogRunner runner;
    return runner;
}

}  // namespace

NewPagePrompt SetNewPagePrompt(NewPagePrompt prompt) {
    // Moved out before the slot is overwritten, so the caller can install the returned prompt
    // again later.
    NewPagePrompt previous = std::move(Prompt());
    Prompt() = std::move(prompt);
    return previous;
}

bool RunNewPagePrompt(PageRecord& record) {
    const NewPagePrompt& prompt = Prompt();
    // Calling an empty std::function throws, so an unset prompt counts as not confirmed.
    return prompt && prompt(record);
}

void InstallPageDialogPrompt() {
    SetNewPagePrompt([](PageRecord& record) {
        CNuvDlgNewPage dialog(AfxGetMainWnd());
        dialog.m_nMode = CNuvDlgNewPage::kSavePage;
        dialog.m_record = record;
        if (dialog.DoModal() != IDOK) return false;
        record = dialog.m_record;
        return true;
    });
}

PageDialogRunner SetPageDialogRunner(PageDialogRunner runner) {
    PageDialogRunner previous = std::move(DialogRunner());
    DialogRunner() = std::move(runner);
    return previous;
}

bool RunPageDialog(PageDialogMode mode, const char* title, PageRecord& record) {
    if (const PageDialogRunner& runner = DialogRunner()) return runner(mode, title, record);
    CNuvDlgNewPage dialog(AfxGetMainWnd());
    // Any mode other than kSaveAs opens the dialog as kOpenPage.
    dialog.m_nMode = mode == PageDialogMode::kSaveAs ? CNuvDlgNewPage::kSavePageAs : CNuvDlgNewPage::kOpenPage;
    dialog.m_strCaption = title ? title : "";
    dialog.m_record = record;
    if (dialog.DoModal() != IDOK) return false;
    record = dialog.m_record;
    return true;
}
