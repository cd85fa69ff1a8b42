// The calculators and comparison windows that the tools menu opens, by
// their command ids; the program installs OpenToolWindowFor as the page
// frame's opener of these windows.
#pragma once

class CWnd;

// Opens (or shows) the window of the command with the page frame as its
// opener; false for a command that has no window here.
bool OpenToolWindowFor(unsigned id, CWnd* frame);
