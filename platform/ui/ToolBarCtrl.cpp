/*
 * Implements a tool bar control as a message handler for its window class, with a thin wrapper
 * class on top. The state lives in a map keyed by window handle, not in CToolBarCtrl; most wrapper
 * methods send TB_ messages that end in ToolBarDefault, while a few read the state directly.
 * Layout computes the rectangles afresh for each paint and hit test, so no cached geometry can go
 * stale. Clicks, drop-downs, tips, saving and customising call the parent, which may destroy the
 * window meanwhile; paths that go on afterwards test IsWindow before using the state again.
 */
#include "platform/ui/ToolBarCtrl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/GdiObjects.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ToolBarCustomizeDlg.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kBorder = 2;
constexpr int kDropArrowWidth = 14;
constexpr int kLabelPad = 6;
constexpr int kFontHeight = 12;
// Serialize puts these bytes in front of the data, and Deserialize refuses data that does not
// begin with them.
constexpr char kStateMagic[4] = {'T', 'B', 'S', '1'};
// 14 bytes. Serialize and Deserialize both follow this field order, so a change to the record has
// to be made in all three places.
constexpr size_t kStateRecord = 4 + 4 + 1 + 1 + 4;  // id, image, state, style, data

// The state of one bar. pressed and hot are indices into buttons, -1 for none, and a button's
// iString is an index into strings, which only grows, so label numbers handed out stay valid.
struct BarState {
    std::vector<TBBUTTON> buttons;
    CImageList images;
    CSize bitmapSize{16, 15};
    CSize buttonSize{24, 22};
    std::vector<CString> strings;  // the label pool
    int textRows = 1;
    DWORD exStyle = 0;
    int pressed = -1;  // index
    int hot = -1;      // index
    CString shownTip;
    std::unique_ptr<CToolTipCtrl> tips;
};

// References into a std::map survive the insertion of other entries, so a BarState& held across a
// call to the parent stays good if that call creates another bar. It ends when the window's own
// entry is erased at WM_NCDESTROY.
std::map<HWND, BarState>& States() {
    static std::map<HWND, BarState> states;
    return states;
}

// Null when the window has no entry; unlike ToolBarDefault, this lookup never creates one.
BarState* StateOf(const CWnd* w) {
    const auto it = States().find(w->GetSafeHwnd());
    return it == States().end() ? nullptr : &it->second;
}

bool Hidden(const TBBUTTON& b) { return (b.fsState & TBSTATE_HIDDEN) != 0; }
bool Separator(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_SEP) != 0; }
bool Enabled(const TBBUTTON& b) { return (b.fsState & TBSTATE_ENABLED) != 0; }

bool DropDown(const TBBUTTON& b) { return (b.fsStyle & TBSTYLE_DROPDOWN) != 0; }
bool ListStyle(const CWnd* w) { return (w->GetStyle() & TBSTYLE_LIST) != 0; }

CString LabelOf(const BarState& s, const TBBUTTON& b) {
    // An index outside the pool counts as no label, so -1 can be used for a button without text.
    if (b.iString < 0 || b.iString >= static_cast<INT_PTR>(s.strings.size())) return CString();
    return s.strings[static_cast<size_t>(b.iString)];
}

// Whether the button's label is drawn: rows for text, a label, and under
// the list style with mixed buttons only the buttons that ask for it.
bool ShowsLabel(const CWnd* w, const BarState& s, const TBBUTTON& b) {
    if (s.textRows <= 0 || Separator(b) || LabelOf(s, b).IsEmpty()) return false;
    return !ListStyle(w) || !(s.exStyle & TBSTYLE_EX_MIXEDBUTTONS) || (b.fsStyle & BTNS_SHOWTEXT);
}

// A single visible button with a label is enough: the whole bar then gets the taller rows, and
// every image moves to the top of its button.
bool LabelsBelow(const CWnd* w, const BarState& s) {
    if (ListStyle(w)) return false;
    return std::any_of(s.buttons.begin(), s.buttons.end(),
                       [&](const TBBUTTON& b) { return !Hidden(b) && ShowsLabel(w, s, b); });
}

LOGFONT LabelFont() { return MakeLogFont("宋体", kFontHeight); }

// Measures in a memory DC with the font PaintFace draws with, so the widths agree with what is
// painted.
int LabelWidth(const CString& text) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const LOGFONT lf = LabelFont();
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    return dc.GetTextExtent(text).cx;
}

int RowHeight(const CWnd* w, const BarState& s) {
    if (!LabelsBelow(w, s)) return s.buttonSize.cy;
    // With the default sizes this is the larger of 22 and 15 + 6 + 12 + 4 = 37.
    return std::max<int>(s.buttonSize.cy, s.bitmapSize.cy + kLabelPad + kFontHeight + 4);
}

int WidthOf(const CWnd* w, const BarState& s, const TBBUTTON& b) {
    if (Hidden(b)) return 0;
    // In a separator iBitmap holds a width, not an image index; 0 or less means the usual 8
    // pixels.
    if (Separator(b)) return b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth;
    int width = s.buttonSize.cx;
    // Only an autosized button follows its label. For a 30 pixel text and the default sizes, the
    // list style gives 16 + 12 + 30 = 58, and a label below gives the larger of 24 and 38. Other
    // buttons keep the common width, and PaintFace shortens the text with an ellipsis.
    if (ShowsLabel(w, s, b) && (b.fsStyle & TBSTYLE_AUTOSIZE)) {
        const int text = LabelWidth(LabelOf(s, b));
        width = ListStyle(w) ? s.bitmapSize.cx + 2 * kLabelPad + text : std::max<int>(width, text + kLabelPad + 2);
    }
    if (DropDown(b) && (s.exStyle & TBSTYLE_EX_DRAWDDARROWS)) width += kDropArrowWidth;
    return width;
}

