/*
 * Runs a screen capture on a still picture of the screen that is shown as a full-screen topmost
 * dialog. The mouse handlers drive a tracker and three flags (pressed, dragging, has selection),
 * and painting, tip text and cursor all follow from these. A double click inside the selection
 * brings up the title and source fields. Saving then cuts the area out of the still picture, adds
 * the texts, puts the result on the clipboard and offers to write it to a file. The picture has to
 * be taken before the dialog appears.
 */
#include "dialogs/data/CatchScreenDlg.h"

#include <algorithm>
#include <cstring>

#include "controls/NuvFileDialogBase.h"
#include "platform/AtomicFile.h"
#include "platform/BmpFormat.h"
#include "platform/SysColors.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScreenDepth.h"
#include "platform/ui/ScreenPicture.h"

namespace {

constexpr int kBandStep = 25;
constexpr COLORREF kInfoText = RGB(147, 147, 147);

// The tip's background: a pale yellow card with a darker rim.
std::string TipBackground() {
    constexpr int w = 64, h = 48;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool rim = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // The green part falls from 250 at the top to 250 - 47 / 4 = 239 at the bottom, and
            // blue stays 40 below it. The lightest tone is thus RGB(255, 250, 210), the same as
            // the plain fill used when the bitmap cannot be loaded.
            const uint32_t shade = static_cast<uint32_t>(250 - y / 4);
            pixels[static_cast<size_t>(y) * w + x] =
                rim ? 0xFFB08A30u : (0xFF000000u | (255u << 16) | (shade << 8) | (shade - 40));
        }
    const std::string dib = bmp::MakeDib32(w, h, pixels.data());
    // The file header goes in front, so the registered data is a complete bitmap file and not just
    // its DIB part.
    return bmp::FileHeaderFor(dib) + dib;
}

const ResourceRegistrar s_resources([] {
    using D = CCatchScreenDlg;
    constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    DialogTemplate t;
    t.id = D::IDD;
    t.style = WS_POPUP | DS_SETFONT;
    t.rect = RECT{0, 0, 281, 158};
    // None of the items has WS_VISIBLE; they stay out of sight until OnLButtonDblClk places and
    // shows them.
    t.items = {
        DialogItem("Edit", D::IDC_TITLE, "", kEdit, {51, 102, 178, 14}),
        DialogItem("Edit", D::IDC_SOURCE, "", kEdit | ES_MULTILINE, {51, 126, 177, 14}),
        DialogItem("Static", D::IDC_LABEL, "请输入图片标题和来源,按确定保存", SS_LEFT, {18, 7, 167, 11}),
        DialogItem("Button", D::IDC_SAVE, "确定", WS_TABSTOP | BS_PUSHBUTTON, {205, 43, 50, 14}),
    };
    RegisterDialogTemplate(std::move(t));
    RegisterBitmapResource(D::IDB_TIP, TipBackground());
    RegisterCursorResourceAs(D::IDC_CAPTURE_CURSOR, IDC_CROSS);
});

// The capture now on screen, set in OnInitDialog. Both OnDestroy and the destructor reset it, but
// only if it still points to the same dialog, so a newer capture is not forgotten.
CCatchScreenDlg* g_shown = nullptr;

int BandHeight(const CString& text, int width) {
    // Even an empty text gets one step of 25 pixels. The width test keeps the division from
    // running with zero.
    return width > 0 ? text.GetLength() / width * kBandStep + kBandStep : kBandStep;
}

}  // namespace

// ---- the tip -----------------------------------------------------------------------------

void CCaptureTipEdit::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CBitmap background;
    if (background.LoadBitmap(CCatchScreenDlg::IDB_TIP)) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CBitmap* old = mem.SelectObject(&background);
        const CSize size = background.GetBitmapDimension();
        dc.StretchBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, size.cx, size.cy, SRCCOPY);
        mem.SelectObject(old);
    } else {
        dc.FillSolidRect(&client, RGB(255, 250, 210));
    }
    CString text;
    GetWindowText(text);
    CFont* old = m_pOwner ? dc.SelectObject(m_pOwner->GetFont()) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CRect area = client;
    area.DeflateRect(6, 0);
    dc.DrawText(text, &area, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    if (old) dc.SelectObject(old);
}

