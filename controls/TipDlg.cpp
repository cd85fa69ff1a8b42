/*
 * Shows tips from a text file, one line at a time, in a hand-painted dialog. The constructor reads
 * the whole file into memory, restores the saved position and takes the first tip, so the texts
 * are ready before the window exists; OnInitDialog then copies them into the controls. Each
 * further tip goes through GetNextTipString, which moves and saves the position, and ShowTip. The
 * same dialog runs modal from ShowTipDialog or as a self-deleting modeless window from
 * ShowTipOfTheDay.
 */
#include "controls/TipDlg.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/DirectoryTable.h"
#include "app/SystemUtils.h"
#include "platform/FileSystem.h"
#include "platform/SysColors.h"
#include "platform/Time.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr const char* kSection = "Tip";
constexpr const char* kStartUpKey = "StartUp";
constexpr const char* kFilePosKey = "FilePos";
constexpr const char* kTimeStampKey = "TimeStamp";
constexpr const char* kDefaultHeader = "您是否知道...";
constexpr int kFrameInset = 6;
constexpr COLORREF kBulbGlass = RGB(255, 230, 64);

constexpr auto* Item = &DialogItem;

ResourceRegistrar s_tipDlgTemplate([] {
    constexpr DWORD kShown = WS_VISIBLE;
    DialogTemplate t;
    t.id = CTipDlg::IDD;
    t.caption = "每日提示";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 231, 164};
    t.items = {
        Item("Static", CTipDlg::IDC_TIP_FRAME, "", kShown | SS_LEFT, {12, 11, 207, 123}),
        Item("Static", CTipDlg::IDC_BULB, "", kShown | SS_LEFT, {20, 17, 20, 20}),
        Item("Static", CTipDlg::IDC_HEADER, "", kShown | SS_LEFT, {50, 17, 160, 14}),
        Item("Static", CTipDlg::IDC_TIPSTRING, "", kShown | SS_LEFT, {50, 37, 160, 70}),
        Item("Static", CTipDlg::IDC_FOOTER, "", kShown | SS_LEFT, {50, 110, 160, 12}),
        Item("Button", CTipDlg::IDC_STARTUP, "程序启动时显示", kShown | WS_TABSTOP | BS_AUTOCHECKBOX,
             {13, 146, 85, 10}),
        Item("Button", CTipDlg::IDC_MORE, "更多...", kShown | WS_TABSTOP | BS_PUSHBUTTON, {100, 143, 38, 14}),
        Item("Button", CTipDlg::IDC_NEXTTIP, "下一个", kShown | WS_TABSTOP | BS_PUSHBUTTON, {140, 143, 38, 14}),
        Item("Button", IDOK, "关闭", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, {181, 143, 38, 14}),
    };
    RegisterDialogTemplate(std::move(t));
});

int ProfileInt(const char* key, int defaultValue) {
    CWinApp* app = AfxGetApp();
    // Without an application object the default is used, so the dialog can still be made;
    // WriteProfile does nothing in that case.
    return app ? static_cast<int>(app->GetProfileInt(kSection, key, defaultValue)) : defaultValue;
}

void WriteProfile(const char* key, const CString& value) {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kSection, key, value);
}

// The C run-time's time text of a file time ("Thu Dec 10 18:05:09 2026"),
// without its line end.
CString TimeText(int64_t seconds) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    if (!timeutil::ToLocal(seconds, t)) return CString();
    char text[40];
    // The names come from the tables above and not from the locale, so the stored stamp compares
    // equal under other regional settings. The day is padded to three places: the 3rd gives "Dec
    // 3", the 10th "Dec 10".
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

CString Left(const CString& s, int n) { return s.Left(n); }

}  // namespace

IMPLEMENT_DYNAMIC(CTipDlg, CNuvBaseDialog)

