// The message machinery underneath the windows: the Qt application, the
// posted-message queue, the idle step, registered messages, focus, capture
// and key state, and the GUI hand-over's wake function.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/GbkText.h"
#include "platform/GuiTask.h"
#include "platform/GuiTaskInternal.h"
#include "platform/HandleRegistry.h"
#include "platform/SysColors.h"
#include "platform/ui/KeyStateOverride.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/detail/UiPrivate.h"

namespace uidetail {
// Both are defined elsewhere (CreateQtApplication in WinApp.cpp) and called from
// AfxEnsureUiRuntime.
void InstallFontHooks();
void CreateQtApplication(int& argc, char** argv);
}

namespace {

using namespace uidetail;

// --- registered messages --------------------------------------------------

struct RegisteredMessages {
    std::mutex lock;
    std::unordered_map<std::string, UINT> ids;
    // The next id to hand out. It is wider than 16 bits, so it can reach 0x10000 and mark the
    // range 0xC000 to 0xFFFF as used up.
    UINT next = 0xC000;
};
RegisteredMessages& Registered() {
    // Allocated once and not deleted, so it stays usable while static objects are destroyed at
    // exit. Posted and Classes do the same.
    static auto* r = new RegisteredMessages;
    return *r;
}

// --- posted messages ------------------------------------------------------

constexpr QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::User + 0x3A1);
constexpr QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x3A2);

// Messages wait here in posting order. Each one is paired with a kPostedEvent once the dispatcher
// exists; the event carries no data and just says that one message may be taken.
struct PostQueue {
    std::mutex lock;
    std::deque<MSG> queue;
};
PostQueue& Posted() {
    static auto* q = new PostQueue;
    return *q;
}

// The receiver of both event types. It is created in AfxEnsureUiRuntime on the GUI thread, so Qt
// delivers its events there, whichever thread posted them.
class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override;
};
Dispatcher* g_dispatcher = nullptr;
std::atomic<bool> g_runtimeReady{false};

// --- idle -----------------------------------------------------------------

bool g_idlePending = true;
// The count passed to OnIdle. It rises with each idle round and goes back to 0 in NoteActivity,
// which is what makes the command-update pass run again.
LONG g_idleCount = 0;
// Set while RunIdle is working, because an idle handler may run a nested event loop whose
// aboutToBlock would enter RunIdle a second time.
bool g_inIdle = false;
// Windows running a modal loop, innermost last. While it is not empty, idle time goes to the last
// one and not to the application.
std::vector<CWnd*> g_modalStack;

void RunIdle();

// --- tracked state --------------------------------------------------------

HWND g_focus = nullptr;
HWND g_capture = nullptr;
bool g_keyDown[256] = {};
DWORD g_msgTime = 0;
POINT g_msgPos{0, 0};
QElapsedTimer g_clock;

// Stands in for WM_QUIT: PostQuitMessage sets it, and CWinApp::Run clears it through ClearQuit
// after reading the code.
bool g_quitRequested = false;
int g_quitCode = 0;

bool Dispatcher::event(QEvent* e) {
    if (e->type() == kPostedEvent) {
        MSG msg{};
        {
            // The lock covers just the removal. A handler run by the dispatch below may call
            // PostMessage, which takes the same non-recursive mutex and would deadlock if it were
            // still held.
            PostQueue& q = Posted();
            std::lock_guard<std::mutex> g(q.lock);
            // PeekMessage removes messages but not their events, so there can be more events than
            // messages. An event takes whatever is at the front, not the message it was posted
            // with.
            if (q.queue.empty()) return true;  // taken by PeekMessage meanwhile
            msg = q.queue.front();
            q.queue.pop_front();
        }
        // Noted before the dispatch, so that the idle step runs again once the loop has nothing
        // left to do.
        NoteActivity();
        PreTranslateAndDispatch(msg);
        return true;
    }
    if (e->type() == kWakeEvent) {
        // The GUI hand-over's wake function posted this event; the waiting tasks are served here,
        // on the GUI thread.
        guitask::detail::ServeTaskPass();
        return true;
    }
    return QObject::event(e);
}

