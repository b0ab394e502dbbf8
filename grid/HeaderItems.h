#pragma once
// The movable items of the header's title area (the three labels Label2 and
// the logo Image1) and the filter icon Image2. They only report the mouse;
// the page view moves them and keeps their places.
#include <QLabel>
#include <QWidget>

class HeaderItemLabel : public QLabel {
    Q_OBJECT
public:
    HeaderItemLabel(const QString& name, QWidget* parent);

signals:
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The 16 × 16 funnel over a column name; a click opens the quick filter.
// The press is the icon's own: passed on, it would reach the column-name
// strip under it, whose menu would then take the release.
class FilterIcon : public QWidget {
    Q_OBJECT
public:
    explicit FilterIcon(QWidget* parent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
