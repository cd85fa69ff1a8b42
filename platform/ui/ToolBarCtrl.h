// The tool-bar control ("ToolbarWindow32"), drawn by the platform: a row of
// buttons of one size, each showing one image of the bitmaps added to the
// control (images of the bitmap size, cut left to right out of each strip).
// A separator is TBSTYLE_SEP, as wide as its image index or 8 pixels.
//
// Mouse: a press on an enabled button shows it pressed; releasing on it
// sends WM_COMMAND with its id to the parent. With CCS_ADJUSTABLE a double
// click on the bar opens the customise dialog. With TBSTYLE_TOOLTIPS a
// button under the mouse shows a tip asked with WM_NOTIFY TTN_NEEDTEXTA
// (idFrom the command id): first of the control itself, then, when the
// control did not answer, of its parent.
//
// Customising (Customize, TB_CUSTOMIZE): the parent gets TBN_BEGINADJUST,
// then TBN_GETBUTTONINFOA for item 0, 1, ... until it answers 0, which
// lists the buttons that can be on the bar; the dialog adds (asking
// TBN_QUERYINSERT), removes (asking TBN_QUERYDELETE) and moves buttons on
// the bar at once, sending TBN_TOOLBARCHANGE after each change; "重置"
// sends TBN_RESET, "帮助" TBN_CUSTHELP, and closing sends TBN_ENDADJUST.
//
// SaveState/RestoreState keep the buttons in the registry store as one
// binary value in our own format ("TBS1", a count, then per button the
// command id, image, state, style and data); a value that is short, too
// long for its count or of another format restores nothing. Before its own
// data the value holds what the parent writes on TBN_SAVE (item -1): the
// parent writes at pCurrent (room for kToolBarSavePrefixMax bytes) and
// advances it. On TBN_RESTORE (item -1) pData and pCurrent point at the
// value's start and cbData is its size; the parent reads its bytes and
// advances pCurrent past them (never beyond pData + cbData).
//
// Labels: TB_ADDSTRINGA adds strings to the control's pool (each ending in
// a null character, the list in two); a button's iString indexes the pool.
// Labels are drawn under the image, or right of it with TBSTYLE_LIST (then,
// with TBSTYLE_EX_MIXEDBUTTONS, only for buttons with BTNS_SHOWTEXT);
// TB_SETMAXTEXTROWS 0 hides every label. An auto-size button takes the
// width of its label. With TBSTYLE_EX_DRAWDDARROWS a drop-down button has
// an arrow part; a press on it (or anywhere on a drop-down button without
// that style) sends TBN_DROPDOWN (iItem the command) to the parent, and
// only an answer TBDDRET_TREATPRESSED presses the button as usual.
#pragma once

#include <functional>

#include "platform/Registry.h"
#include "platform/ui/Wnd.h"

class CBitmap;
class CImageList;
class CToolTipCtrl;

#define TOOLBARCLASSNAME "ToolbarWindow32"

#define CCS_ADJUSTABLE 0x0020
#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_TOOLTIPS 0x0100
#define TBSTYLE_WRAPABLE 0x0200
#define TBSTYLE_ALTDRAG 0x0400
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_LIST 0x1000
#define TBSTYLE_DROPDOWN 0x0008
#define TBSTYLE_AUTOSIZE 0x0010
#define BTNS_DROPDOWN TBSTYLE_DROPDOWN
#define BTNS_AUTOSIZE TBSTYLE_AUTOSIZE
#define BTNS_SHOWTEXT 0x0040
#define TBSTYLE_EX_DRAWDDARROWS 0x00000001
#define TBSTYLE_EX_MIXEDBUTTONS 0x00000008
#define TBDDRET_DEFAULT 0
#define TBDDRET_NODEFAULT 1
#define TBDDRET_TREATPRESSED 2
#define TBNRF_HIDEHELP 0x00000001

#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
#define TBSTATE_WRAP 0x20

