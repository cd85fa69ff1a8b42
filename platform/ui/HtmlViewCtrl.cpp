/*
 * Shows HTML pages in a QTextBrowser and gives them addresses, history and events. A navigation
 * asks the owner first, then Load picks the source by scheme (registered resource, file, or http
 * on a worker thread) and ends in ShowPage or ShowError. Workers only fetch: the answer is posted
 * back to the GUI thread, where a shared FetchJob flag tells whether it is still wanted. The
 * engine keeps the page's GBK source, and the widget derives link targets, marquees and pictures
 * from it each time it is shown. A remote picture that arrives later therefore has the same source
 * shown again.
 */
#include "platform/ui/HtmlViewCtrl.h"

#include <QImage>
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QTextTable>
#include <QTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/GbkText.h"
#include "platform/GuiTask.h"
#include "platform/HtmlText.h"
#include "platform/Http.h"
#include "platform/Path.h"
#include "platform/Thread.h"
#include "platform/ui/detail/PictureLoad.h"
#include "platform/ui/detail/ControlWidget.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

// 8 MiB, the limit for a fetched page, a page file and a single picture alike.
constexpr size_t kPageCap = 8u << 20;
const char* const kBlank = "about:blank";
// The page a failed navigation shows; its title is what owners test.
const char* const kErrorPage =
    "<html><head><title>无法找到该页</title></head><body><p>无法找到该页</p><p>%s</p></body></html>";
// Indexed by the zoom level 0 to 4; level 2 is the natural size.
constexpr double kZoomFactors[] = {0.7, 0.85, 1.0, 1.25, 1.5};

