#pragma once
// The program's own vertical scroll bar, drawn from its skin: arrows and page
// buttons that repeat while held, a track that jumps to the pressed place and
// follows the pointer, a draggable thumb and hover feedback that ends when the
// pointer leaves. A drop-in for a standard vertical scroll bar.
#include "controls/VScrollModel.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class ControlSettings;

class VScroll : public QWidget {
    Q_OBJECT
public:
    explicit VScroll(QWidget* parent = nullptr);

    std::int32_t Min() const { return model_.Min(); }
    void SetMin(std::int32_t v) { model_.setMin(v); }
    std::int32_t Max() const { return model_.Max(); }
    void SetMax(std::int32_t v) { model_.setMax(v); }
    std::int32_t value() const { return model_.value(); }
    void SetValue(std::int32_t v) { model_.setValue(v); }
    std::int32_t 滚动条大改() const { return model_.滚动条大改(); }
    void Set滚动条大改(std::int32_t v) { model_.set滚动条大改(v); }
    std::int32_t LargeChange() const { return model_.LargeChange(); }
    void SetLargeChange(std::int32_t v) { model_.setLargeChange(v); }
    std::int32_t 滚动条小改() const { return model_.滚动条小改(); }
    void Set滚动条小改(std::int32_t v) { model_.set滚动条小改(v); }
    // The control's own enabled state: while False it ignores the mouse and
    // draws every part disabled (the widget itself stays enabled).
    bool Enabled() const { return model_.Enabled(); }
    void SetEnabled(bool on) { model_.setEnabled(on); }

    // Saved settings: keys equal to their defaults are left out.
    void WriteSettings(ControlSettings& settings) const;
    void ReadSettings(const ControlSettings& settings);

    // What the tests look at: the rules, the kept drawing and the repeat timer.
    const VScrollModel& model() const { return model_; }
    const QImage& surface() const { return surface_; }
    const QTimer& repeatTimer() const { return repeat_; }

signals:
    void Change();
    void settingsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void redraw();

    VScrollModel model_;
    QImage surface_;
    QTimer repeat_;
};
