#include "books/WindowParts.h"

#include "core/dialogs/DialogLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>

QLabel* PlaceLabel(QWidget* parent, const std::string& text, int left, int top, int width, int height, QColor colour)
{
    auto* label = new QLabel(Q(text), parent);
    label->setGeometry(TwipsRect(left, top, width, height));
    label->setWordWrap(true);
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

QTimer* FirstTick(QWidget* window, int ms, std::function<void()> tick)
{
    auto* timer = new QTimer(window);
    timer->setSingleShot(true);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, window, std::move(tick));
    timer->start();
    return timer;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

std::string S(const QString& text) { return text.toStdString(); }
