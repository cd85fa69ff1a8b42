// The open page frames by page name: one frame per page name. Names are
// compared without letter case, as page names are everywhere. The map keeps
// window handles, so a frame whose window is gone is never handed out.
#pragma once

#include <utility>
#include <vector>

#include "platform/CString.h"

class CPageHostFrame;

// The frame already registered under name, else frame after registering it
// (a frame renamed from another registered name loses its old entry); null
// for a null frame.
CPageHostFrame* RegisterFrameByPageName(const char* name, CPageHostFrame* frame);
// Removes the name; whether it was there.
bool UnregisterPageName(const char* name);
// The live frame registered under the name, else null.
CPageHostFrame* FindFrameByPageName(const char* name);
int CountRegisteredPageNames();
// The live registered frames with their names, in the map's order.
std::vector<std::pair<CString, CPageHostFrame*>> ListRegisteredPageFrames();
void ClearPageNameMap();
