// The grid's item record: one cell's row, column, mask, state, format,
// text, colours and parameter, and the notification that carries one after
// its header. It lives with the controls because the in-place cell editor
// sends it to the grid that owns the editor.
#pragma once

#include "platform/CString.h"
#include "platform/ui/Messages.h"

// Mask bits of GridItem.
#define GVIF_TEXT 0x01
#define GVIF_PARAM 0x04
#define GVIF_STATE 0x08
#define GVIF_BKCLR 0x10
#define GVIF_FGCLR 0x20
#define GVIF_FORMAT 0x40

struct GridItem {
    int row = 0;
    int column = 0;
    UINT* mask = nullptr;  // null: the default mask
    UINT state = 0;
    void* format = nullptr;
    CString text;
    COLORREF* backColor = nullptr;
    COLORREF* textColor = nullptr;
    LPARAM param = 0;

    // Values behind the pointers; a null pointer reads as the default
    // (mask 0x75, format 0x26, colour 0xFF000000).
    UINT GetMask() const { return mask ? *mask : 0x75; }
    UINT GetFormat() const { return format ? *static_cast<const UINT*>(format) : 0x26; }
    COLORREF GetBackColor() const { return backColor ? *backColor : 0xFF000000; }
    COLORREF GetTextColor() const { return textColor ? *textColor : 0xFF000000; }
};

// WM_NOTIFY record: the header, then the item.
struct GridItemNotify {
    NMHDR hdr;
    GridItem item;
};

// The in-place editor's end-of-edit code.
#define GVN_ENDLABELEDIT (0U - 106U)
