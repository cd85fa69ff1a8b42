// Whether opening the start page would only bring forward the page frame in
// front: asked by the menu's update rules, answered by the document manager
// the program registers at start (false without one).
#pragma once

class CFrameWnd;

using StartPageInFrontQuery = bool (*)(CFrameWnd* active);

void SetStartPageInFrontQuery(StartPageInFrontQuery query);
bool IsStartPageInFront(CFrameWnd* active);
