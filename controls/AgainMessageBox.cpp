/*
 * Shows a message box with an optional check box that stops it from appearing again.
 * AgainMessageBox first looks in again.ini and may answer without a box; otherwise it measures the
 * text, has BuildAgainBoxLayout place the items in pixels, converts them to a dialog template and
 * runs CAgainBoxDialog modally. The dialog works from the same layout, which tells it the focus,
 * whether 取消 exists and which check box it has. Its result carries the tick as a flag on top of
 * the button id, and that flag makes AgainMessageBox write the entry.
 */
#include "controls/AgainMessageBox.h"

#include <algorithm>
#include <cstdio>

#include "app/DirectoryTable.h"
#include "platform/Profile.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

struct ButtonDef {
    UINT id;
    const char* caption;
};

// The captions read as every other box of the program reads.
std::vector<ButtonDef> ButtonSet(UINT type) {
    // List order is both the order on screen and the count that the default-button bits refer to.
    // An unlisted type gets the lone 确定.
    switch (type & MB_TYPEMASK) {
    case 1: return {{IDOK, "确定"}, {IDCANCEL, "取消"}};
    case 2: return {{IDABORT, "终止(&A)"}, {IDRETRY, "重试(&R)"}, {IDIGNORE, "忽略(&I)"}};
    case 3: return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}, {IDCANCEL, "取消"}};
    case 4: return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}};
    case 5: return {{IDRETRY, "重试(&R)"}, {IDCANCEL, "取消"}};
    case 8: return {{11, "继续(&C)"}, {IDABORT, "终止(&A)"}};
    default: return {{IDOK, "确定"}};
    }
}

constexpr DWORD kStaticStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kDialogStyle = 0x90C80880;  // popup, visible, caption, system menu, modal frame, centred
constexpr DWORD kSysModalStyle = 0x0002;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
// The width of 75 plus a gap of 6; BuildAgainBoxLayout uses the same 6 for the row's width, so
// both must change together.
constexpr int kButtonStep = 81;

std::function<void(CAgainBoxDialog&)>& ShownHook() {
    static std::function<void(CAgainBoxDialog&)> hook;
    return hook;
}

AgainHelpHook& HelpHook() {
    static AgainHelpHook hook;
    return hook;
}

bool HasIcon(UINT type) {
    const UINT icon = type & MB_ICONMASK;
    return icon >= 0x10 && icon <= 0x40;
}

CString AgainIniPath() { return GetDirectory(4) + "again.ini"; }

}  // namespace

CString AgainKey(UINT type) {
    char key[16];
    // Only bits 24 to 27 count: 0x1000024 and 0x1000001 both give "16777216". Boxes of one section
    // that differ just in buttons or icon therefore share an entry.
    std::snprintf(key, sizeof key, "%d", static_cast<int>(type & 0xF000000));
    return CString(key);
}

// Works in pixels from the dialog's corner. A text of 200 by 12 with 确定 and 取消 and no icon gets a
// rectangle ending at 228, 33; the row starts at y 41 and is 156 wide, the dialog is 244 by 74,
// and the buttons stand at x 44 and 125.
AgainBoxLayout BuildAgainBoxLayout(SIZE text, SIZE icon, UINT type, const CString& textString) {
    AgainBoxLayout l;
    RECT textRect{16, 16, 16 + text.cx + 12, 16 + text.cy + 5};
    RECT& dlg = l.dialog;
    dlg = RECT{0, 0, textRect.right + 16, std::max<LONG>(textRect.bottom + 16, 70)};
    RECT iconRect{0, 0, 0, 0};
    if (icon.cx > 0 && icon.cy > 0) {
        // An icon 32 wide moves the text right by 40; its rectangle ends at y 42, which can push
        // the buttons down.
        textRect.left += icon.cx + 8;
        textRect.right += icon.cx + 8;
        dlg.right = textRect.right + 8;
        iconRect = RECT{8, 8, icon.cx + 10, icon.cy + 10};
        l.items.push_back({"Static", kAgainIconId, iconRect, CString(), kStaticStyle});
    }
    l.items.push_back({"Static", kAgainTextId, textRect, textString, kStaticStyle});

    const std::vector<ButtonDef> buttons = ButtonSet(type);
    const bool help = (type & MB_HELP) != 0;
    const int n = static_cast<int>(buttons.size()) + (help ? 1 : 0);
    l.ask = (type & MB_AGAIN_ASK) != 0;
    l.notify = !l.ask && (type & MB_AGAIN_NOTIFY) != 0;
    l.hasCancel = std::any_of(buttons.begin(), buttons.end(), [](const ButtonDef& b) { return b.id == IDCANCEL; });

    const LONG y = std::max(textRect.bottom, iconRect.bottom) + 8;
    const LONG rowWidth = kButtonWidth * n + 6 * (n - 1);
    RECT row{0, y, rowWidth, y + kButtonHeight};
    l.defaultButton = static_cast<int>((type & MB_DEFMASK) >> 8) + 1;
    // 0x100 means the second button, and 帮助 counts as one too. A number beyond the row falls back
    // to the first, so there is always a button to take the focus.
    if ((type & MB_DEFMASK) > 0x300 || l.defaultButton > n) l.defaultButton = 1;

    dlg.bottom = row.bottom + 10;
    if (dlg.right <= rowWidth + 32) dlg.right = rowWidth + 32;
    LONG x = (dlg.right - dlg.left - rowWidth) / 2;

    int number = 0;
    auto addButton = [&](UINT id, const char* caption) {
        ++number;
        DWORD style = kButtonStyle;
        if (number == l.defaultButton) {
            style |= BS_DEFPUSHBUTTON;
            l.focusId = id;
        }
        l.items.push_back({"Button", id, RECT{x, y, x + kButtonWidth, y + kButtonHeight}, caption, style});
        x += kButtonStep;
    };
    for (const ButtonDef& b : buttons) addButton(b.id, b.caption);
    if (help) addButton(kAgainHelpId, "帮助(&H)");

    if (l.ask || l.notify) {
        l.items.push_back({"Button", kAgainCheckId, RECT{17, y + 35, 137, y + 51},
                           l.ask ? "下次不再询问!" : "下次不再提示!", kButtonStyle | BS_AUTOCHECKBOX});
        row.bottom = y + 51;
        dlg.bottom = y + 59;
        if (dlg.right - dlg.left < 137) dlg.right = dlg.left + 137;
    }
    if (row.bottom >= dlg.bottom) dlg.bottom = row.bottom + 16;
    if (dlg.right < row.right + 16) dlg.right = row.right + 16;
    return l;
}

