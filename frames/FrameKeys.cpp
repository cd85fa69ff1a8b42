// The page frame's keyboard: typed characters open the keyboard wizard,
// keys go to the active page, and the numeric quick keys name the market
// lists and rankings (the wizard's choices come back as "Compile Drag
// Data", FrameDragRouting.cpp).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/PendingKeyInput.h"
#include "app/StockLabel.h"
#include "app/StockParam.h"
#include "dialogs/KeyboardWizard.h"
#include "frames/MainFrame.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "app/ui/PluginRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "platform/ui/WinApp.h"

// Turns key presses in a page frame into text for the keyboard wizard, into keys for the current
// page, or into a filled stock record. Typed characters reach OnChar, while OpenKeyboardWizard
// takes a raw message and the window to open on; both give up on the wizard when a modifier is
// held and pass one character of text. MapQuickKey does no window work: it looks a number up in a
// constant table and writes the result into the caller's record. OnChar shares a one-shot swallow
// flag with code that wants the next character dropped.
static_assert(sizeof(CStockLabel) == sizeof(WizardSelection));

namespace {

// The high bit of GetKeyState means held down; the low bit is only the toggle state and is masked
// out.
bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

bool AnyModifierDown() { return KeyDown(VK_MENU) || KeyDown(VK_SHIFT) || KeyDown(VK_CONTROL); }

// The field names do not line up with the record's: kind goes to m_lId and display to m_lKind.
struct QuickKeyRow {
    int number;
    LONG kind;
    LONG display;
    WORD market;
};

// Rows 80 to 90 also supply the market for the four-digit rankings, so changing a market there
// changes both. There is no row 88.
constexpr QuickKeyRow kQuickKeys[] = {
    {1, 130, 0x8100, 0x1101},  {2, 130, 0x8100, 0x1102},  {3, 130, 0x8100, 0x1201},  {4, 130, 0x8100, 0x1202},
    {5, 130, 0x8100, 0x1103},  {6, 130, 0x8100, 0x1203},  {7, 130, 0x8100, 0x1208},  {8, 130, 0x8100, 0x120B},
    {9, 130, 0x8100, 0x1206},  {31, 272, 0x140, 0x110E},  {60, 272, 0x140, 0x1141},  {61, 272, 0x140, 0x1101},
    {62, 272, 0x140, 0x1102},  {63, 272, 0x140, 0x1201},  {64, 272, 0x140, 0x1202},  {65, 272, 0x140, 0x1103},
    {66, 272, 0x140, 0x1203},  {67, 272, 0x140, 0x1104},  {68, 272, 0x140, 0x1204},  {69, 272, 0x140, 0x1206},
    {70, 272, 0x140, 0x120B},  {80, 272, 0x14A, 0x1141},  {81, 272, 0x14A, 0x1101},  {82, 272, 0x14A, 0x1102},
    {83, 272, 0x14A, 0x1201},  {84, 272, 0x14A, 0x1202},  {85, 272, 0x14A, 0x1103},  {86, 272, 0x14A, 0x1203},
    {87, 272, 0x14A, 0x1208},  {89, 272, 0x14A, 0x1206},  {90, 272, 0x14A, 0x120B},
};

const QuickKeyRow* FindQuickKey(int number) {
    for (const QuickKeyRow& row : kQuickKeys)
        if (row.number == number) return &row;
    return nullptr;
}

}  // namespace