// Runs when the event loop is about to sleep. It repeats the idle call until the handler wants no
// more. With CWinApp::OnIdle that is two rounds: count 0 returns TRUE, count 1 returns FALSE, and
// g_idlePending is cleared until the next activity.
void RunIdle() {
    if (g_inIdle || !g_idlePending) return;
    g_inIdle = true;
    int rounds = 0;
    for (;;) {
        BOOL more = FALSE;
        if (!g_modalStack.empty()) {
            CWnd* modal = g_modalStack.back();
            // A modal window gets WM_KICKIDLE with the count in lParam, and its result says
            // whether it wants another round. One without a window handle ends the idle step.
            more = modal->m_hWnd ? static_cast<BOOL>(modal->SendMessage(WM_KICKIDLE, 0, g_idleCount)) : FALSE;
        } else if (CWinApp* app = AfxGetApp()) {
            more = app->OnIdle(g_idleCount);
        }
        ++g_idleCount;
        if (!more) {
            g_idlePending = false;
            break;
        }
        // After eight rounds the loop gets a turn. The zero timer keeps it from sleeping for long,
        // and g_idlePending is still set, so the next aboutToBlock carries on with the count
        // reached.
        if (++rounds >= 8) {
            // Let waiting events in before idling on.
            QTimer::singleShot(0, [] {});
            break;
        }
    }
    g_inIdle = false;
}

// Microsoft's virtual keys from Qt keys.
struct KeyPair {
    int qt;
    int vk;
};
// Searched from the start by VkFromQtKey after its range and keypad checks. Qt names the typed
// character while a virtual key names the physical key, so shifted and unshifted characters share
// an entry value: ';' and ':' both give VK_OEM_1.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},       {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},       {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},      {Qt::Key_Menu, VK_APPS},       {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS}, {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA}, {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2}, {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},      {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7}, {Qt::Key_QuoteDbl, VK_OEM_7},
};

struct ClassTable {
    std::mutex lock;
    std::unordered_map<std::string, WndClassInfo> classes;
    std::unordered_map<std::string, WidgetFactory> factories;
    // AfxRegisterWndClass returns pointers into these strings. Appending to a deque leaves its
    // existing elements in place, whereas a growing vector would move them and leave callers with
    // dangling names.
    std::deque<std::string> names;  // stable storage for returned names
};
ClassTable& Classes() {
    static auto* t = new ClassTable;
    return *t;
}

}  // namespace

namespace uidetail {

// Converts GBK text up to its terminator; null gives a null QString. fromUtf16 copies the
// characters, so the local buffer may go away on return.
QString ToQt(const char* gbk) {
    if (!gbk) return QString();
    std::u16string u = gbk::ToUtf16(gbk);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}
// The length counts GBK bytes, not characters: two Chinese characters need 4. Zero or a negative
// length gives an empty string, so -1 does not mean "up to the terminator".
QString ToQt(const char* gbk, int length) {
    if (!gbk || length <= 0) return QString();
    std::u16string u = gbk::ToUtf16(std::string_view(gbk, static_cast<size_t>(length)));
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}
CString FromQt(const QString& s) {
    return CString(gbk::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()),
                                                      static_cast<size_t>(s.size()))));
}

// Copies the picture into a packed array of 32-bit ARGB pixels, where pixel (x, y) is at y * width
// + x. Other formats are converted first; a null image gives an empty ImageData.
ImageData ToImageData(const QImage& src) {
    ImageData out;
    if (src.isNull()) return out;
    QImage img = src.format() == QImage::Format_ARGB32 ? src : src.convertToFormat(QImage::Format_ARGB32);
    out.width = img.width();
    out.height = img.height();
    // The cast makes the product size_t, so a large picture does not overflow int.
    out.argb.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        // Copied row by row, because a QImage row may be longer in memory than width * 4 bytes.
        const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        std::copy(line, line + out.width, out.argb.begin() + static_cast<ptrdiff_t>(y) * out.width);
    }
    return out;
}