void CCaptureTipEdit::OnMouseMove(UINT, CPoint) {
    // Out of the mouse's way, to the other top corner.
    const int screenWidth = m_pOwner ? m_pOwner->ScreenSize().cx : GetSystemMetrics(SM_CXSCREEN);
    CRect at;
    GetWindowRect(&at);
    // On a 1920 pixel wide screen the tip goes from x = 10 to 1740 and, when the mouse reaches it
    // there, back to 10. Window and client positions can be mixed here because the owner has no
    // border and sits at 0,0.
    const bool atLeft = at.left < screenWidth / 2;
    SetWindowPos(nullptr, atLeft ? screenWidth - 180 : 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the dialog --------------------------------------------------------------------------

CCatchScreenDlg::CCatchScreenDlg(CWnd* parent) : CNuvBaseDialog(IDD, parent) {
    // Taken in the constructor, while the dialog has no window yet; later the picture would show
    // the capture dialog itself. If it fails, the sizes come from the system metrics.
    m_screenshot = GrabScreenPicture();
    m_nScreenWidth = m_screenshot.IsNull() ? GetSystemMetrics(SM_CXSCREEN) : m_screenshot.width;
    m_nScreenHeight = m_screenshot.IsNull() ? GetSystemMetrics(SM_CYSCREEN) : m_screenshot.height;
    if (!m_screenshot.IsNull()) m_screenBitmap.FromImageData(m_screenshot);
    m_hCursor = LoadCursor(nullptr, IDC_CAPTURE_CURSOR);
}

CCatchScreenDlg::~CCatchScreenDlg() {
    if (g_shown == this) g_shown = nullptr;
}

CCatchScreenDlg* CCatchScreenDlg::Shown() { return g_shown; }

void CCatchScreenDlg::OnDestroy() {
    if (g_shown == this) g_shown = nullptr;
    CNuvBaseDialog::OnDestroy();
}

BOOL CCatchScreenDlg::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    g_shown = this;
    SetWindowPos(&wndTopMost, 0, 0, m_nScreenWidth, m_nScreenHeight, SWP_SHOWWINDOW);
    // Shown over everything: the keyboard comes along, so that Esc ends the
    // capture before any click.
    SetForegroundWindow();
    SetFocus();
    // Set before creation, because the tip reads the font and the screen width from its owner when
    // it paints and moves.
    m_tip.m_pOwner = this;
    m_tip.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + kTipWidth, 10 + kTipHeight), this, IDC_TIP);
    m_tip.SetFont(GetFont(), FALSE);
    UpdateTip();
    SetDlgItemText(IDC_TITLE, m_strTitle);
    SetDlgItemText(IDC_SOURCE, m_strSource);
    HideEntry();
    return TRUE;
}

void CCatchScreenDlg::HideEntry() {
    for (UINT id : {IDC_TITLE, IDC_SOURCE, IDC_LABEL, IDC_SAVE})
        if (CWnd* item = GetDlgItem(static_cast<int>(id))) item->ShowWindow(SW_HIDE);
}

CString CCatchScreenDlg::TipText() const {
    if (!m_bDragging && !m_bHasSelection) return "\r\n\r\n\r\n·按下鼠标左键不放选择截取\r\n 范围\r\n·按ESC键退出";
    if (m_bDragging && m_bHasSelection) return "\r\n\r\n\r\n·松开鼠标左键确定截取范围\r\n·按ESC键退出";
    if (m_bHasSelection)
        return "\r\n\r\n\r\n·用鼠标左键调整截取范围的\r\n 大小和位置\r\n·截取范围内双击鼠标左键保存\r\n 图像，结束操作\r\n"
               "·点击鼠标右键重新选择";
    // Reached when the button is down but the mouse has not moved yet: dragging has begun and
    // there is no selection.
    return "";
}

