/*
 * Keeps one table of cursor sources and the cursor objects built from them, and puts the chosen
 * cursor on Qt widgets. Registration fills the table, the first load of an id builds its object
 * and handle, and later loads return that handle. Before a mouse message, SendSetCursor records
 * the window under the mouse and sends WM_SETCURSOR; a SetCursor call made in answer then reaches
 * that window through the recorded handle. A resource has to be registered before its id is
 * loaded, since an unknown id yields null.
 */
#include "platform/ui/Cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>

#include <map>
#include <memory>
#include <mutex>

#include "platform/HandleRegistry.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/detail/PictureLoad.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

// Handed to both Register and ResolveAs, which have to agree on it for a cursor handle to resolve.
constexpr uint32_t kCursorKind = 0x43555201u;

// A shape of 0 or more wins over the picture; the picture and hot spot count only while shape is
// -1.
struct CursorObject {
    UINT id = 0;
    int shape = -1;          // a Qt::CursorShape, or -1 for a picture
    std::string picture;     // encoded picture
    POINT hotSpot{0, 0};
    uint32_t handle = 0;
};

// A cursor resource as registered.
struct CursorSource {
    UINT standardId = 0;  // drawn as this standard cursor, or 0
    std::string picture;
    POINT hotSpot{0, 0};
};

struct CursorTable {
    std::mutex lock;
    std::map<UINT, CursorSource> resources;
    // Loaded cursors; a re-registered resource gets a new object, the old
    // one stays alive because handles to it may still be in use.
    std::map<UINT, std::unique_ptr<CursorObject>> loaded;
    std::vector<std::unique_ptr<CursorObject>> replaced;
};
// Allocated on first use and never deleted, so the raw object pointers given to the handle
// registry stay valid until the process ends.
CursorTable& Table() {
    static auto* t = new CursorTable;
    return *t;
}

HCURSOR g_current = nullptr;

int StandardShape(UINT id) {
    switch (id) {
        case IDC_ARROW: return Qt::ArrowCursor;
        case IDC_IBEAM: return Qt::IBeamCursor;
        case IDC_WAIT: return Qt::WaitCursor;
        case IDC_CROSS: return Qt::CrossCursor;
        case IDC_UPARROW: return Qt::UpArrowCursor;
        case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
        case IDC_SIZENESW: return Qt::SizeBDiagCursor;
        case IDC_SIZEWE: return Qt::SizeHorCursor;
        case IDC_SIZENS: return Qt::SizeVerCursor;
        case IDC_SIZEALL: return Qt::SizeAllCursor;
        case IDC_NO: return Qt::ForbiddenCursor;
        case IDC_HAND: return Qt::PointingHandCursor;
        case IDC_APPSTARTING: return Qt::BusyCursor;
        case IDC_HELP: return Qt::WhatsThisCursor;
        case CURSOR_SHAPE_OPEN_HAND: return Qt::OpenHandCursor;
        case CURSOR_SHAPE_CLOSED_HAND: return Qt::ClosedHandCursor;
        case CURSOR_SHAPE_DRAG_MOVE: return Qt::DragMoveCursor;
        case CURSOR_SHAPE_DRAG_COPY: return Qt::DragCopyCursor;
        default: return -1;
    }
}

// The 32-bit handle value is widened to pointer size here, and FromHandle narrows it back.
HCURSOR ToHandle(const CursorObject* c) {
    return c ? reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(c->handle)) : nullptr;
}

CursorObject* FromHandle(HCURSOR h) {
    return handles::ResolveAs<CursorObject>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)), kCursorKind);
}

// A null object gives the blank cursor, so a handle that does not resolve hides the pointer just
// as a null one does. A picture that cannot be decoded falls back to the arrow.
QCursor ToQCursor(const CursorObject* c) {
    if (!c) return QCursor(Qt::BlankCursor);
    if (c->shape >= 0) return QCursor(static_cast<Qt::CursorShape>(c->shape));
    const QImage picture = uidetail::LoadPicture(c->picture.data(), c->picture.size());
    if (picture.isNull()) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(picture), c->hotSpot.x, c->hotSpot.y);
}

// The window that has the mouse now: the capture, else the last window a
// mouse message went to.
HWND g_mouseWnd = nullptr;
// The window showing a sizing cursor for the band of its top-level.
HWND g_bandCursorOn = nullptr;

// The handle is recorded even when there is no widget or no running Qt application, so
// GetWindowCursor still answers with it.
void ShowOn(HWND hWnd, HCURSOR h) {
    CWnd* w = CWnd::FromHandle(hWnd);
    if (!w) return;
    w->Impl()->shownCursor = h;
    if (QWidget* qw = w->Impl()->widget.data(); qw && QGuiApplication::instance()) qw->setCursor(ToQCursor(FromHandle(h)));
}

}  // namespace

void RegisterCursorResource(UINT id, std::string encodedBytes, POINT hotSpot) {
    CursorTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    t.resources[id] = CursorSource{0, std::move(encodedBytes), hotSpot};
    // The old object changes owner but not address: after id 200 is registered again, its earlier
    // handle still shows the old picture and the next LoadCursor(200) makes a new handle. Ids with
    // a standard shape keep their object.
    if (auto it = t.loaded.find(id); it != t.loaded.end() && StandardShape(id) < 0) {
        t.replaced.push_back(std::move(it->second));
        t.loaded.erase(it);
    }
}