// Returns 1 when the record was filled. On 0 the record is untouched, and on 1 only the id, kind
// and market are written.
int CVqChildFrame::MapQuickKey(CStockParam* record, int number) {
    if (!record) return 0;
    if (number >= 71 && number <= 76) {
        record->m_lId = 80;
        // 71 gives 28514 and 76 gives 28519.
        record->m_lKind = number + 28443;
        record->m_code.m_wMarket = 28513;
        return 1;
    }
    if (const QuickKeyRow* row = FindQuickKey(number)) {
        record->m_lId = row->kind;
        record->m_lKind = row->display;
        record->m_code.m_wMarket = row->market;
        return 1;
    }
    // 8000-8699 and 8900-9099: a ranking of the market of n / 100 with the
    // item n mod 100 in the display word's top byte.
    const int group = number / 100;
    if (number >= 8000 && number <= 9099 && group != 87 && group != 88) {
        const QuickKeyRow* row = FindQuickKey(group);
        if (!row) return 0;
        record->m_lId = 272;
        // 8105 splits into group 81 and item 5, giving 0x0500014A with market 0x1101. The item is
        // at most 99 (0x63), so the shift never reaches the sign bit.
        record->m_lKind = static_cast<LONG>((static_cast<DWORD>(number % 100) << 24) | 0x14A);
        record->m_code.m_wMarket = row->market;
        return 1;
    }
    return 0;
}

CWnd* CVqChildFrame::OpenKeyboardWizard(CWnd* window, const MSG* message) {
    if (!window || !message) return nullptr;
    if (message->message != WM_KEYDOWN && message->message != WM_CHAR) return nullptr;
    if (AnyModifierDown()) return nullptr;
    WPARAM key = message->wParam;
    // Tested on the raw key, before keypad codes are turned into digits.
    if (IsWizardExcludedKey(key)) return nullptr;
    // Keypad digits of WM_KEYDOWN; as characters 96-105 are "`" and "a"-"i".
    if (message->message == WM_KEYDOWN && key >= 96 && key <= 105) key -= 48;
    char text[8];
    std::snprintf(text, sizeof text, "%c", static_cast<int>(key & 0xFF));
    return OpenKeyboardWizardWithText(window, text);
}

// The sibling views of the command page, then the page itself; 1 when one
// of them took the formula.
LRESULT CVqChildFrame::PassFormulaToPages(WPARAM code, LPARAM record) {
    CViewCutPage* page = GetActiveCutPage();
    if (!page) return 0;
    // Handles are gathered before anything is sent, so a view destroyed by an earlier handler is
    // caught by the IsWindow test.
    std::vector<HWND> windows;
    for (CViewCutPage* sibling : page->GetSiblingViews())
        if (sibling && sibling != page) windows.push_back(sibling->GetSafeHwnd());
    windows.push_back(page->GetSafeHwnd());
    for (HWND window : windows)
        if (::IsWindow(window) && ::SendMessage(window, g_uMsgCompileDragData, code, record)) return 1;
    return 0;
}

void CVqChildFrame::OnChar(UINT nChar, UINT, UINT) {
    m_lastChar = nChar;
    // The flag is cleared by the first character to arrive, which is still recorded in m_lastChar.
    if (SwallowNextCharFlag()) {
        SwallowNextCharFlag() = 0;
        return;
    }
    if (!AnyModifierDown()) {
        switch (nChar) {
        case 13: case 8: case 27: case 9: case 16: case '*': case '/': case '+': case '-':
            return;
        default:
            break;
        }
        char text[8];
        std::snprintf(text, sizeof text, "%c", static_cast<int>(nChar & 0xFF));
        OpenKeyboardWizardWithText(this, text);
        return;
    }
    // Alt with a character asks the main window's menu for it.
    if (!KeyDown(VK_MENU)) return;
    auto* mainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    const HMENU menu = mainFrame ? mainFrame->GetMainMenu().GetSafeHmenu() : nullptr;
    if (menu) SendMessage(WM_MENUCHAR, MAKEWPARAM(nChar & 0xFF, MF_POPUP), reinterpret_cast<LPARAM>(menu));
}

void CVqChildFrame::OnKeyDown(UINT nChar, UINT, UINT) {
    CView* page = dynamic_cast<CView*>(CWnd::FromHandlePermanent(m_hCurrentPage));
    if (page && ::IsWindow(page->GetSafeHwnd()) && GetActiveView() != page) {
        // The page is activated and focused before it gets the key. When it is already the active
        // view, nothing is forwarded from here.
        SetActiveView(page);
        page->SetFocus();
        page->SendMessage(WM_KEYDOWN, nChar, static_cast<LPARAM>(0xFFFF0000u));
    }
    if (nChar == VK_RETURN) ClearPendingKeyInput();
}
