/*
 * Shows information text in a read-only edit box that works as a pane of a page or dialog.
 * WindowProc is the hub: it hands server answers to OnAnswer, which passes them to the owner or
 * shows them directly, sends menu choices through RunCommand, and gives most keys and double
 * clicks to the hosting page before the edit box sees them. Automatic scrolling is a timer started
 * by StartAutoScroll and ended by OnScrollTimer at either end of the text. Print margins are
 * loaded in the constructor and written back in the destructor.
 */
#include "pages/info/InfoTextCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/Environment.h"
#include "app/EnvItems.h"
#include "app/InfoIndexReply.h"
#include "app/PacketRecords.h"
#include "app/ui/ProgramGlobals.h"
#include "app/ui/MemoBrowserEntry.h"
#include "controls/FullScreenChildHost.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageRegistry.h"
#include "pages/ViewCutPage.h"
#include "pages/info/ViewInfo.h"
#include "platform/ByteReader.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dc.h"
#include "platform/ui/FindReplaceDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CInfoTextCtrl, CEdit)

namespace {
constexpr int kKeyOffset = 4;
constexpr int kLengthOffset = 416;
constexpr int kTextOffset = 420;
constexpr int kF10IndexKind = 80;
constexpr DWORD kPageTurnOption = 26165;  // "自动换页时间", seconds
constexpr UINT kLineTickMs = 1000;
constexpr int kTwipsPerPixel = 15;

// The answer's bytes as far as they arrived.
size_t ReceivedLength(const CommNotify& answer) {
    // A received count of zero is read as no count given, and the total stands in for it. The
    // minimum below keeps a count larger than the total from reaching past the total.
    const DWORD received = answer.m_dwReceived ? answer.m_dwReceived : answer.m_dwTotal;
    return std::min(received, answer.m_dwTotal);
}

// The text of a file answer: the declared length, kept inside what arrived
// and cut at a zero byte.
CString AnswerText(const BYTE* data, size_t length) {
    if (length < kTextOffset) return CString();
    const int32_t declared = LoadUnaligned<int32_t>(data + kLengthOffset);
    // The declared length cannot be relied on while an answer is cut short: with 1000 declared and
    // 520 bytes arrived, room is 520 - 420 = 100 and at most 100 bytes are read. A negative length
    // gives an empty text.
    const size_t room = length - kTextOffset;
    size_t n = declared < 0 ? 0 : std::min(static_cast<size_t>(declared), room);
    const char* text = reinterpret_cast<const char*>(data + kTextOffset);
    n = strnlen(text, n);
    return CString(std::string_view(text, n));
}

CString WithWindowsBreaks(const char* text) {
    CString out;
    for (const char* p = text; p && *p; ++p) {
        // A multiline edit box breaks lines only at CR LF, so a bare LF gets a CR in front. An LF
        // that already has one is left alone: "a\nb" and "a\r\nb" both come out as "a\r\nb".
        if (*p == '\n' && (p == text || p[-1] != '\r')) out += '\r';
        out += *p;
    }
    return out;
}
}  // namespace

namespace {
constexpr const char* kMarginSection = "信息浏览-设置";
constexpr const char* kMarginEntry = "szPageMargin";
const CRect kDefaultMargins(612, 1440, 1179, 1440);
}  // namespace

CInfoTextCtrl::CInfoTextCtrl(IInfoTextOwner* owner) : m_owner(owner), m_margins(kDefaultMargins) {
    CWinApp* app = AfxGetApp();
    BYTE* data = nullptr;
    UINT bytes = 0;
    // Only a block of exactly 16 bytes is taken, in the order left, top, right, bottom that the
    // destructor writes. Anything else leaves the default margins in place.
    if (app && app->GetProfileBinary(kMarginSection, kMarginEntry, &data, &bytes) && bytes == 4 * sizeof(int32_t)) {
        const auto* v = reinterpret_cast<const int32_t*>(data);
        m_margins = CRect(LoadUnaligned<int32_t>(v), LoadUnaligned<int32_t>(v + 1), LoadUnaligned<int32_t>(v + 2),
                          LoadUnaligned<int32_t>(v + 3));
    }
    // The profile call leaves its buffer to the caller, also when the size is wrong, so it is
    // freed on every path; deleting null does nothing.
    delete[] data;
}

