// Helpers that reach the active page of the active page frame: its caption
// in the frame's page record, and keys handed to it from the frame's own key
// handling.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

// The active page frame's caption from a stock text: the text alone when
// "子标题不显示页面名称" (section "system" of the application profile, read
// once per process) is set or the page has no name; empty for a named page
// and an empty text; else "page-text". An empty text without keep takes the
// active page's own caption first. Stored as the page record's caption when
// the main window is the main frame.
void SetChildFrameTitle(const char* text, BOOL keep);
void ResetChildFrameTitleOptionForTesting();

// Hands key to the active page frame's current page when that page is a
// live base view and not the frame's active view yet: it becomes the active
// view, takes the focus and handles the key (repeat 0, flags 0xFFFF).
// 1 when it was handed over, else 0.
int RouteKeyToActivePage(UINT message, UINT key);
