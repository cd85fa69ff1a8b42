// Where the page frames reach the information publishing window: the
// information client installs the opener at start-up.
#pragma once

class CWnd;

using InfoSendOpener = CWnd* (*)(CWnd* parent);
// Installs the opener; null removes it. Returns the previous one.
InfoSendOpener SetInfoSendOpener(InfoSendOpener opener);
// The window the opener made, or null (no opener, no rights, no window).
// False when no opener is installed.
bool OpenInfoSendWindow(CWnd* parent, CWnd** window = nullptr);
