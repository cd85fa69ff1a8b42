/*
 * Runs a customisable tool bar: a control bar that wraps a tool-bar control, labels and sizes its
 * buttons, and stores the user's layout. InitButtons records the control's buttons in m_buttons,
 * and that list then feeds the label updates, the customise dialog and the reset. Customize opens
 * the dialog, whose notifications come back through OnNotify to OnCustomizeNotify, and ends with
 * SaveState, which writes the registry and then copies the result to the main profile. The text
 * and icon options are file-level values shared between bars.
 */
#include "bars/toolbar/ToolBarEx.h"

#include <algorithm>
#include <cstring>

#include "app/MainProfile.h"
#include "app/ProfileHelpers.h"
#include "app/ProfileIni.h"
#include "bars/toolbar/CustomizeDialog.h"
#include "platform/ui/ToolBarCustomizeDlg.h"
#include "platform/GdiObjects.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolBarEx, CControlBar)

namespace {

constexpr const char* kRegistryKey = "Software\\Larkmoor Corp\\Client Software\\Dovrel股票分析软件\\Toolbar Settings";
// A larger state block is not copied to the profile; the registry copy is unaffected.
constexpr size_t kMaxStateBytes = 260;
// Two four-byte integers, the icon option and then the text option, which TBN_SAVE writes and
// TBN_RESTORE reads back.
constexpr int kOptionBytes = 8;

// Shared by the bars, not kept per bar: a choice made through one bar is what another bar's
// UpdateButton and ReloadBitmap read the next time they run.
int g_textOption = CToolBarEx::kNoText;
int g_iconOption = CToolBarEx::kSmallIcons;
// Lets OnResetBar reach the open dialog's selector. It points to a local of Customize, which
// clears it before returning, so it is null outside that call.
CCustomizeDialog* g_pendingDialog = nullptr;

// The range test relies on the text options being consecutive, with kTextBelow the lowest and
// kNoText the highest.
bool ValidText(int option) { return option >= CToolBarEx::kTextBelow && option <= CToolBarEx::kNoText; }
bool ValidIcon(int option) { return option == CToolBarEx::kSmallIcons || option == CToolBarEx::kLargeIcons; }

// The stored text option; -1, a missing key or anything unknown is 2.
int ReadTextOption() {
    const CString profile = GetMainProfilePath();
    const int stored = static_cast<int>(GetPrivateProfileInt(CToolBarEx::kOptionSection, CToolBarEx::kOptionKey,
                                                             CToolBarEx::kNoText, profile.GetString()));
    return ValidText(stored) ? stored : CToolBarEx::kNoText;
}

bool IsSeparator(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) != 0; }

// The label of a command: the part of its string after the first "\n".
CString LabelOf(UINT command) {
    if (!command) return CString();
    const CString text = LoadStringResource(command);
    const int newline = text.Find('\n');
    // "Open a file\nOpen" gives "Open"; a string without a newline is the label as a whole.
    return newline >= 0 ? text.Mid(newline + 1) : text;
}

void PutInt32(BYTE* at, int value) {
    // Stores the low byte first whatever the machine's byte order: 2 becomes 02 00 00 00. GetInt32
    // reverses this, and working unsigned keeps the shifts well defined for negative values.
    const auto v = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k) at[k] = static_cast<BYTE>((v >> (8 * k)) & 0xFF);
}

int GetInt32(const BYTE* at) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(at[k]) << (8 * k);
    return static_cast<int>(v);
}

// The four standard colours of a tool-bar bitmap become the system's.
uint32_t MapSysColour(uint32_t argb) {
    // Transparent pixels become the control's mask colour.
    if ((argb >> 24) == 0) return 0xFFFF00FFu;
    // Keeps the pixel's alpha and swaps red and blue, because COLORREF has red in the low byte and
    // the image has blue there.
    auto sys = [argb](int index) {
        const COLORREF c = GetSysColor(index);
        return (argb & 0xFF000000u) | (static_cast<uint32_t>(GetRValue(c)) << 16) |
               (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
    };
    // Only exact matches are mapped; 0x808081, for example, stays as it is.
    switch (argb & 0x00FFFFFFu) {
        case 0x000000: return sys(COLOR_BTNTEXT);
        case 0x808080: return sys(COLOR_BTNSHADOW);
        case 0xC0C0C0: return sys(COLOR_BTNFACE);
        case 0xFFFFFF: return sys(COLOR_BTNHIGHLIGHT);
        default: return argb;
    }
}

}  // namespace

