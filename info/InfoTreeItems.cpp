/*
 * Takes the main window's bar map and hands out its information tree bar as the items interface.
 */
#include "info/InfoTreeItems.h"

#include "bars/FrameBarMap.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

IInfoTreeItems* FindInfoTreeItems() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return dynamic_cast<IInfoTreeItems*>(LookupWordMap(GetFrameBarMap(frame), kInfoTreeBarKind));
}
