// Presses on the chart objects' title buttons, handed to the page view by
// the button bars.
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/ObjButtonBar.h"
#include "chart/regions/CutTechAnalysis.h"
#include "frames/VqChildFrame.h"
#include "pages/PagePanelNotices.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Messages.h"

namespace {

constexpr UINT kToggleRightPanel = 29974;
constexpr int kButtonNextStock = 6;
constexpr int kButtonPreviousStock = 7;
constexpr int kAskFirst = 1;

}  // namespace

int CViewCutPage::OnObjectNotify(int code, void* object) {
    if (code != kButtonPressedNotify) return HandlePanelNotice(*this, code, object);
    if (!object) return 0;
    const auto* button = static_cast<const CObjButton*>(object);
    CVqChildFrame* frame = GetPageFrame();
    if (button->flags & kButtonCommand) {
        if (frame) frame->SendMessage(WM_COMMAND, static_cast<WPARAM>(button->key), 0);
        return 0;
    }
    auto* page = dynamic_cast<CCutTechAnalysis*>(m_pCurrentCut);
    switch (button->key) {
    case kButtonRightPanel:
        if (frame) frame->SendMessage(WM_COMMAND, kToggleRightPanel, 0);
        break;
    case kButtonNextStock:
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        break;
    case kButtonPreviousStock:
        SendMessage(WM_KEYDOWN, VK_UP, 0);
        break;
    case kButtonDeleteFigure:
        if (page) page->DeleteFigure(static_cast<DWORD>(button->owner), kAskFirst);
        break;
    case kButtonMaximizeFigure:
        if (page) page->HandleFigureButton(page->FindFigure(static_cast<DWORD>(button->owner)));
        break;
    default:
        break;
    }
    return 0;
}