LRESULT CToolBarExCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && m_bar && m_bar->GetSafeHwnd() && m_bar->PaintsControl()) {
        // CPaintDC also validates the update region. Without it Windows would go on sending
        // WM_PAINT.
        CPaintDC dc(this);
        m_bar->PaintControl(dc);
        return 0;
    }
    // An adjustable tool bar opens its customise dialog on a double click, so the message must not
    // reach the control.
    if (message == WM_LBUTTONDBLCLK && m_bar && m_bar->IgnoresDoubleClick()) return 0;
    return CToolBarCtrl::WindowProc(message, wParam, lParam);
}

CToolBarEx::CToolBarEx() : m_ctrl(this), m_registryKey(kRegistryKey) {
    g_textOption = ReadTextOption();
    g_iconOption = kSmallIcons;
    UpdateChevronBorder();
}

CToolBarEx::~CToolBarEx() {
    // Written only when changed: the profile keeps no option nobody set.
    if (g_textOption != ReadTextOption())
        WriteIniInt(kOptionSection, kOptionKey, g_textOption, GetMainProfilePath().GetString());
}

int CToolBarEx::GetTextOptions() { return g_textOption; }
int CToolBarEx::GetIconOptions() { return g_iconOption; }
SIZE CToolBarEx::IconSize(int option) { return option == kLargeIcons ? SIZE{24, 24} : SIZE{16, 15}; }
BOOL CToolBarEx::HasButtonText(UINT) { return TRUE; }

BOOL CToolBarEx::CreateBar(CWnd* pParent, DWORD dwStyle, UINT nID) {
    // The bar's own window comes first because it is the parent of the control.
    if (!CControlBar::CreateBar(pParent, dwStyle, nID)) return FALSE;
    const SIZE icon = IconSize(g_iconOption);
    if (!m_ctrl.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, CRect(0, 0, 0, 0), this, nID))
        return FALSE;
    m_ctrl.SetBitmapSize(CSize(icon.cx, icon.cy));
    // Seven pixels of room around the icon: 23 by 22 for small icons, 31 by 31 for large.
    // SetIconOptions uses the same sum, so change both together.
    m_ctrl.SetButtonSize(CSize(icon.cx + 7, icon.cy + 7));
    return TRUE;
}

void CToolBarEx::ApplyListStyles() {
    if (!m_ctrl.GetSafeHwnd()) return;
    if (g_textOption == kTextRight) {
        m_ctrl.ModifyStyle(0, TBSTYLE_LIST);
        // In list style with mixed buttons, only buttons marked BTNS_SHOWTEXT show their label.
        // UpdateButton depends on this to leave some without text.
        m_ctrl.SetExtendedStyle(m_ctrl.GetExtendedStyle() | TBSTYLE_EX_MIXEDBUTTONS);
    } else {
        m_ctrl.ModifyStyle(TBSTYLE_LIST, 0);
        m_ctrl.SetExtendedStyle(m_ctrl.GetExtendedStyle() & ~static_cast<DWORD>(TBSTYLE_EX_MIXEDBUTTONS));
    }
}

