// The table panels of the right-hand strip (40030-40034) live with the
// report grids: the program installs how one is made, and the strip makes
// them through it. Without a maker (page tests without grids) these panels
// get no window and no tab.
#pragma once

#include <memory>

class CDefRightBase;
class CWnd;

// A new host object for the panel id (its window not yet made), or null for
// an id without a table panel.
using RightPanelMaker = std::unique_ptr<CDefRightBase> (*)(int panelId);

// Installs the maker; the previous one.
RightPanelMaker SetRightPanelMaker(RightPanelMaker maker);
// The installed maker's object, or null.
std::unique_ptr<CDefRightBase> MakeRightPanel(int panelId);
// Whether the installed maker makes a panel for the id.
bool HasRightPanelMaker();

// The large-order window (the page's "大单..." command) lives with the
// report grids as well: the program installs how it is opened.
using MassWindowOpener = void (*)(CWnd* page);
MassWindowOpener SetMassWindowOpener(MassWindowOpener opener);
// Opens the window under the page; false when no opener is installed.
bool OpenMassWindow(CWnd* page);
