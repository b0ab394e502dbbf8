#pragma once
// A picture box of the page view: a widget that keeps what is drawn on it
// (a persistent surface, drawn with the drawing helpers' painter rules) and
// shows it on every repaint. Its input is handed out through signals that carry
// no logic of their own, so the window, the editing and the hover handlers can
// all attach to the same box.
#include "core/Colours.h"

#include <QImage>
#include <QWidget>

class QPainter;

class PictureBox : public QWidget {
    Q_OBJECT
public:
    PictureBox(const QString& name, ColorRef backColour, QWidget* parent = nullptr);

    ColorRef backColour() const { return back_; }
    // The kept drawing; it grows with the box and keeps what was drawn.
    QImage& surface();
    const QImage& surface() const { return surface_; }
    // Cls: the whole surface in the back colour.
    void Cls();
    // Shows the surface on the screen now.
    void Refresh();

signals:
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);
    void doubleClicked(QMouseEvent* event);
    void wheelTurned(QWheelEvent* event);
    void keyPressed(QKeyEvent* event);
    void keyReleased(QKeyEvent* event);
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Grows the surface to the box's size, keeping what is drawn.
    void Grow();

    ColorRef back_;
    QImage surface_;
};