// The buttons' rectangles, left to right; a wrapable bar narrower than a
// row continues in further rows, and a button with TBSTATE_WRAP ends its row.
std::vector<CRect> Layout(CWnd* w, const BarState& s) {
    // Each button gets a rectangle, hidden ones an empty one, so an index into the result is also
    // an index into s.buttons. Callers rely on that.
    CRect client;
    w->GetClientRect(&client);
    const bool wrap = (w->GetStyle() & TBSTYLE_WRAPABLE) != 0;
    const int height = RowHeight(w, s);
    std::vector<CRect> rects;
    int x = kBorder, y = kBorder;
    for (const TBBUTTON& b : s.buttons) {
        const int width = WidthOf(w, s, b);
        // A hidden button has no width and never starts a row. A button wider than the bar stays
        // at the start of its row instead of leaving an empty one before it.
        if (wrap && x > kBorder && width > 0 && x + width > client.right - kBorder) {
            x = kBorder;
            y += height;
        }
        rects.emplace_back(x, y, x + width, y + height);
        x += width;
        if ((b.fsState & TBSTATE_WRAP) && !Hidden(b)) {
            x = kBorder;
            // A separator that ends a row adds its gap downwards: with rows of 22 pixels the next
            // one starts 30 lower.
            y += Separator(b) ? height + kSeparatorWidth : height;
        }
    }
    return rects;
}

// A hit gives the button's index, separators included, so callers check for those themselves. A
// miss is negative: -1 minus the last button whose left edge is not right of the point, whichever
// row it is in. A miss beyond button 2 gives -3; one left of all buttons gives -1, the same as for
// button 0.
int HitIndex(CWnd* w, const BarState& s, POINT pt) {
    const std::vector<CRect> rects = Layout(w, s);
    int before = -1;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].IsRectEmpty()) continue;
        if (rects[i].PtInRect(pt)) return static_cast<int>(i);
        if (rects[i].left <= pt.x) before = static_cast<int>(i);
    }
    return -1 - std::max(before, 0);
}

NMHDR Header(CWnd* w, UINT code) { return NMHDR{w->GetSafeHwnd(), static_cast<UINT_PTR>(w->GetDlgCtrlID()), code}; }

LRESULT NotifyParent(CWnd* w, NMHDR* hdr) {
    CWnd* parent = w->GetParent();
    // Without a parent the answer is 0, as if the parent had not handled the notification.
    return parent ? parent->SendMessage(WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

// Looks at every button, hidden ones and separators too, and takes the first match, so among
// duplicate ids only the leftmost can be addressed.
int IndexOfCommand(const BarState& s, WPARAM id) {
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (s.buttons[i].idCommand == static_cast<int>(id)) return static_cast<int>(i);
    return -1;
}

// The tip of a button: the control answers first (a class may map the
// request), then its parent.
CString AskTip(CWnd* w, HWND from, const TBBUTTON& b) {
    NMTTDISPINFO info{};
    info.hdr = NMHDR{from, static_cast<UINT_PTR>(b.idCommand), TTN_NEEDTEXTA};
    LRESULT result = 0;
    if (!w->OnNotify(info.hdr.idFrom, reinterpret_cast<LPARAM>(&info), &result)) {
        if (CWnd* parent = w->GetParent())
            parent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    }
    // A handler may fill the whole array without a terminator; this bounds the string before it is
    // copied.
    info.szText[sizeof info.szText - 1] = '\0';
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK) return CString(info.lpszText);
    return CString(info.szText);
}

void ShowTip(CWnd* w, BarState& s, int index, POINT pt) {
    if (!(w->GetStyle() & TBSTYLE_TOOLTIPS)) return;
    // Cleared before the early returns below, so over a separator or outside the buttons the
    // recorded tip is empty.
    s.shownTip.Empty();
    if (index < 0) {
        if (s.tips) s.tips->Pop();
        return;
    }
    // A copy, since asking for the tip runs the parent's code, which may change s.buttons.
    const TBBUTTON b = s.buttons[static_cast<size_t>(index)];
    if (Separator(b)) return;
    const HWND h = w->GetSafeHwnd();
    // The tip window is made at the first hover over a button, so a bar that is never hovered has
    // none.
    if (!s.tips) {
        s.tips = std::make_unique<CToolTipCtrl>();
        s.tips->Create(w, TTS_ALWAYSTIP);
        s.tips->AddTool(w, "");
    }
    // The request comes from the tip window, as the system's does.
    const CString text = AskTip(w, s.tips->GetSafeHwnd(), b);
    // The handler may have destroyed the bar, and s with it; nothing of s may be touched in that
    // case.
    if (!IsWindow(h)) return;
    s.shownTip = text;
    if (text.IsEmpty()) return;
    // The bar is one tool whose text follows the button under the mouse:
    // another button is another tip, sized and placed anew.
    MSG leave{h, WM_MOUSELEAVE, 0, 0, 0, {}};
    // The made-up leave ends the current tip and the made-up move below starts the new one. Both
    // are needed because all buttons share one tool.
    s.tips->RelayEvent(&leave);
    s.tips->UpdateTipText(text, w);
    MSG msg{h, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y), 0, {}};
    s.tips->RelayEvent(&msg);
}