void CCatchScreenDlg::UpdateTip() {
    if (!m_tip.GetSafeHwnd()) return;
    CString shown;
    m_tip.GetWindowText(shown);
    const CString text = TipText();
    // Called on each mouse move, so the text is written only when it differs; otherwise the tip
    // would be repainted all the time.
    if (shown != text) {
        m_tip.SetWindowText(text);
        m_tip.Invalidate();
    }
    m_tip.ShowWindow(m_bPressed ? SW_HIDE : SW_SHOW);
}

void CCatchScreenDlg::InvalidateOutsideTip() {
    // The tip paints itself; while the button is down it is hidden anyway.
    Invalidate(FALSE);
}

// Reports the background as done. Erasing it first would flash before OnPaint copies the picture
// over the window.
BOOL CCatchScreenDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CCatchScreenDlg::OnPaint() {
    CPaintDC dc(this);
    PaintCapture(&dc);
}

// The order matters: the still picture wipes the previous frame, then come the info box and the
// selection. The tracker draws with XOR, so a second pass over its own old outline would remove it
// instead of renewing it.
void CCatchScreenDlg::PaintCapture(CDC* dc) {
    if (!m_screenshot.IsNull()) {
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(&m_screenBitmap);
        dc->BitBlt(0, 0, m_nScreenWidth, m_nScreenHeight, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
    }
    if (m_bPressed && m_bHasSelection) DrawInfoBox(dc, m_tracker.GetTrueRect());
    if (m_bHasSelection) m_tracker.Draw(dc);
}

CRect CCatchScreenDlg::InfoBoxRect(CPoint cursor, int boxWidth, int lineHeight) const {
    // Normally up and to the right of the cursor, 3 pixels away. With a 60 wide box and 12 pixel
    // lines, a cursor at (500,400) gives (503,325)-(563,397).
    CRect box(cursor.x + 3, cursor.y - 6 * lineHeight - 3, cursor.x + boxWidth + 3, cursor.y - 3);
    // Flips to the left near the right edge: at x = 1900 on a 1920 wide screen the box moves by 66
    // and spans 1837 to 1897, again 3 pixels from the cursor.
    if (box.Width() + cursor.x >= m_nScreenWidth) box.OffsetRect(-(box.Width() + 6), 0);
    // Flips below the cursor near the top: at y = 50 a 72 pixel high box moves down by 78 and
    // spans 53 to 125.
    if (cursor.y - box.Height() < 1) box.OffsetRect(0, box.Height() + 6);
    return box;
}

void CCatchScreenDlg::DrawInfoBox(CDC* dc, const CRect& selection) {
    CFont font;
    font.CreatePointFont(90, "宋体");
    CFont* oldFont = dc->SelectObject(&font);
    // The metrics belong to the selected font, so the font has to be in the device context before
    // this call.
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    const int width = dc->GetTextExtent("顶点位置  ").cx;
    const CRect box = InfoBoxRect(m_cursor, width, line);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&black);
    CBrush* oldBrush = dc->SelectObject(&white);
    dc->Rectangle(&box);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kInfoText);
    // Six lines, matching the six line heights that InfoBoxRect reserves; a further line needs a
    // change there too.
    const CString lines[6] = {" 顶点位置 ",
                              CString::Formatted(" (%d,%d)", selection.left, selection.top),
                              " 矩形大小 ",
                              CString::Formatted(" (%d,%d)", selection.Width(), selection.Height()),
                              " 光标坐标 ",
                              CString::Formatted(" (%d,%d)", m_cursor.x, m_cursor.y)};
    for (int i = 0; i < 6; ++i) dc->TextOut(box.left, box.top + 1 + i * line, lines[i]);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