#define TB_ENABLEBUTTON (WM_USER + 1)
#define TB_CHECKBUTTON (WM_USER + 2)
#define TB_ISBUTTONENABLED (WM_USER + 9)
#define TB_SETSTATE (WM_USER + 17)
#define TB_GETSTATE (WM_USER + 18)
#define TB_ADDBITMAP (WM_USER + 19)
#define TB_ADDBUTTONSA (WM_USER + 20)
#define TB_INSERTBUTTONA (WM_USER + 21)
#define TB_DELETEBUTTON (WM_USER + 22)
#define TB_GETBUTTON (WM_USER + 23)
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25)
#define TB_SAVERESTOREA (WM_USER + 26)
#define TB_CUSTOMIZE (WM_USER + 27)
#define TB_ADDSTRINGA (WM_USER + 28)
#define TB_GETITEMRECT (WM_USER + 29)
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBUTTONSIZE (WM_USER + 31)
#define TB_SETBITMAPSIZE (WM_USER + 32)
#define TB_AUTOSIZE (WM_USER + 33)
#define TB_REPLACEBITMAP (WM_USER + 46)
#define TB_GETIMAGELIST (WM_USER + 49)
#define TB_GETBUTTONSIZE (WM_USER + 58)
#define TB_SETMAXTEXTROWS (WM_USER + 60)
#define TB_GETTEXTROWS (WM_USER + 61)
#define TB_HITTEST (WM_USER + 69)
#define TB_GETHOTITEM (WM_USER + 71)
#define TB_MOVEBUTTON (WM_USER + 82)
#define TB_SETEXTENDEDSTYLE (WM_USER + 84)
#define TB_GETEXTENDEDSTYLE (WM_USER + 85)

#define TBN_FIRST (0U - 700U)
#define TBN_GETBUTTONINFOA (TBN_FIRST - 0)
#define TBN_BEGINDRAG (TBN_FIRST - 1)
#define TBN_ENDDRAG (TBN_FIRST - 2)
#define TBN_BEGINADJUST (TBN_FIRST - 3)
#define TBN_ENDADJUST (TBN_FIRST - 4)
#define TBN_RESET (TBN_FIRST - 5)
#define TBN_QUERYINSERT (TBN_FIRST - 6)
#define TBN_QUERYDELETE (TBN_FIRST - 7)
#define TBN_TOOLBARCHANGE (TBN_FIRST - 8)
#define TBN_CUSTHELP (TBN_FIRST - 9)
#define TBN_DROPDOWN (TBN_FIRST - 10)
#define TBN_RESTORE (TBN_FIRST - 21)
#define TBN_SAVE (TBN_FIRST - 22)
#define TBN_INITCUSTOMIZE (TBN_FIRST - 23)

// The tip requests of the narrow and the wide character sets; only the
// narrow one is ever sent here.
#define TTN_NEEDTEXTA (0U - 520U)
#define TTN_NEEDTEXTW (0U - 530U)

// A notice range whose handler, BOOL fn(UINT id, NMHDR*, LRESULT*), says
// whether it answered (FALSE lets the notice go on).
namespace msgmap {
template <auto F>
LRESULT NotifyRangeEx(CCmdTarget* t, const AfxMsgArgs& a) {
    auto* n = static_cast<AFX_NOTIFY*>(a.extra);
    return (static_cast<ClassOf<F>*>(t)->*F)(a.id, n->pNMHDR, n->pResult);
}
}  // namespace msgmap
#define ON_NOTIFY_EX_RANGE(code, first, last, fn) \
    {WM_NOTIFY, (UINT)(code), (UINT)(first), (UINT)(last), nullptr, &msgmap::NotifyRangeEx<&ThisClass::fn>},

struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[2];
    DWORD_PTR dwData;
    INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;
using LPCTBBUTTON = const TBBUTTON*;

