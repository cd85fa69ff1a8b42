/*
 * Lets a small button of the tab strip run a configured action or open one of the strip's lists.
 * LoadAction splits a profile value into caption, target and kind, and RunAction later branches on
 * that kind. The list buttons go another way: they send their command to the parent strip on the
 * press and can be pressed again by a timer. The images are drawn from text patterns and
 * registered as a bitmap during static initialisation, so that CreateCoolTabImageList can load
 * them like a resource.
 */
#include "bars/tabs/CoolTabButton.h"

#include <cstdlib>
#include <vector>

#include "app/MainFrameAccess.h"
#include "app/MainProfile.h"
#include "app/ProcessTool.h"
#include "app/ProfileHelpers.h"
#include "app/SystemUtils.h"
#include "app/ui/InfoPageView.h"
#include "app/ui/PageTemplateIds.h"
#include "app/ui/PageOpening.h"
#include "app/ui/ProgramLauncher.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kImageSize = 9;
constexpr int kImageCount = 11;
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kInk = 0xFF303030u;

// Nine rows of nine: '#' ink, '.' transparent.
const char* const kImages[kImageCount][kImageSize] = {
    {".........", "....#....", "...###...", "..#####..", ".#######.", ".........", ".........", ".........", "........."},
    {".........", ".#.....#.", "..#...#..", "...#.#...", "....#....", "...#.#...", "..#...#..", ".#.....#.", "........."},
    // 2: the tab list
    {".........", ".........", ".#######.", "..#####..", "...###...", "....#....", ".........", "#########", "........."},
    {".........", "...#.....", "...##....", "...###...", "...####..", "...###...", "...##....", "...#.....", "........."},
    // 4: the hidden tabs
    {".........", ".#...#...", "..#...#..", "...#...#.", "....#...#", "...#...#.", "..#...#..", ".#...#...", "........."},
    {".........", ".....#...", "....##...", "...###...", "..####...", "...###...", "....##...", ".....#...", "........."},
    {".........", "....#....", "....#....", "....#....", ".#######.", "....#....", "....#....", "....#....", "........."},
    {".........", ".........", ".........", ".........", ".#######.", ".........", ".........", ".........", "........."},
    {".........", ".#######.", ".#.....#.", ".#.....#.", ".#.....#.", ".#.....#.", ".#.....#.", ".#######.", "........."},
    {".........", ".........", "..#####..", ".#.....#.", ".#.....#.", ".#.....#.", "..#####..", ".........", "........."},
    // 10: close
    {"##.....##", ".##...##.", "..##.##..", "...###...", "...###...", "..##.##..", ".##...##.", "##.....##", "........."},
};

const ResourceRegistrar s_images([] {
    const int w = kImageSize * kImageCount;
    std::vector<uint32_t> argb(static_cast<size_t>(w) * kImageSize, kMagenta);
    // The images lie side by side in one bitmap 99 pixels wide, so a pixel's index is row * 99 +
    // image * 9 + column. Image 4, row 1, column 1 lands at 99 + 36 + 1 = 136.
    for (int i = 0; i < kImageCount; ++i)
        for (int y = 0; y < kImageSize; ++y)
            for (int x = 0; x < kImageSize; ++x)
                if (kImages[i][y][x] == '#') argb[static_cast<size_t>(y) * w + i * kImageSize + x] = kInk;
    RegisterBitmapPixels(kCoolTabImagesBitmap, w, kImageSize, std::move(argb));
});

CoolTabFrameHooks g_frameHooks;

// A program command line: the program (quoted or up to the first blank)
// and what follows as its arguments.
void SplitCommandLine(const CString& line, CString& program, CString& arguments) {
    CString text = line;
    text.Trim();
    int end = 0;
    // For "my app" -x with the quotes written, the closing quote is at 7: the program is the six
    // characters from 1, and the arguments start at 8 and are trimmed to -x. Without a closing
    // quote the whole rest is the program and the arguments stay empty.
    if (text.Left(1) == "\"") {
        end = text.Find('"', 1);
        program = end < 0 ? text.Mid(1) : text.Mid(1, end - 1);
        end = end < 0 ? text.GetLength() : end + 1;
    } else {
        end = text.Find(' ');
        if (end < 0) end = text.GetLength();
        program = text.Left(end);
    }
    arguments = text.Mid(end);
    arguments.Trim();
}

}  // namespace

void SetCoolTabFrameHooks(const CoolTabFrameHooks& hooks) { g_frameHooks = hooks; }

const CoolTabFrameHooks& GetCoolTabFrameHooks() { return g_frameHooks; }

BOOL CreateCoolTabImageList(CImageList& list) {
    // The list starts empty and Add fills it, so the positions in kImages become the image indexes
    // 0 to 10.
    if (!list.Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 0, 11)) return FALSE;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(kCoolTabImagesBitmap)) return FALSE;
    // The mask colour has to equal kMagenta, the filler of the registered pixels; otherwise the
    // background would be drawn as a solid square.
    return list.Add(&bitmap, RGB(255, 0, 255)) >= 0;
}

CCoolTabButton::CCoolTabButton(int profileId) {
    if (profileId) LoadAction(profileId);
}

