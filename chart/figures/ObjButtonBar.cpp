/*
 * Builds picture buttons from comma-separated descriptions, lays them out from the right, and
 * turns mouse positions into press notifications, hover frames and tooltips for the host view. The
 * main pictures live in a store shared by name and are only pointed to, while a button owns its
 * alternate picture. LayoutButtons sets the rectangles that the mouse methods test, so it has to
 * run before them and again after a picture or flag changes. OnMouseMove records the framed
 * button's rectangle, from which the next layout redraws the frame and a later move notices that
 * the mouse has left.
 */
#include "chart/figures/ObjButtonBar.h"

#include <map>
#include <string>

#include "app/DirectoryTable.h"
#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/ui/WindowBitmap.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/framework/NotifyMainFrame.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kButtonFolder = 31;
constexpr SHORT kMoveCursorLine = 55;    // 移动光标线: the hover frame's pen style and width
constexpr COLORREF kHoverColour = RGB(255, 0, 0);
constexpr DWORD kRightPanelShown = 0x20000000;
constexpr int kTooltipBehaviour = 1000;

// Makes the store's names independent of case, so "Save.BMP" and "save.bmp" share a picture. Only
// A to Z are changed, and null becomes an empty key.
std::string NameKey(const char* name) {
    std::string key = name ? name : "";
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Splits at the commas; every field trimmed.
std::vector<CString> SplitFields(const char* text) {
    // Empty fields are kept and the result has at least one entry: "a, 1,7" gives "a", "1", "7",
    // and "a," gives "a" and an empty field.
    std::vector<CString> fields;
    CString field;
    for (const char* p = text; *p; ++p) {
        if (*p == ',') {
            fields.push_back(field.Trim());
            field.Empty();
        } else {
            field += *p;
        }
    }
    fields.push_back(field.Trim());
    return fields;
}

CSize ImageSize(CBitmap* bitmap) {
    BITMAP bm{};
    if (!bitmap || !bitmap->GetBitmap(&bm)) return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

void DrawImage(CDC* dc, CBitmap* bitmap, const CRect& at) {
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    dc->BitBlt(at.left, at.top, at.Width(), at.Height(), &memory, 0, 0, SRCCOPY);
    // A bitmap can be selected into only one memory DC at a time, so the shared picture must be
    // released here for the next drawing.
    memory.SelectObject(old);
}

// The image a layout shows: the right-panel toggle follows the panel's
// option (its own image while the panel is shown, the alternate one while
// hidden); the others their current image.
CBitmap* ShownImage(const CObjButton& button) {
    if (button.key == kButtonRightPanel) {
        CEnvironment* env = GetEnvironment();
        const bool shown = env && env->TestOptionMask(kRightPanelShown, 0);
        // May be null when the alternate file could not be loaded; the callers test the image with
        // HasImage and skip the button.
        return shown ? button.bitmap : button.bitmapAlt.get();
    }
    return button.bitmapCurrent ? button.bitmapCurrent : button.bitmap;
}

}  // namespace

// ---- bitmaps ----

CBitmap* GetSharedBitmap(const char* name) {
    // Entries are not removed, so a pointer given out stays valid while the program runs. An
    // unknown name gets an empty bitmap to be filled later.
    static std::map<std::string, std::unique_ptr<CBitmap>> store;
    std::unique_ptr<CBitmap>& slot = store[NameKey(name)];
    if (!slot) slot = std::make_unique<CBitmap>();
    return slot.get();
}

std::unique_ptr<CBitmap> LoadButtonBitmap(const char* name) {
    if (!name || !*name) return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    const CString path = GetDirectory(kButtonFolder) + name;
    if (!LoadBitmapFile(bitmap.get(), path.GetString(), nullptr)) return nullptr;
    return bitmap;
}

BOOL HasImage(const CBitmap* bitmap) {
    BITMAP bm{};
    return bitmap && bitmap->GetBitmap(&bm) && bm.bmWidth > 0 && bm.bmHeight > 0;
}

// ---- CObjButton ----

namespace {

// The shared picture of the name, read from the button folder while it holds
// none (a missing or malformed file is tried again next time).
CBitmap* LoadShared(const char* name) {
    CBitmap* shared = GetSharedBitmap(name);
    // The data is moved into the existing object instead of replacing it, so buttons that already
    // point to it get the picture too.
    if (!HasImage(shared))
        if (std::unique_ptr<CBitmap> read = LoadButtonBitmap(name)) shared->FromImageData(read->GetImageData());
    return shared;
}

}  // namespace

CObjButton::CObjButton() = default;
CObjButton::~CObjButton() = default;

// The fields are picture name, flags, key, two texts and tooltip: "a,1,7,x,y,tip" gives flags 1
// and key 7. Fewer than three are refused before any member changes.
BOOL CObjButton::LoadDescription(const char* description) {
    if (!description) return FALSE;
    const std::vector<CString> fields = SplitFields(description);
    if (fields.size() < 3) return FALSE;
    flags = static_cast<DWORD>(atol(fields[1].GetString()));
    key = atoi(fields[2].GetString());
    if (fields.size() > 3) text1 = fields[3];
    if (fields.size() > 4) text2 = fields[4];
    // A comma cannot be part of the tooltip, since the text after it would be a seventh field and
    // is dropped.
    if (fields.size() > 5) tooltip = fields[5];
    // Both pictures are read once and shared: the name with ".bmp" added
    // (so "a.bmp" also looks for "a.bmp.bmp") and the name as written.
    const CString withBmp = fields[0] + ".bmp";
    bitmapBmp = LoadShared(withBmp.GetString());
    bitmap = LoadShared(fields[0].GetString());
    // Only the picture under the name as written decides; a missing ".bmp" variant is no failure.
    return HasImage(bitmap);
}

// ---- CObjButtonBar ----

CObjButtonBar::CObjButtonBar() = default;

CObjButtonBar::~CObjButtonBar() { RemoveAllButtons(); }

// The bar owns the button, and the returned pointer stays valid as more are added, until
// RemoveAllButtons. A description that fails adds nothing.
CObjButton* CObjButtonBar::AddButton(const char* description, int owner) {
    auto button = std::make_unique<CObjButton>();
    if (!button->LoadDescription(description)) return nullptr;
    button->owner = owner;
    m_arrButtons.push_back(std::move(button));
    return m_arrButtons.back().get();
}

CObjButton* CObjButtonBar::AddButton(const char* description, int owner, const char* alternateFile) {
    CObjButton* button = AddButton(description, owner);
    if (!button) return nullptr;
    button->bitmapAlt = LoadButtonBitmap(alternateFile);
    button->bitmapCurrent = button->bitmap;
    return button;
}

void CObjButtonBar::RemoveAllButtons() { m_arrButtons.clear(); }

// With duplicate keys the first button added is found, so later ones cannot be changed by key.
CObjButton* CObjButtonBar::FindButton(int key) const {
    for (const auto& button : m_arrButtons)
        if (button->key == key) return button.get();
    return nullptr;
}

CObjButton* CObjButtonBar::GetButton(int index) const {
    if (index < 0 || index >= GetButtonCount()) return nullptr;
    return m_arrButtons[static_cast<size_t>(index)].get();
}

int CObjButtonBar::SetButtonState(int key, BOOL on) {
    CObjButton* button = FindButton(key);
    if (!button) return 0;
    // Without an alternate picture this stores null, and ShownImage falls back to the normal one.
    // The right-panel button ignores it and follows the panel option.
    button->bitmapCurrent = on ? button->bitmapAlt.get() : button->bitmap;
    return 1;
}

int CObjButtonBar::SetButtonFlags(int key, BOOL set, DWORD bits) {
    CObjButton* button = FindButton(key);
    if (!button) return 0;
    if (set) button->flags |= bits;
    else button->flags &= ~bits;
    return 1;
}

// Places the buttons from the last to the first. With rect.right 500 and pictures 20 and 30 wide,
// the second gets 470..500, the first 450..470, and the result is 52. A null dc sets the
// rectangles without drawing.
int CObjButtonBar::LayoutButtons(CDC* dc, const CRect& rect) {
    if (m_arrButtons.empty()) return 0;
    int right = rect.right;
    int width = 0;
    for (auto it = m_arrButtons.rbegin(); it != m_arrButtons.rend(); ++it) {
        CObjButton& button = **it;
        if (button.IsHidden()) continue;
        CBitmap* image = ShownImage(button);
        if (!HasImage(image)) continue;
        const CSize size = ImageSize(image);
        button.rect = CRect(right - size.cx, rect.top, right, rect.top + size.cy);
        if (dc) DrawImage(dc, image, button.rect);
        right = button.rect.left;
        width += size.cx;
    }
    if (dc && !m_rcHover.IsRectEmpty()) DrawHoverFrame(dc);
    return width + 2;
}

CObjButton* CObjButtonBar::VisibleButtonAt(int x, int y) const {
    for (const auto& button : m_arrButtons) {
        // Skips the same buttons as LayoutButtons, because a skipped one still has the rectangle
        // of an earlier layout.
        if (button->IsHidden() || !HasImage(ShownImage(*button))) continue;
        if (button->HitTest(x, y)) return button.get();
    }
    return nullptr;
}

int CObjButtonBar::HitTest(int x, int y, CVqView* host) {
    if (!host) return 0;
    CObjButton* button = VisibleButtonAt(x, y);
    if (!button) return 0;
    // Cleared before the notification, so a layout it causes draws no frame. Neither bar nor
    // button is used afterwards, so the handler may rebuild the bar.
    m_rcHover.SetRectEmpty();
    host->OnObjectNotify(kButtonPressedNotify, button);
    return 1;
}

int CObjButtonBar::OnMouseMove(int x, int y, CVqView* host) {
    if (!host) return 0;
    // The frame was drawn straight onto the window, so leaving the button needs a redraw to remove
    // it.
    if (!m_rcTrack.IsRectEmpty() && !m_rcTrack.PtInRect(CPoint(x, y))) {
        m_rcHover.SetRectEmpty();
        m_rcTrack.SetRectEmpty();
        host->RedrawObject(nullptr);
    }
    CObjButton* button = VisibleButtonAt(x, y);
    if (!button) return 0;
    m_rcHover = button->rect;
    DrawHoverFrameOnHost(host);
    m_rcTrack = button->rect;
    if (button->tooltip.IsEmpty()) return 0;
    ShowTooltip(*button, host);
    return 1;
}

void CObjButtonBar::DrawHoverFrame(CDC* dc) const {
    const CLineAttr* line = chartenv::Color(kMoveCursorLine);
    // Without a line setting the frame is solid and 1 wide; a negative style also falls back to
    // solid.
    CPen pen(line && line->style >= 0 ? line->style : PS_SOLID, line ? line->width : 1, kHoverColour);
    CPen* old = dc->SelectObject(&pen);
    const CRect& r = m_rcHover;
    dc->MoveTo(r.left, r.top);
    // Drawn one unit inside the exclusive right and bottom sides: a button at 450..470 gets its
    // lines at 450 and 469.
    dc->LineTo(r.right - 1, r.top);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->LineTo(r.left, r.bottom - 1);
    dc->LineTo(r.left, r.top);
    dc->SelectObject(old);
}

void CObjButtonBar::DrawHoverFrameOnHost(CVqView* host) const {
    CWnd* window = host->GetWindowObject();
    if (!window || !window->GetSafeHwnd()) return;
    CClientDC dc(window);
    // Button rectangles are in the host's logical units, so the DC has to be prepared by the host
    // first.
    host->PrepareClientDC(&dc, 0);
    DrawHoverFrame(&dc);
}

void CObjButtonBar::ShowTooltip(const CObjButton& button, CVqView* host) const {
    CWnd* window = host->GetWindowObject();
    // Goes from logical to device units and then to the screen. Without a window the second step
    // is left out and the owner is 0.
    CRect screen = host->LogicalToDevice(button.rect);
    if (window && window->GetSafeHwnd()) window->ClientToScreen(&screen);
    const int owner = window ? static_cast<int>(HandleFromHwnd(window->GetSafeHwnd())) : 0;
    NotifyMainFrame(owner, kTooltipBehaviour, "", button.tooltip.GetString(), screen.left, screen.top, screen.right,
                    screen.bottom);
}
