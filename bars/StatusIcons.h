// The 16 x 16 pictures of the status bar's icons, by their image number:
// the connection (connected, its transfer phase, partly connected,
// offline), the alarm (quiet and flashing), the information and the logo.
#pragma once

class CDC;

constexpr int kImageInformation = 9;
constexpr int kImageAlarm = 35;
constexpr int kImageLogo = 56;
constexpr int kImageConnected = 71;
constexpr int kImageTransfer = 72;
constexpr int kImageOffline = 73;
constexpr int kImageAlarmFlash = 77;
constexpr int kImagePartlyConnected = 104;

// Draws the picture with its top-left corner at (x, y); other numbers draw
// nothing.
void DrawStatusIcon(CDC* dc, int image, int x, int y);
