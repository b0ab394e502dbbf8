#pragma once
// The program's push button. Every button of every window is a Command: it
// paints its model (CommandModel) onto a retained surface and turns Qt input
// into the model's rules. Events are Qt signals; their reference arguments
// may be changed by a directly connected handler, and the button reacts to
// the changed values.
#include "controls/CommandModel.h"

#include <QImage>
#include <QWidget>

class QShortcut;

class Command : public QWidget {
    Q_OBJECT
public:
    explicit Command(QWidget* parent = nullptr, const QString& name = QString());

    CommandModel& model() { return model_; }
    const CommandModel& model() const { return model_; }
    const QImage& surface() const { return surface_; }

    // The common run-time properties.
    std::string Caption() const { return model_.Caption(); }
    void SetCaption(const std::string& caption) { model_.SetCaption(caption); }
    bool 复选值() const { return model_.复选值(); }
    void Set复选值(bool on) { model_.Set复选值(on); }
    bool Enabled() const { return model_.Enabled(); }
    void SetEnabled(bool on) { model_.SetEnabled(on); }
    // Shows the button as its window's default button (focus ring of style 3).
    void SetDefault(bool on);

signals:
    void Click();
    void MouseDown(int& button, int& shift, float& x, float& y);
    void MouseMove(int& button, int& shift, float& x, float& y);
    void MouseUp(int& button, int& shift, float& x, float& y);
    void KeyPress(int& keyAscii);
    void KeyDown(int& keyCode, int& shift);
    void KeyUp(int& keyCode, int& shift);
    void MouseOver();
    void MouseOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void ApplyLayout();
    QRegion ButtonRegion() const;

    CommandModel model_;
    QImage surface_;
    QShortcut* accessShortcut_ = nullptr;
    char32_t shortcutKey_ = 0;
    bool pressedInside_ = false;
    bool swallowNextClick_ = false;
};

// The button's window region: the rectangle without three pixels at each
// corner for style 3, the inscribed ellipse for style 13, else the rectangle.
QRegion CommandRegion(int style, int width, int height);
