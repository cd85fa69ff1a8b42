#include "platform/ui/ScreenPicture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/ui/detail/UiPrivate.h"

namespace {

IScreenPictureService*& Installed() {
    static IScreenPictureService* service = nullptr;
    return service;
}

// The colour of the desktop behind the windows.
constexpr QRgb kDesktop = qRgb(58, 110, 165);

ImageData PaintOwnWindows(QScreen* screen) {
    const QRect area = screen->geometry();
    QImage picture(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    picture.fill(kDesktop);
    QPainter painter(&picture);
    // Back to front as Qt stacks them: the list is in creation order, and
    // the active window last.
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && w->windowType() != Qt::ToolTip) windows.push_back(w);
    QWidget* active = QApplication::activeWindow();
    if (active && windows.removeOne(active)) windows.push_back(active);
    for (QWidget* w : windows) {
        const QPixmap shot = w->grab();
        painter.drawPixmap(w->geometry().topLeft() - area.topLeft(), shot);
    }
    painter.end();
    return uidetail::ToImageData(picture);
}

}  // namespace

IScreenPictureService* SetScreenPictureService(IScreenPictureService* service) {
    IScreenPictureService* previous = Installed();
    Installed() = service;
    return previous;
}

ImageData GrabScreenPicture() {
    if (Installed()) return Installed()->Grab();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return ImageData{};
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // A menu that chose the command may still stand on the screen: let
        // it go and the windows under it paint again before the grab.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            QThread::msleep(15);
        }
        const QPixmap desktop = screen->grabWindow(0);
        if (!desktop.isNull()) return uidetail::ToImageData(desktop.toImage().convertToFormat(QImage::Format_ARGB32));
    }
    return PaintOwnWindows(screen);
}
