// Stand-ins for the objects a cut region hosts until their own parts come:
// the small quote panel that floats over the figures (a panel of fixed
// height that remembers its side and display flag and shows nothing yet) and
// the two cursor labels of the cross cursor.
#pragma once

#include "chart/framework/VqDrawObj.h"
#include "chart/framework/VqView.h"

// Tag bit of the panel: it stands at the right, next to the price axis.
inline constexpr WORD kPanelAtRight = 0x4;

class CSmallQuotePanel : public CVqDrawObj {
public:
    static constexpr int kHeight = 150;

    CSmallQuotePanel() : CVqDrawObj(CRect()) {}
    // Takes the host and the region's panel flags.
    void Init(CVqView* host, DWORD flags) {
        SetHost(host);
        m_dwFlags = flags;
    }
    int GetPanelHeight() const { return kHeight; }
    // Whether panels are shown at all (a program-wide setting, on by default).
    BOOL IsShown() const { return TRUE; }
    BOOL IsAtRight() const { return (m_wTag & kPanelAtRight) != 0; }
    void SetAtRight(BOOL right) {
        m_wTag = static_cast<WORD>(right ? (m_wTag | kPanelAtRight) : (m_wTag & ~kPanelAtRight));
    }
    void SetDisplayFlag(int flag) { m_byDisplay = static_cast<BYTE>(flag); }
    BYTE GetDisplayFlag() const { return m_byDisplay; }
    // The quote record to show (nothing is shown yet).
    void TakeRecord(const void*, int) {}

    DWORD m_dwFlags = 0;
    BYTE m_byDisplay = 0;
};

// Time label (state 0x2000) and price label (0x4000) of the cross cursor.
class CCursorLabel : public CVqDrawObj {
public:
    CCursorLabel(CVqBase* owner, DWORD state) : CVqDrawObj(CRect()) {
        SetOwner(owner);
        SetState(state);
    }
    CString m_strText;
};
