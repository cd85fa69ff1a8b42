// Private to the window half: the state behind CWnd and CDC, and the Qt
// helpers shared by the .cpp files of platform/ui. System code never
// includes this header.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

class QEventLoop;
class QTimer;
class QPainter;

namespace uidetail {

constexpr uint32_t kWindowKind = 0x574E4401u;
constexpr uint32_t kDcKind = 0x44430001u;
constexpr uint32_t kAccelKind = 0x41434301u;
constexpr uint32_t kIconKind = 0x49434F01u;

// GBK <-> Qt text.
QString ToQt(const char* gbk);
QString ToQt(const char* gbk, int length);
CString FromQt(const QString& s);

// RECT <-> QRect (right/bottom exclusive on our side).
inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT FromQRect(const QRect& r) { return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline uint32_t ToArgb(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF FromArgb(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

ImageData ToImageData(const QImage& img);
QImage FromImageData(const ImageData& data);

// The button message of a mouse button; kind 0 down, 1 up, 2 double click.
inline UINT ButtonMessage(Qt::MouseButton b, int kind) {
    const UINT base = b == Qt::RightButton ? WM_RBUTTONDOWN : b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    return base + static_cast<UINT>(kind);
}

// The font the system's LOGFONT describes.
QFont MakeQFont(const LOGFONT& lf);

class WndWidget;

struct ModalFrame;

struct TimerEntry {
    QTimer* timer = nullptr;
    TIMERPROC proc = nullptr;
};

// What a CWnd holds beside its handle.
struct WndImpl {
    explicit WndImpl(CWnd* w) : self(w) {}
    CWnd* self;
    QPointer<QWidget> widget;   // the Qt widget (a WndWidget or a wrapped control)
    WndWidget* ownWidget = nullptr;
    CString className;
    // The control class's default handling, found once from the class name.
    bool (*controlDefault)(CWnd*, UINT, WPARAM, LPARAM, LRESULT*) = nullptr;
    bool controlDefaultFound = false;
    CString text;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT classStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    COLORREF background = 0xFFFFFFFF;  // class background (0xFFFFFFFF: none)
    int id = 0;
    LONG userData = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<CWnd*> children;        // z-order: first is top
    CFont* font = nullptr;
    QImage backing;                     // the window's picture
    QRegion invalid;                    // area waiting for WM_PAINT
    // Area that was due for painting while visible children hid it: left
    // unpainted (and unfilled) until the widget is asked to show it.
    QRegion deferred;
    QRegion shownNow;                   // deferred area the running WM_PAINT must draw
    bool eraseNeeded = false;
    bool inPaint = false;
    bool redrawOff = false;
    QRect lastGeometry{0, 0, -1, -1};   // what WM_MOVE/WM_SIZE last reported
    std::map<UINT_PTR, TimerEntry> timers;
    ModalFrame* modal = nullptr;        // the running modal loop of this window
    bool trackLeave = false;
    HCURSOR classCursor = nullptr;      // shown by WM_SETCURSOR's default
    HCURSOR shownCursor = nullptr;      // the cursor over the window now
    HICON icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG
    // The window's own scroll bars (SB_HORZ, SB_VERT): their state only, 32
    // bits wide; they take no room and are not painted.
    struct WindowScrollBar {
        int min = 0, max = 0;
        UINT page = 0;
        int pos = 0, track = 0;
        bool shown = false, enabled = true;
    };
    WindowScrollBar scrollBars[2];
    ~WndImpl();

    void EnsureBacking();
    QRgb BackgroundFill() const;        // the class background as a pixel
    // The part of the window its visible child windows cover with pictures
    // of their own: nothing drawn there can show.
    QRegion HiddenByChildren() const;
    // Makes the deferred part of `shown` due again, filled with the class
    // background as a new picture is; the next WM_PAINT draws it.
    void RevealDeferred(const QRegion& shown);
    void Detach();                      // releases handle, widget and timers
    void NotifyGeometry(bool forceSize = false, bool restacked = false);
    void ScheduleScreenUpdate(const QRect& r);
};

// A top-level window without caption that is no pop-up, with a sizing
// border and not maximised (NonClient.h).
bool IsSizableFrameless(DWORD style);
// Asks the window manager to move (HTCAPTION) or size a top-level window.
void RequestWindowManager(HWND window, int hitCode);

// Calls w->WindowProc with the message recorded as the current one.
LRESULT CallWndProc(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam);

// Input and posted messages pass the application's PreTranslateMessage and
// then reach their window. Returns TRUE when something swallowed it.
BOOL PreTranslateAndDispatch(MSG& msg, LRESULT* result = nullptr);
// Hands an input message to the program-wide observers (InputObserver.h).
void NotifyInputObservers(const MSG& msg);
// Something happened that restarts the idle count.
void NoteActivity();
// Focus and capture as this layer tracks them.
HWND TrackedFocus();
void SetTrackedFocus(HWND h);
HWND TrackedCapture();
void SetTrackedCapture(HWND h);
// Records the window the windowing system has just activated: the active window
// changes and WM_ACTIVATE is sent, but no activation is requested back, so two
// activations in flight cannot echo each other for ever.
void NoteSystemActivation(CWnd* w);
// The running capture loop takes the message (TRUE) or leaves it alone.
bool FilterCaptureLoopMessage(MSG& msg);
// The running tool wait takes the message that ends it (TRUE).
bool FilterToolWaitMessage(const MSG& msg);
// Ends the capture loops whose window no longer holds the capture.
void NotifyCaptureLoopsOfCapture();
// Key state kept from input events.
void SetKeyDown(int vk, bool down);
void SetMessageTimeAndPos(DWORD time, POINT pt);
// Modal loops stack (innermost last).
void PushModal(CWnd* w);
void PopModal(CWnd* w);
// The windows' modal loops (CWnd::RunModalLoop) now running, and ending them.
int ModalWindowLoopCount();
void EndModalWindowLoops(int result);

// Painting support.
void FlushPaintersOn(const QImage* target);
int VkFromQtKey(int qtKey, Qt::KeyboardModifiers mods);

// Window class table (AfxRegisterWndClass and the default classes).
struct WndClassInfo {
    UINT style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    COLORREF background = 0xFFFFFFFF;
    bool registered = false;   // through AfxRegisterWndClass
    HCURSOR cursor = nullptr;  // its cursor (may be null: none)
};
WndClassInfo FindWndClass(const char* name);

// TranslateMessage of the key-down being delivered: its characters follow
// even when a PreTranslateMessage took the key-down.
void NoteKeyTranslated();
bool TakeKeyTranslated();

// Creates the Qt widget for a new window; the dialog and control layer can
// register factories for class names ("Button", "Edit" ...). The default is
// a WndWidget. A factory returns null to fall back to the default.
using WidgetFactory = QWidget* (*)(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs);
void RegisterWidgetFactory(const char* className, WidgetFactory factory);
QWidget* CreateWidgetFor(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs);
WidgetFactory FindWidgetFactory(const char* className);

// Cursors (platform/ui/Cursor.cpp): WM_SETCURSOR before a mouse message,
// and the class cursor of a new window.
// WM_SETCURSOR for a mouse message at a screen point (the top-level answers
// with a border code over its sizing band).
void SendSetCursor(CWnd* w, UINT mouseMessage, POINT screen);
// The sizing cursor of a border hit code, 0 for other codes.
UINT SizingCursorId(int hitCode);
HCURSOR ClassCursorFor(const char* className, bool registered, HCURSOR registeredCursor);

// The picture of an icon handle (platform/ui/Resources.cpp); null when unknown.
QImage IconImage(HICON hIcon);

// How many pop-up menus CMenu::TrackPopupMenu has shown (platform/ui/Menu.cpp):
// a window that showed one while handling a right click has answered it.
unsigned& TrackedMenuCount();

// How many times a control took new colours from its parent
// (platform/ui/Controls.cpp): a picture rendered while the count moved shows
// a control in the colours it had before.
unsigned& ControlColourChanges();

// PostQuitMessage state, read by the message loops.
bool QuitRequested();
int QuitCode();
void ClearQuit();

}  // namespace uidetail

// Milliseconds since the runtime started (message and timer times).
DWORD UiTickCount();