CTipDlg::CTipDlg(CWnd* pParent) : CNuvBaseDialog(IDD, pParent) {
    // The stored value has the opposite sense of the check box: 0, also the default when nothing
    // is stored, means show at start-up.
    m_bStartup = ProfileInt(kStartUpKey, 0) == 0;
    const int storedPosition = ProfileInt(kFilePosKey, 0);
    const CString path = GetDirectory(DIR_SETTING, 0) + "tips.txt";
    if (!files::IsFile(path.view()) || !files::ReadAll(path.view(), m_bytes)) {
        // The message takes the place of a tip, and m_fileOpen stays false, which makes
        // OnInitDialog grey the next button.
        m_strHeader = "Oops!";
        m_strTip = "文件不存在！";
        return;
    }
    m_fileOpen = true;
    const auto modified = files::ModifiedTime(path.view());
    CString stamp = modified ? TimeText(*modified) : CString();
    stamp.TrimRight();
    m_position = storedPosition > 0 ? static_cast<size_t>(storedPosition) : 0;
    // A first run has no stored time, so it differs from a readable file's stamp and reading
    // starts at 0. The new stamp is saved at once; otherwise each later start would find a
    // difference and show the first line again.
    if (stamp != CString(AfxGetApp() ? AfxGetApp()->GetProfileString(kSection, kTimeStampKey, "") : CString())) {
        m_position = 0;
        WriteProfile(kTimeStampKey, stamp);
    }
    // Guards against a stored position beyond the file's end. A position equal to the size may
    // stay, as GetNextTipString wraps it to 0.
    if (m_bytes.size() < m_position) m_position = 0;
    // This call already saves the position of the following line, so each opening of the dialog
    // moves on by one tip even if the next button is not pressed.
    GetNextTipString(m_strTip);
}

CTipDlg::~CTipDlg() { delete m_headerFont; }

void CTipDlg::GetNextTipString(CString& next) {
    // An empty file leaves the tip, the header, the footer and the stored position as they were.
    if (m_bytes.empty()) return;
    // The text is in memory, so going back to the start cannot fail.
    if (m_position >= m_bytes.size()) m_position = 0;
    // Example with the six bytes "A\tB\r\nC": from 0 the line end is at 4, the line becomes "A\tB"
    // and the position 5. The next call finds no line end, takes "C" and sets 6, the size, so the
    // call after that starts again at 0.
    size_t end = m_bytes.find('\n', m_position);
    if (end == std::string::npos) end = m_bytes.size();
    std::string line = m_bytes.substr(m_position, end - m_position);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_position = end < m_bytes.size() ? end + 1 : end;
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, kFilePosKey, static_cast<int>(m_position));

    // Header and footer are reset before the split, so a line with fewer fields does not keep
    // those of the tip before it.
    m_strHeader = kDefaultHeader;
    m_strFooter.Empty();
    next = line.c_str();
    const int tab = next.Find('\t');
    if (tab < 0) return;
    // The rest is taken before next is cut, because the cut drops everything after the first tab.
    CString rest = next.Mid(tab + 1);
    next = Left(next, tab);
    const int second = rest.Find('\t');
    // With one tab, whatever follows it is the header, even if that is empty.
    if (second < 0) {
        m_strHeader = rest;
        return;
    }
    // With two tabs an empty header keeps the default: "tip\t\tfoot" gives second = 0, the default
    // header and the footer "foot".
    if (second > 0) m_strHeader = Left(rest, second);
    CString footer = rest.Mid(second + 1);
    footer.TrimLeft();
    // Further tabs do not start new fields; they are dropped, so "a\tb" in the footer becomes
    // "ab".
    footer.Remove('\t');
    m_strFooter = footer;
}

BOOL CTipDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    // The control only uses the font and does not own it, so it is kept in m_headerFont until the
    // destructor deletes it.
    m_headerFont = CreateFontObject("宋体", 12, 1);
    if (CWnd* header = GetDlgItem(IDC_HEADER); header && m_headerFont) header->SetFont(m_headerFont);
    if (CWnd* next = GetDlgItem(IDC_NEXTTIP); next && !m_fileOpen) next->EnableWindow(FALSE);
    // Tips read from the file carry no help context.
    if (CWnd* more = GetDlgItem(IDC_MORE)) more->EnableWindow(FALSE);
    CheckDlgButton(IDC_STARTUP, m_bStartup ? BST_CHECKED : BST_UNCHECKED);
    ShowTip();
    return TRUE;
}