void CToolBarEx::InitButtons(const std::vector<ButtonEntry>* extra) {
    m_buttons.clear();
    ApplyListStyles();
    const int count = m_ctrl.GetSafeHwnd() ? m_ctrl.GetButtonCount() : 0;
    for (int i = 0; i < count; ++i) {
        ButtonEntry entry;
        m_ctrl.GetButton(i, &entry.button);
        if (!IsSeparator(entry.button)) entry.label = LabelOf(static_cast<UINT>(entry.button.idCommand));
        entry.initiallyVisible = TRUE;
        m_buttons.push_back(entry);
        // Needs the entry already in m_buttons. It may replace the button on the control, but at
        // the same index, so the loop's count stays right.
        UpdateButton(i);
    }
    // Taken before the extra entries are added: they are not on the control, and ReloadBitmap must
    // not count images for them.
    m_initialCount = static_cast<int>(m_buttons.size());
    // Extra entries are known to the customise dialog through TBN_GETBUTTONINFOA but are not
    // inserted into the control here.
    if (extra) m_buttons.insert(m_buttons.end(), extra->begin(), extra->end());
    if (m_ctrl.GetSafeHwnd()) {
        // The control offers its customise dialog and lets buttons be moved only with this style.
        m_ctrl.ModifyStyle(0, CCS_ADJUSTABLE);
        // Zero text rows makes the control show no labels at all.
        m_ctrl.SetMaxTextRows(g_textOption == kNoText ? 0 : 1);
    }
}

int CToolBarEx::StringIndexOf(const CString& label) {
    const std::string key(label.GetString());
    // Strings added to the control stay in its pool, so each label is added once and its index
    // reused on every later update.
    const auto found = m_strings.find(key);
    if (found != m_strings.end()) return found->second;
    std::string list = key;
    // AddStrings expects a list of null-terminated strings closed by one more null, so "Open" is
    // passed as "Open\0\0".
    list.push_back('\0');
    list.push_back('\0');
    const int index = m_ctrl.AddStrings(list.c_str());
    // A failed add is not remembered, so the next call tries again.
    if (index != -1) m_strings[key] = index;
    return index;
}

void CToolBarEx::UpdateButton(int index) {
    if (index < 0 || index >= static_cast<int>(m_buttons.size())) return;
    ButtonEntry& entry = m_buttons[static_cast<size_t>(index)];
    TBBUTTON& b = entry.button;
    // Separators have no label, and a command that the user has removed is not on the control. Its
    // entry then keeps its old text settings until SetTextOptions runs with the button back in
    // place.
    if (IsSeparator(b) || m_ctrl.CommandToIndex(static_cast<UINT>(b.idCommand)) < 0) return;
    const int found = g_textOption == kNoText ? -1 : StringIndexOf(entry.label);
    switch (g_textOption) {
        case kTextBelow:
            b.iString = found;
            b.fsStyle = static_cast<BYTE>((b.fsStyle & ~BTNS_SHOWTEXT) | BTNS_AUTOSIZE);
            break;
        case kTextRight:
            // HasButtonText lets a derived bar choose which commands show text on the right; the
            // others keep only their icon.
            if (found != -1 && HasButtonText(static_cast<UINT>(b.idCommand))) {
                b.iString = found;
                b.fsStyle = static_cast<BYTE>(b.fsStyle | BTNS_SHOWTEXT | BTNS_AUTOSIZE);
            } else {
                b.fsStyle = static_cast<BYTE>((b.fsStyle & ~BTNS_SHOWTEXT) | BTNS_AUTOSIZE);
            }
            break;
        default:
            b.iString = -1;
            b.fsStyle = static_cast<BYTE>((b.fsStyle & ~BTNS_SHOWTEXT) | BTNS_AUTOSIZE);
            break;
    }
    // The position is looked up by command, because after customising it can differ from the index
    // in m_buttons.
    WriteButton(m_ctrl.CommandToIndex(static_cast<UINT>(b.idCommand)), b);
}

void CToolBarEx::WriteButton(int index, const TBBUTTON& button) {
    TBBUTTON current{};
    if (!m_ctrl.GetButton(index, &current)) return;
    // An unchanged button is left alone, which saves the removal, the insertion and the repaint.
    if (std::memcmp(&current, &button, sizeof button) == 0) return;
    m_ctrl.DeleteButton(index);
    m_ctrl.InsertButton(index, &button);
    m_ctrl.Invalidate(FALSE);
}

