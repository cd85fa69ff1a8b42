// Where the frame reaches the information pop-up: the information client
// installs a finder at start-up that returns the open pop-up, or makes one
// when asked. The pop-up shows pushed information items (the frame sends it
// each complete 0x0906 answer as "NUV Comm Data"), a text with an address,
// or a formula alarm hit.
#pragma once

#include "platform/WinTypes.h"

class CWnd;
struct StockInfo;

class IInfoPrompt {
public:
    virtual ~IInfoPrompt() = default;
    virtual CWnd* PromptWindow() = 0;
    // Shows text under the heading "信息速递"; a click on it opens label as
    // an address. TRUE when shown.
    virtual BOOL ShowLabelPrompt(const char* text, const char* label, CWnd* anchor) = 0;
    // Shows an alarm hit: the text, and a click opens the stock in the
    // current page at the period (16-bit count, 16-bit unit).
    virtual void ShowAlert(const StockInfo& stock, const BYTE period[4], const char* text) = 0;
};

using InfoPromptFinder = IInfoPrompt* (*)(bool create);
// Installs the finder; null removes it. Returns the previous one.
InfoPromptFinder SetInfoPromptFinder(InfoPromptFinder finder);
// The open pop-up; with create, a new one when none is open. Null without a
// finder or when the window cannot be made.
IInfoPrompt* FindOrCreateInfoPrompt(bool create);