QImage FromImageData(const ImageData& data) {
    // The array must hold at least width * height pixels, or the row copies would read past its
    // end: a 10 x 10 picture with 99 pixels gives a null image. Extra pixels are ignored.
    if (data.IsNull() || data.argb.size() < static_cast<size_t>(data.width) * data.height) return QImage();
    QImage img(data.width, data.height, QImage::Format_ARGB32);
    for (int y = 0; y < data.height; ++y)
        std::copy(data.argb.begin() + static_cast<ptrdiff_t>(y) * data.width,
                  data.argb.begin() + static_cast<ptrdiff_t>(y + 1) * data.width,
                  reinterpret_cast<uint32_t*>(img.scanLine(y)));
    return img;
}

// Tells the idle step that something happened. Resetting the count matters as much as the flag,
// since CWinApp::OnIdle updates the command state at count 0 and not at later counts.
void NoteActivity() {
    g_idlePending = true;
    g_idleCount = 0;
}

HWND TrackedFocus() {
    // A handle that no longer leads to a window is forgotten on reading, so callers don't get the
    // focus of a destroyed window. TrackedCapture works the same way.
    if (g_focus && !CWnd::FromHandle(g_focus)) g_focus = nullptr;
    return g_focus;
}
void SetTrackedFocus(HWND h) { g_focus = h; }
HWND TrackedCapture() {
    if (g_capture && !CWnd::FromHandle(g_capture)) g_capture = nullptr;
    return g_capture;
}
void SetTrackedCapture(HWND h) {
    g_capture = h;
    // The new value is stored first, so that a capture loop that asks for the capture while being
    // told already sees it.
    NotifyCaptureLoopsOfCapture();
}
void SetKeyDown(int vk, bool down) {
    // Index 0 is refused too: VkFromQtKey returns 0 for a key it does not know, and such keys must
    // not leave a state behind.
    if (vk > 0 && vk < 256) g_keyDown[vk] = down;
}
void SetMessageTimeAndPos(DWORD time, POINT pt) {
    g_msgTime = time;
    g_msgPos = pt;
}
// Idle is made pending so that the new modal window gets its WM_KICKIDLE even if no message
// arrives first.
void PushModal(CWnd* w) { g_modalStack.push_back(w); g_idlePending = true; }
void PopModal(CWnd* w) {
    // Searches from the innermost end, so if a window is on the stack twice its latest entry goes.
    // next(it).base() turns the reverse iterator into a forward one to the same element; plain
    // base() would point one past it.
    auto it = std::find(g_modalStack.rbegin(), g_modalStack.rend(), w);
    if (it != g_modalStack.rend()) g_modalStack.erase(std::next(it).base());
}
int ModalWindowLoopCount() { return static_cast<int>(g_modalStack.size()); }
// Ends the loops from the innermost outwards. It walks a copy, because ending one loop may change
// the stack, and looks each window up again so that one already gone is not touched.
void EndModalWindowLoops(int result) {
    const std::vector<CWnd*> loops(g_modalStack.rbegin(), g_modalStack.rend());
    for (CWnd* w : loops)
        if (std::find(g_modalStack.begin(), g_modalStack.end(), w) != g_modalStack.end()) w->EndModalLoop(result);
}

// Returns 0 for a key without a virtual key. The order matters: digits, letters and function keys
// are computed, then keypad signs, then the table. A '5' on the keypad gives VK_NUMPAD0 + 5, on
// the main block '5'.
int VkFromQtKey(int key, Qt::KeyboardModifiers mods) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (mods & Qt::KeypadModifier) ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    // Must come before the table, which would turn the keypad's minus into VK_OEM_MINUS instead of
    // VK_SUBTRACT. Other keypad keys, such as Enter, fall through to the table.
    if (mods & Qt::KeypadModifier) {
        switch (key) {
            case Qt::Key_Asterisk: return VK_MULTIPLY;
            case Qt::Key_Plus: return VK_ADD;
            case Qt::Key_Minus: return VK_SUBTRACT;
            case Qt::Key_Period: return VK_DECIMAL;
            case Qt::Key_Slash: return VK_DIVIDE;
            default: break;
        }
    }
    for (const auto& k : kKeys)
        if (k.qt == key) return k.vk;
    return 0;
}

