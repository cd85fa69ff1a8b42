/*
 * Brings an information tree page to the front, takes the browse dialog embedded in it and hands
 * that dialog the list to show.
 */
#include "info/InfoTreePage.h"

#include "app/ui/PageOpening.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "info/DlgZiDuroDataBrowse.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"

CDlgZiDuroDataBrowse* OpenInfoTreePage(const InfoShowArgs& args) {
    // The page in front is used as it is; otherwise the page is opened or
    // brought forward.
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !dynamic_cast<IInfoTreePage*>(frame->GetActiveView()))
        frame = dynamic_cast<CPageHostFrame*>(OpenOrActivatePage(kInfoTreePageTemplate));
    if (!frame) return nullptr;
    auto* page = dynamic_cast<IInfoTreePage*>(frame->GetActiveCutPage());
    // The cut page need not be the one with the interface, so the active view is tried too; when
    // neither has it, the result is null.
    if (!page) page = dynamic_cast<IInfoTreePage*>(frame->GetActiveView());
    CDlgZiDuroDataBrowse* dialog = page ? page->GetContentDialog() : nullptr;
    if (!dialog) return nullptr;
    dialog->ShowItems(args);
    frame->ActivateFrame();
    return dialog;
}