CInfoTextCtrl::~CInfoTextCtrl() {
    if (m_find && ::IsWindow(m_find->GetSafeHwnd())) {
        CFindReplaceDialog* find = m_find;
        // Cleared before the window is destroyed, so that nothing run by the destruction finds the
        // dialog through this member.
        m_find = nullptr;
        find->DestroyWindow();
    }
    CWinApp* app = AfxGetApp();
    if (!app) return;
    const int32_t v[4] = {m_margins.left, m_margins.top, m_margins.right, m_margins.bottom};
    app->WriteProfileBinary(kMarginSection, kMarginEntry, reinterpret_cast<const BYTE*>(v), sizeof v);
}

BEGIN_MESSAGE_MAP(CInfoTextCtrl, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BOOL CInfoTextCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // These styles are added to whatever the caller asks for. Font and colours come after, since
    // SetFont needs the window.
    if (!CEdit::Create(style | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, rect, parent, id))
        return FALSE;
    ApplyTextFont();
    ApplyColours();
    return TRUE;
}

namespace {
constexpr SHORT kInfoBackColour = 83;  // 资讯背景颜色
constexpr SHORT kInfoTextColour = 84;  // 资讯前景颜色

COLORREF EnvironmentColour(SHORT id, COLORREF fallback) {
    CEnvironment* env = GetEnvironment();
    const CLineAttr* colour = env ? env->FindColorItem(id) : nullptr;
    return colour ? colour->color : fallback;
}
}  // namespace

COLORREF CInfoTextCtrl::GetInfoPageColour(const char* key, const char* section, COLORREF fallback) const {
    CViewCutPage* page = HostPage();
    // The profile colours count only inside a CViewInfo page framed by a CPageHostFrame; in a
    // dialog the fallback is used. Without a host page the first cast yields null, so page is not
    // dereferenced.
    if (!dynamic_cast<CViewInfo*>(page) || !dynamic_cast<CPageHostFrame*>(page->GetParentFrame())) return fallback;
    CWinApp* app = AfxGetApp();
    const CString text = app ? app->GetProfileString(section, key, "") : CString();
    if (text.Find(',') < 0) return fallback;
    int rgb[3] = {0, 0, 0};
    int at = 0;
    // Missing parts stay 0 and each part is held to 0..255. "12,300" gives 12, then 300 cut to
    // 255, then the loop ends with blue still 0. A text with no comma at all has already gone to
    // the fallback.
    for (int& part : rgb) {
        const int comma = text.Find(',', at);
        part = std::clamp(std::atoi(text.Mid(at, comma < 0 ? text.GetLength() - at : comma - at).GetString()), 0, 255);
        if (comma < 0) break;
        at = comma + 1;
    }
    return RGB(rgb[0], rgb[1], rgb[2]);
}

void CInfoTextCtrl::ApplyTextColour(bool plain) {
    ApplyTextFont();
    // Plain means fixed black on white. Otherwise the profile entry comes first, then the
    // environment's colour item, and the constant only when both are absent.
    m_textColour = plain ? RGB(0, 0, 0)
                         : GetInfoPageColour("F10前景颜色", "system", EnvironmentColour(kInfoTextColour, RGB(255, 255, 0)));
    if (GetSafeHwnd()) Invalidate();
}

void CInfoTextCtrl::ApplyBackColour(bool plain) {
    m_backColour = plain ? RGB(255, 255, 255)
                         : GetInfoPageColour("F10背景颜色", "system", EnvironmentColour(kInfoBackColour, RGB(0, 0, 0)));
    if (GetSafeHwnd()) Invalidate();
}

void CInfoTextCtrl::ApplyColours() {
    ApplyBackColour(false);
    ApplyTextColour(false);
}

HBRUSH CInfoTextCtrl::CtlColor(CDC* dc, UINT) {
    m_backBrush.CreateSolidBrush(m_backColour);
    if (dc) {
        dc->SetTextColor(m_textColour);
        dc->SetBkColor(m_backColour);
    }
    // Windows paints with the brush after this call has returned, so it has to be a member; a
    // local one would be gone by then.
    return &m_backBrush;
}