void CCoolTabButton::LoadAction(int profileId) {
    m_profileId = profileId;
    CString key;
    key.Format("%d", profileId);
    CString value;
    ReadIniString("TAB添加按钮", key, value, GetMainProfilePath());
    std::vector<CString> fields;
    SplitText(value, ";", fields);
    // A short or missing value leaves caption, target and kind as they were; only the profile id
    // has changed by now.
    if (fields.size() <= 2) return;
    m_captionText = fields[0];
    m_targetText = fields[1];
    // A kind that is not a number reads as 0 and so selects the browser page.
    m_actionKind = std::atoi(fields[2].GetString());
}

void CCoolTabButton::RunAction() {
    switch (m_actionKind) {
        case 0: {
            // The browser page opens the address in its embedded browser.
            CFrameWnd* frame = OpenOrActivatePage(kPageBrowser);
            // Either a page that could not be opened or an active view of another sort gives null
            // here, and the address is dropped.
            if (IInfoPageView* view = frame ? InfoPageOf(frame->GetActiveView()) : nullptr)
                view->NuvOpenIE2(m_targetText, 1);
            return;
        }
        case 1:
            // The whole target is the program here, blanks included; it is not split as in the
            // default case.
            if (launcher::MayStart(m_targetText, launcher::Caller::kTrader)) CProcessTool().Launch(m_targetText, "", "");
            return;
        case 2:
            if (CWnd* main = GetMainFrameWnd())
                main->SendMessage(WM_COMMAND, static_cast<WPARAM>(std::atoi(m_targetText.GetString())), 0);
            return;
        default: {
            // A command line runs as a program with its arguments, never
            // through a shell.
            CString program, arguments;
            SplitCommandLine(m_targetText, program, arguments);
            // A button whose action was never loaded has kind -1 and an empty target, so it
            // arrives here and does nothing.
            if (!program.IsEmpty() && launcher::MayStart(program, launcher::Caller::kTrader))
                CProcessTool().Launch(program, arguments, "");
            return;
        }
    }
}

BOOL CCoolTabButton::HasMenu() const {
    const UINT id = GetDlgCtrlID();
    return id == kTabButtonLayout || id == kTabButtonPage;
}

void CCoolTabButton::OnLButtonDown(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // The base class is skipped for a list button, so the press does not also start an ordinary
    // button click that would end in a second command.
    if (IsListButton() && client.PtInRect(point)) {
        // The tab lists open on the press.
        if (CWnd* strip = GetParent())
            strip->SendMessage(WM_COMMAND, GetDlgCtrlID(), reinterpret_cast<LPARAM>(GetSafeHwnd()));
        return;
    }
    CButton::OnLButtonDown(flags, point);
}

void CCoolTabButton::OnLButtonUp(UINT flags, CPoint point) {
    CButton::OnLButtonUp(flags, point);
    if (!IsListButton()) return;
    if (GetCapture() == this) ReleaseCapture();
    KillTimer(GetRepeatTimerId());
}

void CCoolTabButton::OnTimer(UINT_PTR id) {
    if (!IsListButton() || id != GetRepeatTimerId()) {
        CButton::OnTimer(id);
        return;
    }
    // The timer is stopped before the press is replayed, so one tick gives one press.
    KillTimer(id);
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    // The press handler tests client coordinates, so the screen position is converted first; a
    // cursor outside the button then fails its PtInRect test.
    ScreenToClient(&cursor);
    SendMessage(WM_LBUTTONDOWN, 0x201, MAKELPARAM(cursor.x, cursor.y));
}

BOOL CCoolTabButton::IsListButton() const {
    const UINT id = GetDlgCtrlID();
    return id == kTabButtonListHidden || id == kTabButtonList;
}

void CCoolTabButton::DrawItem(LPDRAWITEMSTRUCT draw) {
    CDC* dc = CDC::FromHandle(draw->hDC);
    if (!dc) return;
    CRect rect(draw->rcItem);
    dc->FillSolidRect(&rect, m_back);
    const bool pressed = (draw->itemState & ODS_SELECTED) != 0;
    if (pressed) dc->Draw3dRect(&rect, RGB(128, 128, 128), RGB(255, 255, 255));
    const int shift = pressed ? 1 : 0;
    // An index outside the list falls through to the caption instead of drawing nothing.
    if (m_images && m_icon >= 0 && m_icon < m_images->GetImageCount()) {
        const SIZE size = m_images->GetImageSize();
        // A 9-pixel icon in a button 17 wide starts (17 - 9) / 2 = 4 pixels in, or 5 while
        // pressed.
        const POINT at{rect.left + (rect.Width() - size.cx) / 2 + shift, rect.top + (rect.Height() - size.cy) / 2 + shift};
        m_images->Draw(dc, m_icon, at, ILD_TRANSPARENT);
        return;
    }
    CString caption;
    GetWindowText(caption);
    if (caption.IsEmpty()) return;
    CFont* old = GetFont() ? dc->SelectObject(GetFont()) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_text);
    rect.OffsetRect(shift, shift);
    dc->DrawText(caption, &rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    // The device context belongs to the caller, so its earlier font is put back.
    if (old) dc->SelectObject(old);
}
