/*
 * Shows pushed commentary in a single floating dialog and opens an entry's stored item on request.
 * The installed hooks reach the window through Current and Make, and AddAnswer decodes a push,
 * filters it by kind, fills the list and renames the strip. An entry opened in the list comes back
 * through onOpen to OpenEntry, which looks for its record by date and time in the kind's file.
 * Painting, hit testing, the cursor and clicks share ButtonRect, so the buttons react where they
 * are drawn.
 */
#include "info/service/VqFloatWnd.h"

#include <cstring>
#include <vector>

#include "app/InfoRecordFiles.h"
#include "controls/SettingsSheetOpener.h"
#include "data/CVqDisk.h"
#include "chart/framework/PageHostFrame.h"
#include "info/CommentaryWindowHook.h"
#include "info/InfoContentShow.h"
#include "platform/ByteReader.h"
#include "platform/StateProbe.h"
#include "platform/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kSettingsPage = 10161;
constexpr UINT kCommentaryCommand = 28512;
constexpr UINT kHandCursor = 28541;
constexpr COLORREF kStripColor = RGB(60, 100, 190);
constexpr COLORREF kButtonColor = RGB(92, 138, 229);

// The template is registered under IDD, the id that Make passes to Create. Its 96 by 128 are
// dialog units and give way to the pixel size set in OnInitDialog.
ResourceRegistrar s_vqFloatWndTemplate([] {
    DialogTemplate t;
    t.id = CVqFloatWnd::IDD;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;
    t.faceName = "宋体";
    t.pointSize = 9;
    t.rect = RECT{0, 0, 96, 128};
    RegisterDialogTemplate(std::move(t));
});

// The one live window. Make sets it; a failed creation and the destructor clear it.
CVqFloatWnd* g_window = nullptr;

// Indexed by the Button values 0 to 2, so the order must follow the enum.
const char* const kButtonTexts[] = {"×", "设", "列"};

}  // namespace

