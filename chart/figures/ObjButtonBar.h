// CObjButtonBar: a row of small bitmap buttons drawn inside a chart object
// (the right-panel toggle of the chart pages, the add, maximise and delete
// buttons of the indicator figures). The owner lays the bar out against the
// right edge of a rectangle in every paint, hands it button presses and
// mouse moves, and switches images and visibility by button key.
//
// Rules the bar keeps:
// - A button is described by "file,flags,key,text1,text2,tooltip" (at least
//   the first three fields, each trimmed; flags and key decimal). Its image
//   is the shared bitmap of the file name, read from the button folder the
//   first time the name is asked for; a description whose image cannot be
//   read makes no button.
// - Hidden buttons (flag 0x20000) and buttons without an image take no room
//   and are never hit.
// - A press on a button tells the host: OnObjectNotify(-2, button).
// - Hovering frames the button in red at once and shows its tooltip through
//   the main window; leaving it repaints the host.
//
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CBitmap;
class CDC;
class CVqView;

// Button flags.
inline constexpr DWORD kButtonHidden = 0x20000;
inline constexpr DWORD kButtonCommand = 0x200;  // the host sends the key as a command

// Keys the host acts on.
inline constexpr int kButtonRightPanel = 3;
inline constexpr int kButtonAddFigure = 11;
inline constexpr int kButtonDeleteFigure = 12;
inline constexpr int kButtonMaximizeFigure = 13;

// The notification code of a button press.
inline constexpr int kButtonPressedNotify = -2;

// The program-wide bitmap stored under the name (letter case ignored); an
// empty bitmap is made and kept on the first request. The store owns it.
CBitmap* GetSharedBitmap(const char* name);
// Reads the file of the button folder into a new bitmap through the checked
// BMP reader; null when it is missing or malformed.
std::unique_ptr<CBitmap> LoadButtonBitmap(const char* name);
// TRUE when the bitmap holds a picture.
BOOL HasImage(const CBitmap* bitmap);

class CObjButton {
public:
    CObjButton();
    ~CObjButton();
    CObjButton(const CObjButton&) = delete;
    CObjButton& operator=(const CObjButton&) = delete;

    // Reads the description; TRUE when the button has an image.
    BOOL LoadDescription(const char* description);
    BOOL HitTest(int x, int y) const { return rect.PtInRect(CPoint(x, y)); }
    bool IsHidden() const { return (flags & kButtonHidden) != 0; }

    DWORD flags = 0;
    CRect rect;
    int key = 0;
    CBitmap* bitmap = nullptr;             // shared, not owned
    CBitmap* bitmapBmp = nullptr;          // shared: the name with ".bmp" added
    std::unique_ptr<CBitmap> bitmapAlt;    // set by the creator
    CBitmap* bitmapCurrent = nullptr;      // bitmap or bitmapAlt
    CString text1;
    CString text2;
    CString tooltip;
    int owner = 0;                         // what the host acts on (a figure's id)
};

class CObjButtonBar {
public:
    CObjButtonBar();
    virtual ~CObjButtonBar();
    CObjButtonBar(const CObjButtonBar&) = delete;
    CObjButtonBar& operator=(const CObjButtonBar&) = delete;

    // The new button, appended; null (nothing added) when the description
    // cannot be loaded.
    CObjButton* AddButton(const char* description, int owner = 0);
    // The same, with an alternate image read from the button folder (none
    // when it cannot be read); the button shows its own image first.
    CObjButton* AddButton(const char* description, int owner, const char* alternateFile);
    void RemoveAllButtons();
    // 1 when a button has the key: it shows bitmapAlt when on, else bitmap.
    int SetButtonState(int key, BOOL on);
    // 1 when a button has the key: the bits are set or cleared.
    int SetButtonFlags(int key, BOOL set, DWORD bits);
    CObjButton* FindButton(int key) const;
    int GetButtonCount() const { return static_cast<int>(m_arrButtons.size()); }
    CObjButton* GetButton(int index) const;

    // Places and draws the visible buttons right-aligned along rect's top,
    // the last added rightmost; the widths used + 2 (0 without buttons).
    // dc may be null to place without drawing.
    int LayoutButtons(CDC* dc, const CRect& rect);
    // 1 when (x, y) hit a visible button; the host was told.
    int HitTest(int x, int y, CVqView* host);
    // 1 when the mouse is over a button with a tooltip.
    int OnMouseMove(int x, int y, CVqView* host);

    CRect m_rcHover;
    CRect m_rcTrack;

private:
    CObjButton* VisibleButtonAt(int x, int y) const;
    void DrawHoverFrame(CDC* dc) const;
    void DrawHoverFrameOnHost(CVqView* host) const;
    void ShowTooltip(const CObjButton& button, CVqView* host) const;

    std::vector<std::unique_ptr<CObjButton>> m_arrButtons;
};