DialogTemplate AgainBoxTemplate(const AgainBoxLayout& layout, const CString& caption, UINT type, SIZE base) {
    const LONG bx = std::max<LONG>(base.cx, 1);
    const LONG by = std::max<LONG>(base.cy, 1);
    // A dialog unit is a quarter of the base width and an eighth of the base height: with a base
    // of 6 by 12, a button of 75 by 23 becomes 50 by 15, rounded down. The last two members of the
    // result hold width and height, not right and bottom.
    auto toUnits = [&](const RECT& r) {
        return RECT{r.left * 4 / bx, r.top * 8 / by, (r.right - r.left) * 4 / bx, (r.bottom - r.top) * 8 / by};
    };
    DialogTemplate t;
    t.caption = caption.Left(1023);
    t.style = kDialogStyle | ((type & MB_SYSTEMMODAL) ? kSysModalStyle : 0);
    t.faceName = "宋体";
    t.rect = toUnits(layout.dialog);
    t.rect.left = t.rect.top = 0;
    for (const AgainBoxItem& it : layout.items) {
        DialogItemTemplate d;
        d.className = it.className;
        d.id = it.id;
        d.text = it.text.Left(1023);
        d.style = it.style;
        d.rect = toUnits(it.rect);
        t.items.push_back(d);
    }
    return t;
}

SIZE MeasureBoxText(const CString& text) {
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "宋体");
    CFont font;
    font.CreateFontIndirect(&lf);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&font);
    const int side = GetSystemMetrics(SM_CXSCREEN) / 2 + 50;
    RECT measured{0, 0, side, side};
    // DT_CALCRECT draws nothing and only fits the rectangle to the wrapped text. Lines wrap at
    // half the screen width plus 50, which is 1010 on a screen 1920 wide.
    dc.DrawText(text, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    // The font has to leave the context before its object is destroyed at the end of the function.
    dc.SelectObject(old);
    return SIZE{measured.right - measured.left, measured.bottom - measured.top};
}

DialogTemplate AgainBoxTemplate(const AgainBoxLayout& layout, const CString& caption, UINT type) {
    const DialogTemplate fontOnly;  // the box's font: the template default
    return AgainBoxTemplate(layout, caption, type, GetDialogBaseUnits(DialogTemplateFont(fontOnly)));
}

SIZE BoxIconSize(UINT type) { return HasIcon(type) ? SIZE{32, 32} : SIZE{0, 0}; }

BEGIN_MESSAGE_MAP(CAgainBoxDialog, CDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

CAgainBoxDialog::CAgainBoxDialog(const AgainBoxLayout& layout, CWnd* owner) : CDialog(), m_layout(layout) {
    m_pParentWnd = owner;
}

void CAgainBoxDialog::SetShownHook(std::function<void(CAgainBoxDialog&)> hook) { ShownHook() = std::move(hook); }

BOOL CAgainBoxDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(kAgainCheckId, BST_UNCHECKED);
    if (CWnd* focus = GetDlgItem(m_layout.focusId)) GotoDlgCtrl(focus);
    // FALSE says the focus is already set; TRUE would let the dialog manager place it by its own
    // choice.
    return FALSE;
}