void CCatchScreenDlg::OnLButtonDown(UINT, CPoint point) {
    m_cursor = point;
    const int hit = m_tracker.HitTest(point);
    m_bPressed = true;
    // Three cases. Without a selection the press starts a new one at this point. On the selection
    // it starts a move or resize. Outside an existing selection it changes nothing, so the
    // selection is not lost by a stray click.
    if (hit == CCaptureTracker::hitNothing || !m_bHasSelection) {
        if (!m_bHasSelection) {
            m_nStartX = point.x;
            m_nStartY = point.y;
            m_bDragging = true;
        }
    } else {
        m_tracker.BeginTrack(hit, point);
    }
    // Moves and the release keep coming here even when the cursor is over a child window; without
    // it a drag could miss its end.
    SetCapture();
    InvalidateOutsideTip();
    UpdateTip();
}

void CCatchScreenDlg::OnMouseMove(UINT, CPoint point) {
    m_cursor = point;
    if (m_tracker.IsTracking()) {
        m_tracker.TrackTo(point);
        InvalidateOutsideTip();
    } else if (m_bDragging) {
        m_tracker.m_rect.SetRect(m_nStartX + 1, m_nStartY + 1, point.x, point.y);
        // Set by the first move and not by the press, so a plain click leaves no selection behind.
        m_bHasSelection = true;
        InvalidateOutsideTip();
    }
    UpdateTip();
}

void CCatchScreenDlg::OnLButtonUp(UINT, CPoint point) {
    m_cursor = point;
    m_bPressed = false;
    m_bDragging = false;
    m_tracker.EndTrack();
    // A drag up or to the left leaves the edges swapped. They are put in order once the button is
    // up, after which left and top are the smaller values again.
    if (m_bHasSelection) m_tracker.m_rect = m_tracker.GetTrueRect();
    if (GetCapture() == this) ReleaseCapture();
    InvalidateOutsideTip();
    UpdateTip();
}

void CCatchScreenDlg::OnLButtonDblClk(UINT, CPoint point) {
    // Only the middle counts; a double click on a handle or outside the selection does nothing.
    if (!m_bHasSelection || m_tracker.HitTest(point) != CCaptureTracker::hitMiddle) return;
    const CRect r = m_tracker.GetTrueRect();
    const struct {
        UINT id;
        int x, y;
    } places[] = {{IDC_LABEL, r.left, r.top - 30},
                  {IDC_TITLE, r.left, r.top - 10},
                  {IDC_SOURCE, r.left, r.bottom + 10},
                  {IDC_SAVE, r.left, r.bottom + 30}};
    for (const auto& p : places)
        if (CWnd* item = GetDlgItem(static_cast<int>(p.id))) {
            item->SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            item->ShowWindow(SW_SHOW);
        }
    if (CWnd* title = GetDlgItem(IDC_TITLE)) title->SetFocus();
}

void CCatchScreenDlg::OnRButtonDown(UINT, CPoint) {
    m_tracker.Clear();
    m_bHasSelection = false;
    HideEntry();
    InvalidateOutsideTip();
    UpdateTip();
}

BOOL CCatchScreenDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Child windows such as the edits keep their own cursor handling.
    if (pWnd != this) return CNuvBaseDialog::OnSetCursor(pWnd, nHitTest, message);
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // Zero, for no selection or a point outside it, leads to the capture cursor. The hit test
    // needs client coordinates, hence the conversion above.
    const UINT shape = m_bHasSelection ? CCaptureTracker::CursorOf(m_tracker.HitTest(point)) : 0;
    ::SetCursor(shape ? LoadCursor(nullptr, shape) : m_hCursor);
    return TRUE;
}

void CCatchScreenDlg::OnCancel() {
    // Esc works in two steps: the first drops the selection and hides the entry fields, the next
    // one ends the capture.
    if (m_bHasSelection) {
        OnRButtonDown(0, CPoint());
        return;
    }
    EndDialog(IDCANCEL);
}

BOOL CCatchScreenDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_SAVE && HIWORD(wParam) == BN_CLICKED) {
        OnSave();
        return TRUE;
    }
    return CNuvBaseDialog::OnCommand(wParam, lParam);
}

