// Off-screen pictures of windows.
#include <algorithm>
#include <string>

#include <QFile>
#include <QImage>
#include <QWidget>

#include "platform/Path.h"
#include "platform/PngEncoder.h"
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
    // colours make the running window paint them again at once. A control
    // that took new colours during a pass is drawn again by a second pass,
    // so the picture shows that second paint, as the screen does. Controls
    // that have painted on the screen before already hold their colours.
    const unsigned coloursBefore = ControlColourChanges();
    img.fill(Qt::white);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    if (ControlColourChanges() != coloursBefore) {
        img.fill(Qt::white);
        w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return img;
}

// The picture is packed by our own encoder (one cheap filter, deflate level
// 1): Qt's writer tried every PNG filter on every row, and that with its
// deflate took more than a tenth of a start-up that ends by writing the
// picture.
BOOL WriteWholeFile(const std::string& bytes, LPCTSTR path) {
    QFile file(QString::fromStdString(path::ToNative(path)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return FALSE;
    const bool written = file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
    file.close();
    return written && file.error() == QFileDevice::NoError ? TRUE : FALSE;
}

BOOL SavePng(const QImage& img, LPCTSTR path) {
    if (!path || img.isNull()) return FALSE;
    const bool direct = img.format() == QImage::Format_ARGB32 || img.format() == QImage::Format_RGB32;
    const QImage argb = direct ? img : img.convertToFormat(QImage::Format_ARGB32);
    const std::string bytes = png::EncodeArgb(reinterpret_cast<const uint32_t*>(argb.constBits()), argb.width(),
                                              argb.height(), static_cast<size_t>(argb.bytesPerLine()));
    if (bytes.empty()) return FALSE;
    return WriteWholeFile(bytes, path);
}

}  // namespace

ImageData RenderWindowToImage(CWnd* pWnd) { return ToImageData(RenderWindow(pWnd)); }

BOOL SaveImageDataToPng(const ImageData& image, LPCTSTR path) {
    if (!path || image.IsNull()) return FALSE;
    return SavePng(FromImageData(image), path);
}

// Rendered and packed a band of rows at a time: a window's picture is
// megabytes, and every fresh page of it costs a fault; a band's picture is
// made once and stays in the cache. The file holds the window as the screen
// shows it, opaque (RGB).
BOOL RenderWindowToPng(CWnd* pWnd, LPCTSTR path) {
    if (!path || !pWnd || !pWnd->m_hWnd || !pWnd->Impl()->widget) return FALSE;
    pWnd->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    QWidget* w = pWnd->Impl()->widget;
    const QSize size = w->size().expandedTo(QSize(1, 1));
    constexpr int kBandRows = 64;
    QImage band(size.width(), std::min(kBandRows, size.height()), QImage::Format_ARGB32);
    std::string bytes;
    // As RenderWindow: a second round when a control took new colours.
    for (int round = 0; round < 2 && bytes.empty(); ++round) {
        const unsigned coloursBefore = ControlColourChanges();
        png::RowEncoder encoder(size.width(), size.height(), false);
        for (int top = 0; top < size.height(); top += kBandRows) {
            const int rows = std::min(kBandRows, size.height() - top);
            band.fill(Qt::white);
            w->render(&band, QPoint(), QRegion(0, top, size.width(), rows), QWidget::DrawChildren);
            if (!encoder.AddRows(reinterpret_cast<const uint32_t*>(band.constBits()), rows,
                                 static_cast<size_t>(band.bytesPerLine())))
                return FALSE;
        }
        if (round == 0 && ControlColourChanges() != coloursBefore) continue;
        bytes = encoder.Finish();
        if (bytes.empty()) return FALSE;
    }
    return WriteWholeFile(bytes, path);
}
