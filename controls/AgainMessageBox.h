// A message box built by the program, carrying a "do not show again" check
// box under its buttons. A ticked box is remembered in again.ini under the
// caller's section, and later calls with that section and mode return 2 at
// once without showing anything.
#pragma once

#include <functional>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

#define MB_HELP 0x00004000L
#define MB_AGAIN_ASK 0x01000000L
#define MB_AGAIN_NOTIFY 0x02000000L
#ifndef HELP_CONTEXT
#define HELP_CONTEXT 0x0001L
#define HELP_PARTIALKEY 0x0105L
#endif

constexpr UINT kAgainIconId = 1000;
constexpr UINT kAgainTextId = 1001;
constexpr UINT kAgainHelpId = 300;
constexpr UINT kAgainCheckId = 5555;

// One control of the box, its rectangle in pixels.
struct AgainBoxItem {
    CString className;  // "Static" or "Button"
    UINT id = 0;
    RECT rect{0, 0, 0, 0};
    CString text;
    DWORD style = 0;
};

// The box's pixel layout for a measured text size and icon size (0 × 0: no icon).
struct AgainBoxLayout {
    RECT dialog{0, 0, 0, 0};
    std::vector<AgainBoxItem> items;
    int defaultButton = 1;  // counted among the push buttons, Help included
    UINT focusId = 1;
    bool hasCancel = false;
    bool ask = false;
    bool notify = false;
};
AgainBoxLayout BuildAgainBoxLayout(SIZE text, SIZE icon, UINT type, const CString& textString = CString());

// The layout as a dialog template (dialog units from the base units given).
DialogTemplate AgainBoxTemplate(const AgainBoxLayout& layout, const CString& caption, UINT type, SIZE baseUnits);

// The same with the base units of the box's font.
DialogTemplate AgainBoxTemplate(const AgainBoxLayout& layout, const CString& caption, UINT type);
// The text's size in the box's font, wrapped at half the screen width plus 50.
SIZE MeasureBoxText(const CString& text);
// The icon size of a type's icon bits (0 × 0 without an icon).
SIZE BoxIconSize(UINT type);

// The again.ini key of a type: the mode bits in decimal ("16777216", "33554432").
CString AgainKey(UINT type);

// The box's dialog: routes the buttons as the box wants them.
class CAgainBoxDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    CAgainBoxDialog(const AgainBoxLayout& layout, CWnd* owner);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;
    void OnOK() override;
    void OnClose() override;

    // Called once a box is up (tests drive it from here); null clears it.
    static void SetShownHook(std::function<void(CAgainBoxDialog&)> hook);
    const AgainBoxLayout& Layout() const { return m_layout; }

    DWORD m_helpContext = 0;

protected:
    LRESULT OnKickIdle(WPARAM, LPARAM count);

private:
    void EndWith(UINT id);
    AgainBoxLayout m_layout;
    bool m_hookRun = false;
};

// The help hook: called with the ".hlp" path, the command and the context.
using AgainHelpHook = std::function<void(const CString& path, UINT command, DWORD context)>;
void SetAgainHelpHook(AgainHelpHook hook);

int AgainMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, DWORD helpContext = 0, BOOL modeless = FALSE,
                    LPCSTR section = nullptr);