void CToolBarEx::SetTextOptions(int option, BOOL update) {
    // An unknown option falls back to no text. The list styles are set before the buttons, whose
    // text flags depend on them.
    g_textOption = ValidText(option) ? option : kNoText;
    ApplyListStyles();
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) UpdateButton(i);
    if (m_ctrl.GetSafeHwnd()) m_ctrl.SetMaxTextRows(g_textOption == kNoText ? 0 : 1);
    // Callers that change several things pass FALSE and call Relayout once at the end, as
    // OnResetBar does.
    if (update) Relayout();
}

void CToolBarEx::SetIconOptions(int option, BOOL update) {
    // Without both windows nothing changes, not even the shared option.
    if (!GetSafeHwnd() || !m_ctrl.GetSafeHwnd()) return;
    g_iconOption = ValidIcon(option) ? option : kSmallIcons;
    const SIZE icon = IconSize(g_iconOption);
    m_ctrl.SetBitmapSize(CSize(icon.cx, icon.cy));
    m_ctrl.SetButtonSize(CSize(icon.cx + 7, icon.cy + 7));
    // The images must be rebuilt because ReloadBitmap stretches them to the current icon size.
    ReloadBitmap();
    m_ctrl.Invalidate(FALSE);
    if (update) Relayout();
}

void CToolBarEx::Relayout() {
    if (!m_ctrl.GetSafeHwnd()) return;
    m_ctrl.AutoSize();
    m_delayedLayout = TRUE;
    // Inside a docking frame the new size can move other bars, so the frame lays out everything;
    // otherwise the bar only places its own control.
    if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
    else PlaceContent();
    Invalidate(FALSE);
}

void CToolBarEx::ReloadBitmap() {
    if (!m_bitmapId || !m_ctrl.GetSafeHwnd()) return;
    int images = 0;
    // Counts the loaded entries that have a command, since separators have no image in the strip.
    for (int i = 0; i < m_initialCount && i < static_cast<int>(m_buttons.size()); ++i)
        if (m_buttons[static_cast<size_t>(i)].button.idCommand != 0) ++images;
    CBitmap source;
    if (images <= 0 || !source.LoadBitmap(m_bitmapId)) return;
    const ImageData strip = source.GetImageData();
    // Fewer columns than images would make sourceWidth zero.
    if (strip.IsNull() || strip.width < images) return;
    // Each image of the source is stretched to the icon size.
    const SIZE icon = IconSize(g_iconOption);
    const int sourceWidth = strip.width / images;
    ImageData out;
    out.width = images * icon.cx;
    out.height = icon.cy;
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int image = x / icon.cx;
            // Picks the nearest source pixel, with no blending. For images 16 wide and 15 high
            // stretched to 24 by 24, x = 30 is column 6 of image 1 and reads 16 + 6 * 16 / 24 =
            // 20; y = 8 reads row 5.
            const int sx = image * sourceWidth + (x % icon.cx) * sourceWidth / icon.cx;
            const int sy = y * strip.height / icon.cy;
            out.argb[static_cast<size_t>(y) * out.width + x] = MapSysColour(strip.Pixel(sx, sy));
        }
    CBitmap stretched;
    if (!stretched.FromImageData(out)) return;
    m_ctrl.ReplaceBitmap(images, &stretched);
}

CString CToolBarEx::GetStateValueName() const {
    CString name;
    // Bar id 128 gives "ToolBars-128"; an id of -1 means none was set and leaves the name empty.
    if (m_barId != -1) name.Format("ToolBars-%i", m_barId);
    return name;
}

void CToolBarEx::Customize() {
    if (!m_ctrl.GetSafeHwnd()) return;
    CCustomizeDialog dialog(this, g_textOption, g_iconOption);
    g_pendingDialog = &dialog;
    // Attaches to the first dialog created while the hook is set, early enough to see its first
    // messages; the test leaves later dialogs alone while that one is open.
    CToolBarCustomizeDlg::SetCreateHook([&dialog](CToolBarCustomizeDlg& dlg) {
        if (!dialog.IsAttached()) dialog.Attach(dlg);
    });
    m_ctrl.Customize();
    // The hook refers to the local dialog object, so it has to be gone before this method returns.
    CToolBarCustomizeDlg::SetCreateHook(nullptr);
    g_pendingDialog = nullptr;
    SaveState();
}

