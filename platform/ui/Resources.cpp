// The resource table: strings, menus, accelerators and pictures by id.
#include <QImage>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/GbkText.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/PictureLoad.h"
#include "platform/ui/detail/DcPrivate.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

// Holds one picture in one of two forms: encoded file bytes, or ready pixels. Registration fills
// one member and leaves the other empty, and ToImage tells them apart by whether encoded is empty.
struct Picture {
    std::string encoded;
    ImageData pixels;
};

// All resource kinds share this one table. The Register functions fill it by id, replacing an
// earlier entry with the same id, and the loaders look ids up when a window or control needs them.
struct Table {
    // Guards every map below. It is not recursive, so a function holding it must not call another
    // one that locks; GetIconPixels, for instance, leaves the locking to IconImage.
    std::mutex lock;
    std::map<UINT, CString> strings;
    std::map<UINT, std::shared_ptr<std::vector<MenuResourceItem>>> menus;
    std::map<UINT, std::shared_ptr<std::vector<ACCEL>>> accels;
    // Replaced accelerator tables: handles loaded from them stay valid.
    std::vector<std::shared_ptr<std::vector<ACCEL>>> retiredAccels;
    std::map<UINT, Picture> bitmaps;
    std::map<UINT, Picture> icons;
};
// Created on first use and never deleted, so registration works from static initialisers in other
// files and lookups still work while static objects are being destroyed at exit.
Table& T() {
    static auto* t = new Table;
    return *t;
}

// Decodes afresh on each call, with no cache. Callers hold the table's lock, since the Picture
// belongs to a map entry that a new registration may overwrite.
QImage ToImage(const Picture& p) {
    if (!p.encoded.empty()) {
        return uidetail::LoadPicture(p.encoded.data(), p.encoded.size());
    }
    return uidetail::FromImageData(p.pixels);
}

}  // namespace

// A null text is stored as an empty string, so the id still counts as present and AfxLoadString
// returns TRUE for it.
void RegisterStringResource(UINT id, LPCTSTR text) {
    std::lock_guard<std::mutex> g(T().lock);
    T().strings[id] = text ? text : "";
}

BOOL AfxLoadString(UINT id, CString& text) {
    std::lock_guard<std::mutex> g(T().lock);
    auto it = T().strings.find(id);
    if (it == T().strings.end()) {
        text.Empty();
        return FALSE;
    }
    text = it->second;
    return TRUE;
}

// An unknown id gives an empty string, the same as a registered empty one; use AfxLoadString where
// the difference matters.
CString LoadStringResource(UINT id) {
    CString s;
    AfxLoadString(id, s);
    return s;
}

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    CString s;
    if (!AfxLoadString(id, s)) {
        buffer[0] = '\0';
        return 0;
    }
    const std::string_view v(s.GetString(), static_cast<size_t>(s.GetLength()));
    // One byte is kept back for the terminator: a maxCount of 10 leaves at most 9 bytes of text.
    // The returned length leaves the terminator out.
    const size_t n = gbk::CutLength(v, static_cast<size_t>(maxCount - 1));
    std::memcpy(buffer, v.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void RegisterMenuResource(UINT id, std::vector<MenuResourceItem> items) {
    std::lock_guard<std::mutex> g(T().lock);
    T().menus[id] = std::make_shared<std::vector<MenuResourceItem>>(std::move(items));
}

// The table keeps ownership. The pointer lasts until the same id is registered again, so it should
// not be stored for long.
const std::vector<MenuResourceItem>* FindMenuResource(UINT id) {
    std::lock_guard<std::mutex> g(T().lock);
    auto it = T().menus.find(id);
    return it == T().menus.end() ? nullptr : it->second.get();
}

void RegisterAcceleratorResource(UINT id, std::vector<ACCEL> table) {
    std::lock_guard<std::mutex> g(T().lock);
    auto& slot = T().accels[id];
    // The old table is kept only if a handle was made for it; otherwise the assignment below frees
    // it. A frame holding the old handle goes on using the old keys until it loads the id again.
    if (slot && handles::Find(slot.get())) T().retiredAccels.push_back(std::move(slot));
    slot = std::make_shared<std::vector<ACCEL>>(std::move(table));
}

HACCEL LoadAccelerators(HINSTANCE, UINT id) {
    std::lock_guard<std::mutex> g(T().lock);
    auto it = T().accels.find(id);
    if (it == T().accels.end()) return nullptr;
    // One handle per table (the registry hands out an object's handle
    // again), shared by every frame that loads it.
    return reinterpret_cast<HACCEL>(
        static_cast<uintptr_t>(handles::Register(it->second.get(), uidetail::kAccelKind)));
}

// Returns 1 once an entry matches, whatever the command's handler returns, and 0 when the message
// should go on to normal handling. The first match in table order wins.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, const MSG* msg) {
    if (!msg || !hAccTable) return 0;
    const bool sys = msg->message == WM_SYSKEYDOWN;
    if (msg->message != WM_KEYDOWN && !sys && msg->message != WM_CHAR) return 0;
    const auto* table = handles::ResolveAs<std::vector<ACCEL>>(
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hAccTable)), uidetail::kAccelKind);
    if (!table) return 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    // A WM_SYSKEYDOWN counts as Alt held without asking the key state.
    const bool alt = sys || GetKeyState(VK_MENU) < 0;
    for (const ACCEL& a : *table) {
        if (a.fVirt & FVIRTKEY) {
            if (msg->message == WM_CHAR) continue;
            if (a.key != msg->wParam) continue;
            // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
            if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
                ((a.fVirt & FALT) != 0) != alt)
                continue;
        } else {
            // Character entries compare only the character code and ignore the modifier flags.
            if (msg->message != WM_CHAR || a.key != msg->wParam) continue;
        }
        // The 1 in the high word marks the command as coming from an accelerator; a menu choice
        // carries 0 there.
        SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