// A static inside a function is built on first use, so a resource can be registered during static
// initialisation. It guards the table below.
std::mutex& ResourceMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::string>& Resources() {
    static std::map<std::string, std::string> table;
    return table;
}
std::string Lower(std::string s) {
    // The cast keeps GBK bytes above 0x7F from reaching tolower as negative values. The second
    // byte of a GBK character can look like an ASCII letter and be changed too, so the result
    // serves for comparing and searching, not for showing. Its length stays the same, so offsets
    // found in it hold in the original.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A remote page being fetched: the worker sets nothing but its answer; the
// GUI thread owns everything else and cancels a fetch it no longer wants.
struct FetchJob {
    // Atomic because the GUI thread sets it while the worker reads it between pieces of data. The
    // job is held by shared_ptr, so the flag outlives the window that started the fetch.
    std::atomic<bool> cancelled{false};
};

// A cancelled fetch ends at its next piece of data; one still waiting for
// a silent server is let go after a short wait (it touches nothing but its
// cancelled job) rather than holding the window's end.
void JoinOrLetGo(CWorkerThread& worker) {
    if (!worker.Join(200)) worker.Detach();
}

class HtmlWidget;
void ShowPictureLater(HtmlWidget* widget, const std::string& address);

// The one line a "<marquee>" scrolls in: laid over the place of its text,
// it shows the text moving from right to left in the text's font and
// colours.
class MarqueeLine : public QWidget {
public:
    // Mouse events pass through to the page, so text and links under the line still work.
    explicit MarqueeLine(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QString text;
    QFont font;
    QColor foreground, background;
    // How far the text's left edge has moved in from the right border, in pixels.
    int offset = 0;
    // Two pixels to the left; once the text has left, it comes in again
    // at the right.
    void Step() {
        offset += 2;
        if (width() - offset + QFontMetrics(font).horizontalAdvance(text) < 0) offset = 0;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Filling first hides the page's own unmoving copy of the text underneath.
        painter.fillRect(rect(), background);
        painter.setFont(font);
        painter.setPen(foreground);
        const QFontMetrics metrics(font);
        // drawText wants the baseline: height 20, ascent 12 and descent 4 give 14, which leaves 2
        // pixels free above and below the text.
        painter.drawText(width() - offset, (height() + metrics.ascent() - metrics.descent()) / 2, text);
    }
};

class HtmlWidget : public Bridged<QTextBrowser> {
public:
    HtmlWidget(HWND h, QWidget* parent) : Bridged<QTextBrowser>(h, parent) {
        // QTextBrowser must not load a clicked link itself: clicks go through Follow, so that the
        // owner is asked and the history is kept.
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    ~HtmlWidget() override {
        // The flag is set before the workers are waited for. It ends running transfers and makes
        // answers still queued for the GUI thread return before they touch this widget.
        pictureJob->cancelled = true;
        for (auto& worker : pictureWorkers) JoinOrLetGo(*worker);
    }
    // The address of the page shown, for pictures beside it.
    CString base;
    // Remote pictures: those fetched, those on their way, the job they
    // belong to (cancelled with the widget) and its workers.
    std::map<std::string, QImage> pictures;
    // An address stays here until its answer has been handled, so that laying the page out again
    // meanwhile starts no second fetch.
    std::set<std::string> pendingPictures;
    std::shared_ptr<FetchJob> pictureJob = std::make_shared<FetchJob>();
    std::vector<std::unique_ptr<CWorkerThread>> pictureWorkers;
    // Off: a right click sends the window WM_CONTEXTMENU (which goes up to
    // its parent) instead of showing the engine's own menu.
    bool ownMenu = true;
    bool WalkLink(bool next) { return QTextBrowser::focusNextPrevChild(next); }
    void SetTopMargin(int pixels) { setViewportMargins(0, pixels, 0, 0); }
    // The link targets of the page shown (href as written to target).
    std::map<std::string, std::string> targets;

    // Shows a page's GBK source: its links' targets and marquees with it.
    void ShowSource(const std::string& gbk) {
        // base has to be set before this call, since setting the page can ask loadResource for
        // pictures, and their relative addresses are resolved against base.
        document()->setUndoRedoEnabled(false);
        setHtml(ToQt(gbk.c_str(), static_cast<int>(gbk.size())));
        targets = htmltext::LinkTargets(gbk);
        // The old lines belong to positions in the page just replaced.
        for (auto& marquee : m_marquees) delete marquee.line;
        m_marquees.clear();
        for (const std::string& text : htmltext::MarqueeTexts(gbk)) {
            const QString wanted = ToQt(text.c_str(), static_cast<int>(text.size()));
            // Searching on from the end of the last one found gives two marquees with equal text
            // different places.
            int from = m_marquees.empty() ? 0 : m_marquees.back().start + m_marquees.back().length;
            const QTextCursor found = document()->find(wanted, from);
            // A text the laid-out page doesn't contain in one piece gets no moving line and simply
            // stays as it is.
            if (found.isNull()) continue;
            Marquee marquee;
            marquee.start = found.selectionStart();
            marquee.length = found.selectionEnd() - found.selectionStart();
            marquee.line = new MarqueeLine(viewport());
            marquee.line->text = wanted;
            m_marquees.push_back(marquee);
        }
        // Gives the new lines their place, font and colours and shows them; until then they are
        // hidden.
        PlaceMarquees();
        if (m_marquees.empty()) {
            if (m_timer) m_timer->stop();
            return;
        }
        if (!m_timer) {
            m_timer = new QTimer(this);
            QObject::connect(m_timer, &QTimer::timeout, this, [this] {
                // A hidden page keeps its timer, but its marquees stand still.
                if (!isVisible()) return;
                for (auto& marquee : m_marquees) marquee.line->Step();
            });
        }
        // 25 steps a second of 2 pixels each, so about 50 pixels a second.
        m_timer->start(40);
    }
    // How many marquees scroll (tests).
    int MarqueeCount() const { return static_cast<int>(m_marquees.size()); }

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        // Only pictures are served; a style sheet or any other resource a page asks for comes back
        // empty.
        if (type != QTextDocument::ImageResource) return QVariant();
        const CString link = FromQt(name.toString());
        const std::string address = htmltext::ResolveLink(base.GetString(), link.GetString());
        if (!htmltext::IsLocalAddress(address)) {
            if (auto it = pictures.find(address); it != pictures.end()) return it->second;
            // The picture is missing from this layout. When the fetch ends, the page is shown
            // again and the lookup above finds it.
            ShowPictureLater(this, address);
            return QVariant();
        }
        std::string bytes;
        const std::string file = htmltext::FilePathOf(address);
        auto size = files::FileSize(file);
        // The size is checked before reading, so an oversized file is never loaded into memory.
        if (!size || *size > kPageCap || !files::ReadAll(file, bytes)) return QVariant();
        const QImage image = uidetail::LoadPicture(bytes.data(), bytes.size());
        if (image.isNull()) return QVariant();
        return image;
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Remembers the link under a left press; mouseReleaseEvent follows it only when the button
        // comes up over the same address. Any other press clears it.
        m_pressed = e->button() == Qt::LeftButton ? anchorAt(e->position().toPoint()) : QString();
        if (e->button() != Qt::RightButton) {
            Bridged<QTextBrowser>::mousePressEvent(e);
            return;
        }
        // The window sees the right press first, and its answer is kept for the contextMenuEvent
        // that follows.
        m_rightPressDefault = SendMouseReachesDefault(m_hwnd, WM_RBUTTONDOWN, e);
        if (m_rightPressDefault) QTextBrowser::mousePressEvent(e);
    }
    // A menu follows a right press only when the window left the press to
    // the default handling.
    void contextMenuEvent(QContextMenuEvent* e) override {
        e->accept();
        // Only a menu asked for with the mouse depends on the press; one opened from the keyboard
        // has no press before it and goes on.
        const bool taken = e->reason() == QContextMenuEvent::Mouse && !m_rightPressDefault;
        // Reset so that one right press allows one menu.
        m_rightPressDefault = false;
        if (taken) return;
        if (ownMenu) {
            QTextBrowser::contextMenuEvent(e);
            return;
        }
        // Screen coordinates, packed into two 16-bit halves. A point left of or above the main
        // screen is negative, so the receiver has to read the halves as signed.
        const QPoint at = e->globalPos();
        ::SendMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd),
                      MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The window can keep the release for itself, and then no link is followed.
        if (!SendMouseReachesDefault(m_hwnd, ButtonMessage(e->button(), 1), e)) return;
        const QString href = e->button() == Qt::LeftButton ? anchorAt(e->position().toPoint()) : QString();
        if (!href.isEmpty() && href == m_pressed) {
            m_pressed.clear();
            Follow(href);
            return;
        }
        QTextBrowser::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!SendKeyReachesDefault(m_hwnd, e, true)) {
            e->accept();
            return;
        }
        // Qt reports Shift+Tab as Key_Backtab, so both keys are tested; anything but a plain Tab
        // walks backwards.
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
            WalkLink(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // QTextBrowser selects the link that keyboard walking reaches, so a selection with an
            // anchor format is the focused link.
            const QTextCursor cursor = textCursor();
            if (cursor.hasSelection() && cursor.charFormat().isAnchor()) Follow(cursor.charFormat().anchorHref());
        } else {
            QTextBrowser::keyPressEvent(e);
        }
        e->accept();
    }

    void resizeEvent(QResizeEvent* e) override {
        Bridged<QTextBrowser>::resizeEvent(e);
        // The lines are placed in viewport coordinates, so they have to be placed again whenever
        // the page is laid out anew or scrolled.
        PlaceMarquees();
    }
    void scrollContentsBy(int dx, int dy) override {
        QTextBrowser::scrollContentsBy(dx, dy);
        PlaceMarquees();
    }

private:
    struct Marquee {
        // Positions in the current document; they mean nothing after the next setHtml.
        int start = 0, length = 0;
        MarqueeLine* line = nullptr;  // a child of the viewport
    };

    // Each marquee's line over its text's first line, in the text's font
    // and colours (its own background, else its table cell's, else the
    // page's).
    void PlaceMarquees() {
        for (auto& marquee : m_marquees) {
            QTextCursor at(document());
            at.setPosition(marquee.start);
            const QRect first = cursorRect(at);
            // The line takes the width of its paragraph (its table cell's, or
            // the page's), as a marquee does.
            const QRectF block = document()->documentLayout()->blockBoundingRect(at.block());
            // The block's rectangle is in document coordinates, unlike cursorRect, which already
            // allows for scrolling. A block from 10 to 410 scrolled by 30 gives a line from -20 to
            // 380.
            const int scrolled = horizontalScrollBar()->value();
            const int left = static_cast<int>(block.left()) - scrolled;
            const int right = static_cast<int>(block.right()) - scrolled;
            marquee.line->setGeometry(left, first.top(), std::max(1, right - left), first.height());
            // A cursor reports the format of the character before it, so one past the start reads
            // the marquee's first character.
            at.setPosition(marquee.start + 1);
            const QTextCharFormat format = at.charFormat();
            marquee.line->font = format.font();
            marquee.line->foreground =
                format.foreground().style() != Qt::NoBrush ? format.foreground().color() : palette().color(QPalette::Text);
            QBrush background = format.background();
            if (background.style() == Qt::NoBrush)
                if (QTextTable* table = at.currentTable()) background = table->cellAt(at).format().background();
            if (background.style() == Qt::NoBrush) background = document()->rootFrame()->frameFormat().background();
            marquee.line->background =
                background.style() != Qt::NoBrush ? background.color() : palette().color(QPalette::Base);
            marquee.line->show();
            marquee.line->update();
        }
    }
    void Follow(const QString& href) {
        // The control is looked up by handle and the link dropped when there is none.
        auto* ctrl = dynamic_cast<CHtmlViewCtrl*>(CWnd::FromHandle(m_hwnd));
        if (!ctrl) return;
        // The target frame a link names is found in the page's source.
        const CString link = FromQt(href);
        // The keys are addresses as written in the source. A link without an entry gets an empty
        // target and opens in this window.
        const auto target = targets.find(link.GetString());
        ctrl->FollowLink(link, target == targets.end() ? CString() : CString(target->second.c_str()));
    }
    QString m_pressed;
    bool m_rightPressDefault = false;
    std::vector<Marquee> m_marquees;
    QTimer* m_timer = nullptr;
};