void CToolBarEx::SaveState() {
    if (m_registryKey.IsEmpty() || !m_ctrl.GetSafeHwnd()) return;
    m_valueName = GetStateValueName();
    // While saving, the control sends TBN_SAVE, where OnCustomizeNotify adds the two options to
    // the data.
    m_ctrl.SaveState(registry::Root::CurrentUser, m_registryKey.GetString(), m_valueName.GetString());
    // A key the save could not make: nothing more is written.
    if (!registry::KeyExists(registry::Root::CurrentUser, m_registryKey.GetString())) return;
    const CString profile = GetMainProfilePath();
    // Reads back what the control has just written, so the profile receives the same bytes as the
    // registry.
    const std::optional<std::string> data =
        registry::GetBinary(registry::Root::CurrentUser, m_registryKey.GetString(), m_valueName.GetString());
    if (data && data->size() <= kMaxStateBytes)
        WriteProfileHexBlock(kStateSection, m_valueName.GetString(), data->data(), static_cast<int>(data->size()),
                             profile.GetString());
    // Written even when the block above was missing or too large to copy.
    WriteIniInt(kStateSection, "TextOptions", g_textOption, profile.GetString());
    WriteIniInt(kStateSection, "IconOptions", g_iconOption, profile.GetString());
}

BOOL CToolBarEx::OnResetBar() {
    // Removes from the end so that the remaining indexes stay valid.
    for (int i = m_ctrl.GetButtonCount() - 1; i >= 0; --i) m_ctrl.DeleteButton(i);
    // Puts the buttons back in their recorded order; entries not marked initially visible stay off
    // the bar.
    for (const ButtonEntry& entry : m_buttons)
        if (entry.initiallyVisible) m_ctrl.InsertButton(m_ctrl.GetButtonCount(), &entry.button);
    // An open customise dialog is told as well, so that its selector matches the options set
    // below.
    if (g_pendingDialog) {
        g_pendingDialog->SetTextOptions(kNoText);
        g_pendingDialog->SetIconOptions(kSmallIcons);
    }
    // Runs after the buttons are back, since UpdateButton skips commands that are not on the
    // control. Neither call lays out, so the single Relayout below covers both.
    SetTextOptions(kNoText, FALSE);
    SetIconOptions(kSmallIcons, FALSE);
    Relayout();
    return TRUE;
}

