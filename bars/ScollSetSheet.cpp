/*
 * Shows the ticker's appearance page and writes what the user picks into the shared settings that
 * GetDynNewsSettings returns. OnInitDialog fills the controls from those settings; afterwards the
 * handlers change them directly, and those for speed, colour and font also call
 * RestartDynNewsTimers. No copy of the former values is kept, so nothing waits for OK. The colour
 * fields are static controls that the page colours in OnCtlColor and hit-tests in OnLButtonDown,
 * both finding the setting through SwatchColour.
 */
#include "bars/ScollSetSheet.h"

#include <cstdlib>

#include "bars/DynNewsSettings.h"
#include "bars/DynNewsWnd.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Resources.h"

namespace {

// Describes the dialog in code and registers it under CSetProperty::IDD, the id that the page's
// constructor passes to its base. Items with id 0xFFFF are labels and frames that the page does
// not look up.
ResourceRegistrar s_scollSetSheetTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    // SS_NOTIFY is absent, so the static controls let mouse clicks through to the page, where
    // OnLButtonDown picks them up.
    constexpr DWORD kSwatch = kShown | SS_LEFT | WS_BORDER;
    DialogTemplate t;
    t.id = CSetProperty::IDD;
    t.caption = "外观设置";
    t.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
    t.rect = RECT{0, 0, 220, 170};
    t.items = {
        DialogItem("Button", 0xFFFF, "配色放案", kShown | BS_GROUPBOX, {6, 4, 208, 58}),
        DialogItem("Static", 0xFFFF, "滚动字体颜色", kShown | SS_LEFT, {14, 18, 60, 10}),
        DialogItem("Static", CSetProperty::IDC_SCROLL_TEXT, "", kSwatch, {78, 16, 30, 12}),
        DialogItem("Static", 0xFFFF, "滚动背景颜色", kShown | SS_LEFT, {114, 18, 60, 10}),
        DialogItem("Static", CSetProperty::IDC_SCROLL_BACK, "", kSwatch, {176, 16, 30, 12}),
        DialogItem("Static", 0xFFFF, "窗口背景颜色", kShown | SS_LEFT, {14, 38, 60, 10}),
        DialogItem("Static", CSetProperty::IDC_WINDOW_BACK, "", kSwatch, {78, 36, 30, 12}),
        DialogItem("Static", 0xFFFF, "设置显示字体", kShown | SS_LEFT, {6, 72, 60, 10}),
        DialogItem("Button", CSetProperty::IDC_FONT, "字体", kShown | WS_TABSTOP | BS_PUSHBUTTON, {70, 69, 100, 14}),
        DialogItem("Static", 0xFFFF, "文字滚动速度", kShown | SS_LEFT, {6, 94, 60, 10}),
        DialogItem("Static", 0xFFFF, "慢", kShown | SS_LEFT, {70, 94, 10, 10}),
        DialogItem(TRACKBAR_CLASS, CSetProperty::IDC_SPEED, "", kShown | WS_TABSTOP, {82, 90, 110, 16}),
        DialogItem("Static", 0xFFFF, "快", kShown | SS_LEFT, {196, 94, 10, 10}),
        DialogItem("Button", 0xFFFF, "查看详细内容方式", kShown | BS_GROUPBOX, {6, 112, 208, 50}),
        DialogItem("Button", CSetProperty::IDC_SINGLE_CLICK, "单击查看详细内容。",
                   kShown | WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP, {14, 126, 190, 10}),
        DialogItem("Button", CSetProperty::IDC_DOUBLE_CLICK, "双击查看详细内容。",
                   kShown | WS_TABSTOP | BS_AUTORADIOBUTTON, {14, 142, 190, 10}),
    };
    RegisterDialogTemplate(std::move(t));
});

// Passed in place of an interval when a colour or the font was handled and the speed was not.
constexpr int kRestartWithSettings = -1;

}  // namespace

IMPLEMENT_DYNCREATE(CSetProperty, CNuvPropertyPage)

BEGIN_MESSAGE_MAP(CSetProperty, CNuvPropertyPage)
END_MESSAGE_MAP()

CSetProperty::CSetProperty() : CNuvPropertyPage(IDD) {}

void CSetProperty::DoDataExchange(CDataExchange* pDX) {
    CNuvPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WINDOW_BACK, m_windowBack);
    DDX_Control(pDX, IDC_SPEED, m_slider);
    DDX_Control(pDX, IDC_SCROLL_BACK, m_scrollBack);
    DDX_Control(pDX, IDC_SCROLL_TEXT, m_scrollText);
}

BOOL CSetProperty::OnInitDialog() {
    // The base call runs DoDataExchange, which binds m_slider; the slider cannot be set up before
    // that.
    CNuvPropertyPage::OnInitDialog();
    DynNewsSettings& s = GetDynNewsSettings();
    m_slider.SetRange(0, 100);
    // An interval of 0 would give position 101, outside the range, so it is stored as 51, which is
    // position 50, the middle.
    if (s.interval == 0) s.interval = 51;  // the timers keep running as they are
    // The scale is turned round so that the high end is fast: interval 1 gives position 100,
    // interval 100 gives position 1.
    m_slider.SetPos(101 - s.interval);
    ShowFontText();
    CheckRadioButton(IDC_SINGLE_CLICK, IDC_DOUBLE_CLICK, s.singleClick ? IDC_SINGLE_CLICK : IDC_DOUBLE_CLICK);
    return TRUE;
}

