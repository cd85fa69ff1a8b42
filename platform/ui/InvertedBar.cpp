/*
 * Shows an inverted snapshot of part of a window in a child widget raised above its siblings. Show
 * clips the rectangle, hides the old bar, grabs the host, inverts the picture and puts the bar
 * back on top. Hide keeps the widget, so the next Show on the same host reuses it.
 */
#include "platform/ui/InvertedBar.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "platform/ui/Wnd.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

class InvertedBarWidget : public QWidget {
public:
    explicit InvertedBarWidget(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
    }
};

}  // namespace

struct CInvertedBar::Impl {
    // Qt deletes the bar together with its host; the QPointer then turns null, so neither the
    // destructor nor Show deletes it again.
    QPointer<InvertedBarWidget> bar;
    QPointer<QWidget> owner;
    CRect rect;
};

CInvertedBar::CInvertedBar() : m_impl(std::make_unique<Impl>()) {}

CInvertedBar::~CInvertedBar() {
    if (m_impl->bar) delete m_impl->bar.data();
}

void CInvertedBar::Show(CWnd* owner, const CRect& rect) {
    QWidget* host = owner && owner->GetSafeHwnd() ? owner->Impl()->widget.data() : nullptr;
    const QRect area = QRect(rect.left, rect.top, rect.Width(), rect.Height()).intersected(host ? host->rect() : QRect());
    if (!host || area.isEmpty()) {
        Hide();
        return;
    }
    // The bar is a child of its host, so another host needs a new widget.
    if (m_impl->bar && m_impl->owner != host) {
        delete m_impl->bar.data();
        m_impl->bar = nullptr;
    }
    if (!m_impl->bar) m_impl->bar = new InvertedBarWidget(host);
    m_impl->owner = host;
    InvertedBarWidget* bar = m_impl->bar;
    // What lies beneath, without the bar itself.
    bar->hide();
    QImage under = host->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    under.invertPixels();
    bar->picture = under;
    bar->setGeometry(area);
    bar->raise();
    bar->show();
    bar->update();
    // CRect's right and bottom are exclusive, while QRect::right() is left + width - 1, hence the
    // sums.
    m_impl->rect = CRect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

void CInvertedBar::Hide() {
    if (m_impl->bar) m_impl->bar->hide();
    m_impl->rect = CRect();
}

bool CInvertedBar::IsShown() const { return m_impl->bar && m_impl->bar->isVisible(); }

CRect CInvertedBar::Rect() const { return m_impl->rect; }