BOOL CToolBarEx::OnCustomizeNotify(UINT code, NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<NMTOOLBARA*>(hdr);
    switch (code) {
        case TBN_INITCUSTOMIZE: *result = TBNRF_HIDEHELP; return TRUE;
        case TBN_BEGINADJUST:
        case TBN_ENDADJUST:
        case TBN_CUSTHELP: *result = 0; return TRUE;
        case TBN_GETBUTTONINFOA: {
            *result = FALSE;
            // The control asks for items 0, 1, 2 and so on until the result is FALSE, so running
            // past the end of m_buttons is what closes the list.
            if (nm->iItem < 0 || nm->iItem >= static_cast<int>(m_buttons.size())) return TRUE;
            const ButtonEntry& entry = m_buttons[static_cast<size_t>(nm->iItem)];
            nm->tbButton = entry.button;
            if (nm->pszText && nm->cchText > 0) {
                // Cuts the label to leave room for the final null: a buffer of 128 takes at most
                // 127 characters.
                const int length = std::min(entry.label.GetLength(), nm->cchText - 1);
                std::memcpy(nm->pszText, entry.label.GetString(), static_cast<size_t>(length));
                nm->pszText[length] = '\0';
            }
            *result = TRUE;
            return TRUE;
        }
        case TBN_QUERYINSERT: *result = TRUE; return TRUE;
        // A hidden button with a command cannot be removed; separators and visible buttons can.
        case TBN_QUERYDELETE:
            *result = nm->tbButton.idCommand != 0 && (nm->tbButton.fsState & TBSTATE_HIDDEN) ? FALSE : TRUE;
            return TRUE;
        case TBN_TOOLBARCHANGE:
            // Buttons the user has just added come from m_buttons with whatever text settings they
            // had there, so the current option is applied again.
            SetTextOptions(g_textOption, FALSE);
            Relayout();
            *result = 0;
            return TRUE;
        case TBN_RESET: *result = OnResetBar(); return TRUE;
        case TBN_DROPDOWN: *result = TBDDRET_DEFAULT; return TRUE;
        case TBN_SAVE: {
            auto* save = reinterpret_cast<NMTBSAVE*>(hdr);
            // Item -1 marks the start of the save, before any button. The options go in here, and
            // pCurrent moves on so that later data does not overwrite them.
            if (save->iItem == -1 && save->pCurrent) {
                save->cbData += kOptionBytes;
                PutInt32(save->pCurrent, g_iconOption);
                PutInt32(save->pCurrent + 4, g_textOption);
                save->pCurrent += kOptionBytes;
            }
            *result = 0;
            return TRUE;
        }
        case TBN_RESTORE: {
            auto* restore = reinterpret_cast<NMTBSAVE*>(hdr);
            // Mirrors TBN_SAVE and must read in the same order. A block too short for the options
            // is left alone.
            if (restore->iItem == -1 && restore->pCurrent && restore->cbData >= kOptionBytes) {
                const int icon = GetInt32(restore->pCurrent);
                const int text = GetInt32(restore->pCurrent + 4);
                // An invalid value is ignored and the current option kept, but pCurrent still
                // moves past all eight bytes.
                if (ValidIcon(icon)) g_iconOption = icon;
                if (ValidText(text)) g_textOption = text;
                restore->pCurrent += kOptionBytes;
            }
            *result = 0;
            return TRUE;
        }
        default: return FALSE;
    }
}

BOOL CToolBarEx::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // Only notifications from this bar's own control go to the customise handler; what it declines
    // continues to the tip check and the base class.
    if (hdr && m_ctrl.GetSafeHwnd() && hdr->hwndFrom == m_ctrl.GetSafeHwnd()) {
        LRESULT result = 0;
        if (OnCustomizeNotify(hdr->code, hdr, &result)) {
            if (pResult) *pResult = result;
            return TRUE;
        }
    }
    if (hdr && hdr->code == TTN_NEEDTEXTA) {
        // A button's tip is its label.
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        // The tip's id is the button's command. An empty label falls through to the base class.
        const CString label = LabelOf(static_cast<UINT>(hdr->idFrom));
        if (!label.IsEmpty()) {
            std::strncpy(info->szText, label.GetString(), sizeof info->szText - 1);
            // strncpy adds no null when the label fills the buffer, so the end is set by hand.
            info->szText[sizeof info->szText - 1] = '\0';
            if (pResult) *pResult = 0;
            return TRUE;
        }
    }
    return CControlBar::OnNotify(wParam, lParam, pResult);
}

LRESULT CToolBarEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case TB_CUSTOMIZE: Customize(); return 0;
        case WM_COMMAND:
            // The control's buttons command the frame.
            if (lParam == 0) {
                if (CWnd* owner = GetParent()) return owner->SendMessage(WM_COMMAND, wParam, lParam);
            }
            break;
        // Ends the message here, where default processing would pass it on to the parent window.
        case WM_CONTEXTMENU: return 0;
        // The option stays the same; the call is made to rebuild the images, whose standard
        // colours were mapped to the old system colours.
        case WM_SYSCOLORCHANGE: SetIconOptions(g_iconOption, TRUE); return 0;
        // The control is fitted to the new size first, and the base class still receives the
        // message.
        case WM_SIZE: PlaceContent(); break;
        default: break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