// The route of a message: observers see it first, then the tool wait, the capture loop and
// PreTranslateMessage may each take it, and what is left goes to the window. TRUE means it was
// taken on the way, and then *result is not written.
BOOL PreTranslateAndDispatch(MSG& msg, LRESULT* result) {
    NotifyInputObservers(msg);
    if (FilterToolWaitMessage(msg)) return TRUE;
    if (FilterCaptureLoopMessage(msg)) return TRUE;
    CWinApp* app = AfxGetApp();
    if (app && app->PreTranslateMessage(&msg)) return TRUE;
    if (!app) {
        // No application object (tests): walk the windows ourselves.
        for (CWnd* w = CWnd::FromHandle(msg.hwnd); w; w = w->GetParent())
            if (w->PreTranslateMessage(&msg)) return TRUE;
    }
    LRESULT r = DispatchMessage(&msg);
    if (result) *result = r;
    return FALSE;
}

// Returns a copy made under the lock, so the caller can use it without locking. An unknown or null
// name gives a default WndClassInfo.
WndClassInfo FindWndClass(const char* name) {
    if (!name) return WndClassInfo{};
    ClassTable& t = Classes();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.classes.find(name);
    return it == t.classes.end() ? WndClassInfo{} : it->second;
}

void RegisterWidgetFactory(const char* className, WidgetFactory factory) {
    if (!className) return;
    ClassTable& t = Classes();
    std::lock_guard<std::mutex> g(t.lock);
    // Factory names are kept in upper case and looked up the same way, so "SysTreeView32" and
    // "SYSTREEVIEW32" find one factory. Registering a name again replaces the earlier factory.
    CString upper(className);
    upper.MakeUpper();
    t.factories[upper.str()] = factory;
}

WidgetFactory FindWidgetFactory(const char* className) {
    if (!className) return nullptr;
    ClassTable& t = Classes();
    std::lock_guard<std::mutex> g(t.lock);
    CString upper(className);
    upper.MakeUpper();
    auto it = t.factories.find(upper.str());
    return it == t.factories.end() ? nullptr : it->second;
}

}  // namespace uidetail

// --- public calls ----------------------------------------------------------

UINT RegisterWindowMessage(LPCTSTR name) {
    if (!name || !*name) return 0;
    RegisteredMessages& r = Registered();
    std::lock_guard<std::mutex> g(r.lock);
    auto found = r.ids.find(name);
    if (found != r.ids.end()) return found->second;
    // Registered ids end at 0xFFFF; a name beyond them is not registered.
    if (r.next > 0xFFFF) return 0;
    r.ids.emplace(name, r.next);
    return r.next++;
}

// Builds the class name from the style, background colour and cursor, so equal requests share one
// entry and get the same pointer back. The caller must not free the name.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON) {
    ClassTable& t = Classes();
    WndClassInfo info;
    info.style = classStyle;
    info.registered = true;
    info.cursor = cursor;
    // 0xFFFFFFFF marks a class without a background, which covers both a missing brush and a
    // BS_NULL brush.
    info.background = background ? background->GetLogBrush().lbColor : 0xFFFFFFFF;
    if (background && background->GetLogBrush().lbStyle == BS_NULL) info.background = 0xFFFFFFFF;
    char name[64];
    std::snprintf(name, sizeof name, "Afx:%x:%x:%x", classStyle, static_cast<unsigned>(info.background),
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(cursor)));
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.classes.find(name);
    if (it == t.classes.end()) {
        t.classes.emplace(name, info);
        t.names.emplace_back(name);
        return t.names.back().c_str();
    }
    for (const auto& n : t.names)
        if (n == name) return n.c_str();
    return "AfxWnd";
}

