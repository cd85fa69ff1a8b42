// The side bars of a frame by bar kind. Every frame window (the main frame
// and each page frame) has one map from a 16-bit kind to its bar; the page
// frames' bar factory (CreateFrameDialogBar) writes it, anyone may look a
// bar up. The maps are kept here, by frame window, and go with
// DestroyFrameBars.
#pragma once

#include <map>

#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

class CControlBar;
class CWnd;

// Kind -> the bar's window (a bar goes with its window: a dead handle
// resolves to nothing).
using FrameBarMap = std::map<WORD, HWND>;

constexpr WORD kRightBarKind = 0x1000;
constexpr WORD kInfoBarKind = 0x1001;
constexpr WORD kMainBarKind = 0x1002;
constexpr WORD kStatusBarKind = 0x1003;
constexpr WORD kSecondStatusBarKind = 0x1004;
constexpr WORD kInfoTreeBarKind = 0x1005;
constexpr WORD kPageBarKind = 0x1006;
constexpr WORD kLevel2RightKind = 0x1008;
constexpr WORD kLevel2SimpleKind = 0x1009;
constexpr WORD kLevel2BottomKind = 0x1010;
constexpr WORD kTradingBarKind = 0x1007;

// The map of a frame window (made on first use); null without a window.
FrameBarMap* GetFrameBarMap(CWnd* frame);
// The live bar stored under the kind, or null.
CControlBar* LookupWordMap(const FrameBarMap* map, WORD kind);
// Takes the kind out of the map; with destroy its window goes too (the bar
// releases its content first). FALSE when the kind has no bar.
BOOL DestroyFrameDialogBar(FrameBarMap* map, WORD kind, BOOL destroy);
// Every bar of the frame's map goes; the map is forgotten.
void DestroyFrameBars(CWnd* frame);
// Every frame window's map, by window (dead windows included).
const std::map<HWND, FrameBarMap>& AllFrameBarMaps();
