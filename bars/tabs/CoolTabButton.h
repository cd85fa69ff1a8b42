// A companion button of the tab strip: a small flat button at the strip's
// far end showing an icon of the strip's image list or a short caption.
// Buttons built with a profile id read their action from section
// "TAB添加按钮" of the main profile: "caption;target;kind" (kind 0 the
// browser page opens the target address, 1 program or shortcut, 2 a command to the main window, anything
// else a program command line). Buttons 1201 and 1202 act on the press.
#pragma once

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/ui/Controls.h"

class CImageList;

// Command ids of the companion buttons and the add button.
enum CoolTabButtonId : UINT {
    kTabButtonListHidden = 1201,
    kTabButtonList = 1202,
    kTabButtonClose = 1203,
    kTabButtonLayout = 1204,
    kTabButtonOrder = 1205,
    kTabButtonAction = 1206,
    kTabButtonSettings = 1208,
    kTabButtonSign = 1209,
    kTabButtonAdd = 1210,
    kTabButtonPage = 1211,
};

class CCoolTabButton : public CButton {
public:
    // A non-zero profile id reads the action at once.
    explicit CCoolTabButton(int profileId = 0);

    // Reads "TAB添加按钮" key profileId; a value of two fields or fewer
    // leaves the action kind at -1.
    void LoadAction(int profileId);
    // Runs the action of the profile on the target text.
    void RunAction();
    // TRUE for the layout buttons 1204 and 1211 (they open a menu).
    BOOL HasMenu() const;

    // The icon drawn instead of the caption (-1 none), from the list (not owned).
    void SetIcon(CImageList* images, int index) { m_images = images, m_icon = index; }
    int GetIcon() const { return m_icon; }
    void SetFaceColours(COLORREF back, COLORREF text) { m_back = back, m_text = text; }
    // The kit's single flag: horizontal strips set it for the page buttons.
    void SetFlatFlag(BOOL flag) { m_flatFlag = flag; }
    BOOL GetFlatFlag() const { return m_flatFlag; }

    int m_actionKind = -1;
    CString m_captionText;
    CString m_targetText;
    CRect m_sizeRect{0, 0, 0, 0};  // the end-button layout uses its width
    int m_profileId = 0;

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    // The repeat timer of the list buttons 1201 and 1202: its id is the
    // button's own window handle; a tick presses the button again at the
    // cursor, a release kills it.
    UINT_PTR GetRepeatTimerId() const { return reinterpret_cast<UINT_PTR>(GetSafeHwnd()); }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

private:
    BOOL IsListButton() const;

    CImageList* m_images = nullptr;
    int m_icon = -1;
    COLORREF m_back = RGB(255, 255, 255);
    COLORREF m_text = RGB(0, 0, 0);
    BOOL m_flatFlag = FALSE;
};

// What the strip asks of the frames above it, installed by the program at
// start-up (nothing happens without them): the main frame's page menu of
// button 1211 for a tab of the page-tab strip, at a screen point; a new
// layout saved while no page is open (40502 of the layout menu).
struct CoolTabFrameHooks {
    void (*pageTabMenu)(int x, int y, int index) = nullptr;
    void (*saveLayout)() = nullptr;
    // The menu of a fixed item (by its id) at a screen point for the page
    // frame; 0 when the id has none.
    int (*fixedItemMenu)(CWnd* frame, CPoint screen, DWORD id, DWORD kind, const CString& caption) = nullptr;
};
void SetCoolTabFrameHooks(const CoolTabFrameHooks& hooks);
const CoolTabFrameHooks& GetCoolTabFrameHooks();

// The strip's image list: bitmap 10191, 9-pixel images (2 the tab list,
// 4 the hidden tabs, 10 close), magenta transparent.
constexpr UINT kCoolTabImagesBitmap = 10191;
BOOL CreateCoolTabImageList(CImageList& list);
