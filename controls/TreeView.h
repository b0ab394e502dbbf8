#pragma once
// The program's own drawn tree: nodes with levels drawn with indentation,
// light connector lines, expand boxes and child counts, a selected node, a
// hover band and a per-node mark, with scroll bars of its own. The rules live
// in TreeViewModel; this widget paints its plans and feeds it the mouse. The
// tree has no keyboard or wheel handling of its own.
//
// Events (the names the windows know them by): Click, MouseMove, MouseUp,
// MouseDown, DblClick.
#include "controls/TreeViewModel.h"

#include <QImage>
#include <QWidget>

class ControlSettings;
class QScrollBar;

class TreeView : public QWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);

    bool A_增加(std::int32_t 父Key, const QString& 内容, std::int32_t Key, const QString& Tag = QString())
    {
        return model_.A_增加(父Key, 内容, Key, Tag);
    }
    void C_清空() { adoptSize(); model_.C_清空(); }
    void D_删除(int index) { adoptSize(); model_.D_删除(index); }
    int F_查父级(int index) const { return model_.F_查父级(index); }
    int F_查Key(std::int32_t key) const { return model_.F_查Key(key); }
    void 显示() { adoptSize(); model_.显示(); }
    int X_选中() const { return model_.X_选中(); }
    void SetX_选中(int index) { adoptSize(); model_.setX_选中(index); }
    std::int32_t Key(int index) const { return model_.Key(index); }
    void SetKey(int index, std::int32_t key) { model_.setKey(index, key); }
    QString L_数据(int index) const { return model_.L_数据(index); }
    void SetL_数据(int index, const QString& text) { model_.setL_数据(index, text); }
    QString Tag_数据(int index) const { return model_.Tag_数据(index); }
    void SetTag_数据(int index, const QString& tag) { model_.setTag_数据(index, tag); }
    int J_级别(int index) const { return model_.J_级别(index); }
    int V_滚动条() const { return model_.V_滚动条(); }
    void SetV_滚动条(int value) { adoptSize(); model_.setV_滚动条(value); }
    quintptr hWnd() { return quintptr(winId()); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on);
    int F_查子数(std::int32_t key) const { return model_.F_查子数(key); }
    bool 不画线() const { return model_.不画线(); }
    void Set不画线(bool on) { model_.set不画线(on); }
    int L_总数() const { return model_.L_总数(); }
    bool X_选则(int index) const { return model_.X_选则(index); }
    void SetX_选则(int index, bool marked) { model_.setX_选则(index, marked); }

    void WriteSettings(ControlSettings& settings) const;
    void ReadSettings(const ControlSettings& settings);

    // What the tests look at and drive.
    const TreeViewModel& model() const { return model_; }
    const QImage& surface() const { return surface_; }
    QScrollBar* verticalBar() const { return vbar_; }
    QScrollBar* horizontalBar() const { return hbar_; }

signals:
    void Click();
    void MouseDown(int button, int shift, float x, float y, int hoverNode);
    void MouseMove(int button, int shift, float x, float y, int hoverNode);
    void MouseUp(int button, int shift, float x, float y, int hoverNode, int selectedNode);
    void DblClick();
    void settingsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void connectModel();
    // A hidden widget hears of its size only when shown; the tree's rules
    // need it whenever they paint.
    void adoptSize() { model_.setFrameSize(width(), height()); }
    void redraw();
    void syncScrollBars();
    void placeScrollBars();

    TreeViewModel model_;
    QImage surface_;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    bool syncing_ = false;
};
