// The environment's item records (colour, font and option items), the lists
// they register in, and the built-in item tables with every default.
#pragma once

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/CString.h"
#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

class CLineAttr;
class CEnvValueItem;

// Where listed items register: the list (not owning) and one heap copy of
// every item as first set, from which the settings dialogs restore defaults.
template <class Item>
struct EnvItemList {
    std::vector<Item*> items;
    std::vector<std::unique_ptr<Item>> defaults;
};
using ColorItemList = EnvItemList<CLineAttr>;
using FontItemList = EnvItemList<CEnvValueItem>;

// A colour item; also a line attribute (pen style, width, colour).
class CLineAttr {
public:
    CLineAttr() = default;
    CLineAttr(SHORT id, COLORREF color, const char* name, int style = 0, int width = 0)
        : id(id), color(color), style(style), width(width), name(name) {}
    // A line attribute of colour, thickness and style with an empty name;
    // the id keeps its default.
    CLineAttr(COLORREF color, int thickness, int style) : color(color), style(style), width(thickness) {}

    // Sets the item; with a list, appends it there and a copy of it as now
    // set to the list's defaults. Without one the item is neither listed nor
    // copied.
    void Set(SHORT id, COLORREF color, const char* name, ColorItemList* list, int style, int width);

    COLORREF GetColor() const { return color; }
    // All five fields.
    void CopyFrom(const CLineAttr& source) {
        if (&source == this) return;
        id = source.id;
        color = source.color;
        style = source.style;
        width = source.width;
        name.Format("%s", source.name.GetString());
    }
    // A source is copied; null resets to the drawing default (id -1, colour
    // 0xFFFF00, solid one-pixel pen) and keeps the name.
    void Assign(const CLineAttr* source) {
        if (source) {
            CopyFrom(*source);
            return;
        }
        id = -1;
        color = 0xFFFF00;
        style = 1;
        width = 1;
    }
    // Each 8-bit channel replaced by 255 minus itself; the top byte 0.
    COLORREF GetInverseColor() const { return ~color & 0x00FFFFFF; }

    SHORT id = -1;
    COLORREF color = 0xFFFFFF;
    int style = 0;  // pen style; -1 marks a plain colour
    int width = 0;  // pen width; 0 draws one pixel
    CString name;
};

// A font item. It owns its font (may be null).
class CEnvValueItem {
public:
    CEnvValueItem() = default;
    CEnvValueItem(SHORT id, std::unique_ptr<CFont> font, const char* name)
        : id(id), font(std::move(font)), name(name) {}
    CEnvValueItem(const CEnvValueItem&) = delete;
    CEnvValueItem& operator=(const CEnvValueItem&) = delete;

    // Sets the item, taking ownership of the font (the old one is deleted);
    // with a list, appends it there and a copy with its own clone of the font
    // (none when the clone cannot be made) to the list's defaults.
    void Set(SHORT id, std::unique_ptr<CFont> font, const char* name, FontItemList* list);
    // Replaces the font, deleting the old one.
    void ReplaceFont(std::unique_ptr<CFont> newFont) { font = std::move(newFont); }
    // Deletes the owned font and clears the slot.
    void ReleaseObject() { font.reset(); }

    SHORT id = -1;
    std::unique_ptr<CFont> font;
    CString name;
};

// A new font made from the font's LOGFONT; null when it has none.
std::unique_ptr<CFont> CloneFont(const CFont* font);

// An option item: one bit of the option mask (kind 1) or a value shown on
// the basic parameters settings page (kind 2).
class EnvOptionItem {
public:
    enum : BYTE { kBit = 1, kValue = 2, kNone = 255 };

    EnvOptionItem() = default;
    EnvOptionItem(SHORT id, const char* name, DWORD key, BYTE kind, const char* value)
        : name(name), id(id), kind(kind), key(key), value(value) {}

    // Takes the value text (a bit item keeps its own) and writes the item's
    // line, led by lineKind (8 for options), into the current colour scheme.
    BOOL SaveToScheme(int lineKind, const CString& valueText);
    // Both texts are non-empty and begin with the same byte ("1" for a switch).
    BOOL StartsLike(const CString& text) const;

    CString name;
    SHORT id = -1;
    BYTE kind = kNone;
    DWORD key = 0;  // kind 1: the bit in the mask's low word; kind 2: the page's control id
    CString value;  // kind 2: the value as text; kind 1: an initial text nothing reads
};

struct OptionItemList {
    std::vector<std::unique_ptr<EnvOptionItem>> items;     // owning, in creation order
    std::vector<std::unique_ptr<EnvOptionItem>> defaults;  // one copy per item as first set
    std::unordered_map<DWORD, EnvOptionItem*> byKey;       // the first item entered under a key keeps it
};

// ---- The built-in item tables -------------------------------------------

constexpr int kColorSlotCount = 136;
constexpr int kFontSlotCount = 42;
constexpr int kIndicatorLineCount = 23;
constexpr int kCursorCount = 17;

struct ColorItemDef {
    SHORT id;
    const char* name;
    COLORREF color;  // used when sysColor is -1
    int sysColor;    // a system colour index read when the table is built, or -1
    int style;
    int width;
    bool listed;
    int slot;       // colour member slot, -1 for an indicator line
    int indicator;  // 1..23 for the default indicator lines, else 0
};

struct FontItemDef {
    SHORT id;
    const char* name;
    const char* face;
    int size;  // character height in pixels (the LOGFONT height is -size)
    bool bold;
    bool listed;
    int slot;
};

struct OptionItemDef {
    SHORT id;
    const char* name;
    BYTE kind;
    DWORD key;
    const char* value;
};

// In the order the items are set.
std::span<const ColorItemDef> ColorItemDefs();
std::span<const FontItemDef> FontItemDefs();
std::span<const OptionItemDef> OptionItemDefs();

// The default option mask's low word.
constexpr DWORD kDefaultOptionMaskLow = 0x615310FA;

// A font as the item table makes it: height -size, weight 700 or 400, the
// default character set, the face as written.
std::unique_ptr<CFont> MakeItemFont(const char* face, int size, bool bold);
