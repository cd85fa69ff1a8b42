/*
 * Keeps one kind-to-window table per frame and turns a stored handle into a bar object at the
 * moment of lookup. GetFrameBarMap makes the table and installs SiblingOfKind, through which one
 * dialog bar reaches another of its frame. Both ways of removing bars take the entry out first and
 * destroy the window afterwards.
 */
#include "bars/FrameBarMap.h"

#include "bars/dock/DlgToolBarBase.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Wnd.h"

namespace {

std::map<HWND, FrameBarMap>& Maps() {
    static std::map<HWND, FrameBarMap> maps;
    return maps;
}

CControlBar* BarOf(HWND window) {
    // A dead window, one without a permanent CWnd and one that is no control bar all give null.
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

void DestroyFrameBars(CWnd* frame) {
    if (!frame) return;
    const auto found = Maps().find(frame->GetSafeHwnd());
    if (found == Maps().end()) return;
    // The bars are moved out and the frame's entry erased first, so destruction code that touches
    // the maps cannot upset this loop.
    const FrameBarMap bars = std::move(found->second);
    Maps().erase(found);
    for (const auto& entry : bars) ReleaseAndDestroy(BarOf(entry.second));
}

const std::map<HWND, FrameBarMap>& AllFrameBarMaps() { return Maps(); }
