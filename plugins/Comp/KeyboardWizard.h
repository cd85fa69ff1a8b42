// The keyboard wizard: one top-level window that opens over a page frame
// with the first typed character, lists the stocks, quick numbers,
// indicators and page hot keys that begin with the typed text and sends the
// choice to the frame's window with "Compile Drag Data": 4096 with the text
// and the chosen stock's code (no code for a quick number), 4106 with a
// page's name, or 4098 with an indicator's library value (where no page of
// the frame takes it, the frame opens its K-line first). Up and Down
// choose, Esc closes, Enter chooses and closes.
//
// It stands inside the frame's window at its lower right (moved into the
// screen's work area when that corner is off it), follows the window when
// it moves, and closes when the window changes size, is hidden or goes, or
// the window that had the focus when it opened (the page) is hidden or
// goes. Closing hands the focus back to that window, so that the next key
// typed there starts a fresh text.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Wnd.h"
#include "plugins/Comp/WizardList.h"

// Where a window of size w x h stands at the lower right inside target,
// moved into the work area when it would leave it.
CPoint WizardPosition(const CRect& target, const CRect& workArea, int w, int h);

class CKeyboardWizardWnd : public CWnd {
public:
    static constexpr int kWidth = 240;
    static constexpr int kRowHeight = 18;
    static constexpr int kRows = 12;
    static constexpr int kHeight = kRowHeight * (kRows + 1) + 4;
    static constexpr size_t kMaxText = 16;
    static constexpr UINT_PTR kFollowTimer = 1;
    static constexpr UINT kFollowMs = 200;

    // The one wizard window, made on first use.
    static CKeyboardWizardWnd* Instance();
    // Closes and destroys the window: the plug-in's code that runs it goes
    // when the library is released.
    static void DestroyInstance();
    static WizardList& Lists();

    // Opens (or reuses) the window over the record's window with the text;
    // while it is open for that window a one-character text is added.
    CWnd* Open(const WizardWindowRecord& where, const std::string& text);
    // Hides the window, forgets the text and gives the focus back.
    void Close();
    const std::string& Text() const { return m_text; }
    const std::vector<WizardList::Match>& Matches() const { return m_matches; }
    int Selection() const { return m_selection; }
    // Follows the frame's window: moves, or closes (see above).
    void FollowTarget();

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

private:
    void Refill();
    void Choose();
    void Place();
    std::string m_text;
    std::vector<WizardList::Match> m_matches;
    int m_selection = -1;
    uint32_t m_target = 0;   // handle of the frame window that gets the choice
    HWND m_return = nullptr;  // the window that had the focus before
    CSize m_targetSize;       // the frame window's size when the wizard opened
};
