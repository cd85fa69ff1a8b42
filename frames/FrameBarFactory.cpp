/*
 * Makes a frame's bars on demand and remembers them by window handle, not by object pointer.
 * CreateFrameDialogBar first looks in the frame's map, clears a stale entry, lets the maker that
 * matches the kind build the bar and stores its handle. AnyFrameShowsRightStrip walks the maps of
 * all frames and finds the bar objects through the same LookupWordMap.
 */
#include "frames/FrameBarFactory.h"

#include "bars/DlgToolBarStatus.h"
#include "bars/dock/DlgToolBarBase.h"
#include "pages/DialogBarBaseEx.h"
#include "bars/dock/DlgToolBarPage.h"
#include "frames/DlgToolBarInfoTree.h"
#include "frames/DlgToolBarMain.h"
#include "frames/DlgToolBarRight.h"
#include "frames/Lvl2Bottom.h"
#include "frames/Lvl2Right.h"
#include "frames/Lvl2Simple.h"
#include "bars/TradingBarAccess.h"
#include "platform/ui/Frame.h"

CControlBar* CreateFrameDialogBar(FrameBarMap* map, CFrameWnd* frame, CViewCutPage* view, WORD kind) {
    if (!map) return nullptr;
    if (CControlBar* stored = LookupWordMap(map, kind)) return stored;
    // A bar whose window died is forgotten and made anew.
    DestroyFrameDialogBar(map, kind, FALSE);
    CControlBar* made = nullptr;
    if (kind == kRightBarKind) made = CDlgToolBarRight::MakeOnFrame(frame, view);
    if (kind == kInfoBarKind) made = CDialogBarBaseEx::MakeOnFrame(frame);
    if (kind == kInfoTreeBarKind) made = CDlgToolBarInfoTree::MakeOnFrame(frame);
    if (kind == kMainBarKind) made = CDlgToolBarMain::MakeOnFrame(frame);
    if (kind == kPageBarKind) made = CDlgToolBarPage::MakeOnFrame(frame);
    if (kind == kLevel2RightKind) made = CLvl2Right::MakeOnFrame(frame, view);
    if (kind == kLevel2SimpleKind) made = CLvl2Simple::MakeOnFrame(frame, view);
    if (kind == kLevel2BottomKind) made = CLvl2Bottom::MakeOnFrame(frame);
    // The trading bar is made above this layer, by the maker installed at start-up.
    if (kind == kTradingBarKind && GetTradingBarMaker()) made = GetTradingBarMaker()(frame);
    // The main window's status bar keeps the id frames look their status bar up by.
    if (kind == kStatusBarKind) made = CDlgToolBarStatus::MakeOnFrame(frame, AFX_IDW_STATUS_BAR);
    if (kind == kSecondStatusBarKind) made = CDlgToolBarStatus::MakeOnFrame(frame, static_cast<UINT>(-1));
    // An unknown kind, a trading bar without an installed maker and a failed creation all end
    // here. Nothing is stored for them, so the next request tries again.
    if (!made) return nullptr;
    (*map)[kind] = made->GetSafeHwnd();
    return made;
}

bool AnyFrameShowsRightStrip() {
    for (const auto& [frame, map] : AllFrameBarMaps()) {
        if (!::IsWindow(frame)) continue;
        auto* bar = dynamic_cast<CDlgToolBarRight*>(LookupWordMap(&map, kRightBarKind));
        // The cast gives null for a frame without a right bar, so that frame is passed over and
        // the search goes on.
        if (bar && bar->IsStripShown()) return true;
    }
    return false;
}