struct NMTOOLBARA {
    NMHDR hdr;
    int iItem;
    TBBUTTON tbButton;
    int cchText;
    LPSTR pszText;
    RECT rcButton;
};
using NMTOOLBAR = NMTOOLBARA;
using LPNMTOOLBAR = NMTOOLBARA*;

// TBN_SAVE / TBN_RESTORE (see above).
constexpr int kToolBarSavePrefixMax = 64;
struct NMTBSAVE {
    NMHDR hdr;
    BYTE* pData;
    BYTE* pCurrent;
    UINT cbData;
    int iItem;
    int cButtons;
    TBBUTTON tbButton;
};
using NMTBRESTORE = NMTBSAVE;

// TB_ADDBITMAP: with hInst null, nID is the bitmap (a CBitmap*).
struct TBADDBITMAP {
    HINSTANCE hInst;
    UINT_PTR nID;
};

// TB_REPLACEBITMAP: with hInstNew null, nIDNew is the bitmap (a CBitmap*);
// every image of the control is replaced by nButtons images of it, cut at
// the current bitmap size.
struct TBREPLACEBITMAP {
    HINSTANCE hInstOld;
    UINT_PTR nIDOld;
    HINSTANCE hInstNew;
    UINT_PTR nIDNew;
    int nButtons;
};

// TB_SAVERESTOREA's lParam.
struct TBSAVEPARAMS {
    registry::Root root;
    LPCSTR pszSubKey;
    LPCSTR pszValueName;
};

class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl();
    ~CToolBarCtrl() override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL SetBitmapSize(CSize size);
    CSize GetBitmapSize() const;
    // Adds the strings of a list (each ending in a null character, the list
    // in two) to the label pool; the index of the first, -1 on failure.
    int AddStrings(LPCTSTR lpszStrings);
    CString GetString(int index) const;
    void AutoSize();
    BOOL SetMaxTextRows(int rows);
    int GetTextRows() const;
    DWORD SetExtendedStyle(DWORD dwExStyle);
    DWORD GetExtendedStyle() const;
    // The images the buttons show (owned by the control), null before any.
    CImageList* GetImageList() const;
    int GetHotItem() const;
    BOOL SetButtonSize(CSize size);
    CSize GetButtonSize() const;
    // The images of the bitmap (nNumButtons of the bitmap size); the index
    // of the first, -1 on failure. The control keeps a copy.
    int AddBitmap(int nNumButtons, CBitmap* pBitmap);
    // Replaces every image with nNumButtons images of the bitmap.
    BOOL ReplaceBitmap(int nNumButtons, CBitmap* pBitmap);
    BOOL AddButtons(int nNumButtons, LPCTBBUTTON lpButtons);
    BOOL InsertButton(int nIndex, LPCTBBUTTON lpButton);
    BOOL DeleteButton(int nIndex);
    BOOL MoveButton(UINT nOldPos, UINT nNewPos);
    int GetButtonCount() const;
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const;
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    int CommandToIndex(UINT nID) const;
    BOOL EnableButton(int nID, BOOL bEnable = TRUE);
    BOOL IsButtonEnabled(int nID) const;
    int GetState(int nID) const;
    // The index of the button under a client point; a point on no button
    // gives -1 - the index of the nearest one before it (as the system).
    int HitTest(LPPOINT ppt) const;
    void Customize();
    void SaveState(registry::Root root, LPCTSTR lpszSubKey, LPCTSTR lpszValueName);
    void RestoreState(registry::Root root, LPCTSTR lpszSubKey, LPCTSTR lpszValueName);
    // The tip shown now; empty when none.
    CString ShownTipText() const;
};

class CToolBarCustomizeDlg;
// Tests drive the customise dialog: the step runs once at the first idle
// moment of the next dialog's modal loop. Null removes it.
void SetToolBarCustomizeStepForTesting(std::function<void(CToolBarCustomizeDlg&)> step);