void CInfoTextCtrl::ApplyTextFont() {
    constexpr SHORT kInfoBrowseFont = 2009;  // 资讯浏览
    CEnvironment* env = GetEnvironment();
    if (CEnvValueItem* font = env ? env->FindFontItem(kInfoBrowseFont) : nullptr; font && font->font)
        SetFont(font->font.get(), TRUE);
}

void CInfoTextCtrl::ShowText(const char* text) {
    if (!GetSafeHwnd()) return;
    SetWindowText(WithWindowsBreaks(text));
    // Puts the caret at the start and leaves nothing selected, so a new text is read from its
    // first line.
    SetSel(0, 0);
}

int CInfoTextCtrl::OnAnswer(const CommNotify* answer) {
    if (!answer || answer->m_state != kCommDataComplete || !answer->m_pData) return 0;
    const size_t length = ReceivedLength(*answer);
    // Eight bytes cover the type word and the request key at offset 4, the header fields read
    // here. The text fields further on are checked in AnswerText.
    if (length < 8 || !m_requests.Takes(answer->m_pData, length)) return 0;
    const WORD type = LoadUnaligned<WORD>(answer->m_pData);
    if ((type & 0xFF00) != 0x0500) return 0;
    if (type == 0x0501 || type == 0x0502) {
        // An index answer is one whose path key is the F10 index's.
        std::vector<InfoItem> probe;
        // The probe list is only used to find out whether the answer parses as an index; the owner
        // gets the raw answer and reads it itself.
        if (ProcessInfoIndexReply(kF10IndexKind, answer, &probe, nullptr)) {
            if (m_owner) m_owner->OnInfoIndexAnswer(kF10IndexKind, answer);
            return 1;
        }
        // Type 0x0501 can only be an index, while a 0x0502 that failed the probe goes on below as
        // a text.
        if (type == 0x0501) return 0;
    }
    if (type == 0x0502 || type == 0x0503) {
        // A 0x0503 answer must carry the key of the owner's current request. One for a request the
        // user has since left is refused and does not replace the text now shown.
        if (type == 0x0503 && (!m_owner || LoadUnaligned<uint32_t>(answer->m_pData + kKeyOffset) !=
                                                m_owner->GetInfoRequestKey()))
            return 0;
        if (m_owner) m_owner->ShowInfoText(AnswerText(answer->m_pData, length), -1, nullptr);
        return 1;
    }
    if (type == 0x0504) {
        // This type bypasses the owner and goes straight into the box.
        ShowText(AnswerText(answer->m_pData, length));
        return 1;
    }
    return 0;
}

int CInfoTextCtrl::PageStepLines(int formatHeight, int lineTwips) {
    // A line under 10 twips would divide by nothing: a step of 10 lines, as
    // for a box lower than one divisor.
    const int divisor = lineTwips / 10;
    if (divisor <= 0) return 10;
    // With 16-pixel lines the caller passes 16 * 15 = 240 twips, so the divisor is 24; a box 480
    // high gives 480 / 24 = 20 and a step of 21 lines.
    const int quotient = formatHeight / divisor;
    return quotient <= 0 ? 10 : quotient + 1;
}

int CInfoTextCtrl::LineHeight() const {
    CClientDC dc(const_cast<CInfoTextCtrl*>(this));
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRIC metrics{};
    const int height = dc.GetTextMetrics(&metrics) ? static_cast<int>(metrics.tmHeight) : 0;
    // The font must be out of the device context again before the context is released at the end
    // of the function.
    if (old) dc.SelectObject(old);
    return height > 0 ? height : 16;
}

int CInfoTextCtrl::PageStepLines() const {
    CRect client;
    GetClientRect(&client);
    return PageStepLines(client.Height(), LineHeight() * kTwipsPerPixel);
}

bool CInfoTextCtrl::IsAtScrollEnd(bool top) const {
    const auto first = static_cast<int>(const_cast<CInfoTextCtrl*>(this)->SendMessage(EM_GETFIRSTVISIBLELINE));
    if (top) return first == 0;
    const auto lines = static_cast<int>(const_cast<CInfoTextCtrl*>(this)->SendMessage(EM_GETLINECOUNT));
    CRect client;
    GetClientRect(&client);
    return (lines - first) * LineHeight() < client.Height();
}

