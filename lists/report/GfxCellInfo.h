// The records of the report list's owner protocol: the list sends
// WM_USER+1 (wParam 0, lParam the record) to its parent, which answers
// synchronously (see CGfxListCtrl).
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;
class CFont;

// Request kinds.
enum GfxCellRequest : int {
    kGfxCellFormat = 0,  // drawing a cell, opening an editor: reply flags, colour, font
    kGfxCellChoices = 1, // a drop list opens: fill the choices (0: no editor)
    kGfxCellEdited = 2,  // an edit ended with new text (0: the cell becomes a callback cell)
    kGfxRowLine = 3,     // a row's bottom line (non-zero: the owner drew it)
};

// Reply flags of a format request; the first of 0x8, 0x1, 0x2, 0x4 picks the font.
enum GfxCellReply : DWORD {
    kGfxReplyBold = 0x1,
    kGfxReplyItalic = 0x2,
    kGfxReplyUnderline = 0x4,
    kGfxReplyOwnFont = 0x8,
    kGfxReplyColor = 0x10,
    kGfxReplyFillEmpty = 0x100,
};

class CGfxCellInfo {
public:
    virtual ~CGfxCellInfo() = default;
    int kind = -1;
    int controlId = -1;
    int item = 0;
    int column = 0;  // column id
    LPARAM itemData = 0;
    int textLimit = 0;
    DWORD replyFlags = 0;
    COLORREF color = 0;
    CFont* font = nullptr;
    CString text;
    std::vector<CString>* choices = nullptr;
};

class CGfxCellDrawInfo : public CGfxCellInfo {
public:
    explicit CGfxCellDrawInfo(const CGfxCellInfo& from) {
        kind = from.kind;
        controlId = from.controlId;
        item = from.item;
        column = from.column;
        itemData = from.itemData;
    }
    CDC* dc = nullptr;
    RECT rect{0, 0, 0, 0};
};

// One column handed to CGfxListCtrl::SetupColumns.
struct GfxColumnSpec {
    CString heading;
    int alignment = 0;  // 0 left, 1 right, 2 centre
    int width = 0;
    DWORD kind = 0;     // the kind flags of a column definition
};
using GfxColumnSpecs = std::vector<std::unique_ptr<GfxColumnSpec>>;
