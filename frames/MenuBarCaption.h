// The main frame's menu bar doubles as its caption: these are the painter
// and mouse callbacks the frame installs on the bar, and the skin-image
// pictures they draw. Pictures come from the Setting folder ("title_Mid.bmp",
// "title_LeftRight.bmp", "title_icon.bmp", "title_Caption.bmp") and skin
// face 2 ("menu_back.bmp", "LeftLogo.bmp") through the skin bitmap helpers,
// so a missing picture is tried again at the next paint. Without
// "title_LeftRight.bmp" the caption painter paints nothing (the bar then
// shows the window text).
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/ui/Messages.h"

class CDC;
class CMenuBarCtrl;

int PaintMenuBarBackground(CDC* dc, RECT* area);
int PaintMenuBarCaption(CDC* dc, RECT* area, int areaKind, LPCTSTR title, LPCTSTR page);
int PaintTitleButtons(CDC* dc, RECT* area);
int OnTitleButtonMouse(CMenuBarCtrl* bar, int x, int y, UINT flags, int reserved, UINT message);
int MenuBarLeftArea(CDC* dc, RECT* area, int request, int reserved1, int reserved2);
int OnMenuBarMouse(CMenuBarCtrl* bar, int reserved1, int x, int y, int reserved2, UINT messageAndArea);

// The caption texts: the program title suffix ("POSTFIX_TITLE" of
// "CLIENT_TITLE" in the application profile, else string 26113) and the
// active page's caption in brackets (empty without a page frame or when
// "子标题不显示" of "system" is set).
CString GetCaptionTitleText();
CString GetCaptionPageText();

// The room the title buttons take at the bar's right end: the buttons of
// section "Top" of TopTitleButton.cfg, else the window buttons.
int GetTitleButtonsWidth();

// The places of the title buttons as last painted: the "Top" group's
// buttons, then the window buttons (bar coordinates).
std::vector<CRect> GetTitleButtonRects();

// Forgets the settings read once and the title buttons' state (tests).
void ResetMenuBarCaptionForTesting();