// The drop-down arrow part: a separating line and a small arrow.
CRect PaintDropArrow(CDC& dc, const BarState& s, const TBBUTTON& b, CRect r) {
    // Returns the part of the rectangle left of the arrow, in which PaintFace then places the
    // image and label. A button without an arrow keeps its full rectangle.
    if (!DropDown(b) || !(s.exStyle & TBSTYLE_EX_DRAWDDARROWS)) return r;
    const int left = r.right - kDropArrowWidth;
    dc.FillSolidRect(left, r.top + 3, 1, r.Height() - 6, GetSysColor(COLOR_BTNSHADOW));
    const COLORREF colour = GetSysColor(Enabled(b) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int cx = left + kDropArrowWidth / 2, cy = r.CenterPoint().y;
    // Three rows of 5, 3 and 1 pixels, each starting one pixel further right, make a triangle
    // pointing down.
    for (int row = 0; row < 3; ++row) dc.FillSolidRect(cx - 2 + row, cy - 1 + row, 5 - 2 * row, 1, colour);
    r.right = left;
    return r;
}

// The image and the label of a button, below the image or right of it.
void PaintFace(CWnd* w, CDC& dc, const BarState& s, const TBBUTTON& b, CRect r, bool down) {
    r = PaintDropArrow(dc, s, b, r);
    const bool label = ShowsLabel(w, s, b);
    const bool list = ListStyle(w);
    const int shift = down ? 1 : 0;
    // Centred at first. A label to the right then moves the image to the left edge, and labels
    // below move it to the top, even on a button with no label of its own, so that the images line
    // up.
    POINT at{r.left + (r.Width() - s.bitmapSize.cx) / 2 + shift, r.top + (r.Height() - s.bitmapSize.cy) / 2 + shift};
    if (label && list) at.x = r.left + kLabelPad / 2 + shift;
    else if (LabelsBelow(w, s)) at.y = r.top + kLabelPad / 2 + shift;
    // An index outside the list draws no image, and the label is still placed as if there were
    // one.
    if (b.iBitmap >= 0 && b.iBitmap < s.images.GetImageCount()) {
        if (Enabled(b)) s.images.Draw(&dc, b.iBitmap, at, ILD_NORMAL);
        else s.images.DrawDisabled(&dc, b.iBitmap, at);
    }
    if (!label) return;
    const LOGFONT lf = LabelFont();
    CFont font;
    font.CreateFontIndirect(&lf);
    // The previous font is kept and selected again at the end, because the local font is destroyed
    // on return while the DC lives on for the next button.
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(Enabled(b) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CRect text = r;
    UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (list) {
        text.left = at.x + s.bitmapSize.cx + kLabelPad / 2;
        format |= DT_LEFT | DT_VCENTER;
    } else {
        text.top = at.y + s.bitmapSize.cy + 1;
        format |= DT_CENTER | DT_TOP;
    }
    text.OffsetRect(shift, shift);
    dc.DrawText(LabelOf(s, b), &text, format);
    dc.SelectObject(old);
}

void Paint(CWnd* w, BarState& s) {
    CPaintDC dc(w);
    CRect client;
    w->GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    const std::vector<CRect> rects = Layout(w, s);
    // A bar without TBSTYLE_FLAT draws every button raised, as a push
    // button; a flat bar raises only the button under the mouse.
    const bool flat = (w->GetStyle() & TBSTYLE_FLAT) != 0;
    for (size_t i = 0; i < rects.size(); ++i) {
        const TBBUTTON& b = s.buttons[i];
        const CRect& r = rects[i];
        // Hidden buttons have empty rectangles and are passed over here.
        if (r.IsRectEmpty()) continue;
        if (Separator(b)) {
            dc.FillSolidRect(r.CenterPoint().x, r.top + 2, 1, r.Height() - 4, GetSysColor(COLOR_BTNSHADOW));
            continue;
        }
        const int index = static_cast<int>(i);
        // Held by the mouse, pressed by its state or checked: all three look the same, and
        // PaintFace shifts image and label by one pixel.
        const bool down = index == s.pressed || (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED));
        if (down) {
            dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        } else if (!flat) {
            // A raised push button has two nested frames, the inner one a pixel further in.
            dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            CRect inner = r;
            inner.DeflateRect(1, 1);
            dc.Draw3dRect(&inner, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
        } else if (index == s.hot && Enabled(b)) {
            dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        }
        PaintFace(w, dc, s, b, r, down);
    }
}

// The stored form: magic, count, then the records.
std::string Serialize(const BarState& s) {
    std::string out(kStateMagic, sizeof kStateMagic);
    // Writes the low byte first whatever the machine's byte order. Two buttons make 4 + 4 + 2 * 14
    // = 36 bytes.
    auto put32 = [&out](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    put32(static_cast<uint32_t>(s.buttons.size()));
    for (const TBBUTTON& b : s.buttons) {
        put32(static_cast<uint32_t>(b.idCommand));
        put32(static_cast<uint32_t>(b.iBitmap));
        out.push_back(static_cast<char>(b.fsState));
        out.push_back(static_cast<char>(b.fsStyle));
        // Only the low 32 bits of dwData are stored.
        put32(static_cast<uint32_t>(b.dwData));
    }
    return out;
}

bool Deserialize(const std::string& data, std::vector<TBBUTTON>& buttons) {
    if (data.size() < 8 || std::memcmp(data.data(), kStateMagic, 4) != 0) return false;
    auto get32 = [&data](size_t at) {
        uint32_t v = 0;
        // The step through unsigned char matters: a byte of 0x80 in a signed char would spread its
        // sign over the higher bits of the result.
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<unsigned char>(data[at + k])) << (8 * k);
        return v;
    };
    const uint32_t count = get32(4);
    // The division bounds count before it is multiplied, so a huge count cannot wrap around to a
    // matching size. The size must then fit exactly: 36 bytes hold 2 records, and one byte more or
    // less is refused.
    if (count > (data.size() - 8) / kStateRecord || data.size() != 8 + count * kStateRecord) return false;
    // Reached only after all checks, so on failure the caller's vector is unchanged.
    buttons.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = 8 + i * kStateRecord;
        TBBUTTON b{};
        b.idCommand = static_cast<int>(get32(at));
        b.iBitmap = static_cast<int>(get32(at + 4));
        b.fsState = static_cast<BYTE>(data[at + 8]);
        b.fsStyle = static_cast<BYTE>(data[at + 9]);
        b.dwData = get32(at + 10);
        buttons.push_back(b);
    }
    return true;
}

bool Insert(CWnd* w, BarState& s, int index, const TBBUTTON* b) {
    if (!b) return false;
    const int count = static_cast<int>(s.buttons.size());
    // Any index outside 0 to count means the end; TB_ADDBUTTONSA passes -1 to append.
    if (index < 0 || index > count) index = count;
    s.buttons.insert(s.buttons.begin() + index, *b);
    w->Invalidate(FALSE);
    return true;
}

// What the parent puts before the control's data (TBN_SAVE, item -1).
std::string SavePrefix(CWnd* w, const BarState& s) {
    BYTE room[kToolBarSavePrefixMax] = {};
    NMTBSAVE nm{};
    nm.hdr = Header(w, TBN_SAVE);
    // The parent writes at pCurrent and moves it forward; the distance moved is the only record of
    // how much it wrote. Four bytes forward give a prefix of 4 bytes, while no move, a move
    // backwards or one beyond the array gives none.
    nm.pData = nm.pCurrent = room;
    nm.cbData = static_cast<UINT>(Serialize(s).size());
    nm.iItem = -1;
    nm.cButtons = static_cast<int>(s.buttons.size());
    NotifyParent(w, &nm.hdr);
    const auto used = nm.pCurrent - room;
    if (used <= 0 || used > kToolBarSavePrefixMax) return std::string();
    return std::string(reinterpret_cast<const char*>(room), static_cast<size_t>(used));
}

// The parent reads its part (TBN_RESTORE, item -1); the offset of the
// control's data, or npos when the parent went outside the value.
size_t RestorePrefix(CWnd* w, const BarState& s, std::string& data) {
    NMTBSAVE nm{};
    nm.hdr = Header(w, TBN_RESTORE);
    // The parent reads straight from the loaded copy and must move pCurrent past exactly what it
    // wrote when saving; otherwise Deserialize does not find the magic at that offset.
    nm.pData = nm.pCurrent = reinterpret_cast<BYTE*>(data.data());
    nm.cbData = static_cast<UINT>(data.size());
    nm.iItem = -1;
    nm.cButtons = static_cast<int>(s.buttons.size());
    NotifyParent(w, &nm.hdr);
    const auto used = nm.pCurrent - nm.pData;
    return used < 0 || static_cast<size_t>(used) > data.size() ? std::string::npos : static_cast<size_t>(used);
}

// Saves or loads the buttons as one binary registry value: the parent's prefix first, then the
// serialized bar. The parent is asked both ways, so its TBN_SAVE and TBN_RESTORE handlers have to
// agree on the prefix length.
LRESULT SaveRestore(CWnd* w, BarState& s, bool save, const TBSAVEPARAMS* p) {
    if (!p || !p->pszSubKey || !p->pszValueName) return FALSE;
    if (save) {
        const std::string data = SavePrefix(w, s) + Serialize(s);
        // The parent's handler may have destroyed the bar; nothing is written then.
        if (!IsWindow(w->GetSafeHwnd())) return FALSE;
        return registry::SetBinary(p->root, p->pszSubKey, p->pszValueName, data.data(), data.size()) ? TRUE : FALSE;
    }
    std::optional<std::string> data = registry::GetBinary(p->root, p->pszSubKey, p->pszValueName);
    if (!data) return FALSE;
    const size_t at = RestorePrefix(w, s, *data);
    if (at == std::string::npos || !IsWindow(w->GetSafeHwnd())) return FALSE;
    // Decoded into a local vector first, so a damaged value leaves the bar's present buttons in
    // place.
    std::vector<TBBUTTON> buttons;
    if (!Deserialize(data->substr(at), buttons)) return FALSE;
    s.buttons = std::move(buttons);
    // The old indices referred to the replaced buttons.
    s.pressed = s.hot = -1;
    w->Invalidate(FALSE);
    return TRUE;
}

void MouseMove(CWnd* w, BarState& s, LPARAM lParam) {
    const CPoint pt(lParam);
    const int hit = HitIndex(w, s, pt);
    const int hot = hit >= 0 && !Separator(s.buttons[static_cast<size_t>(hit)]) ? hit : -1;
    // Moves within one button end here, so the parent is asked for a tip once per button entered
    // and not at every mouse message.
    if (hot == s.hot) return;
    if (s.hot < 0 && hot >= 0) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, w->GetSafeHwnd(), 0};
        TrackMouseEvent(&tme);
    }
    s.hot = hot;
    w->Invalidate(FALSE);
    // Last, because it runs the parent's code, after which s may no longer exist.
    ShowTip(w, s, hot, pt);
}