// Sets the runtime up once; later calls return at the first line. It must first run on the thread
// that is to be the GUI thread, since that thread is recorded and its event loop gets the idle
// hook. It fails if the existing Qt application is not a QApplication.
BOOL AfxEnsureUiRuntime() {
    if (g_runtimeReady.load()) return TRUE;
    if (!QCoreApplication::instance()) {
        // Static because QApplication keeps references to argc and argv for as long as it lives.
        static int argc = 1;
        static char arg0[] = "corvelstar";
        static char* argv[] = {arg0, nullptr};
        CreateQtApplication(argc, argv);
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return FALSE;
    guitask::SetGuiThread();
    g_clock.start();
    // Must exist before the wake function and the idle hook are installed, as both refer to it.
    g_dispatcher = new Dispatcher;
    guitask::SetWakeFunction([] {
        if (g_dispatcher) QCoreApplication::postEvent(g_dispatcher, new QEvent(kWakeEvent));
    });
    if (auto* ed = QAbstractEventDispatcher::instance(QThread::currentThread()))
        QObject::connect(ed, &QAbstractEventDispatcher::aboutToBlock, g_dispatcher, [] { RunIdle(); });
    // Messages posted before the runtime existed.
    {
        PostQueue& q = Posted();
        std::lock_guard<std::mutex> g(q.lock);
        // Messages queued earlier had no dispatcher to be announced to, so each gets its event
        // now. Without this they would lie in the queue until later posts pushed them out.
        for (size_t i = 0; i < q.queue.size(); ++i) QCoreApplication::postEvent(g_dispatcher, new QEvent(kPostedEvent));
    }
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect geo = s->geometry();
        const QRect avail = s->availableGeometry();
        SetSystemMetric(SM_CXSCREEN, geo.width());
        SetSystemMetric(SM_CYSCREEN, geo.height());
        SetSystemMetric(SM_CXVIRTUALSCREEN, geo.width());
        SetSystemMetric(SM_CYVIRTUALSCREEN, geo.height());
        SetSystemMetric(SM_CXMAXIMIZED, avail.width());
        SetSystemMetric(SM_CYMAXIMIZED, avail.height());
        // The full-screen size is the client area of a maximized window: with 1040 usable pixels
        // and a caption of 20, the height is 1020.
        SetSystemMetric(SM_CXFULLSCREEN, avail.width());
        SetSystemMetric(SM_CYFULLSCREEN, avail.height() - GetSystemMetrics(SM_CYCAPTION));
    }
    uidetail::InstallFontHooks();
    // Set last, so a call that failed half-way does not count as ready.
    g_runtimeReady = true;
    return TRUE;
}

// May be called from any thread, and the handler runs later on the GUI thread. A window handle
// that does not resolve is refused with FALSE; a null one is queued without a check.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hWnd && !handles::Resolve(HandleFromHwnd(hWnd), uidetail::kWindowKind)) return FALSE;
    MSG msg{hWnd, message, wParam, lParam, 0, POINT{0, 0}};
    {
        PostQueue& q = Posted();
        std::lock_guard<std::mutex> g(q.lock);
        // Queued before the event is posted, because the GUI thread may handle the event at once
        // and must find the message there.
        q.queue.push_back(msg);
    }
    if (g_dispatcher) QCoreApplication::postEvent(g_dispatcher, new QEvent(kPostedEvent));
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    // The flag is set whether or not a loop is running, so a quit asked for during InitInstance is
    // still seen by CWinApp::Run.
    g_quitRequested = true;
    g_quitCode = exitCode;
    // Only a running loop is told: Qt's exit outside one would make every
    // later loop (a menu, a wait) end at once until the application's own
    // loop starts. Run and the modal loops check the request themselves.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread()->loopLevel() > 0) QCoreApplication::exit(exitCode);
}

namespace uidetail {
bool QuitRequested() { return g_quitRequested; }
int QuitCode() { return g_quitCode; }
void ClearQuit() { g_quitRequested = false; }
}  // namespace uidetail