void CInfoTextCtrl::StartAutoScroll(int step) {
    if (!GetSafeHwnd()) return;
    m_scrollStep = step;
    UINT period = kLineTickMs;
    // Single-line steps tick once a second; only page steps use the configured number of seconds.
    if (step != 1 && step != -1) {
        EnvOptionItem* option = GetEnvironment() ? GetEnvironment()->FindOptionByKey(kPageTurnOption) : nullptr;
        const int seconds = option ? std::atoi(option->value.GetString()) : 1;
        if (seconds <= 0) {
            // A zero or unreadable setting is corrected in the environment as well, and the period
            // stays at one second.
            if (option) option->value = "1";
        } else {
            period = static_cast<UINT>(seconds) * 1000;
        }
    }
    // The old timer goes first, so a new direction or speed begins with a full period.
    KillTimer(kScrollTimer);
    SetTimer(kScrollTimer, period);
}

void CInfoTextCtrl::OnScrollTimer() {
    // A hidden box does not scroll, but the timer stays alive and scrolling resumes when the box
    // is shown again.
    if (!IsWindowVisible()) return;
    if (m_scrollStep != 0) SendMessage(EM_LINESCROLL, 0, m_scrollStep);
    // Tested after the move, so a scroll started at the top has already left it. Reaching either
    // end stops the timer, whichever way the text was moving.
    if (IsAtScrollEnd(true) || IsAtScrollEnd(false)) {
        m_scrollStep = 0;
        KillTimer(kScrollTimer);
    }
}

void CInfoTextCtrl::OpenMemo() {
    // A memo belongs to a stock, so without a stock code there is nothing to open; the menu greys
    // the entry by the same test.
    if (m_stock.GetCode().Trim().IsEmpty()) return;
    CWnd* browser = OpenMemoBrowser(GetParent(), &m_stock);
    int start = 0, end = 0;
    GetSel(start, end);
    // With nothing selected only the memo browser opens; a selection also starts a new memo
    // holding that text.
    if (!browser || start == end) return;
    CString text;
    GetWindowText(text);
    StartMemoWithText(text.Mid(start, end - start).GetString());
}

// The result tells whether the id is one of the box's commands, not whether it had an effect.
// WindowProc passes the message on to the edit box when it is false.
bool CInfoTextCtrl::RunCommand(UINT id) {
    switch (id) {
        case kCommandBack:
            // In a page the page goes back; in a dialog the dialog closes.
            if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            return true;
        case kCommandSelectAll: SetSel(0, -1); return true;
        case kCommandCopy: {
            int start = 0, end = 0;
            GetSel(start, end);
            CString text;
            GetWindowText(text);
            // Without a selection the clipboard keeps what it had.
            if (end > start) SetClipboardTextGbk(text.Mid(start, end - start));
            return true;
        }
        case kCommandStop: StartAutoScroll(0); return true;
        case kCommandLineUp: StartAutoScroll(-1); return true;
        case kCommandLineDown: StartAutoScroll(1); return true;
        case kCommandPageUp: StartAutoScroll(-PageStepLines()); return true;
        case kCommandPageDown: StartAutoScroll(PageStepLines()); return true;
        case kCommandMemo: OpenMemo(); return true;
        case kCommandFind: OpenFind(); return true;
        case kCommandTextColour: ApplyTextColour(false); return true;
        case kCommandBackColour: ApplyBackColour(false); return true;
        default: return false;
    }
}