void ButtonUp(CWnd* w, BarState& s, LPARAM lParam) {
    const int pressed = s.pressed;
    // Cleared before the capture is released and the command sent, so the button is already up
    // while the parent's handler runs.
    s.pressed = -1;
    if (CWnd::GetCapture() == w) ReleaseCapture();
    w->Invalidate(FALSE);
    // The bar may have lost buttons between press and release, so the saved index is checked
    // against the present count.
    if (pressed < 0 || pressed >= static_cast<int>(s.buttons.size())) return;
    if (HitIndex(w, s, CPoint(lParam)) != pressed) return;
    TBBUTTON& b = s.buttons[static_cast<size_t>(pressed)];
    // Toggled before the command, so a handler that asks for the state sees the new one. b is not
    // used after the send, which may change the vector.
    if (b.fsStyle & TBSTYLE_CHECK) b.fsState ^= TBSTATE_CHECKED;
    if (CWnd* parent = w->GetParent()) parent->SendMessage(WM_COMMAND, static_cast<WPARAM>(b.idCommand), 0);
}

// A press on a drop-down button's arrow part (the whole button without
// arrows) asks the parent; true when the press ends there.
bool OnDropDownPress(CWnd* w, BarState& s, int hit, CPoint pt) {
    // Copied because the parent's handler may change the buttons while the notification is out.
    const TBBUTTON b = s.buttons[static_cast<size_t>(hit)];
    if (!DropDown(b)) return false;
    const CRect rect = Layout(w, s)[static_cast<size_t>(hit)];
    // With arrows shown, a button from 2 to 40 has its arrow from 26 on; a press left of that is
    // an ordinary one.
    if ((s.exStyle & TBSTYLE_EX_DRAWDDARROWS) && pt.x < rect.right - kDropArrowWidth) return false;
    NMTOOLBARA nm{};
    nm.hdr = Header(w, TBN_DROPDOWN);
    nm.iItem = b.idCommand;
    nm.tbButton = b;
    nm.rcButton = rect;
    // Any answer but TBDDRET_TREATPRESSED ends the press, including the 0 that stands for no
    // parent.
    return NotifyParent(w, &nm.hdr) != TBDDRET_TREATPRESSED;
}