// Looks at posted messages alone; it does not run Qt's event loop or wait. The first match in
// posting order is returned, and it stays queued unless PM_REMOVE is given.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT minMsg, UINT maxMsg, UINT remove) {
    PostQueue& q = Posted();
    std::lock_guard<std::mutex> g(q.lock);
    for (auto it = q.queue.begin(); it != q.queue.end(); ++it) {
        if (hWnd && it->hwnd != hWnd) continue;
        // With both limits 0 any message matches; otherwise both ends of the range are included.
        if ((minMsg || maxMsg) && (it->message < minMsg || it->message > maxMsg)) continue;
        if (lpMsg) *lpMsg = *it;
        if (remove & PM_REMOVE) q.queue.erase(it);
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
    if (!lpMsg) return 0;
    // A timer with a callback carries it in lParam. The callback is called directly, so hwnd need
    // not name a window.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
        proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(g_clock.isValid() ? g_clock.elapsed() : 0));
        return 0;
    }
    CWnd* w = CWnd::FromHandle(lpMsg->hwnd);
    // The window may have been destroyed since the message was posted; the message is then
    // dropped.
    if (!w) return 0;
    return uidetail::CallWndProc(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// A key-down that a filter takes but translates still types its characters.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    uidetail::NoteKeyTranslated();
    return TRUE;
}

// Handles what is waiting now and returns. Handlers run inside this call, so the caller's objects
// may change or go away meanwhile.
void AfxPumpPendingMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Qt holds mouse and key events back for a later pass and does not discard them. The wait is a
// plain sleep after the events, so nothing is handled during it.
void AfxPumpMessagesExceptInput(int waitMs) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (waitMs > 0) QThread::msleep(static_cast<unsigned long>(waitMs));
}

HWND GetFocus() { return uidetail::TrackedFocus(); }
HWND GetCapture() { return uidetail::TrackedCapture(); }

SHORT GetKeyState(int vk) {
    if (vk <= 0 || vk >= 256) return 0;
    // An override of 0 or 1 wins over the real key; -1 means that there is none.
    if (const int forced = GetKeyStateOverride(vk); forced != -1) return forced ? static_cast<SHORT>(0x8000) : 0;
    bool down = g_keyDown[vk];
    if (QGuiApplication::instance()) {
        // The tracked state misses a modifier pressed while another program had the keyboard, so
        // Qt's current state is added. This can turn a key from up to down but not the reverse.
        const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
        if (vk == VK_SHIFT) down = down || (m & Qt::ShiftModifier);
        if (vk == VK_CONTROL) down = down || (m & Qt::ControlModifier);
        if (vk == VK_MENU) down = down || (m & Qt::AltModifier);
        if (vk == VK_LBUTTON) down = down || (QGuiApplication::mouseButtons() & Qt::LeftButton);
        if (vk == VK_RBUTTON) down = down || (QGuiApplication::mouseButtons() & Qt::RightButton);
    }
    return down ? static_cast<SHORT>(0x8000) : 0;
}
SHORT GetAsyncKeyState(int vk) { return GetKeyState(vk); }
DWORD GetMessageTime() { return g_msgTime; }
DWORD GetMessagePos() {
    // Each coordinate is cut to 16 bits, x in the low half. On a screen left of the main one x =
    // -5 is stored as 0xFFFB, so readers must take the halves as signed.
    return MAKELONG(static_cast<WORD>(g_msgPos.x), static_cast<WORD>(g_msgPos.y));
}
BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    const QPoint p = QCursor::pos();
    *pt = POINT{p.x(), p.y()};
    return TRUE;
}
BOOL SetCursorPos(int x, int y) {
    QCursor::setPos(x, y);
    return TRUE;
}
void MessageBeep(UINT) {
    if (QApplication::instance()) QApplication::beep();
}

// Milliseconds since AfxEnsureUiRuntime started the clock, or 0 before that. The value wraps after
// about 49.7 days, so compare times by unsigned subtraction.
DWORD UiTickCount() { return static_cast<DWORD>(g_clock.isValid() ? g_clock.elapsed() : 0); }
