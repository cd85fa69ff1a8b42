// The side bars of a frame by bar kind. Every frame window (the main frame
// and each page frame) has one map from a 16-bit kind to its bar, written
// only by CreateFrameDialogBar: asking for a kind twice gives the same bar
// while its window lives, a new one after it died. The maps are kept here,
// by frame window, and go with DestroyFrameBars.
//
// Kinds made here: 0x1000 the right bar beside a page (CDlgToolBarRight,
// bar id 4096), its hosted strip becoming the page's partner; 0x1001 the
// information bar (CDialogBarBaseEx, bar id 4097) about the active page's
// stock; 0x1002 the main bar of command buttons (CDlgToolBarMain); 0x1005
// the main window's left tree bar (CDlgToolBarInfoTree, bar id 4101);
// 0x1006 the page bar with its tab strip (CDlgToolBarPage); on the Level-2
// page 0x1008 the right bar (CLvl2Right), 0x1009 the simple bar
// (CLvl2Simple) and 0x1010 the bottom bar (CLvl2Bottom), the hosted pages of
// the first two becoming panes of the page; 0x1007 the main window's trading
// bar, through the maker of bars/TradingBarAccess.h. Other kinds give null.
#pragma once

#include "bars/FrameBarMap.h"
#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

class CControlBar;
class CFrameWnd;
class CViewCutPage;
class CWnd;

// The bar of that kind of the frame, made on first use; null when map is
// null, the kind is not made here, or creation fails.
CControlBar* CreateFrameDialogBar(FrameBarMap* map, CFrameWnd* frame, CViewCutPage* view, WORD kind);
// True when the right bar of any live frame shows its strip.
bool AnyFrameShowsRightStrip();
