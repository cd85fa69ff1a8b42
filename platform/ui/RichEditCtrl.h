// The rich edit control ("RichEdit20A") over a Qt text edit: positions are
// characters (a Chinese character is one, a line break one); the selection
// is set and read as character ranges; a character format sets the colour
// and the link effect of the selection (or of what is typed next when it is
// empty). A mouse message over a run with the link effect is first offered
// to the parent as EN_LINK (ENLINK with the run's range); a non-zero answer
// keeps it from the control, so the selection stays as it was.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Wnd.h"

#define RICHEDIT_CLASS "RichEdit20A"

#define EM_SCROLLCARET 0x00B7
#define EM_POSFROMCHAR 0x00D6
#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_HIDESELECTION (WM_USER + 63)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETTEXTLENGTHEX (WM_USER + 95)
#define GTL_DEFAULT 0
#define GTL_NUMCHARS 8

#define EN_LINK 0x070B
#define ENM_LINK 0x04000000
// EN_CHANGE (WM_COMMAND to the parent) after an edit by the user or by
// EM_REPLACESEL; WM_SETTEXT reports none.
#define ENM_CHANGE 0x00000001

#define SCF_SELECTION 0x0001
#define SCF_ALL 0x0004

#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_STRIKEOUT 0x00000008
#define CFM_LINK 0x00000020
#define CFM_SIZE 0x80000000
#define CFM_COLOR 0x40000000
#define CFM_FACE 0x20000000
#define CFM_OFFSET 0x10000000
#define CFM_CHARSET 0x08000000
#define CFE_BOLD 0x0001
#define CFE_ITALIC 0x0002
#define CFE_UNDERLINE 0x0004
#define CFE_STRIKEOUT 0x0008
#define CFE_LINK 0x0020
#define CFE_AUTOCOLOR 0x40000000

struct POINTL {
    LONG x;
    LONG y;
};

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

struct CHARFORMAT {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[32];
};
static_assert(sizeof(CHARFORMAT) == 60);

struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};

struct ENLINK {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl();
    ~CRichEditCtrl() override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void SetSel(long nStartChar, long nEndChar);
    void SetSel(CHARRANGE& cr);
    void GetSel(CHARRANGE& cr) const;
    void HideSelection(BOOL bHide, BOOL bPerm);
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    CString GetSelText() const;
    // In characters (WM_GETTEXTLENGTH gives the bytes of the GBK text).
    long GetTextLength() const;
    DWORD SetEventMask(DWORD dwEventMask);
    // The top-left corner of the character, in client coordinates.
    CPoint PosFromChar(UINT nChar) const;
    // The run of characters at the point (client coordinates) that carries
    // the link effect; false when there is none.
    bool LinkRangeAt(POINT pt, CHARRANGE& range) const;
};