// The first count images of the bitmap join the list; the index of the
// first, -1 when none.
LRESULT AddStrip(CWnd* w, BarState& s, int count, CBitmap* bitmap) {
    if (count <= 0) return -1;
    // The list is created with the first strip and takes the bitmap size of that moment, so
    // TB_SETBITMAPSIZE has to come before the first bitmap.
    if (!s.images.IsCreated()) s.images.Create(s.bitmapSize.cx, s.bitmapSize.cy, ILC_COLOR24, 0, 4);
    // The strip gives as many images as asked for, no more.
    const ImageData strip = bitmap->GetImageData();
    // Three images of 16 pixels take 48 pixels, even from a strip of 64. A shorter strip is used
    // up to its end.
    const int width = std::min(strip.width, count * s.bitmapSize.cx);
    if (strip.IsNull() || width <= 0) return -1;
    ImageData cut;
    cut.width = width;
    cut.height = strip.height;
    // Fully transparent pixels of the strip stay transparent.
    constexpr uint32_t kKey = 0x00FF00FFu;
    // Rows on the outside, since the pixels are appended one after the other and the list expects
    // them row by row.
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = strip.Pixel(x, y);
            // kKey is the same magenta that is passed to Add below as the transparent colour,
            // which carries the transparency over into the list.
            cut.argb.push_back((p >> 24) == 0 ? kKey : p);
        }
    const int first = s.images.GetImageCount();
    if (s.images.Add(cut, RGB(255, 0, 255)) < 0) return -1;
    w->Invalidate(FALSE);
    return first;
}

// TB_ADDSTRINGA: the strings of a double-null-terminated list.
LRESULT AddStrings(BarState& s, LPCSTR list) {
    if (!list || !*list) return -1;
    const int first = static_cast<int>(s.strings.size());
    // Each step skips one string and its terminator, and the empty string at the end stops the
    // loop. "New\0Open\0\0" added to a pool of 3 returns 3, and "Open" becomes label 4.
    for (LPCSTR p = list; *p; p += std::strlen(p) + 1) s.strings.emplace_back(p);
    return first;
}

