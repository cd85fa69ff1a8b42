// The Qt widget behind a window of this layer: turns Qt events into the
// system's messages and shows the window's backing image.
#pragma once

#include <QWidget>

class QPainter;

#include "platform/ui/Wnd.h"

namespace uidetail {

class WndWidget : public QWidget {
public:
    WndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags);
    ~WndWidget() override;
    CWnd* Owner() const { return m_owner; }
    void DetachOwner() { m_owner = nullptr; }
    void SetOwner(CWnd* owner) { m_owner = owner; }  // window subclassing

    // Mouse and key translation shared with wrapped controls.
    static bool SendMouse(CWnd* w, UINT message, QMouseEvent* e);
    static bool SendKey(CWnd* w, QKeyEvent* e, bool down);
    // Flashes a frame over the window's edge a few times (a refused press).
    void FlashEdge();
    bool Flashing() const { return m_flashes > 0; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // A left press on a frameless window's sizing band; true when taken.
    bool OfferBorderPress(QMouseEvent* e);
    // A top-level window sized below the minimum it asked for grows back.
    void KeepMinimumSize();
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    static constexpr int kFlashToggles = 6;
    static constexpr int kFlashToggleMs = 90;
    static constexpr int kFlashWidth = 3;
    void PaintFlashEdge(QPainter& p) const;
    CWnd* m_owner;
    int m_flashes = 0;  // toggles left; the frame shows while odd
    // Grow-backs asked for since the window last stood at its minimum or
    // more: a window manager that keeps refusing is not asked for ever.
    int m_growBacks = 0;
};

}  // namespace uidetail
