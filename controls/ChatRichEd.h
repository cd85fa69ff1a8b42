// A read-mostly rich edit for running text: lines appended at the end,
// each in its own colour and, by default, behind the time of day. The
// oldest 50,000 characters go once the text passes 125,000; the keyboard
// focus stays where it was; a clicked link opens when it is a web or mail
// address.
#pragma once

#include <list>

#include "platform/ui/RichEditCtrl.h"

// The rich edit control is part of the platform: always there.
BOOL LoadRichEdit20();

class CChatRichEd : public CRichEditCtrl {
    DECLARE_DYNAMIC(CChatRichEd)
public:
    static constexpr long kTrimAbove = 125000;
    static constexpr long kTrimCount = 50000;

    CChatRichEd();
    ~CChatRichEd() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    void ClearText();
    // Held while the hold flag is set, else appended.
    void AppendLine(const char* text, COLORREF color);
    // The text carries its own line break.
    void AppendText(const char* text, COLORREF color);

    int m_nUser1 = 0;
    int m_nUser2 = 0;
    std::list<CString> m_heldLines;
    int m_bHold = 0;
    BYTE m_bTimeStamp = 1;
    CHARFORMAT m_charFormat{};

protected:
    void OnLink(NMHDR* header, LRESULT* result);
    void OnDestroy() override;
    DECLARE_MESSAGE_MAP()
};
