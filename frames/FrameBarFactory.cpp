#include "frames/FrameBarFactory.h"

#include "bars/DlgToolBarStatus.h"
#include "bars/dock/DlgToolBarBase.h"
#include "frames/DialogBarBaseEx.h"
#include "bars/dock/DlgToolBarPage.h"
#include "frames/DlgToolBarInfoTree.h"
#include "frames/DlgToolBarMain.h"
#include "frames/DlgToolBarRight.h"
#include "frames/Lvl2Bottom.h"
#include "frames/Lvl2Right.h"
#include "frames/Lvl2Simple.h"
#include "frames/TradingBarAccess.h"
#include "platform/ui/Frame.h"

namespace {

std::map<HWND, FrameBarMap>& Maps() {
    static std::map<HWND, FrameBarMap> maps;
    return maps;
}

CControlBar* BarOf(HWND window) {
    return ::IsWindow(window) ? dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

// The bar of a sibling's frame, for the bar commands that toggle another kind.
CDlgToolBarBase* SiblingOfKind(CDlgToolBarBase* sibling, WORD kind) {
    FrameBarMap* map = sibling ? GetFrameBarMap(sibling->GetParent()) : nullptr;
    return dynamic_cast<CDlgToolBarBase*>(LookupWordMap(map, kind));
}

void ReleaseAndDestroy(CControlBar* bar) {
    if (!bar) return;
    if (auto* dialogBar = dynamic_cast<CDlgToolBarBase*>(bar)) dialogBar->ReleaseContent();
    bar->DestroyWindow();
}

}  // namespace

FrameBarMap* GetFrameBarMap(CWnd* frame) {
    if (!frame || !::IsWindow(frame->GetSafeHwnd())) return nullptr;
    CDlgToolBarBase::SetKindLookup(&SiblingOfKind);
    return &Maps()[frame->GetSafeHwnd()];
}

CControlBar* LookupWordMap(const FrameBarMap* map, WORD kind) {
    if (!map) return nullptr;
    const auto found = map->find(kind);
    return found == map->end() ? nullptr : BarOf(found->second);
}

BOOL DestroyFrameDialogBar(FrameBarMap* map, WORD kind, BOOL destroy) {
    if (!map) return FALSE;
    const auto found = map->find(kind);
    if (found == map->end()) return FALSE;
    const HWND window = found->second;
    map->erase(found);
    if (destroy) ReleaseAndDestroy(BarOf(window));
    return TRUE;
}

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
    if (!made) return nullptr;
    (*map)[kind] = made->GetSafeHwnd();
    return made;
}

void DestroyFrameBars(CWnd* frame) {
    if (!frame) return;
    const auto found = Maps().find(frame->GetSafeHwnd());
    if (found == Maps().end()) return;
    const FrameBarMap bars = std::move(found->second);
    Maps().erase(found);
    for (const auto& entry : bars) ReleaseAndDestroy(BarOf(entry.second));
}

bool AnyFrameShowsRightStrip() {
    for (const auto& [frame, map] : Maps()) {
        if (!::IsWindow(frame)) continue;
        auto* bar = dynamic_cast<CDlgToolBarRight*>(LookupWordMap(&map, kRightBarKind));
        if (bar && bar->IsStripShown()) return true;
    }
    return false;
}
