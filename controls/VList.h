#pragma once
// The program's own one-line and icon list. Rows of one of three heights or a
// grid of icons; a current item, Ctrl and Shift multiple selection, hover and
// press highlighting, drag-to-reorder, arrow keys and a scroll bar of its own.
// The rules live in VListModel; this widget paints them and feeds them input.
//
// Events (the names the windows know them by): Click, 双击 doubleClick,
// MouseOut, KeyDown, KeyPress, KeyUp, MouseDown, MouseMove, MouseUp,
// 交换位置 swapPosition (never raised), 移动位置 itemMoved, and the drag and
// drop events of other programs: OLE拖曳结束 oleDragOver, OLE拖曳放下
// oleDragDrop. The list never starts a drag itself, so OLE开始拖曳,
// OLE完成拖曳, OLE给出反馈 and OLE放置数据 (oleStartDrag, oleCompleteDrag,
// oleGiveFeedback, oleSetData) are declared for the windows but never raised.
#include "controls/ControlPicture.h"
#include "controls/VListModel.h"
#include "controls/VListPainter.h"

#include <QImage>
#include <QWidget>
#include <functional>

class ControlSettings;
class QMimeData;
class QScrollBar;

class VList : public QWidget {
    Q_OBJECT
public:
    explicit VList(QWidget* parent = nullptr);

    void 显示();
    bool Enabled() const { return model_.Enabled(); }
    void SetEnabled(bool on) { model_.setEnabled(on); }
    QFont Font() const { return look_.font; }
    void SetFont(const QFont& font);
    ColorRef 底色() const { return look_.backColour; }
    void Set底色(ColorRef colour);
    int BorderStyle() const { return model_.BorderStyle(); }
    void SetBorderStyle(int style);
    const ControlPicture& 图形() const { return background_; }
    void Set图形(const ControlPicture& picture);
    const ControlPicture& 头像() const { return iconSheet_; }
    void Set头像(const ControlPicture& picture);
    int 样式() const { return model_.样式(); }
    void Set样式(int style) { model_.set样式(style); }
    bool AddItem(const QString& 内容, std::int32_t 图标, std::int32_t 附加 = 0) { return model_.AddItem(内容, 图标, 附加); }
    void Set图标(int index, std::int32_t icon) { model_.Set图标(index, icon); }
    int ListCount() const { return model_.ListCount(); }
    std::int32_t Get图标(int index) const { return model_.Get图标(index); }
    void Remove(int index) { model_.Remove(index); }
    void Clear() { model_.Clear(); }
    int ListIndex() const { return model_.ListIndex(); }
    void SetListIndex(int value);
    ColorRef 文本色() const { return look_.textColour; }
    void Set文本色(ColorRef colour);
    int 滚动条值() const { return model_.滚动条值(); }
    void Set滚动条值(int value) { model_.set滚动条值(value); }
    bool Sel选择(int index) const { return model_.Sel选择(index); }
    void SetSel选择(int index, bool value) { model_.setSel选择(index, value); }
    int Sel数量() const { return model_.Sel数量(); }
    QString List(int index) const { return model_.List(index); }
    void SetList(int index, const QString& text) { model_.setList(index, text); }
    bool 多个选取() const { return model_.多个选取(); }
    void Set多个选取(bool on) { model_.set多个选取(on); }
    bool 可否交换位置() const { return model_.可否交换位置(); }
    void Set可否交换位置(bool on) { model_.set可否交换位置(on); }
    static QString 定长字符串(const QString& text, int width, int alignment) { return FixedWidthText(text, width, alignment); }
    QString 列表头() const { return model_.列表头(); }
    void Set列表头(const QString& header) { model_.set列表头(header); }
    void 刷新();
    std::int32_t ItemData(int index) const { return model_.ItemData(index); }
    void SetItemData(int index, std::int32_t value) { model_.setItemData(index, value); }
    int NewIndex() const { return model_.NewIndex(); }

    void WriteSettings(ControlSettings& settings) const;
    void ReadSettings(const ControlSettings& settings);

    // What the tests look at and drive.
    const VListModel& model() const { return model_; }
    const QImage& surface() const { return surface_; }
    QScrollBar* scrollBar() const { return bar_; }
    // The client offset of the surface inside the border.
    int borderInset() const { return model_.BorderStyle() == 1 ? 2 : 0; }
    // Where a drag of another program that leaves the list finds the pointer
    // (global coordinates); the platform's cursor unless replaced.
    void setCursorProbe(std::function<QPoint()> probe) { cursorProbe_ = std::move(probe); }

signals:
    void Click();
    void doubleClick();
    void MouseOut();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void MouseDown(int button, int shift, float x, float y, int row);
    void MouseMove(int button, int shift, float x, float y, int row);
    void MouseUp(int button, int shift, float x, float y, int row);
    void swapPosition(int a, int b);
    void itemMoved(int from, int to);
    void oleStartDrag(QMimeData* data, int& allowedEffects);
    void oleCompleteDrag(int& effect);
    // effect: 0 none, 1 copy, 2 move; a handler sets it to accept the drop.
    void oleDragDrop(const QMimeData* data, int& effect, int button, int shift, float x, float y);
    // state: 0 entering, 1 leaving, 2 over.
    void oleDragOver(const QMimeData* data, int& effect, int button, int shift, float x, float y, int state);
    void oleGiveFeedback(int& effect, bool& defaultCursors);
    void oleSetData(QMimeData* data, int& format);
    void settingsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void connectModel();
    void redraw();
    void syncSize();
    void syncScrollBar();
    void placeScrollBar();
    QPointF clientPos(const QPointF& widgetPos) const;
    void dragOver(QDropEvent* event, int state);
    void applyBackground(const ControlPicture& picture);
    void applyIconSheet(const ControlPicture& picture);

    VListModel model_;
    VListLook look_;
    ControlPicture background_;
    ControlPicture iconSheet_;
    QImage surface_;
    QScrollBar* bar_ = nullptr;
    std::function<QPoint()> cursorProbe_;
    bool pressInside_ = false;
    bool syncing_ = false;
};
