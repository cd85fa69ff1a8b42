// The screen of an off-screen run (no display: every window is drawn into
// memory), sized as a desktop is, so a maximised main window is drawn at
// the size it opens with there.
#pragma once

// From the next start of the window system on, windows are drawn
// off-screen on a screen of this size; call before AfxWinMain.
void UseOffscreenScreen(int width, int height);
