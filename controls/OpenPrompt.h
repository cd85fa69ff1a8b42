// The opening prompt: the notices of the connection and login phase in one
// prompt window. Mode 1 replaces an earlier mode-1 prompt with a new window
// (the old one is hidden and closed first); every other mode shares one
// window, which shows the latest text. The windows live on the GUI thread;
// a call from another thread is handed over to it.
#pragma once

class CDlgPrompt;

// Shows the trimmed text; an empty text does nothing.
void ShowOpenPrompt(const char* text, int mode);
// The prompt of mode 1, or the shared one of every other mode; null when none is open.
CDlgPrompt* GetOpenPrompt(int mode);
// Closes both prompts (at shut-down).
void CloseOpenPrompts();
