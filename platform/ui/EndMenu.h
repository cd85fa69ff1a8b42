// Closing the popup menu this thread is tracking from outside the menu (a
// timer of a menu strip that switches menus, as a menu bar does).
#pragma once

// Its TrackPopupMenu returns 0; nothing when no popup is open.
void EndMenu();
