// Off-screen pictures of windows.
#include <QImage>
#include <QWidget>

#include "platform/Path.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/UiPrivate.h"

using namespace uidetail;

namespace {

// The window's picture as Qt holds it; null for a window without a widget.
QImage RenderWindow(CWnd* pWnd) {
    if (!pWnd || !pWnd->m_hWnd || !pWnd->Impl()->widget) return QImage();
    // Pending paints of the window and its children run first.
    pWnd->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    QWidget* w = pWnd->Impl()->widget;
    QImage img(w->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    // Controls ask their parents for their colours as they paint
    // (WM_CTLCOLOR...), when their background is already filled; the new
    // colours make the running window paint them again at once. A first
    // pass lets them take their colours, so the picture shows that second
    // paint, as the screen does.
    img.fill(Qt::white);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    img.fill(Qt::white);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// Quality 80 asks the PNG writer for compression level 1: a screen picture
// of flat colours packs nearly as well as at the default level, in a
// fraction of the time (the default took more than a tenth of a start-up
// that ends by writing the picture).
constexpr int kPngQuality = 80;

BOOL SavePng(const QImage& img, LPCTSTR path) {
    if (!path || img.isNull()) return FALSE;
    return img.save(QString::fromStdString(path::ToNative(path)), "PNG", kPngQuality);
}

}  // namespace

ImageData RenderWindowToImage(CWnd* pWnd) { return ToImageData(RenderWindow(pWnd)); }

BOOL SaveImageDataToPng(const ImageData& image, LPCTSTR path) {
    if (!path || image.IsNull()) return FALSE;
    return SavePng(FromImageData(image), path);
}

// Saved as rendered: a window's picture is megabytes, and each copy of it
// through ImageData costs its pages again.
BOOL RenderWindowToPng(CWnd* pWnd, LPCTSTR path) { return SavePng(RenderWindow(pWnd), path); }