ImageData CCatchScreenDlg::MakeCaptureBitmap(const CRect& rect, bool withTexts) {
    CRect r = rect;
    r.NormalizeRect();
    // A drag or move can carry the selection past the screen, and the row copy below must stay
    // within the picture. A selection from x = -10 to 300 is cut to 0 to 300, so the width is
    // taken only afterwards.
    r.left = std::max<LONG>(0, r.left);
    r.top = std::max<LONG>(0, r.top);
    r.right = std::min<LONG>(m_nScreenWidth, r.right);
    r.bottom = std::min<LONG>(m_nScreenHeight, r.bottom);
    if (r.IsRectEmpty() || m_screenshot.IsNull()) return ImageData{};
    const int w = r.Width();
    const int titleBand = withTexts ? BandHeight(m_strTitle, w) : 0;
    const int sourceBand = withTexts ? BandHeight(m_strSource, w) : 0;
    ImageData picture;
    picture.width = w;
    // With short texts a 300 by 200 selection becomes 300 by 250: one 25 pixel band above and one
    // below. Without texts both bands are 0.
    picture.height = titleBand + r.Height() + sourceBand;
    picture.argb.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 0xFFFFFFFFu);
    // Copied row by row because the strides differ: the target advances by w and the screen
    // picture by its full width. The target starts below the title band.
    for (int y = 0; y < r.Height(); ++y)
        std::memcpy(picture.argb.data() + static_cast<size_t>(titleBand + y) * w,
                    m_screenshot.argb.data() + static_cast<size_t>(r.top + y) * m_screenshot.width + r.left,
                    static_cast<size_t>(w) * sizeof(uint32_t));
    // Callers that want no texts get the bare cut-out, and the clipboard is left alone.
    if (!withTexts) return picture;
    CBitmap canvas;
    if (canvas.FromImageData(picture)) {
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap* old = mem.SelectObject(&canvas);
        CFont font;
        font.CreatePointFont(90, "宋体");
        CFont* oldFont = mem.SelectObject(&font);
        mem.SetBkMode(TRANSPARENT);
        mem.SetTextColor(RGB(0, 0, 0));
        CRect title(0, 0, w, titleBand);
        mem.DrawText(m_strTitle, &title, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        CRect source(0, picture.height - sourceBand, w, picture.height);
        mem.DrawText(m_strSource, &source, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        // Font and canvas leave the device context before the pixels are read back, as GDI asks
        // for a bitmap that is not selected anywhere.
        mem.SelectObject(oldFont);
        mem.SelectObject(old);
        picture = canvas.GetImageData();
    }
    SetClipboardImage(picture);
    return picture;
}

int CCatchScreenDlg::SaveBitmapFile(const ImageData& picture, const CString& path) {
    // Gives 1 only after the file has been written. A null picture, which MakeCaptureBitmap
    // returns for an empty area, and an empty path both give 0.
    if (picture.IsNull() || path.IsEmpty()) return 0;
    const int bits = bmp::SaveBitCountForDisplay(GetScreenColorDepth());
    const std::string file = bmp::WriteBmpFile(picture.width, picture.height, picture.argb.data(), bits);
    if (file.empty()) return 0;
    return atomicfile::WriteFile(path.view(), file) ? 1 : 0;
}

void CCatchScreenDlg::OnSave() {
    // The texts are read first, since MakeCaptureBitmap takes them from the members for the band
    // heights and the drawing.
    GetDlgItemText(IDC_TITLE, m_strTitle);
    GetDlgItemText(IDC_SOURCE, m_strSource);
    // Made before the file dialog opens, so the picture is on the clipboard even if the user
    // cancels there. The capture ends either way.
    const ImageData picture = MakeCaptureBitmap(m_tracker.GetTrueRect(), true);
    CNuvFileDialogBase save(FALSE, "bmp", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "*.bmp|*.bmp||", this);
    if (save.DoModal() == IDOK && SaveBitmapFile(picture, save.GetPathName()))
        ::MessageBox(GetSafeHwnd(), "保存完毕！", "提示", MB_OK);
    EndDialog(IDOK);
}

void RunScreenCapture(CWnd* parent) {
    CCatchScreenDlg capture(parent);
    // Blocks until the capture is over; the screen was already grabbed by the constructor one line
    // earlier.
    capture.DoModal();
}