void CSetProperty::ShowFontText() {
    LOGFONT lf{};
    CFont* font = GetDynNewsFont();
    // Without a readable font the button keeps the caption it has.
    if (!font || !font->GetLogFont(&lf)) return;
    CString text;
    // lfHeight is negative when it states the character height, so the sign is dropped: -16 is
    // shown as 16.
    text.Format("%s,%i", lf.lfFaceName, std::abs(static_cast<int>(lf.lfHeight)));
    SetDlgItemText(IDC_FONT, text);
}

void CSetProperty::ApplySpeed() {
    const int pos = m_slider.GetPos(), low = m_slider.GetRangeMin(), high = m_slider.GetRangeMax();
    // The inverse of the position set in OnInitDialog: with the range 0 to 100, position 50 gives
    // 100 - 0 - 50 + 1 = 51. Position 0 would give 101 by this sum and is taken as 0 instead.
    const int interval = pos == 0 ? 0 : high - low - pos + 1;
    GetDynNewsSettings().interval = interval;
    RestartDynNewsTimers(0, interval);
}

// Returns a pointer into the shared settings, so one look-up serves both reading in OnCtlColor and
// writing in OnLButtonDown. Null tells OnCtlColor that the control is no swatch and belongs to the
// base class.
COLORREF* CSetProperty::SwatchColour(UINT id) {
    DynNewsSettings& s = GetDynNewsSettings();
    switch (id) {
    case IDC_SCROLL_BACK: return &s.scrollBack;
    case IDC_SCROLL_TEXT: return &s.scrollText;
    case IDC_WINDOW_BACK: return &s.windowBack;
    default: return nullptr;
    }
}

HBRUSH CSetProperty::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const COLORREF* colour = pWnd ? SwatchColour(static_cast<UINT>(pWnd->GetDlgCtrlID())) : nullptr;
    if (!colour || !pDC) return CNuvPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(*colour);
    pDC->SetBkColor(*colour);
    // The brush is a member because the control paints with it after this method has returned. The
    // three swatches share it and it is made anew for each request, so the old handle is released
    // before the new one is created.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(*colour);
    return &m_brush;
}

void CSetProperty::OnLButtonDown(UINT nFlags, CPoint point) {
    for (UINT id : {IDC_SCROLL_BACK, IDC_SCROLL_TEXT, IDC_WINDOW_BACK}) {
        CWnd* swatch = GetDlgItem(id);
        if (!swatch) continue;
        CRect rect;
        // The click point is in the page's client coordinates, so the swatch's screen rectangle is
        // converted before the test.
        swatch->GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (!rect.PtInRect(point)) continue;
        COLORREF* colour = SwatchColour(id);
        CColorDialog dialog(*colour, 0, this);
        if (dialog.DoModal() == IDOK) {
            *colour = dialog.GetColor();
            swatch->Invalidate();
        }
        // Reached after Cancel as well; the colour is unchanged then.
        RestartDynNewsTimers(0, kRestartWithSettings);
        return;
    }
    CNuvPropertyPage::OnLButtonDown(nFlags, point);
}

void CSetProperty::ChooseFont() {
    CFont* font = GetDynNewsFont();
    LOGFONT current{};
    if (!font || !font->GetLogFont(&current)) return;  // the dialog needs the current font
    CFontDialog dialog(&current, CF_SCREENFONTS | CF_EFFECTS, this);
    if (dialog.DoModal() != IDOK) return;
    LOGFONT chosen{};
    dialog.GetCurrentFont(&chosen);
    // The ticker's own CFont object is refilled in place, so its old handle has to go before a new
    // one can be created in it. The setting is written after that succeeded; on failure it keeps
    // the former font's description.
    font->DeleteObject();
    if (!font->CreateFontIndirect(&chosen)) return;  // the ticker draws without a font of its own
    GetDynNewsSettings().font = chosen;
    RestartDynNewsTimers(0, kRestartWithSettings);
    // Reads the caption back from the font object, so it has to follow CreateFontIndirect.
    ShowFontText();
}

BOOL CSetProperty::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_FONT: ChooseFont(); return TRUE;
        // An auto radio button moves its own mark, so just the setting is left to write, and the
        // timers are not involved.
        case IDC_SINGLE_CLICK: GetDynNewsSettings().singleClick = 1; return TRUE;
        case IDC_DOUBLE_CLICK: GetDynNewsSettings().singleClick = 0; return TRUE;
        default: break;
        }
    }
    return CNuvPropertyPage::OnCommand(wParam, lParam);
}

BOOL CSetProperty::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_SPEED) {
        // Sent when the mouse lets go of the thumb, so the speed changes once at the end of a drag
        // and not at every step. The slider's other notifications are answered with 0 and go no
        // further.
        if (header->code == NM_RELEASEDCAPTURE) ApplySpeed();
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CNuvPropertyPage::OnNotify(wParam, lParam, pResult);
}

CScollSetSheet::CScollSetSheet(LPCTSTR caption, CWnd* parent) : CVqPropertySheetBase(caption, parent), m_ticker(parent) {
    // Takes away the Apply button, which would have nothing left to do.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_page);
}

BOOL CScollSetSheet::OnInitDialog() {
    const BOOL result = CVqPropertySheetBase::OnInitDialog();
    // The window the ticker lies in: a docked ticker's top-level window, a
    // floating one itself (not its owner).
    CWnd* around = m_ticker && m_ticker->GetSafeHwnd() ? m_ticker : nullptr;
    while (around && (around->GetStyle() & WS_CHILD) && around->GetParent()) around = around->GetParent();
    // Comes after the base initialisation, when the sheet's window is set up; without a ticker
    // window the sheet stays where the base class put it.
    if (around) CenterWindow(around);
    return result;
}
