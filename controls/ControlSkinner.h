// Gives a window's plain push buttons the skinned look: SkinChildControls
// replaces them by CSkinButton objects through subclassing, and
// RestoreChildControls puts the original controls back and frees the
// replacements; the skinner's destructor does the same for whatever it still
// holds. Controls already bound to a member object are left alone.
#pragma once

#include <map>

#include "platform/ui/Wnd.h"

class CSkinButton;

class CControlSkinner {
public:
    CControlSkinner();
    virtual ~CControlSkinner();
    CControlSkinner(const CControlSkinner&) = delete;
    CControlSkinner& operator=(const CControlSkinner&) = delete;

    void SkinChildControls(HWND hParent);
    // 1 when the control was replaced, 0 otherwise.
    int SkinControl(HWND hWnd, LPCTSTR className);
    void RestoreChildControls(HWND hParent);
    // 1 when the control was in the map (and has been put back).
    int RestoreControl(HWND hWnd);

    // Whether a button of this style is replaced.
    static bool IsSkinnableButtonStyle(DWORD style);
    size_t SkinnedCount() const { return m_skinnedControls.size(); }

private:
    std::map<HWND, CSkinButton*> m_skinnedControls;
};
