// The keyboard wizard: one top-level window that opens below a page frame
// with the first typed character, lists the stocks and page hot keys that
// begin with the typed text and sends the choice to the frame's window with
// "Compile Drag Data": 4096 with the text and the chosen stock's code, or
// 4106 with a page's name. Up and Down choose, Esc closes, Enter chooses
// and closes.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Wnd.h"
#include "plugins/Comp/WizardList.h"

class CKeyboardWizardWnd : public CWnd {
public:
    static constexpr int kWidth = 240;
    static constexpr int kRowHeight = 18;
    static constexpr int kRows = 12;
    static constexpr size_t kMaxText = 16;

    // The one wizard window, made on first use.
    static CKeyboardWizardWnd* Instance();
    static WizardList& Lists();

    // Opens (or reuses) the window below the record's rectangle with the text.
    CWnd* Open(const WizardWindowRecord& where, const std::string& text);
    void Close();
    const std::string& Text() const { return m_text; }
    const std::vector<WizardList::Match>& Matches() const { return m_matches; }
    int Selection() const { return m_selection; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;

private:
    void Refill();
    void Choose();
    std::string m_text;
    std::vector<WizardList::Match> m_matches;
    int m_selection = -1;
    uint32_t m_target = 0;  // handle of the frame window that gets the choice
};
