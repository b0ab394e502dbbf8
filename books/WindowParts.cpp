/*
 * Creates the labels, boxes, buttons and timers that the windows share. Positions in twips go
 * through TwipsRect, while PlaceFlatToolButton takes a finished rectangle. Labels, boxes and
 * timers are children of the widget passed in, so Qt deletes them with it and a caller must not
 * keep the pointers longer.
 */
#include "books/WindowParts.h"

#include "controls/Command.h"
#include "core/Drawing.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/DialogButton.h"
#include "core/dialogs/DialogLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>

QLabel* PlaceLabel(QWidget* parent, const std::string& text, int left, int top, int width, int height, QColor colour)
{
    auto* label = new QLabel(Q(text), parent);
    label->setGeometry(TwipsRect(left, top, width, height));
    // Wrapping has to be on before heightForWidth below, which otherwise does not measure the text
    // as wrapped lines.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop); // a label's text starts at its top, as in the designer
    // The designed heights allow 12 pixels a line; this font's lines are a
    // little higher, and a text of several lines gets the room it needs.
    if (const int need = label->heightForWidth(label->width()); need > label->height())
        label->resize(label->width(), need);
    // The default argument is an invalid colour and leaves the label's palette alone.
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

QLineEdit* PlaceBox(QWidget* parent, int left, int top, int width, int height, bool masked)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(TwipsRect(left, top, width, height));
    if (masked)
        box->setEchoMode(QLineEdit::Password);
    return box;
}

void FocusWholeText(QLineEdit* box)
{
    box->setFocus();
    box->selectAll();
}

Command* PlaceButton(QWidget* parent, const std::string& caption, int left, int top, int width, int height,
                     std::function<void()> onClick)
{
    Command* button = MakeDialogButton(parent, caption, TwipsRect(left, top, width, height), std::move(onClick));
    button->model().Set按钮类型(3);
    button->model().Set色彩配置(1);
    button->model().SetFontName("宋体");
    button->model().SetFontSize(9);
    return button;
}

// Unlike PlaceButton, this connects no click handler; that is left to the caller.
Command* PlaceFlatToolButton(QWidget* parent, const QString& name, const std::string& caption, const QRect& place)
{
    auto* button = new Command(parent, name);
    button->setGeometry(place);
    button->SetCaption(caption);
    CommandModel& model = button->model();
    model.Set按钮类型(8);
    model.Set色彩配置(1);
    model.Set背景色(0x00F4F4F4);
    model.Set背景提示色(0x00F4F4F4);
    // Blue is the highest of the three colour bytes here, so 0x00FF0000 is blue and not red.
    model.Set前景色(0x00FF0000);
    model.Set前景提示色(0x00FF0000);
    model.Set文字色(0x00FF0000);
    model.Set手形指针(true);
    model.Set显示焦点框(false);
    model.SetFont(MakeControlFont(9, "宋体"));
    return button;
}

// The timer is returned stopped, and the caller starts it for each refusal. `text` is called only
// at the timeout, so it gives the reason as it stands then.
QTimer* DeferredRefusalTimer(QWidget* window, std::function<std::string()> text)
{
    auto* timer = new QTimer(window);
    timer->setSingleShot(true);
    timer->setInterval(100);
    // With `window` as the context object, the connection ends when the window is destroyed, and
    // `text` cannot run after that.
    QObject::connect(timer, &QTimer::timeout, window, [text = std::move(text)] {
        ShowMessage(text(), "出错", MessageIcon::Error);
    });
    return timer;
}

QTimer* FirstTick(QWidget* window, int ms, std::function<void()> tick)
{
    auto* timer = new QTimer(window);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, window, std::move(tick));
    // Even with `ms` 0 the tick waits for the event loop, so it never runs inside this call.
    timer->start();
    return timer;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string S(const QString& text) { return text.toStdString(); }