void CInfoTextCtrl::ShowContextMenu(CPoint point) {
    CMenu menu, scroll;
    if (!menu.CreatePopupMenu() || !scroll.CreatePopupMenu()) return;
    int start = 0, end = 0;
    GetSel(start, end);
    // Scrolling towards an end already reached is greyed, since the first timer tick there would
    // stop it again.
    const UINT up = IsAtScrollEnd(true) ? MF_GRAYED : 0, down = IsAtScrollEnd(false) ? MF_GRAYED : 0;
    scroll.AppendMenu(MF_STRING | up, kCommandLineUp, "向上自动翻行");
    scroll.AppendMenu(MF_STRING | down, kCommandLineDown, "向下自动翻行");
    scroll.AppendMenu(MF_SEPARATOR);
    scroll.AppendMenu(MF_STRING | up, kCommandPageUp, "向上自动翻页");
    scroll.AppendMenu(MF_STRING | down, kCommandPageDown, "向下自动翻页");
    scroll.AppendMenu(MF_SEPARATOR);
    scroll.AppendMenu(MF_STRING, kCommandStop, "停止自动翻屏");
    menu.AppendMenu(MF_STRING, kCommandBack, "返回");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCommandFind, "查找(&F)...");
    menu.AppendMenu(MF_STRING | (start == end ? MF_GRAYED : 0), kCommandCopy, "复制(&C)");
    menu.AppendMenu(MF_STRING, kCommandSelectAll, "全选(&A)");
    menu.AppendMenu(MF_SEPARATOR);
    // Detach hands the submenu to the main menu, which destroys it with itself. Left attached, the
    // local object would destroy it a second time.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(scroll.Detach()), "翻屏");
    menu.AppendMenu(MF_STRING | (m_stock.GetCode().Trim().IsEmpty() ? MF_GRAYED : 0), kCommandMemo, "备忘录...");
    // TPM_RETURNCMD makes the menu return the chosen id and send no WM_COMMAND, so the command is
    // run here; 0 means the menu was dismissed.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this));
    if (chosen) RunCommand(chosen);
}

void CInfoTextCtrl::OpenFind() {
    // One find dialog per box: a second request brings the open one to the front and keeps its
    // search text.
    if (m_find && ::IsWindow(m_find->GetSafeHwnd())) {
        m_find->SetActiveWindow();
        return;
    }
    int start = 0, end = 0;
    GetSel(start, end);
    CString selected;
    if (end > start) {
        CString text;
        GetWindowText(text);
        selected = text.Mid(start, end - start);
        // The find field holds one line, so a selection over several lines is not offered as the
        // search text.
        if (selected.Find('\n') >= 0) selected.Empty();
    }
    auto* find = new CFindReplaceDialog;
    if (!find->Create(TRUE, selected.GetString(), nullptr, FR_DOWN | FR_HIDEWHOLEWORD, this)) {
        delete find;
        return;
    }
    // Stored only once the dialog has been created, so m_find is not left pointing at the deleted
    // one.
    m_find = find;
}