void CTipDlg::ShowTip() {
    SetDlgItemText(IDC_TIPSTRING, m_strTip);
    SetDlgItemText(IDC_HEADER, m_strHeader);
    SetDlgItemText(IDC_FOOTER, m_strFooter);
}

BOOL CTipDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_NEXTTIP && HIWORD(wParam) == BN_CLICKED) {
        // The tip is passed by reference, while header and footer are set as members; ShowTip has
        // to follow to bring all three to the screen.
        GetNextTipString(m_strTip);
        ShowTip();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

void CTipDlg::StoreStartUp() {
    m_bStartup = IsDlgButtonChecked(IDC_STARTUP) == BST_CHECKED;
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, kStartUpKey, m_bStartup ? 0 : 1);
}

void CTipDlg::OnOK() {
    // The check box is read from its window, so this has to happen before the base class closes
    // the dialog. OnCancel stores it too: closing by either way keeps the choice.
    StoreStartUp();
    CNuvBaseDialog::OnOK();
}

void CTipDlg::OnCancel() {
    StoreStartUp();
    CNuvBaseDialog::OnCancel();
}

// The frame: a grey band on the left holding the bulb, white where the
// texts are, so no grey shows between them.
void CTipDlg::OnPaint() {
    CPaintDC dc(this);
    CWnd* frame = GetDlgItem(IDC_TIP_FRAME);
    if (!frame) return;
    CRect area;
    frame->GetWindowRect(&area);
    ScreenToClient(&area);
    area.DeflateRect(kFrameInset, kFrameInset);
    CRect band = area;
    if (CWnd* header = GetDlgItem(IDC_HEADER)) {
        CRect text;
        header->GetWindowRect(&text);
        ScreenToClient(&text);
        // The band ends 6 pixels left of the header text, held within the frame: with a frame from
        // 20 to 300 and a header at 75 it ends at 69. Without a header control it covers the whole
        // area.
        band.right = std::clamp(static_cast<int>(text.left) - kFrameInset, static_cast<int>(area.left),
                                static_cast<int>(area.right));
    }
    // The order matters: white fills the whole area, then the band and the bulb are drawn over it.
    dc.FillSolidRect(&area, RGB(255, 255, 255));
    dc.FillSolidRect(&band, GetSysColor(COLOR_BTNSHADOW));
    if (CWnd* bulb = GetDlgItem(IDC_BULB)) {
        CRect place;
        bulb->GetWindowRect(&place);
        ScreenToClient(&place);
        DrawBulb(dc, place);
    }
}

