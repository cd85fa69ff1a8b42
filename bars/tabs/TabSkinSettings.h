// The tab strip's skin: colours, modes and image names of section "Tab设置"
// of AdvanceFile.cfg, each key read with the strip's prefix in front.
// Colours are "r,g,b" texts; an empty or missing key gives the default.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct TabSkinSettings {
    int advancedLook = 0;  // 1: gradients and tab sprite; other non-zero: skin text colours
    int quoteTabAtTop = 0;
    COLORREF backStart = RGB(219, 30, 30);
    COLORREF backEnd = RGB(130, 17, 17);
    int backDirection = 0;
    COLORREF selectedStart = RGB(252, 222, 127);
    COLORREF selectedEnd = RGB(228, 176, 17);
    int selectedDirection = 0;
    COLORREF fixedText = RGB(255, 255, 0);
    COLORREF pressedText = RGB(255, 0, 0);
    COLORREF standardText = RGB(247, 243, 233);
    COLORREF active = RGB(212, 208, 200);
    COLORREF separator = RGB(128, 128, 128);
    COLORREF selectedText = RGB(0, 0, 0);
    CString backImage;
    CString topImage;
    CString bottomImage;
    CString leftImage;
    CString rightImage;

    void Read(const char* prefix);
};

// The quote-table strip's own top-placement key, read with the prefix.
int ReadTabSettingInt(const char* prefix, const char* key, int defaultValue);