// The bytes are not decoded here, so damaged data shows up only when LoadBitmap returns FALSE,
// while HasBitmapResource still says TRUE.
void RegisterBitmapResource(UINT id, std::string encodedBytes) {
    std::lock_guard<std::mutex> g(T().lock);
    T().bitmaps[id] = Picture{std::move(encodedBytes), {}};
}
void RegisterBitmapPixels(UINT id, int width, int height, std::vector<uint32_t> argb) {
    std::lock_guard<std::mutex> g(T().lock);
    ImageData d;
    d.width = width;
    d.height = height;
    d.argb = std::move(argb);
    T().bitmaps[id] = Picture{{}, std::move(d)};
}
void RegisterIconResource(UINT id, std::string encodedBytes) {
    std::lock_guard<std::mutex> g(T().lock);
    T().icons[id] = Picture{std::move(encodedBytes), {}};
}
BOOL HasBitmapResource(UINT id) {
    std::lock_guard<std::mutex> g(T().lock);
    return T().bitmaps.count(id) != 0;
}
BOOL HasIconResource(UINT id) {
    std::lock_guard<std::mutex> g(T().lock);
    return T().icons.count(id) != 0;
}
HICON LoadIcon(HINSTANCE, UINT id) {
    std::lock_guard<std::mutex> g(T().lock);
    auto it = T().icons.find(id);
    if (it == T().icons.end()) return nullptr;
    // The handle refers to the map entry itself, which stays at its address when the id is
    // registered again, so an existing handle then shows the new picture.
    return reinterpret_cast<HICON>(static_cast<uintptr_t>(handles::Register(&it->second, uidetail::kIconKind)));
}

QImage uidetail::IconImage(HICON hIcon) {
    std::lock_guard<std::mutex> g(T().lock);
    const auto* p = handles::ResolveAs<Picture>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hIcon)), uidetail::kIconKind);
    return p ? ToImage(*p) : QImage();
}

// A cx or cy of zero or less keeps the picture's own size in that direction. Each is treated
// separately, so a 32x32 icon asked for as 16 by 0 comes out 16x32.
BOOL LoadIconPixels(UINT id, int cx, int cy, ImageData& out) {
    QImage img;
    {
        // The lock covers only lookup and decoding; scaling works on the local image.
        std::lock_guard<std::mutex> g(T().lock);
        auto it = T().icons.find(id);
        if (it == T().icons.end()) return FALSE;
        img = ToImage(it->second);
    }
    if (img.isNull()) return FALSE;
    const int w = cx > 0 ? cx : img.width();
    const int h = cy > 0 ? cy : img.height();
    if (w != img.width() || h != img.height()) img = img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out = uidetail::ToImageData(img);
    return !out.IsNull();
}

BOOL GetIconPixels(HICON icon, ImageData& out) {
    const QImage img = uidetail::IconImage(icon);
    if (img.isNull()) return FALSE;
    out = uidetail::ToImageData(img);
    return !out.IsNull();
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(nullptr, nIDResource); }

// An unknown id or a picture that can't be decoded returns before this bitmap is changed.
BOOL CBitmap::LoadBitmap(UINT nIDResource) {
    QImage img;
    {
        std::lock_guard<std::mutex> g(T().lock);
        auto it = T().bitmaps.find(nIDResource);
        if (it == T().bitmaps.end()) return FALSE;
        img = ToImage(it->second);
    }
    if (img.isNull()) return FALSE;
    return FromImageData(uidetail::ToImageData(img));
}

SIZE GetDialogBaseUnits(const LOGFONT& font) {
    CRecordingDC dc(4, 4);
    CFont f;
    f.CreateFontIndirect(&font);
    dc.SelectObject(&f);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const CSize ext = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
    // The average letter width, rounded to nearest: 390 pixels for 52 letters is 7.5, and (390 /
    // 26 + 1) / 2 gives 8.
    return SIZE{(ext.cx / 26 + 1) / 2, tm.tmHeight};
}

void MapDialogRect(const LOGFONT& font, LPRECT rect) {
    if (!rect) return;
    const SIZE base = GetDialogBaseUnits(font);
    // Four horizontal units make one base width and eight vertical units one base height. Adding
    // half the divisor rounds: with a base width of 7, 10 units give (70 + 2) / 4 = 18. The
    // product is 64-bit so that large values don't overflow.
    auto mx = [&](LONG v) { return static_cast<LONG>((static_cast<long long>(v) * base.cx + 2) / 4); };
    auto my = [&](LONG v) { return static_cast<LONG>((static_cast<long long>(v) * base.cy + 4) / 8); };
    rect->left = mx(rect->left);
    rect->right = mx(rect->right);
    rect->top = my(rect->top);
    rect->bottom = my(rect->bottom);
}