BEGIN_MESSAGE_MAP(CVqFloatWnd, CNuvBaseDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CVqFloatWnd::CVqFloatWnd(CWnd* parent) : CNuvBaseDialog(IDD, parent) {}

CVqFloatWnd::~CVqFloatWnd() {
    // The test keeps the end of some other instance from clearing the pointer to the live one.
    if (g_window == this) g_window = nullptr;
}

CVqFloatWnd* CVqFloatWnd::Current() { return g_window; }

CVqFloatWnd* CVqFloatWnd::Make(CWnd* parent) {
    // An existing window is returned as it is and the parent passed in is not used.
    if (g_window) return g_window;
    auto* window = new CVqFloatWnd(parent);
    // Set before Create so that code running during the creation already gets this window from
    // Current.
    g_window = window;
    window->SetInstanceSlot(reinterpret_cast<void**>(&g_window));
    if (!window->Create(IDD, parent) || !window->GetSafeHwnd()) {
        // Cleared so that the next call makes a new window instead of returning a deleted one.
        g_window = nullptr;
        delete window;
        return nullptr;
    }
    return window;
}

BOOL CVqFloatWnd::OnInitDialog() {
    CNuvBaseDialog::OnInitDialog();
    SetWindowText("");
    // The bottom-right corner of the desktop, 200 by 220.
    const int right = ::GetSystemMetrics(SM_CXSCREEN), bottom = ::GetSystemMetrics(SM_CYSCREEN);
    // On a 1920 by 1080 screen the window spans x 1720 to 1920 and y 830 to 1050, which leaves 30
    // pixels free below it. The client area is measured after this move, as the list is sized from
    // it.
    MoveWindow(right - 200, bottom - 250, 200, 220);
    CRect client;
    GetClientRect(&client);
    client.left += kLeftMargin;
    client.top += kStripHeight;
    m_list.Create(client, this, IDC_LIST);
    // Capturing this is fine for the list's lifetime: it is a member and goes with the window.
    m_list.onOpen = [this](int index) { OpenEntry(index); };
    return TRUE;
}

void CVqFloatWnd::OnSize(UINT type, int cx, int cy) {
    CNuvBaseDialog::OnSize(type, cx, cy);
    // The list keeps the margins so that the strip stays reachable.
    if (!m_list.GetSafeHwnd()) return;
    m_list.MoveWindow(kLeftMargin, kStripHeight, std::max(0, cx - kLeftMargin), std::max(0, cy - kStripHeight));
    if (!m_list.IsWindowVisible()) m_list.ShowWindow(SW_SHOW);
    Invalidate(FALSE);
}

// The dialog is modeless, so it is ended by destroying its window; EndDialog would only hide it.
void CVqFloatWnd::OnCancel() { DestroyWindow(); }

void CVqFloatWnd::OnClose() { DestroyWindow(); }

void CVqFloatWnd::OnDestroy() {
    // The entries are removed before the base class handles the message.
    m_list.RemoveAll();
    CNuvBaseDialog::OnDestroy();
}

int CVqFloatWnd::AddAnswer(const BYTE* push, int length) {
    CommentaryPush read;
    if (!ReadCommentaryPush(push, length, read)) {
        // Another answer type is not this window's: taken and ignored.
        return push && length >= 2 && LoadUnaligned<WORD>(push) != kCommentaryPushType ? 1 : 0;
    }
    // A push whose entries are all cut by its end shows nothing either.
    if (read.count <= 0 || read.entries.empty() || !ShouldShowKind(read.kind, FALSE)) return 0;
    for (const CommentaryEntry& entry : read.entries) m_list.AddEntry(entry);
    const CString name = CVqDisk::GetServerSettingText(read.kind);
    // The name is both the strip's title and the base name of the file that OpenEntry reads.
    m_kindName = name.IsEmpty() ? "实时解盘" : name.GetString();
    if (GetSafeHwnd()) Invalidate(FALSE);
    return 1;
}

CRect CVqFloatWnd::ButtonRect(int button) const {
    CRect client;
    GetClientRect(&client);
    // Buttons are laid out from the right edge in steps of 26 + 6 = 32. In a client area 200 wide,
    // close spans 174 to 200, settings 142 to 168 and list 110 to 136; the gaps belong to no
    // button.
    const int right = client.right - button * (kButtonWidth + kButtonGap);
    return CRect(right - kButtonWidth, 0, right, kStripHeight);
}

CVqFloatWnd::Button CVqFloatWnd::ButtonAt(CPoint client) const {
    for (int b = CloseButton; b <= ListButton; ++b)
        if (ButtonRect(b).PtInRect(client)) return static_cast<Button>(b);
    return NoButton;
}

LRESULT CVqFloatWnd::OnNcHitTest(CPoint point) {
    CPoint client = point;
    ScreenToClient(&client);
    // Calling the strip a caption lets Windows drag the window. Buttons are left out, because a
    // press on a caption arrives as a non-client message and would not reach OnLButtonDown.
    if (client.y >= 0 && client.y < kCaptionHeight && ButtonAt(client) == NoButton) return HTCAPTION;
    return CNuvBaseDialog::OnNcHitTest(point);
}

void CVqFloatWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The background is not erased, so the strip and the left margin must be filled here before
    // any text is drawn; the list covers the rest.
    dc.FillSolidRect(CRect(0, 0, client.right, kStripHeight), kStripColor);
    dc.FillSolidRect(CRect(0, kStripHeight, kLeftMargin, client.bottom), kStripColor);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    for (int b = CloseButton; b <= ListButton; ++b) {
        CRect r = ButtonRect(b);
        // Only the drawn button shrinks, to rows 2 to 17; the clickable area keeps the strip's
        // full 20 rows.
        r.DeflateRect(0, 2);
        dc.FillSolidRect(&r, kButtonColor);
        dc.DrawText(kButtonTexts[b], -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    CRect title(kLeftMargin, 0, ButtonRect(ListButton).left - 2, kStripHeight);
    dc.DrawText(m_kindName.c_str(), -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void CVqFloatWnd::OnLButtonDown(UINT flags, CPoint point) {
    const Button button = point.y < kStripHeight ? ButtonAt(point) : NoButton;
    if (button != NoButton) {
        PressButton(button);
        return;
    }
    if (point.y < kCaptionHeight) {
        // The strip drags the window.
        CPoint screen = point;
        ClientToScreen(&screen);
        // The non-client message takes screen coordinates. The WORD casts keep the low 16 bits, so
        // a negative position on a screen left of the main one survives: -5 travels as 0xFFFB.
        DefWindowProc(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        return;
    }
    CNuvBaseDialog::OnLButtonDown(flags, point);
}

void CVqFloatWnd::PressButton(Button button) {
    switch (button) {
    // Posted, not sent, so that the click handler has returned before the window is destroyed.
    case CloseButton: PostMessage(WM_CLOSE); break;
    case SettingsButton:
        // The opener may not be installed; the button then does nothing, as the list button does
        // without an active page host.
        if (SettingsSheetOpener()) SettingsSheetOpener()(AfxGetMainWnd(), kSettingsPage);
        break;
    case ListButton:
        if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(WM_COMMAND, kCommentaryCommand);
        break;
    default: break;
    }
}

BOOL CVqFloatWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // A cursor over a child such as the list is left to the base class.
    if (wnd != this) return CNuvBaseDialog::OnSetCursor(wnd, hitTest, message);
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    if (ButtonAt(CPoint(p.x, p.y)) != NoButton) {
        ::SetCursor(AfxGetApp()->LoadCursor(kHandCursor));
        // TRUE ends the handling here; passing the message on could replace the hand with the
        // default cursor.
        return TRUE;
    }
    return CNuvBaseDialog::OnSetCursor(wnd, hitTest, message);
}

bool CVqFloatWnd::OpenEntry(int index) {
    if (index < 0 || index >= m_list.GetCount()) return false;
    const CommentaryEntry& entry = m_list.GetItem(index).entry;
    const std::string kind = m_kindName.empty() ? "none" : m_kindName;
    const CString folder = GetInfoSubFolder("实时解盘\\");
    // The kind name becomes part of a file path, so a name that IsInsideInfoFolder refuses opens
    // nothing.
    if (folder.IsEmpty() || !IsInsideInfoFolder(kind.c_str())) return false;
    int count = 0;
    const std::vector<BYTE> records = ReadRecordFile520((folder + kind.c_str() + ".fav").GetString(), count);
    if (count < 1) return false;
    InfoShowArgs args;
    for (int i = 0; i < count; ++i) {
        const BYTE* record = records.data() + static_cast<size_t>(i) * kInfoRecordSize;
        // The date sits at byte 3 and the time at byte 7 of a record, neither aligned for a 32-bit
        // read, hence LoadUnaligned. The first match wins; without one, select is left unset and
        // the list is still shown.
        if (LoadUnaligned<int32_t>(record + 3) == entry.date && LoadUnaligned<int32_t>(record + 7) == entry.time) {
            args.select = record;
            break;
        }
    }
    args.title = kind.c_str();
    args.listName = kind.c_str();
    // records and select point into the local vector, so they hold only until this function
    // returns.
    args.records = records.data();
    args.recordCount = count;
    return ShowInfoContent(this, args, 0) != nullptr;
}

// The probe's view of the window: "entries|left,top,width,height" of its
// client area on the screen, empty while there is none.
static std::string CommentaryProbe() {
    CVqFloatWnd* window = CVqFloatWnd::Current();
    if (!window || !window->GetSafeHwnd() || !window->IsWindowVisible()) return {};
    CRect r;
    // The client rectangle starts at 0,0, so it must be moved to screen coordinates before it is
    // reported.
    window->GetClientRect(&r);
    window->ClientToScreen(&r);
    return std::to_string(window->List().GetCount()) + "|" + std::to_string(r.left) + "," + std::to_string(r.top) +
           "," + std::to_string(r.Width()) + "," + std::to_string(r.Height());
}

void InstallCommentaryWindow() {
    if (!stateprobe::PathFromEnvironment().empty()) stateprobe::RegisterField("commentary.window", &CommentaryProbe);
    CommentaryWindowHook& hook = CommentaryWindowHooks();
    hook.current = [] { return static_cast<CWnd*>(CVqFloatWnd::Current()); };
    hook.create = [](CWnd* parent) { return static_cast<CWnd*>(CVqFloatWnd::Make(parent)); };
    hook.addAnswer = [](CWnd* window, const BYTE* answer, int length) {
        // The hook hands over a plain CWnd. A null pointer or a window of another class fails the
        // cast and the answer counts as ignored.
        auto* floatWnd = dynamic_cast<CVqFloatWnd*>(window);
        return floatWnd ? floatWnd->AddAnswer(answer, length) : 0;
    };
}
