/*
 * Connects the information dialogs with the code that opens them and lets a state probe describe
 * the open ones. The install function stores the openers and the link download starter, then
 * registers three probe fields if a probe path is set. Each probe asks its dialog class for the
 * current window when called, so no window pointer is kept here, and it gives an empty text when
 * there is none.
 */
#include "info/service/InfoServiceDialogs.h"

#include <cstdio>
#include <string>

#include "info/InfoServiceDialogHooks.h"
#include "info/PimPrompList.h"
#include "info/service/DlgDownloadAttachFile.h"
#include "info/service/DlgTwZiXunInfo.h"
#include "info/service/ZiXunUserGrade.h"
#include "controls/BrowserLinkWords.h"
#include "platform/StateProbe.h"

namespace {

std::string ScreenRect(CWnd* window) {
    CRect r;
    window->GetWindowRect(&r);
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", r.left, r.top, r.Width(), r.Height());
    return text;
}

// "page|matrix rows|messages waiting|x,y,w,h" of the open wizard.
std::string GradeProbe() {
    CZiXunUserGrade* wizard = CZiXunUserGrade::Current();
    if (!wizard) return {};
    return std::to_string(wizard->Page()) + "|" + std::to_string(wizard->Matrix().size()) + "|" +
           std::to_string(wizard->WaitingMessages().size()) + "|" + ScreenRect(wizard);
}

// "mode|tree items|selected item|x,y,w,h" of the open firm dialog.
std::string FirmProbe() {
    CDlgTwZiXunInfo* dialog = CDlgTwZiXunInfo::Current();
    if (!dialog) return {};
    const HTREEITEM selected = dialog->Tree().GetSelectedItem();
    // Without a selection the name is empty but its separators remain, so the fields keep their
    // places.
    const CString name = selected ? dialog->Tree().GetItemText(selected) : CString();
    return std::to_string(dialog->m_nMode) + "|" + std::to_string(dialog->Tree().GetCount()) + "|" +
           name.GetString() + "|" + ScreenRect(dialog);
}

// "rows|x,y,w,h" of the open message list.
std::string MessageListProbe() {
    CPimPrompList* list = CPimPrompList::Current();
    if (!list) return {};
    CRect r;
    list->List().GetWindowRect(&r);
    char text[64];
    // Five numbers of at most 11 characters and four separators take 59 bytes, so 64 hold them
    // with the closing zero. The rectangle is the list control's, not the whole dialog's as in the
    // other two probes.
    std::snprintf(text, sizeof text, "%d|%d,%d,%d,%d", list->List().GetItemCount(), r.left, r.top, r.Width(),
                  r.Height());
    return text;
}

}  // namespace

void InstallInfoServiceDialogs() {
    InfoServiceDialogOpeners& openers = GetInfoServiceDialogOpeners();
    openers.firm = &RunFirmInfoDialog;
    openers.userGrade = [](int openMode) { CZiXunUserGrade::ShowModal(nullptr, openMode); };
    SetLinkDownloadStarter(&StartLinkDownload);
    // The openers are set before this return because they are needed with or without a probe path.
    if (stateprobe::PathFromEnvironment().empty()) return;
    stateprobe::RegisterField("info.grade", &GradeProbe);
    stateprobe::RegisterField("info.firm", &FirmProbe);
    stateprobe::RegisterField("info.messages", &MessageListProbe);
}