void RegisterCursorResourceAs(UINT id, UINT standardCursorId) {
    CursorTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    t.resources[id] = CursorSource{standardCursorId, {}, {0, 0}};
    if (auto it = t.loaded.find(id); it != t.loaded.end() && StandardShape(id) < 0) {
        t.replaced.push_back(std::move(it->second));
        t.loaded.erase(it);
    }
}

BOOL HasCursorResource(UINT id) {
    CursorTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    return t.resources.count(id) ? TRUE : FALSE;
}

HCURSOR LoadCursor(HINSTANCE, UINT id) {
    CursorTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    if (auto it = t.loaded.find(id); it != t.loaded.end()) return ToHandle(it->second.get());
    auto c = std::make_unique<CursorObject>();
    c->id = id;
    // Standard ids are settled here, ahead of any resource registered under the same number. The
    // extra shapes start at CURSOR_SHAPE_OPEN_HAND and are not loadable by their own value; they
    // serve as the target of a registered resource.
    c->shape = id < CURSOR_SHAPE_OPEN_HAND ? StandardShape(id) : -1;
    if (c->shape < 0) {
        auto src = t.resources.find(id);
        if (src == t.resources.end()) return nullptr;
        // A resource registered as IDC_HAND becomes Qt::PointingHandCursor here. A picture
        // resource has standardId 0, which maps to -1, so its picture is used.
        c->shape = StandardShape(src->second.standardId);
        c->picture = src->second.picture;
        c->hotSpot = src->second.hotSpot;
        // Nothing has been cached yet, so a later registration under this id can still be loaded.
        if (c->shape < 0 && c->picture.empty()) return nullptr;
    }
    c->handle = handles::Register(c.get(), kCursorKind);
    CursorObject* raw = c.get();
    t.loaded[id] = std::move(c);
    return ToHandle(raw);
}

HCURSOR SetCursor(HCURSOR hCursor) {
    const HCURSOR old = g_current;
    g_current = hCursor;
    // The capture window comes first because it receives the mouse messages wherever the pointer
    // is.
    HWND target = uidetail::TrackedCapture() ? uidetail::TrackedCapture() : g_mouseWnd;
    ShowOn(target, hCursor);
    return old;
}

HCURSOR GetCursor() { return g_current; }

// Reports only whether the handle resolves; the object stays loaded.
BOOL DestroyCursor(HCURSOR hCursor) { return FromHandle(hCursor) ? TRUE : FALSE; }

UINT GetCursorId(HCURSOR hCursor) {
    const CursorObject* c = FromHandle(hCursor);
    return c ? c->id : 0;
}

HCURSOR GetWindowCursor(HWND hWnd) {
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->Impl()->shownCursor : nullptr;
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return ::LoadCursor(nullptr, nIDResource); }
HCURSOR CWinApp::LoadStandardCursor(UINT nIDCursor) const { return ::LoadCursor(nullptr, nIDCursor); }

namespace uidetail {

void SendSetCursor(CWnd* w, UINT mouseMessage, POINT screen) {
    if (!w || !w->m_hWnd) return;
    // Recorded before the capture check, so SetCursor has a current target once the capture ends.
    g_mouseWnd = w->m_hWnd;
    // A window holding the capture decides the cursor itself.
    if (TrackedCapture()) return;
    // Over the sizing band of a frameless top-level (its children included)
    // the top-level is asked with the border code, as for a point on its
    // frame; leaving the band puts the arrow back first, so a window class
    // without a cursor does not keep the sizing arrow.
    CWnd* target = w;
    // Stays HTCLIENT unless the top-level answers with a border code, so the usual case asks the
    // window itself.
    int hit = HTCLIENT;
    if (CWnd* top = (w->GetStyle() & WS_CHILD) ? w->GetTopLevelParent() : w; top && IsSizableFrameless(top->GetStyle())) {
        const LRESULT code = top->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        if (code >= HTLEFT && code <= HTBOTTOMRIGHT) {
            target = top;
            hit = static_cast<int>(code);
        }
    }
    // Must run before the next line overwrites the record. The record holds w, not the top-level,
    // because SetCursor shows the sizing cursor on the window under the mouse, even when that is a
    // child.
    if (hit == HTCLIENT && g_bandCursorOn == w->m_hWnd) ShowOn(w->m_hWnd, ::LoadCursor(nullptr, IDC_ARROW));
    g_bandCursorOn = hit == HTCLIENT ? nullptr : w->m_hWnd;
    CallWndProc(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->m_hWnd),
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(mouseMessage)));
}

// Opposite edges and corners share a double-headed arrow; 0 means the code is not a sizing border.
UINT SizingCursorId(int hitCode) {
    switch (hitCode) {
    case HTLEFT: case HTRIGHT: return IDC_SIZEWE;
    case HTTOP: case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return 0;
    }
}

// The separate flag lets a class registered with a null cursor keep null instead of getting the
// default. The name is compared without regard to case, and a null name gets the arrow.
HCURSOR ClassCursorFor(const char* className, bool registered, HCURSOR registeredCursor) {
    if (registered) return registeredCursor;
    const CString cls(className ? className : "");
    return ::LoadCursor(nullptr, cls.CompareNoCase("Edit") == 0 ? IDC_IBEAM : IDC_ARROW);
}

}  // namespace uidetail
