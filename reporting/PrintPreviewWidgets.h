#pragma once
// The two drawing surfaces of the print window: the grey preview area
// (Picture2), which in the fit view shows the page reduced with the printable
// area dotted (Shape2), and the page picture (Picture1), which at 1:1 shows
// the sheet itself with its printable area dotted (Shape1) and can be
// dragged.
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// A frame with its caption on the top border, as the option panel shows it.
class CaptionFrame : public QWidget {
    Q_OBJECT
public:
    CaptionFrame(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

class PreviewArea : public QWidget {
    Q_OBJECT
public:
    explicit PreviewArea(QWidget* parent);
    // The reduced page and the printable area to show; a null image: none.
    void ShowReduced(const QImage& page, const QRectF& sheet, const QRectF& printable);
    void ClearReduced();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage page_;
    QRectF sheet_, printable_;
};

class PagePicture : public QWidget {
    Q_OBJECT
public:
    explicit PagePicture(QWidget* parent);
    void SetPage(const QImage& page);
    const QImage& Page() const { return page_; }
    void SetPrintableFrame(const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage page_;
    QRectF frame_;
    QPointF dragStart_;
};
