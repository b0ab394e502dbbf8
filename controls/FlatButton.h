#pragma once
// The program's own flat button (平钮): a caption and an optional picture in
// a thin bevel that doubles under the pointer and sinks when pressed; a push
// button, or a toggle button (模式 not 0) resting sunken while 模值 is 1.
// The rules live in FlatButtonModel; this widget keeps the drawn surface,
// shows the bevel's lines over it and feeds the model Qt's input.
//
// Events (the names the windows know them by): 单击 Clicked, 鼠标移出
// MouseOut, 键按下 KeyDown, 键击 KeyPress, 键松开 KeyUp, 鼠标按下 MouseDown,
// 鼠标移动 MouseMove, 鼠标松开 MouseUp (positions in twips).
#include "controls/FlatButtonModel.h"

#include <QFont>
#include <QImage>
#include <QWidget>
#include <memory>

class ControlSettings;

class FlatButton : public QWidget {
    Q_OBJECT
public:
    explicit FlatButton(QWidget* parent = nullptr, const QString& displayName = QStringLiteral("平钮1"));
    ~FlatButton() override;

    bool Enabled() const { return model_.Enabled(); }
    void SetEnabled(bool on) { model_.setEnabled(on); }
    QString 标题() const { return model_.标题(); }
    void Set标题(const QString& caption) { model_.set标题(caption); }
    QFont Font() const { return font_; }
    void SetFont(const QFont& font);
    ColorRef 色彩() const { return model_.色彩(); }
    void Set色彩(ColorRef colour) { model_.set色彩(colour); }
    const ControlPicture& 图形() const { return model_.图形(); }
    void Set图形(const ControlPicture& picture) { model_.set图形(picture); }
    std::int32_t 类型() const { return model_.类型(); }
    void Set类型(std::int32_t v) { model_.set类型(v); }
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int shape);
    std::int32_t 模式() const { return model_.模式(); }
    void Set模式(std::int32_t v) { model_.set模式(v); }
    std::int32_t 模值() const { return model_.模值(); }
    void Set模值(std::int32_t v) { model_.set模值(v); }

    // The host's access key for the control was pressed.
    void ActivateAccessKey() { model_.accessKey(); }

    // A new instance: enabled, captioned with its display name, host font.
    void InitNew();
    void WriteSettings(ControlSettings& settings) const;
    void ReadSettings(const ControlSettings& settings);

    const FlatButtonModel& model() const { return model_; }
    // The kept drawing with the bevel's lines over it, as shown.
    QImage shownImage() const;

signals:
    void Clicked();
    void MouseOut();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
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

private:
    class Surface;
    void connectModel();
    void paintLines(QPainter& dc) const;

    FlatButtonModel model_;
    std::unique_ptr<Surface> surface_;
    QFont font_;
    QString displayName_;
    int mousePointer_ = 0;
    bool pressInside_ = false;
};

using 平钮 = FlatButton;
