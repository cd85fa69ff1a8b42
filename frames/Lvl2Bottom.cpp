/*
 * Makes an empty bar that, once its window stands, belongs to that window through m_bAutoDelete,
 * so the caller must not delete it.
 */
#include "frames/Lvl2Bottom.h"

#include "platform/ui/Frame.h"

IMPLEMENT_DYNAMIC(CLvl2Bottom, CDlgToolBarBase)

CLvl2Bottom::CLvl2Bottom() {
    m_sizeDefault = CSize(kDefaultWidth, kDefaultHeight);
    m_sizeSaved = m_sizeDefault;
}

CLvl2Bottom* CLvl2Bottom::MakeOnFrame(CFrameWnd* frame) {
    auto* bar = new CLvl2Bottom;
    bar->m_bAutoDelete = true;
    if (!bar->Create(frame, 103, kCreateStyle, static_cast<UINT>(-1))) {
        delete bar;
        return nullptr;
    }
    return bar;
}