// The control's behaviour for its window class. True means the message is dealt with and *r holds
// the answer; false leaves it to the caller.
bool ToolBarDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    const HWND h = w->GetSafeHwnd();
    // The first message of a window creates its state here, with the defaults of BarState.
    BarState& s = States()[h];
    const int count = static_cast<int>(s.buttons.size());
    // The cast to int comes first, so a caller's -1 turns negative and is refused instead of
    // becoming a huge index.
    auto index = [count](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < count; };
    switch (msg) {
        case TB_BUTTONSTRUCTSIZE: *r = 0; return true;
        case TB_ADDSTRINGA:
            *r = wParam ? -1 : AddStrings(s, reinterpret_cast<LPCSTR>(lParam));
            w->Invalidate(FALSE);
            return true;
        case TB_AUTOSIZE: w->Invalidate(FALSE); *r = 0; return true;
        case TB_SETMAXTEXTROWS:
            s.textRows = std::max(0, static_cast<int>(wParam));
            w->Invalidate(FALSE);
            *r = TRUE;
            return true;
        case TB_GETTEXTROWS: *r = s.textRows; return true;
        case TB_SETEXTENDEDSTYLE:
            *r = static_cast<LRESULT>(s.exStyle);
            s.exStyle = static_cast<DWORD>(lParam);
            w->Invalidate(FALSE);
            return true;
        case TB_GETEXTENDEDSTYLE: *r = static_cast<LRESULT>(s.exStyle); return true;
        case TB_GETIMAGELIST: *r = s.images.IsCreated() ? reinterpret_cast<LRESULT>(&s.images) : 0; return true;
        // The height is that of a row, which labels can raise to 37 where the set size is 22.
        // CToolBarCtrl::GetButtonSize gives the set size instead.
        case TB_GETBUTTONSIZE: *r = MAKELONG(s.buttonSize.cx, RowHeight(w, s)); return true;
        case TB_GETHOTITEM: *r = s.hot; return true;
        case TB_SETBITMAPSIZE:
            s.bitmapSize = CSize(LOWORD(lParam), HIWORD(lParam));
            *r = TRUE;
            return true;
        case TB_SETBUTTONSIZE:
            s.buttonSize = CSize(LOWORD(lParam), HIWORD(lParam));
            w->Invalidate(FALSE);
            *r = TRUE;
            return true;
        case TB_REPLACEBITMAP: {
            const auto* replace = reinterpret_cast<const TBREPLACEBITMAP*>(lParam);
            // With no instance handle, nIDNew carries a CBitmap pointer, as ReplaceBitmap packs
            // it; with one, the request is refused.
            auto* bitmap = replace && !replace->hInstNew ? reinterpret_cast<CBitmap*>(replace->nIDNew) : nullptr;
            *r = FALSE;
            // Checked before the old list is deleted, so a missing or empty bitmap leaves the
            // present images alone.
            if (!bitmap || replace->nButtons <= 0 || bitmap->GetImageData().IsNull()) return true;
            s.images.DeleteImageList();
            *r = AddStrip(w, s, replace->nButtons, bitmap) >= 0 ? TRUE : FALSE;
            return true;
        }
        case TB_ADDBITMAP: {
            const auto* add = reinterpret_cast<const TBADDBITMAP*>(lParam);
            auto* bitmap = add && !add->hInst ? reinterpret_cast<CBitmap*>(add->nID) : nullptr;
            *r = bitmap ? AddStrip(w, s, static_cast<int>(wParam), bitmap) : -1;
            return true;
        }
        case TB_ADDBUTTONSA: {
            const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
            *r = buttons && static_cast<int>(wParam) >= 0 ? TRUE : FALSE;
            for (int i = 0; *r && i < static_cast<int>(wParam); ++i) Insert(w, s, -1, &buttons[i]);
            return true;
        }
        case TB_INSERTBUTTONA: *r = Insert(w, s, static_cast<int>(wParam), reinterpret_cast<const TBBUTTON*>(lParam)); return true;
        case TB_DELETEBUTTON:
            *r = index(wParam) ? TRUE : FALSE;
            if (*r) {
                s.buttons.erase(s.buttons.begin() + static_cast<int>(wParam));
                // Later buttons have moved down by one, so remembered indices could mean other
                // buttons.
                s.pressed = s.hot = -1;
                w->Invalidate(FALSE);
            }
            return true;
        case TB_MOVEBUTTON: {
            *r = index(wParam) && index(static_cast<WPARAM>(lParam)) ? TRUE : FALSE;
            if (!*r) return true;
            const TBBUTTON b = s.buttons[wParam];
            s.buttons.erase(s.buttons.begin() + static_cast<int>(wParam));
            // The target counts in the list without the moved button: moving 0 to 2 in A, B, C
            // gives B, C, A. The last valid target is then exactly the end, which insert accepts.
            s.buttons.insert(s.buttons.begin() + static_cast<int>(lParam), b);
            w->Invalidate(FALSE);
            return true;
        }
        case TB_GETBUTTON:
            *r = index(wParam) && lParam ? TRUE : FALSE;
            if (*r) *reinterpret_cast<TBBUTTON*>(lParam) = s.buttons[wParam];
            return true;
        case TB_BUTTONCOUNT: *r = count; return true;
        case TB_COMMANDTOINDEX: *r = IndexOfCommand(s, wParam); return true;
        case TB_GETITEMRECT: {
            *r = index(wParam) && lParam ? TRUE : FALSE;
            if (*r) *reinterpret_cast<RECT*>(lParam) = Layout(w, s)[wParam];
            return true;
        }
        case TB_HITTEST: *r = lParam ? HitIndex(w, s, *reinterpret_cast<POINT*>(lParam)) : -1; return true;
        // These three address a button by its command id, not by its index.
        case TB_ENABLEBUTTON:
        case TB_CHECKBUTTON:
        case TB_SETSTATE: {
            const int i = IndexOfCommand(s, wParam);
            *r = i >= 0 ? TRUE : FALSE;
            if (i < 0) return true;
            BYTE& state = s.buttons[static_cast<size_t>(i)].fsState;
            // TB_SETSTATE replaces all state bits at once, while the other two change one bit and
            // keep the rest.
            if (msg == TB_SETSTATE) state = static_cast<BYTE>(LOWORD(lParam));
            else {
                const BYTE bit = msg == TB_ENABLEBUTTON ? TBSTATE_ENABLED : TBSTATE_CHECKED;
                state = LOWORD(lParam) ? static_cast<BYTE>(state | bit) : static_cast<BYTE>(state & ~bit);
            }
            w->Invalidate(FALSE);
            return true;
        }
        case TB_GETSTATE:
        case TB_ISBUTTONENABLED: {
            const int i = IndexOfCommand(s, wParam);
            *r = i < 0 ? -1 : msg == TB_GETSTATE ? s.buttons[static_cast<size_t>(i)].fsState : Enabled(s.buttons[static_cast<size_t>(i)]);
            return true;
        }
        case TB_SAVERESTOREA: *r = SaveRestore(w, s, wParam != 0, reinterpret_cast<const TBSAVEPARAMS*>(lParam)); return true;
        case TB_CUSTOMIZE: {
            // The dialog works on a CToolBarCtrl, so a window of this class wrapped by another
            // type gets no customising.
            auto* bar = dynamic_cast<CToolBarCtrl*>(w);
            *r = 0;
            if (!bar) return true;
            NMHDR begin = Header(w, TBN_BEGINADJUST);
            NotifyParent(w, &begin);
            // Tested after the notification and again after the dialog, since either can end with
            // the bar destroyed. TBN_ENDADJUST follows only if it still exists.
            if (!IsWindow(h)) return true;
            CToolBarCustomizeDlg dlg(bar);
            dlg.DoModal();
            if (!IsWindow(h)) return true;
            NMHDR end = Header(w, TBN_ENDADJUST);
            NotifyParent(w, &end);
            return true;
        }
        case WM_LBUTTONDOWN: {
            const int hit = HitIndex(w, s, CPoint(lParam));
            *r = 0;
            // A press takes the tip away, as on any tool.
            s.shownTip.Empty();
            if (s.tips) {
                MSG press{h, WM_LBUTTONDOWN, wParam, lParam, 0, {}};
                s.tips->RelayEvent(&press);
            }
            if (hit < 0 || Separator(s.buttons[static_cast<size_t>(hit)]) || !Enabled(s.buttons[static_cast<size_t>(hit)]))
                return true;
            // The parent may run a whole menu inside this call, so the window is tested before s
            // is used. The button becomes pressed only when the drop-down did not take the press.
            if (OnDropDownPress(w, s, hit, CPoint(lParam)) || !IsWindow(h)) return true;
            s.pressed = hit;
            w->SetCapture();
            w->Invalidate(FALSE);
            return true;
        }
        case WM_LBUTTONUP: ButtonUp(w, s, lParam); *r = 0; return true;
        case WM_LBUTTONDBLCLK:
            *r = 0;
            // Sent to the window rather than handled in place, so a class that handles
            // TB_CUSTOMIZE itself gets it first.
            if (w->GetStyle() & CCS_ADJUSTABLE) ::SendMessage(h, TB_CUSTOMIZE, 0, 0);
            return true;
        case WM_MOUSEMOVE: MouseMove(w, s, lParam); *r = 0; return true;
        case WM_MOUSELEAVE:
            s.hot = -1;
            s.shownTip.Empty();
            if (s.tips) s.tips->Pop();
            w->Invalidate(FALSE);
            *r = 0;
            return true;
        case WM_PAINT: Paint(w, s); *r = 0; return true;
        // Paint fills the whole client area, so reporting the background as erased avoids a
        // needless first fill and its flicker.
        case WM_ERASEBKGND: *r = TRUE; return true;
        case WM_DESTROY:
            if (s.tips && s.tips->GetSafeHwnd()) s.tips->DestroyWindow();
            s.tips.reset();
            // The tip window goes while the bar's own window still exists; false lets the usual
            // destruction go on.
            return false;
        // After the erase s refers to nothing, so the function must return at once.
        case WM_NCDESTROY: States().erase(h); return false;
        default: return false;
    }
}

