// Small helpers for the formula windows' templates, which are built in code
// and kept by each dialog object (rectangles in dialog units).
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"

namespace layout {

// Each item helper adds this, since a template item without WS_VISIBLE is created hidden.
inline constexpr DWORD kShown = WS_VISIBLE;
// The 16-bit form of -1, for labels that no code looks up.
inline constexpr UINT kNoId = 0xFFFF;

// Returns a template without items. The helpers below append to it, and the order of their calls
// becomes the tab order.
inline DialogTemplate Dialog(const char* caption, int w, int h) {
    DialogTemplate t;
    t.caption = caption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.rect = RECT{0, 0, w, h};
    return t;
}
inline void Static(DialogTemplate& t, const char* text, int x, int y, int w, int h = 10, UINT id = kNoId) {
    t.items.push_back(DialogItem("Static", id, text, kShown | SS_LEFT, {x, y, w, h}));
}
// A passed extra replaces ES_AUTOHSCROLL instead of adding to it, so multi-line boxes that leave
// it out wrap their lines.
inline void Edit(DialogTemplate& t, UINT id, int x, int y, int w, int h = 12, DWORD extra = ES_AUTOHSCROLL) {
    t.items.push_back(DialogItem("Edit", id, "", kShown | WS_TABSTOP | WS_BORDER | extra, {x, y, w, h}));
}
inline void Button(DialogTemplate& t, UINT id, const char* text, int x, int y, int w = 50, int h = 14,
                   DWORD kind = BS_PUSHBUTTON) {
    t.items.push_back(DialogItem("Button", id, text, kShown | WS_TABSTOP | kind, {x, y, w, h}));
}
inline void Check(DialogTemplate& t, UINT id, const char* text, int x, int y, int w) {
    Button(t, id, text, x, y, w, 10, BS_AUTOCHECKBOX);
}
// The height of 80 covers the dropped-down list, not just the closed box. Without CBS_SORT the
// entries keep the order they were added in, so an index can stand for a position in a table.
inline void Combo(DialogTemplate& t, UINT id, int x, int y, int w) {
    t.items.push_back(
        DialogItem("ComboBox", id, "", kShown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, {x, y, w, 80}));
}
// At most one row can be selected, and the selection stays visible while the focus is in another
// control.
inline void List(DialogTemplate& t, UINT id, int x, int y, int w, int h) {
    t.items.push_back(DialogItem(WC_LISTVIEW, id, "",
                                 kShown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                 {x, y, w, h}));
}
inline void Tree(DialogTemplate& t, UINT id, int x, int y, int w, int h) {
    t.items.push_back(DialogItem(WC_TREEVIEW, id, "",
                                 kShown | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                     TVS_SHOWSELALWAYS,
                                 {x, y, w, h}));
}

}  // namespace layout