// A light bulb filling the square of the place: a yellow glass, a grey
// screw base below it and a few rays.
void CTipDlg::DrawBulb(CDC& dc, const CRect& place) {
    const int size = std::min(place.Width(), place.Height());
    // Below 8 pixels the divisions that follow leave too little to draw a recognisable shape.
    if (size < 8) return;
    const int left = place.left + (place.Width() - size) / 2, top = place.top + (place.Height() - size) / 2;
    // For a 32 pixel square at 0,0 the glass is 21 wide at left 5, top 4. The base is then 10 wide
    // from 11, running from 24 to min(32, 24 + 6 + 2) = 32, with thread lines at 26, 28 and 30.
    const int glass = size * 2 / 3, glassLeft = left + (size - glass) / 2, glassTop = top + size / 8;
    CPen outline(PS_SOLID, 1, RGB(96, 80, 0));
    CBrush yellow(kBulbGlass);
    CPen* oldPen = dc.SelectObject(&outline);
    CBrush* oldBrush = dc.SelectObject(&yellow);
    dc.Ellipse(glassLeft, glassTop, glassLeft + glass, glassTop + glass);
    const int baseWidth = glass / 2, baseLeft = left + (size - baseWidth) / 2;
    const int baseTop = glassTop + glass - 1, baseBottom = std::min(top + size, baseTop + size / 5 + 2);
    CBrush grey(RGB(160, 160, 160));
    dc.SelectObject(&grey);
    dc.Rectangle(baseLeft, baseTop, baseLeft + baseWidth, baseBottom);
    for (int y = baseTop + 2; y < baseBottom - 1; y += 2) {
        dc.MoveTo(baseLeft, y);
        dc.LineTo(baseLeft + baseWidth, y);
    }
    CPen ray(PS_SOLID, 1, kBulbGlass);
    dc.SelectObject(&ray);
    // The rays start just outside the glass and are cut off at the edges of place. In the 32 pixel
    // example reach is 12, so the upper ray runs from 2 to max(0, 4 - 6) = 0.
    const int centreX = glassLeft + glass / 2, centreY = glassTop + glass / 2, reach = glass / 2 + 2;
    dc.MoveTo(centreX, glassTop - 2);
    dc.LineTo(centreX, std::max(static_cast<int>(place.top), glassTop - reach / 2));
    dc.MoveTo(glassLeft - 2, centreY);
    dc.LineTo(std::max(static_cast<int>(place.left), glassLeft - reach / 2), centreY);
    dc.MoveTo(glassLeft + glass + 1, centreY);
    dc.LineTo(std::min(static_cast<int>(place.right), glassLeft + glass + reach / 2), centreY);
    // The first pen and brush go back into the context before the local ones are destroyed, since
    // a GDI object should not be deleted while it is selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

HBRUSH CTipDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    if (nCtlColor == CTLCOLOR_STATIC && pDC) {
        if (id == IDC_TIPSTRING || id == IDC_HEADER || id == IDC_FOOTER) {
            pDC->SetBkColor(RGB(255, 255, 255));
            return static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
        }
        if (id == IDC_TIP_FRAME || id == IDC_BULB) {
            pDC->SetBkMode(TRANSPARENT);
            // A null brush keeps these two controls from filling their background over the band
            // and bulb that OnPaint draws.
            return static_cast<CBrush*>(GetStockObject(NULL_BRUSH));
        }
    }
    return CNuvBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

namespace {
// The start-up dialog lives on its own and deletes itself when closed.
class CStartupTipDlg : public CTipDlg {
public:
    using CTipDlg::CTipDlg;
    void OnOK() override {
        // The base call comes first because it reads the check box, which is gone after
        // DestroyWindow. The explicit destroy is needed as no modal loop ends this window.
        CTipDlg::OnOK();
        DestroyWindow();
    }
    void OnCancel() override {
        CTipDlg::OnCancel();
        DestroyWindow();
    }
    // The window's last notification, so the object can go here; nothing may use the pointer
    // afterwards.
    void PostNcDestroy() override { delete this; }
};
}  // namespace

void ShowTipOfTheDay() {
    CWinApp* app = AfxGetApp();
    if (app) {
        CCommandLineInfo info;
        app->ParseCommandLine(info);
        if (info.m_bRunEmbedded || info.m_bRunAutomated) return;
    }
    if (ProfileInt(kStartUpKey, 0) != 0) return;
    // Made with new because this function returns while the window is still open; once created,
    // the window frees it through PostNcDestroy.
    auto* dlg = new CStartupTipDlg(AfxGetMainWnd());
    if (!dlg->Create(CTipDlg::IDD, AfxGetMainWnd())) {
        delete dlg;
        return;
    }
    dlg->CenterWindow();
    // The template has no WS_VISIBLE, so the window appears only here, after it has been centred.
    dlg->ShowWindow(SW_SHOW);
}

void ShowTipDialog() {
    CTipDlg dlg(AfxGetMainWnd());
    dlg.DoModal();
}