// The one static object registers the handler and a factory for the class name during static
// initialisation, the factory making the control object for template controls.
struct Registrar {
    Registrar() {
        RegisterControlDefault(TOOLBARCLASSNAME, &ToolBarDefault);
        RegisterTemplateControl(TOOLBARCLASSNAME, []() -> CWnd* { return new RuntimeControl<CToolBarCtrl>; });
    }
} s_registrar;

// Takes a const pointer so that the const getters can use it too. The message passes through the
// window procedure, where a derived class can handle it before ToolBarDefault does.
LRESULT Send(const CToolBarCtrl* t, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessage(t->GetSafeHwnd(), msg, wParam, lParam);
}

std::function<void(CToolBarCustomizeDlg&)>& CustomizeStep() {
    static std::function<void(CToolBarCustomizeDlg&)> step;
    return step;
}

}  // namespace

void SetToolBarCustomizeStepForTesting(std::function<void(CToolBarCustomizeDlg&)> step) {
    CustomizeStep() = std::move(step);
}

// Runs the test's step once, at the dialog's first idle moment.
void RunToolBarCustomizeStep(CToolBarCustomizeDlg& dlg) {
    if (!CustomizeStep()) return;
    // Taken out and cleared before it runs, so a dialog opened by the step does not run it again,
    // and the step may set a successor. The explicit null is needed because a moved-from
    // std::function has no specified content.
    auto step = std::move(CustomizeStep());
    CustomizeStep() = nullptr;
    step(dlg);
}

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

