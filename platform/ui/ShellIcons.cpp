/*
 * Takes the folder picture from Qt's icon provider, falls back to a drawn one, and brings either
 * to an exact size x size square before converting it.
 */
#include "platform/ui/ShellIcons.h"

#include <QFileIconProvider>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "platform/ui/detail/UiPrivate.h"

namespace {

// A plain manila folder, its flap lifted when open.
QImage DrawnFolder(bool open, int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QColor body(0xE8, 0xC0, 0x60), edge(0xA0, 0x78, 0x20);
    p.setPen(edge);
    p.setBrush(body);
    // For size 16, top is 4 and h is 10, so the body's outline runs from y 4 to y 14, inside the
    // picture.
    const int top = size / 4, h = size - top - 2;
    p.drawRect(1, top - 2, size / 2 - 2, 3);
    p.drawRect(1, top, size - 3, h);
    if (open) {
        p.setBrush(body.lighter(115));
        const QPointF flap[] = {{1.0 + size / 5.0, top + h / 3.0}, {size - 1.0, top + h / 3.0},
                                {size - 2.0 - size / 5.0, double(top + h)}, {1.0, double(top + h)}};
        p.drawPolygon(flap, 4);
    }
    return img;
}

}  // namespace

ImageData ShellFolderIcon(bool open, int size) {
    QFileIconProvider provider;
    const QIcon icon = provider.icon(QAbstractFileIconProvider::Folder);
    QImage img;
    if (!icon.isNull()) img = icon.pixmap(size, size, QIcon::Normal, open ? QIcon::On : QIcon::Off).toImage();
    // This covers both a theme without the icon and an icon whose pixmap came back empty.
    if (img.isNull()) img = DrawnFolder(open, size);
    if (img.width() != size || img.height() != size) img = img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Scaling keeps the proportions, so a picture that was not square is still short on one side
    // and is centred on a transparent square.
    if (img.width() != size || img.height() != size) {
        QImage square(size, size, QImage::Format_ARGB32);
        square.fill(Qt::transparent);
        QPainter p(&square);
        p.drawImage((size - img.width()) / 2, (size - img.height()) / 2, img);
        p.end();
        img = square;
    }
    return uidetail::ToImageData(img);
}
