#pragma once
// The program's record list: a ListViewModel shown as a widget with two
// standard scroll bars. The members of the model are the list's members
// (A_增加列表, L_列表, X_选中, ...); its events are the signals below:
//   Click, 调整表头宽度 (ColumnWidthAdjusted), DblClick, 选择列后 (RowCheckToggled),
//   列表排序 (ListSorted), MouseDown, MouseMove, MouseUp.
// Painting is deferred to the next paint of the widget, so filling a list
// row by row costs one paint.
#include "controls/ListViewModel.h"

#include <QImage>
#include <QWidget>

class QScrollBar;

class ListView : public QWidget, public ListViewModel {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // The control's image as the last paint left it (painted now if a paint is due).
    const QImage& Image();
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }

    QScrollBar* verticalScrollBar() const { return vbar_; }
    QScrollBar* horizontalScrollBar() const { return hbar_; }

signals:
    void Click();
    void ColumnWidthAdjusted(int column, int width);
    void DblClick();
    void RowCheckToggled(int row, bool checked);
    void ListSorted(int column, int order);
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void RequestPaint() override;
    void RequestHeaderPaint() override;
    void ScrollBarsChanged() override;
    void SetPointer(ListPointer pointer) override;
    void RaiseClick() override { emit Click(); }
    void RaiseDblClick() override { emit DblClick(); }
    void Raise调整表头宽度(int column, int width) override { emit ColumnWidthAdjusted(column, width); }
    void Raise选择列后(int row, bool on) override { emit RowCheckToggled(row, on); }
    void Raise列表排序(int column, int order) override { emit ListSorted(column, order); }
    void RaiseMouseDown(int b, int s, float x, float y) override { emit MouseDown(b, s, x, y); }
    void RaiseMouseMove(int b, int s, float x, float y) override { emit MouseMove(b, s, x, y); }
    void RaiseMouseUp(int b, int s, float x, float y) override { emit MouseUp(b, s, x, y); }

private:
    void RenderIfDue();

    QImage image_;
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    bool fullPaintDue_ = true;
    bool headerPaintDue_ = false;
    bool syncingBars_ = false;
    bool pressed_ = false;
    bool waitCursor_ = false;
};