LRESULT CAgainBoxDialog::OnKickIdle(WPARAM, LPARAM) {
    if (!m_hookRun && ShownHook()) {
        // Set before the call, so the hook runs once per box even if it handles messages that
        // bring another idle kick.
        m_hookRun = true;
        ShownHook()(*this);
    }
    return 0;
}

void CAgainBoxDialog::EndWith(UINT id) {
    int result = static_cast<int>(id);
    if ((m_layout.ask || m_layout.notify) && IsDlgButtonChecked(kAgainCheckId) == BST_CHECKED)
        result += m_layout.ask ? MB_AGAIN_ASK : MB_AGAIN_NOTIFY;
    // The flag is added to the id, so a ticked 是 does not equal IDYES until the caller masks the
    // flag off.
    EndDialog(result);
}

BOOL CAgainBoxDialog::OnCommand(WPARAM wParam, LPARAM) {
    const UINT id = LOWORD(wParam);
    // An id that gets past all these tests ends the box, so a click on the check box must stop
    // here; it toggles itself.
    if (id == IDCLOSE || id == kAgainCheckId) return TRUE;
    // Without a 取消 button this id stands for Esc, and OnCancel decides whether that may close the
    // box.
    if (id == IDCANCEL && !m_layout.hasCancel) {
        OnCancel();
        return TRUE;
    }
    if (id == kAgainHelpId) {
        if (HelpHook()) {
            const CWinApp* app = AfxGetApp();
            const CString exe = app && app->m_pszExeName ? app->m_pszExeName : "";
            HelpHook()(GetProgramFolder() + exe + ".hlp", m_helpContext != 0 ? HELP_CONTEXT : HELP_PARTIALKEY,
                       m_helpContext);
        }
        return TRUE;
    }
    EndWith(id);
    return TRUE;
}

void CAgainBoxDialog::OnOK() { EndWith(IDOK); }

// Esc answers 取消 where the box has it, and closes a notice (its one
// button 确定) as that button would; a question without 取消 waits for its
// answer.
void CAgainBoxDialog::OnCancel() {
    if (m_layout.hasCancel) {
        EndWith(IDCANCEL);
        return;
    }
    int pushButtons = 0;
    bool ok = false;
    for (const AgainBoxItem& item : m_layout.items) {
        // The check box is of class Button too, hence the test by id. 帮助 does count, so a box with
        // 确定 and 帮助 has two and stays open on Esc.
        if (item.className != "Button" || item.id == kAgainCheckId) continue;
        ++pushButtons;
        ok |= item.id == IDOK;
    }
    if (pushButtons == 1 && ok) EndWith(IDOK);
}

void CAgainBoxDialog::OnClose() { OnCancel(); }

void SetAgainHelpHook(AgainHelpHook hook) { HelpHook() = std::move(hook); }

int AgainMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, DWORD helpContext, BOOL modeless,
                    LPCSTR section) {
    const bool again = (type & (MB_AGAIN_ASK | MB_AGAIN_NOTIFY)) != 0;
    const bool remember = again && section && *section;
    const CString key = AgainKey(type);
    // A missing entry reads as 1 and shows the box. A stored 0 answers IDCANCEL whatever the
    // buttons, so callers must expect it even from a box with 是 and 否.
    if (remember && GetPrivateProfileInt(section, key, 1, AgainIniPath()) == 0) return IDCANCEL;

    CString title = caption ? caption : "";
    if (title.IsEmpty() && !AfxLoadString(0xE000, title)) title = "Error";
    if (title.IsEmpty()) title = "Error";
    const CString body = text ? text : "";
    // Returns before a layout exists, so the platform's own box appears without the check box and
    // again.ini is not written.
    if ((type & MB_ICONHAND) && (type & MB_SYSTEMMODAL)) return MessageBox(owner, body, title, type);

    const AgainBoxLayout layout = BuildAgainBoxLayout(MeasureBoxText(body), BoxIconSize(type), type, body);
    const DialogTemplate tmpl = AgainBoxTemplate(layout, title, type);

    CAgainBoxDialog box(layout, owner ? CWnd::FromHandle(owner) : nullptr);
    box.m_helpContext = helpContext;
    // No caller asks for a modeless box: that form runs modally too, so its
    // state and again.ini entry stay those of one call.
    (void)modeless;
    box.m_lpDialogTemplate = &tmpl;
    const int result = static_cast<int>(box.DoModal());
    // Written whichever button closed the ticked box; which one it was is not stored.
    if (remember && (result & (MB_AGAIN_ASK | MB_AGAIN_NOTIFY))) WritePrivateProfileString(section, key, "0", AgainIniPath());
    return result;
}
