/*
 * Rebuilds the control's buttons from a tool-bar resource and hands them to the base class to
 * record, label, illustrate and lay out.
 */
#include "bars/toolbar/FrameToolBar.h"

#include <vector>

#include "platform/ui/ToolBar.h"

IMPLEMENT_DYNAMIC(CFrameToolBar, CToolBarEx)

CFrameToolBar::CFrameToolBar() { m_ignoreDoubleClick = TRUE; }

BOOL CFrameToolBar::LoadToolBar(UINT nIDResource) {
    m_barId = static_cast<int>(nIDResource);
    const std::optional<ToolBarResource> resource = FindToolBarResource(nIDResource);
    if (!resource || !m_ctrl.GetSafeHwnd()) return FALSE;
    // Goes from the last button to the first, so the remaining indexes stay valid.
    for (int i = m_ctrl.GetButtonCount() - 1; i >= 0; --i) m_ctrl.DeleteButton(i);
    int image = 0;
    for (UINT id : resource->items) {
        TBBUTTON b{};
        b.idCommand = static_cast<int>(id);
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = id ? TBSTYLE_BUTTON : TBSTYLE_SEP;
        // Separators use up no image, so for items 10, 0, 11 the buttons get images 0 and 1.
        b.iBitmap = id ? image++ : 0;
        b.iString = -1;
        m_ctrl.InsertButton(m_ctrl.GetButtonCount(), &b);
    }
    SetBitmapResource(nIDResource);
    // Must come before ReloadBitmap, which counts the images from the button list recorded here.
    InitButtons(nullptr);
    ReloadBitmap();
    Relayout();
    return TRUE;
}