CToolBarCtrl::CToolBarCtrl() = default;
CToolBarCtrl::~CToolBarCtrl() = default;

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(TOOLBARCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Messages not handled by the class come here and go on to the handler registered for the window
// class.
LRESULT CToolBarCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

BOOL CToolBarCtrl::SetBitmapSize(CSize size) {
    return static_cast<BOOL>(Send(this, TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}
BOOL CToolBarCtrl::SetButtonSize(CSize size) {
    return static_cast<BOOL>(Send(this, TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}
// Read from the state without a message; a bar without an entry gives 0 by 0.
CSize CToolBarCtrl::GetBitmapSize() const {
    const BarState* s = StateOf(this);
    return s ? s->bitmapSize : CSize();
}
int CToolBarCtrl::AddStrings(LPCTSTR lpszStrings) {
    // The list must end with two null characters, or AddStrings runs past its end. The result is
    // the index of the first new label, -1 for an empty list.
    return static_cast<int>(Send(this, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(lpszStrings)));
}
CString CToolBarCtrl::GetString(int index) const {
    const BarState* s = StateOf(this);
    return s && index >= 0 && index < static_cast<int>(s->strings.size()) ? s->strings[static_cast<size_t>(index)] : CString();
}
void CToolBarCtrl::AutoSize() { Send(this, TB_AUTOSIZE); }
BOOL CToolBarCtrl::SetMaxTextRows(int rows) { return static_cast<BOOL>(Send(this, TB_SETMAXTEXTROWS, static_cast<WPARAM>(rows))); }
int CToolBarCtrl::GetTextRows() const { return static_cast<int>(Send(this, TB_GETTEXTROWS)); }
DWORD CToolBarCtrl::SetExtendedStyle(DWORD dwExStyle) {
    return static_cast<DWORD>(Send(this, TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(dwExStyle)));
}
DWORD CToolBarCtrl::GetExtendedStyle() const { return static_cast<DWORD>(Send(this, TB_GETEXTENDEDSTYLE)); }
CImageList* CToolBarCtrl::GetImageList() const { return reinterpret_cast<CImageList*>(Send(this, TB_GETIMAGELIST)); }
int CToolBarCtrl::GetHotItem() const { return static_cast<int>(Send(this, TB_GETHOTITEM)); }
CSize CToolBarCtrl::GetButtonSize() const {
    const BarState* s = StateOf(this);
    return s ? s->buttonSize : CSize();
}
int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap) {
    // The null instance marks the second field as a pointer to a CBitmap object. AddStrip copies
    // the pixels, so the bitmap need not outlive the call.
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(pBitmap)};
    return static_cast<int>(Send(this, TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), reinterpret_cast<LPARAM>(&add)));
}
BOOL CToolBarCtrl::ReplaceBitmap(int nNumButtons, CBitmap* pBitmap) {
    TBREPLACEBITMAP replace{nullptr, 0, nullptr, reinterpret_cast<UINT_PTR>(pBitmap), nNumButtons};
    return static_cast<BOOL>(Send(this, TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&replace)));
}
BOOL CToolBarCtrl::AddButtons(int nNumButtons, LPCTBBUTTON lpButtons) {
    return static_cast<BOOL>(
        Send(this, TB_ADDBUTTONSA, static_cast<WPARAM>(nNumButtons), reinterpret_cast<LPARAM>(lpButtons)));
}
BOOL CToolBarCtrl::InsertButton(int nIndex, LPCTBBUTTON lpButton) {
    return static_cast<BOOL>(Send(this, TB_INSERTBUTTONA, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton)));
}
BOOL CToolBarCtrl::DeleteButton(int nIndex) { return static_cast<BOOL>(Send(this, TB_DELETEBUTTON, static_cast<WPARAM>(nIndex))); }
BOOL CToolBarCtrl::MoveButton(UINT nOldPos, UINT nNewPos) {
    return static_cast<BOOL>(Send(this, TB_MOVEBUTTON, nOldPos, nNewPos));
}
int CToolBarCtrl::GetButtonCount() const { return static_cast<int>(Send(this, TB_BUTTONCOUNT)); }
BOOL CToolBarCtrl::GetButton(int nIndex, LPTBBUTTON lpButton) const {
    return static_cast<BOOL>(Send(this, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton)));
}
BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(Send(this, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
int CToolBarCtrl::CommandToIndex(UINT nID) const { return static_cast<int>(Send(this, TB_COMMANDTOINDEX, nID)); }
BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable) {
    return static_cast<BOOL>(Send(this, TB_ENABLEBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bEnable, 0)));
}
BOOL CToolBarCtrl::IsButtonEnabled(int nID) const {
    // An unknown id answers -1, which would count as true; comparing with 0 turns it into FALSE.
    return Send(this, TB_ISBUTTONENABLED, static_cast<WPARAM>(nID)) > 0;
}
int CToolBarCtrl::GetState(int nID) const { return static_cast<int>(Send(this, TB_GETSTATE, static_cast<WPARAM>(nID))); }
int CToolBarCtrl::HitTest(LPPOINT ppt) const { return static_cast<int>(Send(this, TB_HITTEST, 0, reinterpret_cast<LPARAM>(ppt))); }
void CToolBarCtrl::Customize() { Send(this, TB_CUSTOMIZE); }
void CToolBarCtrl::SaveState(registry::Root root, LPCTSTR lpszSubKey, LPCTSTR lpszValueName) {
    // The structure lives on the stack, which is enough because the send returns only after the
    // value has been written.
    TBSAVEPARAMS params{root, lpszSubKey, lpszValueName};
    Send(this, TB_SAVERESTOREA, TRUE, reinterpret_cast<LPARAM>(&params));
}
void CToolBarCtrl::RestoreState(registry::Root root, LPCTSTR lpszSubKey, LPCTSTR lpszValueName) {
    TBSAVEPARAMS params{root, lpszSubKey, lpszValueName};
    Send(this, TB_SAVERESTOREA, FALSE, reinterpret_cast<LPARAM>(&params));
}
// The text last fetched for the button under the mouse; a press or the mouse leaving empties it.
CString CToolBarCtrl::ShownTipText() const {
    const BarState* s = StateOf(this);
    return s ? s->shownTip : CString();
}
