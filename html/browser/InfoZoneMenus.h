// The zone menus of the information dialog's pages, each read from a
// section of Setting\FilterMenu.cfg (keys in file order, empty values
// skipped): saved page layouts by name, drawing tools by command, periods
// by command or period code. Shown through the dialog's hot-zone menus
// when given, else as the frame's popup menu.
#pragma once

class CHotZoneMenu;

// Layout names (ids 1, 2 ... and "保存" 40504): a name opens its layout in
// the active page frame, 保存 goes to the frame as a command. 1, also when
// cancelled or empty; 0 when a choice found no page frame.
int ShowPageNameMenu(CHotZoneMenu* zones, int x, int y, const char* section);
// Drawing tools (ids the keys as numbers): the choice goes to the active
// page frame as a command. 1, or 0 when a choice found no page frame.
int ShowDrawingToolMenu(CHotZoneMenu* zones, int x, int y, const char* section);
// Periods ("caption,kind,command or code" values of three parts at least):
// the choice runs as a period entry. 1, or 0 when a choice found no frame.
int ShowPeriodMenu(CHotZoneMenu* zones, int x, int y, const char* section);