// Byte offset of the match, or -1. Downwards it is the first match starting at or after from;
// upwards the last one ending at or before it. Searching "ab" upwards in "abab" gives 2 from
// offset 4 and 0 from offset 2.
int CInfoTextCtrl::FindInText(const CString& text, const CString& what, int from, bool down, bool matchCase) {
    const int n = text.GetLength(), m = what.GetLength();
    if (m == 0 || m > n) return -1;
    auto fold = [matchCase](char c) {
        return !matchCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    auto matches = [&](int at) {
        for (int k = 0; k < m; ++k)
            if (fold(text[at + k]) != fold(what[k])) return false;
        return true;
    };
    int found = -1;
    // Character starts only: a GBK lead byte takes its trail byte with it.
    for (int at = 0; at + m <= n;) {
        // The scan starts at offset 0 in both directions, because whether a byte leads or trails a
        // GBK character can only be told by walking from the start. Upwards, each match overwrites
        // the previous one until the limit is passed.
        if (down ? at >= from : at + m <= from) {
            if (matches(at)) {
                found = at;
                if (down) break;
            }
        } else if (!down && at + m > from) {
            break;
        }
        at += static_cast<unsigned char>(text[at]) >= 0x81 && at + 1 < n ? 2 : 1;
    }
    return found;
}

void CInfoTextCtrl::OnFindMessage(CFindReplaceDialog* dialog) {
    if (!dialog) return;
    if (dialog->IsTerminating()) {
        // The dialog is going away, so the pointer is dropped and the next find command makes a
        // new one.
        if (m_find == dialog) m_find = nullptr;
        return;
    }
    if (!dialog->FindNext()) return;
    CString text;
    GetWindowText(text);
    int start = 0, end = 0;
    GetSel(start, end);
    const CString what = dialog->GetFindString();
    const bool down = dialog->SearchDown() != FALSE;
    // Searching from the end of the selection downwards, or from its start upwards, steps past the
    // match just selected; otherwise the same place would be found again.
    const int at = FindInText(text, what, down ? end : start, down, dialog->MatchCase() != FALSE);
    if (at < 0) {
        MessageBeep(MB_ICONHAND);
        return;
    }
    SetSel(at, at + what.GetLength());
}

LRESULT CInfoTextCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A registered message id can be 0 when registration has not happened, and WM_NULL is 0 too,
    // hence the test. The same holds for the data message below.
    if (message != 0 && message == CFindReplaceDialog::MessageId()) {
        OnFindMessage(CFindReplaceDialog::GetNotifier(lParam));
        return 0;
    }
    if (message == WM_TIMER && wParam == kScrollTimer) {
        OnScrollTimer();
        return 0;
    }
    // The right button shows the pane's own menu, never the box's.
    if (message == WM_RBUTTONDOWN) {
        SetFocus();
        return 0;
    }
    if (message == WM_RBUTTONUP) {
        // The SHORT casts keep the sign: a mouse position can be negative, and a plain LOWORD
        // would turn -5 into 65531.
        CPoint point(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        ClientToScreen(&point);
        ShowContextMenu(point);
        return 0;
    }
    if (message == WM_CONTEXTMENU) {
        CPoint point(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        // Position -1, -1 means the menu was asked for from the keyboard, so it opens at the box's
        // top left corner. Other positions are already in screen coordinates, unlike those of the
        // button message above.
        if (point.x == -1 && point.y == -1) {
            point = CPoint(0, 0);
            ClientToScreen(&point);
        }
        ShowContextMenu(point);
        return 0;
    }
    // A zero lParam marks a menu or accelerator command; notifications from controls carry a
    // window handle there.
    if (message == WM_COMMAND && lParam == 0 && RunCommand(LOWORD(wParam))) return 0;
    if (message == WM_DESTROY) {
        // The message still goes on to the edit box below; only the scrolling is ended here.
        KillTimer(kScrollTimer);
        m_scrollStep = 0;
    }
    if (message == kInfoTextMessage) {
        // The title and the stock are the page's: its tab strip shows them.
        auto* info = dynamic_cast<CViewInfo*>(HostPage());
        if (wParam == kInfoTextTitle) {
            m_title = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (info) info->ShowTitleOnListTab(m_title);
        } else if (wParam == kInfoTextStock) {
            // The sender must pass a whole stock record, as the full size of m_stock is copied. A
            // null pointer leaves the present stock unchanged.
            if (lParam) std::memcpy(&m_stock, reinterpret_cast<const void*>(lParam), sizeof m_stock);
            if (lParam && info) info->KeepStockInTabs(m_stock);
        } else if (wParam == kInfoTextClear) {
            SetWindowText("");
        }
        return 0;
    }
    if (message != 0 && message == g_uMsgCommData) return OnAnswer(reinterpret_cast<const CommNotify*>(lParam));
    // A double click inside a page: the list comes back over the page when
    // it fills it; else the page has the click and only its yes lets the
    // box take it too.
    if (message == WM_LBUTTONDBLCLK)
        if (CViewCutPage* page = HostPage()) {
            if (IFullScreenChildHost* host = FindFullScreenChildHost(this); host && host->OnFullScreenChild(0)) return 0;
            if (!page->SendMessage(WM_LBUTTONDBLCLK, wParam, lParam)) return 0;
        }
    // Enter and Escape belong to the page.
    if (message == WM_KEYDOWN && (wParam == VK_ESCAPE || wParam == VK_RETURN) && GetParent())
        return GetParent()->SendMessage(message, wParam, lParam);
    // Comes after Enter and Escape, which were already sent to the parent. Keys that RunPageKey
    // does not know, such as the arrows, reach the edit box.
    if (message == WM_KEYDOWN && RunPageKey(static_cast<UINT>(wParam))) return 0;
    if (message == WM_CHAR) {
        // Typed characters go to the frame's keyboard wizard; Tab also to
        // the page. The box itself takes none.
        if (wParam == VK_TAB)
            if (CViewCutPage* host = HostPage()) host->SendMessage(WM_CHAR, wParam, lParam);
        if (CPageHostFrame* frame = GetActivePageHost())
            frame->SendMessage(WM_CHAR, wParam, static_cast<LPARAM>(0xFFFF0000u));
        return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

CViewCutPage* CInfoTextCtrl::HostPage() const {
    // Climbs the whole parent chain, so the page is found even when other windows lie between it
    // and the box. In a dialog the result is null, which callers have to expect.
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (auto* page = dynamic_cast<CViewCutPage*>(w)) return page;
    return nullptr;
}

bool CInfoTextCtrl::RunPageKey(UINT key) {
    constexpr UINT kTradeCommand = 28912;
    constexpr int kIntradayCommand = 30013;
    if (key == VK_F12) {
        if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(WM_COMMAND, kTradeCommand, 0);
        return true;
    }
    const bool chartKey = (key >= VK_F1 && key <= VK_F4) || key == VK_F6;
    if (!chartKey && key != VK_F5) return false;
    CViewCutPage* host = HostPage();
    const StockInfo* stock = host ? host->GetCurrentStock() : nullptr;
    IPageFrames& frames = PageFrames();
    if (key == VK_F5 && stock) {
        // The user's intraday layout for the stock's market, when it has one.
        CString name;
        // An empty name or a layout that does not open falls through to the chart page below, so
        // F5 still leads somewhere.
        if (GetPageRegistry()->OpenByCommand(&stock->m_code, kIntradayCommand, name) && !name.IsEmpty())
            if (CWnd* opened = frames.OpenLayout(name.GetString())) {
                if (CViewCutPage* target = frames.CommandPage(opened)) target->ShowStockInPage(stock, TRUE);
                return true;
            }
    }
    // The chart page with the page's stock, which then takes the key.
    CWnd* opened = frames.DefaultPageFrame(false);
    if (!opened) opened = frames.DefaultPageFrame(true);
    // The key is used up even when no frame can be had, so it does not end up in the edit box.
    if (!opened) return true;
    frames.ShowFrame(opened);
    CViewCutPage* target = frames.CommandPage(opened);
    if (!target || !stock) return true;
    target->ShowStockInPage(stock, TRUE);
    // Sent only after the stock has been set, so the key acts on that stock. F5 is not passed on;
    // for it, showing the stock is the whole action.
    if (chartKey) target->SendMessage(WM_KEYDOWN, key, 0);
    return true;
}

void CInfoTextCtrl::PrintText(CDC* dc, const CPrintInfo* info) {
    if (!dc || !info || !GetSafeHwnd()) return;
    constexpr int kTwipsPerInch = 1440;
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX) > 0 ? dc->GetDeviceCaps(LOGPIXELSX) : 96;
    const int dpiY = dc->GetDeviceCaps(LOGPIXELSY) > 0 ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    CRect area = info->m_rectDraw;
    // Margins are in twips, 1440 to the inch, and are scaled by the device's resolution on each
    // axis: at 96 dpi the default left margin of 612 becomes 40 pixels and the top one of 1440
    // becomes 96.
    area.left += m_margins.left * dpiX / kTwipsPerInch;
    area.top += m_margins.top * dpiY / kTwipsPerInch;
    area.right -= m_margins.right * dpiX / kTwipsPerInch;
    area.bottom -= m_margins.bottom * dpiY / kTwipsPerInch;
    // Margins that leave no room on the paper print nothing.
    if (area.IsRectEmpty()) return;
    CString text;
    GetWindowText(text);
    CFont* old = GetFont() ? dc->SelectObject(GetFont()) : nullptr;
    // Printing is black on the bare paper whatever colours the screen uses. The old colour, mode
    // and font are put back afterwards, because the context belongs to the caller.
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // DT_NOPREFIX keeps an ampersand in the text as it is; without it the character would vanish
    // and underline the next one.
    dc->DrawText(text, &area, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    if (old) dc->SelectObject(old);
}
