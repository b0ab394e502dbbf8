#pragma once
// The program's drawn tree: a TreeViewModel shown as a widget with a border
// and two standard scroll bars. The members of the model are the tree's
// members (A_增加, D_删除, F_查Key, X_选中, ...); its events are the signals
// below (鼠标在s is the hovered node, 选中s the selected node).
#include "controls/TreeViewModel.h"

#include <QImage>
#include <QWidget>

class QScrollBar;

class TreeView : public QWidget, public TreeViewModel {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    // The control's image, painted now when a paint is due.
    const QImage& Image();
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }
    QScrollBar* verticalScrollBar() const { return vbar_; }
    QScrollBar* horizontalScrollBar() const { return hbar_; }

signals:
    void Click();
    void MouseMove(int button, int shift, float x, float y, int hoverNode);
    void MouseUp(int button, int shift, float x, float y, int hoverNode, int selectedNode);
    void MouseDown(int button, int shift, float x, float y, int hoverNode);
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    void RequestPaint() override;
    void ScrollBarsChanged() override;
    void RaiseClick() override { emit Click(); }
    void RaiseMouseMove(int b, int s, float x, float y, int hover) override { emit MouseMove(b, s, x, y, hover); }
    void RaiseMouseUp(int b, int s, float x, float y, int hover, int sel) override { emit MouseUp(b, s, x, y, hover, sel); }
    void RaiseMouseDown(int b, int s, float x, float y, int hover) override { emit MouseDown(b, s, x, y, hover); }
    void RaiseDblClick() override { emit DblClick(); }

private:
    QImage image_;
    QScrollBar* vbar_;
    QScrollBar* hbar_;
    bool syncing_ = false;
};
