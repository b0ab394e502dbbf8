#pragma once
// The date picker's painted month grid (Picture1): day numbers with their
// lunar names, today's mark, the today link with its oval, and the hover box.
// The days are drawn into a bitmap when the month changes (Redraw) and the
// widget repaints from it; geometry and hit testing come from MonthLayout.
#include "entryaids/DatePickerModel.h"

#include <QImage>
#include <QWidget>

class MonthGridView : public QWidget {
    Q_OBJECT
public:
    MonthGridView(const DatePickerModel& model, QWidget* parent);

    // Draws the model's month afresh and hides the hover box.
    void Redraw();

    bool HoverBoxVisible() const { return hoverVisible_; }
    QRect HoverBoxTwips() const { return hoverBox_; } // where it was last shown
    const QImage& DaysBitmap() const { return days_; }

signals:
    void dayClicked(int day);
    void todayLinkClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowHoverBox(const QRect& twips);

    const DatePickerModel& model_;
    QImage days_;
    QRect hoverBox_;
    bool hoverVisible_ = false;
};
