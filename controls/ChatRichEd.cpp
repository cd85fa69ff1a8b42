/*
 * Appends coloured lines to a rich edit and opens the links clicked in it. Both jobs work by
 * moving the control's selection: appending selects the end, formats and replaces, while a link
 * click selects the link to read its text and then restores the selection. Lines that arrive while
 * m_bHold is set go to m_heldLines instead.
 */
#include "controls/ChatRichEd.h"

#include <cstring>

#include "app/BarTime.h"
#include "controls/LabelStatic.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/WaitCursor.h"

BOOL LoadRichEdit20() { return TRUE; }

IMPLEMENT_DYNAMIC(CChatRichEd, CRichEditCtrl)

BEGIN_MESSAGE_MAP(CChatRichEd, CRichEditCtrl)
    ON_NOTIFY_REFLECT(EN_LINK, OnLink)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CChatRichEd::CChatRichEd() {
    LoadRichEdit20();
    m_charFormat.cbSize = sizeof(CHARFORMAT);
    m_charFormat.dwMask = 0xF800002F;
    m_charFormat.yHeight = 200;
    m_charFormat.bCharSet = 134;
    m_charFormat.bPitchAndFamily = 49;
    std::strcpy(m_charFormat.szFaceName, "宋体");
}
CChatRichEd::~CChatRichEd() = default;

BOOL CChatRichEd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!LoadRichEdit20()) return FALSE;
    return CRichEditCtrl::Create(dwStyle, rect, pParentWnd, nID);
}

void CChatRichEd::ClearText() {
    SetSel(0, -1);
    ReplaceSel("");
}

void CChatRichEd::AppendLine(const char* text, COLORREF color) {
    if (m_bHold) {
        m_heldLines.emplace_back(text ? text : "");
        return;
    }
    AppendText(text, color);
}

void CChatRichEd::AppendText(const char* text, COLORREF color) {
    CString line;
    if (m_bTimeStamp) {
        // The time is a number of the form HHMMSS: 93005 gives 9, 30 and 5, printed as 09:30:05.
        const int now = GetTimeOfDayNumber();
        line.Format("%02d:%02d:%02d %s", now / 10000, now / 100 % 100, now % 100, text ? text : "");
    } else {
        line = text ? text : "";
    }
    // Taken before the insertion: it is the position to append at, and the trim test below looks
    // at the text without the new line.
    const long length = GetTextLength();
    CWnd* focus = CWnd::GetFocus();
    HideSelection(TRUE, TRUE);
    SetSel(length, length);
    CHARFORMAT cf = m_charFormat;
    // Only the colour is applied, so the font stays. CFE_AUTOCOLOR has to be cleared, or
    // crTextColor would be ignored.
    cf.dwMask = CFM_COLOR;
    cf.dwEffects &= ~CFE_AUTOCOLOR;
    cf.crTextColor = color;
    SetSelectionCharFormat(cf);
    ReplaceSel(line);
    SetSel(-1, -1);
    // At exactly 125,000 nothing is cut; at 125,001 the first 50,000 characters go, so trimming is
    // rare rather than done on every line.
    if (length > kTrimAbove) {
        SetSel(0, kTrimCount);
        ReplaceSel("");
        SetSel(-1, -1);
    }
    HideSelection(FALSE, TRUE);
    SendMessage(EM_SCROLLCARET);
    if (focus && focus->GetSafeHwnd()) focus->SetFocus();
}

void CChatRichEd::OnLink(NMHDR* header, LRESULT* result) {
    // ENLINK starts with its NMHDR, so the header pointer can be read as the whole structure.
    const auto* link = reinterpret_cast<const ENLINK*>(header);
    *result = 0;
    if (link->msg == WM_LBUTTONDOWN) {
        CHARRANGE saved{};
        GetSel(saved);
        CHARRANGE range = link->chrg;
        SetSel(range);
        const CString address = GetSelText();
        SetSel(saved);
        // Only web and mail addresses: a notice's text is not a program to run.
        if (CLabelStatic::IsOpenableAddress(address)) {
            CWaitCursor wait;
            OpenAddress(address);
        }
        *result = 1;
    } else if (link->msg == WM_LBUTTONUP) {
        *result = 1;
    }
}

void CChatRichEd::OnDestroy() {
    m_heldLines.clear();
    CRichEditCtrl::OnDestroy();
}