// Fetches a remote picture on a worker (under the page cap); once it came,
// the page is laid out again and takes it from the widget's store.
void ShowPictureLater(HtmlWidget* widget, const std::string& address) {
    const std::string scheme = htmltext::SchemeOf(address);
    // Other schemes are never fetched, so such a picture just stays missing.
    if ((scheme != "http" && scheme != "https") || widget->pendingPictures.count(address)) return;
    if (widget->pictures.size() > 256) widget->pictures.clear();
    widget->pendingPictures.insert(address);
    for (size_t i = 0; i < widget->pictureWorkers.size();) {
        // Clears away workers that have ended, so the list doesn't grow with every picture. After
        // an erase the index stays, as the next worker has moved into its place.
        if (!widget->pictureWorkers[i]->IsRunning()) {
            widget->pictureWorkers[i]->Join(0);
            widget->pictureWorkers.erase(widget->pictureWorkers.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    auto job = widget->pictureJob;
    const HWND hwnd = widget->Hwnd();
    auto worker = std::make_unique<CWorkerThread>();
    // The worker only carries the widget pointer along to the posted task. It must not use it,
    // since the widget can be destroyed while the fetch runs.
    const bool started = worker->Start([job, widget, hwnd, address]() {
        http::HttpRequest request;
        request.url = gbk::ToUtf8(address);
        request.bodyCap = kPageCap;
        // Returning false ends the transfer, which is how a cancelled fetch stops early.
        request.progress = [job](uint64_t, int64_t) { return !job->cancelled.load(); };
        auto response = std::make_shared<http::HttpResponse>(http::Perform(request));
        guitask::Post([job, widget, hwnd, address, response]() {
            // The widget's destructor sets the flag on this same thread, so a clear flag means the
            // widget still exists.
            if (job->cancelled) return;
            widget->pendingPictures.erase(address);
            QImage image;
            if (response->Ok() && response->status >= 200 && response->status <= 299)
                image = uidetail::LoadPicture(response->body.data(), response->body.size());
            if (image.isNull()) image = QImage(1, 1, QImage::Format_ARGB32);  // a failed picture is not asked again
            // Stored before the page is shown again, because that layout looks it up. Each
            // arriving picture causes a layout of its own.
            widget->pictures[address] = image;
            if (auto* ctrl = dynamic_cast<CHtmlViewCtrl*>(CWnd::FromHandle(hwnd)))
                ctrl->ReplaceSource(ctrl->GetSource());
        });
    });
    // A running worker is kept for the destructor to wait for. If none started, the address is
    // freed so that a later layout can try again.
    if (started) widget->pictureWorkers.push_back(std::move(worker));
    else widget->pendingPictures.erase(address);
}

// Null when the window has no HtmlWidget behind it, for instance before it is created; callers
// check for that.
HtmlWidget* ViewOf(const CWnd* w) {
    return dynamic_cast<HtmlWidget*>(w ? const_cast<CWnd*>(w)->Impl()->widget.data() : nullptr);
}

// Handles the control's own messages sent through SendMessage. False leaves the message to other
// handling, and a null lParam with HVM_SETHTML empties the page.
bool HtmlDefault(CWnd* w, UINT msg, WPARAM, LPARAM lParam, LRESULT* r) {
    auto* ctrl = dynamic_cast<CHtmlViewCtrl*>(w);
    if (!ctrl) return false;
    switch (msg) {
        case HVM_SETHTML:
            ctrl->SetHtml(lParam ? reinterpret_cast<const char*>(lParam) : "");
            *r = TRUE;
            return true;
        case HVM_GETPLAINTEXT:
            if (auto* out = reinterpret_cast<CString*>(lParam)) *out = ctrl->GetPlainText();
            *r = TRUE;
            return true;
        default: return false;
    }
}

QWidget* MakeHtml(CWnd* wnd, QWidget* parent, const CREATESTRUCT&) { return new HtmlWidget(wnd->m_hWnd, parent); }

// Its single static object runs these registrations before main, so windows and dialog templates
// can use the class by name with no setup call.
struct Registrar {
    Registrar() {
        RegisterWidgetFactory(HTMLVIEW_CLASS, &MakeHtml);
        RegisterControlDefault(HTMLVIEW_CLASS, &HtmlDefault);
        RegisterTemplateControl(HTMLVIEW_CLASS, []() -> CWnd* { return new RuntimeControl<CHtmlViewCtrl>; });
    }
} s_registrar;

// The <title> of a page (GBK), references decoded.
CString TitleOf(const std::string& page) {
    // The lowered copy finds the tag in any case, while the title is cut from the original. In
    // "<TITLE>A</TITLE>" begin is 6 and end is 8, so one character is taken from position 7.
    const std::string lower = Lower(page);
    const size_t open = lower.find("<title");
    if (open == std::string::npos) return CString();
    const size_t begin = lower.find('>', open);
    const size_t end = begin == std::string::npos ? begin : lower.find("</title", begin);
    if (end == std::string::npos) return CString();
    // References are decoded before trimming, so a space written as a reference at either end goes
    // too.
    std::string title = htmltext::DecodeCharRefs(std::string_view(page).substr(begin + 1, end - begin - 1));
    while (!title.empty() && std::isspace(static_cast<unsigned char>(title.back()))) title.pop_back();
    size_t lead = 0;
    while (lead < title.size() && std::isspace(static_cast<unsigned char>(title[lead]))) ++lead;
    return CString(title.substr(lead).c_str());
}

}  // namespace

// Makes a page available to Load under "res:" plus this name, in any case. Registering a name
// again replaces its page.
void RegisterHtmlResource(const char* name, const char* gbkHtml) {
    std::lock_guard<std::mutex> lock(ResourceMutex());
    Resources()[Lower(name ? name : "")] = gbkHtml ? gbkHtml : "";
}

struct CHtmlViewCtrl::Engine {
    std::vector<CString> history;
    // The place in history of the entry shown or being loaded; -1 while the history is empty.
    int index = -1;
    CString location = kBlank;
    CString title;
    std::string source;
    int zoom = 2;
    bool busy = false;
    // The page fetch under way, null when there is none. An answer whose job isn't this one is
    // dropped.
    std::shared_ptr<FetchJob> job;
    std::vector<std::unique_ptr<CWorkerThread>> workers;

    // Doesn't wait: a cancelled worker stays in the list until a later call finds it ended, or the
    // destructor joins it. This way a new navigation is not held up by a slow server.
    void CancelFetch() {
        if (job) job->cancelled = true;
        job.reset();
        busy = false;
        for (size_t i = 0; i < workers.size();) {
            if (!workers[i]->IsRunning()) {
                workers[i]->Join(0);
                workers.erase(workers.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
};

IMPLEMENT_DYNAMIC(CHtmlViewCtrl, CWnd)

CHtmlViewCtrl::CHtmlViewCtrl() : m_engine(std::make_unique<Engine>()) {}

CHtmlViewCtrl::~CHtmlViewCtrl() {
    // Cancelling first lets the joins below end quickly and turns away answers already queued for
    // the GUI thread.
    m_engine->CancelFetch();
    for (auto& worker : m_engine->workers) JoinOrLetGo(*worker);
}

BOOL CHtmlViewCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(HTMLVIEW_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CHtmlViewCtrl::SetTopMargin(int pixels) {
    if (HtmlWidget* view = ViewOf(this)) view->SetTopMargin(pixels < 0 ? 0 : pixels);
}

// Shows a text that has no address: history stays as it is and no event is sent. The fetch is
// cancelled first, or its late answer would replace this page.
void CHtmlViewCtrl::SetHtml(const char* gbkHtml) {
    m_engine->CancelFetch();
    m_engine->source = gbkHtml ? gbkHtml : "";
    m_engine->location = kBlank;
    m_engine->title = TitleOf(m_engine->source);
    if (HtmlWidget* view = ViewOf(this)) {
        view->base = CString();
        view->ShowSource(m_engine->source);
    }
}

CString CHtmlViewCtrl::GetPlainText() const {
    HtmlWidget* view = ViewOf(this);
    return view ? FromQt(view->toPlainText()) : CString();
}

LRESULT CHtmlViewCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

// A named target is first offered to the owner as a new window; if the owner takes it, nothing
// loads here and the result is FALSE. TRUE means only that loading began: an http page may still
// fail later.
BOOL CHtmlViewCtrl::Navigate(const char* url, const char* target) {
    const CString address(url ? url : "");
    if (target && *target) {
        BOOL cancel = FALSE;
        if (m_events) m_events->HtmlNewWindow(address, &cancel);
        if (cancel) return FALSE;
    }
    if (!AskBeforeNavigate(address, 0, CString(target ? target : ""))) return FALSE;
    Load(address, true);
    return TRUE;
}

BOOL CHtmlViewCtrl::AskBeforeNavigate(const CString& url, DWORD flags, const CString& target) {
    BOOL cancel = FALSE;
    // A sink takes the question in place of the events object. With neither set, cancel stays
    // FALSE and the navigation goes ahead.
    if (m_navigateSink)
        m_navigateSink->OnBeforeNavigate2(url, flags, target, std::vector<BYTE>(), CString(), &cancel);
    else if (m_events)
        m_events->HtmlBeforeNavigate(url, flags, target, &cancel);
    return !cancel;
}

void CHtmlViewCtrl::FollowLink(const CString& href, const CString& target) {
    const std::string decoded = htmltext::DecodeCharRefs(href.GetString());
    // A link within the page, such as "#top", only scrolls to "top": no question, no history entry
    // and no events.
    if (!decoded.empty() && decoded[0] == '#') {
        if (HtmlWidget* view = ViewOf(this)) view->scrollToAnchor(ToQt(decoded.c_str() + 1));
        return;
    }
    // Relative links are resolved against the address of the page shown.
    const CString address(htmltext::ResolveLink(m_engine->location.GetString(), decoded).c_str());
    if (!target.IsEmpty()) {
        BOOL cancel = FALSE;
        if (m_events) m_events->HtmlNewWindow(address, &cancel);
        if (cancel) return;
    }
    if (AskBeforeNavigate(address, kHtmlNavigateFromLink, target)) Load(address, true);
}

void CHtmlViewCtrl::Load(const CString& url, bool addToHistory) {
    // Every load first gives up the one before it, so an older, slower answer can't replace the
    // newer page.
    m_engine->CancelFetch();
    const std::string address = url.GetString();
    const std::string scheme = htmltext::SchemeOf(address);
    if (address.empty() || Lower(address) == kBlank) {
        ShowPage(kBlank, std::string(), addToHistory);
        return;
    }
    if (scheme == "res") {
        std::string page;
        bool found = false;
        {
            // The page is copied out and the lock released before it is shown. The events sent by
            // ShowPage may run code that registers a resource, which would otherwise wait for this
            // lock forever.
            std::lock_guard<std::mutex> lock(ResourceMutex());
            // Skips the four characters of "res:", so any slashes after it are part of the
            // registered name.
            auto it = Resources().find(Lower(address.substr(4)));
            if (it != Resources().end()) page = it->second, found = true;
        }
        if (found) ShowPage(url, page, addToHistory);
        else ShowError(url, kHtmlErrorNotFound, addToHistory);
        return;
    }
    if (scheme == "about") {
        // Other about addresses show an empty page too, but keep their own address.
        ShowPage(url, std::string(), addToHistory);
        return;
    }
    if (scheme == "http" || scheme == "https") {
        auto job = std::make_shared<FetchJob>();
        m_engine->job = job;
        m_engine->busy = true;
        auto worker = std::make_unique<CWorkerThread>();
        CHtmlViewCtrl* self = this;
        const bool started = worker->Start([job, self, url, addToHistory]() {
            http::HttpRequest request;
            request.url = gbk::ToUtf8(url.GetString());
            request.bodyCap = kPageCap;
            request.progress = [job](uint64_t, int64_t) { return !job->cancelled.load(); };
            auto response = std::make_shared<http::HttpResponse>(http::Perform(request));
            guitask::Post([job, self, url, addToHistory, response]() {
                // A cancelled job's view may be gone: it is never touched.
                if (job->cancelled || self->m_engine->job != job) return;
                // Cleared before the page is shown, so that handlers see IsBusy as false and one
                // that navigates again keeps the job it starts.
                self->m_engine->job.reset();
                self->m_engine->busy = false;
                std::string gbkPage;
                // Tested ahead of the general failure, so that a page over the cap is reported as
                // unavailable rather than as not found.
                if (response->error == http::HttpError::TooLarge) {
                    self->ShowError(url, kHtmlErrorDataNotAvailable, addToHistory);
                } else if (!response->Ok()) {
                    self->ShowError(url, kHtmlErrorNotFound, addToHistory);
                } else if (response->status < 200 || response->status > 299) {
                    // The server's own status becomes the error code, so a missing page reports
                    // 404.
                    self->ShowError(url, static_cast<DWORD>(response->status), addToHistory);
                } else if (!htmltext::PageBytesToGbk(response->body, gbkPage)) {
                    self->ShowError(url, kHtmlErrorDataNotAvailable, addToHistory);
                } else {
                    self->ShowPage(url, gbkPage, addToHistory);
                }
            });
        });
        // Without a worker no answer will ever come, so the busy state is undone here and the
        // failure reported at once.
        if (!started) {
            m_engine->busy = false;
            m_engine->job.reset();
            ShowError(url, kHtmlErrorNotFound, addToHistory);
            return;
        }
        m_engine->workers.push_back(std::move(worker));
        return;
    }
    // Past this test the address is a file address or has no scheme, and is read as a path.
    if (!scheme.empty() && scheme != "file") {
        ShowError(url, kHtmlErrorNotFound, addToHistory);
        return;
    }
    // Files are read on the calling thread, so the page and its events are done before Load
    // returns.
    const std::string file = htmltext::FilePathOf(address);
    std::string bytes, page;
    const auto size = files::FileSize(file);
    if (!size || !files::IsFile(file)) {
        // Nothing there, or not a file. A file that exists but is too large, unreadable or not
        // convertible to GBK gets the other code below.
        ShowError(url, kHtmlErrorNotFound, addToHistory);
    } else if (*size > kPageCap || !files::ReadAll(file, bytes) || !htmltext::PageBytesToGbk(bytes, page)) {
        ShowError(url, kHtmlErrorDataNotAvailable, addToHistory);
    } else {
        ShowPage(url, page, addToHistory);
    }
}

void CHtmlViewCtrl::ShowPage(const CString& url, const std::string& gbk, bool addToHistory) {
    Engine& e = *m_engine;
    if (addToHistory) {
        // A new page drops the entries ahead of the current one: with A, B, C and index 0, going
        // to D leaves A, D and index 1.
        if (e.index + 1 < static_cast<int>(e.history.size())) e.history.resize(static_cast<size_t>(e.index + 1));
        e.history.push_back(url);
        e.index = static_cast<int>(e.history.size()) - 1;
    }
    // Everything is updated before the first event, so handlers asking for the address, title or
    // source get the new page's.
    e.location = url;
    e.source = gbk;
    e.title = TitleOf(gbk);
    if (HtmlWidget* view = ViewOf(this)) {
        view->base = url;
        view->ShowSource(gbk);
    }
    ReportHistoryState();
    if (m_events) {
        m_events->HtmlNavigateComplete(url);
        // A page without a title reports its address instead.
        m_events->HtmlTitleChange(e.title.IsEmpty() ? url : e.title);
        m_events->HtmlDocumentComplete(url);
    }
}

// If the owner cancels, the old page stays and no history entry is made. Otherwise the error page
// is shown like any other, under the address that failed, so Refresh tries that address again.
void CHtmlViewCtrl::ShowError(const CString& url, DWORD status, bool addToHistory) {
    BOOL cancel = FALSE;
    if (m_events) m_events->HtmlNavigateError(url, status, &cancel);
    if (cancel) return;
    CString page;
    // Decoded first, so that an address already holding character references isn't escaped twice.
    std::string shown = htmltext::DecodeCharRefs(url.GetString());
    std::string escaped;
    for (char c : shown) escaped += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    // The address goes in as an argument, not as part of the format, so percent signs in it are
    // left alone.
    page.Format(kErrorPage, escaped.c_str());
    ShowPage(url, page.GetString(), addToHistory);
}

void CHtmlViewCtrl::ReportHistoryState() {
    if (!m_events) return;
    // Command 1 is forward and 2 is back.
    m_events->HtmlCommandStateChange(1, CanGoForward());
    m_events->HtmlCommandStateChange(2, CanGoBack());
}

void CHtmlViewCtrl::GoBack() {
    if (!CanGoBack()) return;
    // The index moves first and the load adds no entry, so the pages ahead stay reachable by
    // GoForward. The owner isn't asked beforehand.
    --m_engine->index;
    Load(m_engine->history[static_cast<size_t>(m_engine->index)], false);
}

void CHtmlViewCtrl::GoForward() {
    if (!CanGoForward()) return;
    ++m_engine->index;
    Load(m_engine->history[static_cast<size_t>(m_engine->index)], false);
}

// The page already shown stays; only the fetch is given up.
void CHtmlViewCtrl::Stop() { m_engine->CancelFetch(); }

void CHtmlViewCtrl::Refresh() {
    // A page given as text has no address to load from, so its kept source is laid out again,
    // without events.
    if (m_engine->location == kBlank) {
        ReplaceSource(m_engine->source.c_str());
        return;
    }
    Load(m_engine->location, false);
}

BOOL CHtmlViewCtrl::CanGoBack() const { return m_engine->index > 0; }
BOOL CHtmlViewCtrl::CanGoForward() const {
    return m_engine->index >= 0 && m_engine->index + 1 < static_cast<int>(m_engine->history.size());
}
BOOL CHtmlViewCtrl::IsBusy() const { return m_engine->busy; }
CString CHtmlViewCtrl::GetLocationURL() const { return m_engine->location; }
CString CHtmlViewCtrl::GetLocationName() const {
    return m_engine->title.IsEmpty() ? m_engine->location : m_engine->title;
}
CString CHtmlViewCtrl::GetSource() const { return CString(m_engine->source.c_str()); }

// Swaps the text under the same address, sending no event and leaving title and history alone. The
// picture loader uses it to lay the page out again.
void CHtmlViewCtrl::ReplaceSource(const char* gbkHtml) {
    m_engine->source = gbkHtml ? gbkHtml : "";
    HtmlWidget* view = ViewOf(this);
    if (!view) return;
    // Setting the page scrolls back to its start, so the position is saved here and restored
    // afterwards; a reader doesn't lose the place when a picture arrives.
    const int vertical = view->verticalScrollBar()->value();
    const int horizontal = view->horizontalScrollBar()->value();
    view->ShowSource(m_engine->source);
    view->verticalScrollBar()->setValue(vertical);
    view->horizontalScrollBar()->setValue(horizontal);
}

void CHtmlViewCtrl::SetZoom(int level) {
    if (level < 0 || level > 4) return;
    HtmlWidget* view = ViewOf(this);
    m_engine->zoom = level;
    if (!view) return;
    QFont font = view->font();
    // Taken from the font at the first call and kept, so zooming again doesn't multiply an already
    // zoomed size. A font set in pixels has no point size and counts as 9. From 9 points, level 4
    // gives 13.5.
    static const double basePoints = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    font.setPointSizeF(basePoints * kZoomFactors[level]);
    view->document()->setDefaultFont(font);
}

int CHtmlViewCtrl::GetZoom() const { return m_engine->zoom; }

BOOL CHtmlViewCtrl::SaveAs(const char* path) const {
    // Writes the source as held, in GBK, so a page fetched in another encoding isn't saved byte
    // for byte.
    return path && *path && atomicfile::WriteFile(path, m_engine->source) ? TRUE : FALSE;
}

BOOL CHtmlViewCtrl::Print(const char* pdfPath, const char* printerName) const {
    HtmlWidget* view = ViewOf(const_cast<CHtmlViewCtrl*>(this));
    if (!view) return FALSE;
    QPrinter printer(QPrinter::ScreenResolution);
    // A PDF path takes precedence over a printer name; with neither, the default printer is used.
    if (pdfPath && *pdfPath) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromUtf8(path::ToNative(pdfPath).c_str()));
    } else {
        const QString name = printerName && *printerName ? ToQt(printerName) : QString();
        const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
        // No such printer, or no default one: nothing is printed.
        if (info.isNull()) return FALSE;
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(info.printerName());
    }
    // QPageLayout counts margins in points unless told otherwise, so 15 is a little over 5
    // millimetres.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)));
    view->document()->print(&printer);
    return printer.printerState() != QPrinter::Error ? TRUE : FALSE;
}

void CHtmlViewCtrl::FocusLink(BOOL next) {
    if (HtmlWidget* view = ViewOf(this)) view->WalkLink(next != FALSE);
}

// The setting lives in the widget, so it has an effect only once the window is created. The same
// holds for SetPageScrollBar and SetTopMargin.
void CHtmlViewCtrl::SetOwnContextMenu(BOOL own) {
    if (HtmlWidget* view = ViewOf(this)) view->ownMenu = own != FALSE;
}

void CHtmlViewCtrl::SetPageScrollBar(BOOL vertical) {
    if (HtmlWidget* view = ViewOf(this))
        view->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
