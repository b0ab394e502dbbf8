#pragma once
// Small pieces the books windows share: labels and text boxes placed in
// twips, selecting a box's whole text with the focus, and the first-tick
// timer that sets a window's topmost band.
#include <QColor>
#include <QRect>
#include <QString>

#include <functional>
#include <string>

class Command;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

QLabel* PlaceLabel(QWidget* parent, const std::string& text, int left, int top, int width, int height,
                   QColor colour = QColor());
QLineEdit* PlaceBox(QWidget* parent, int left, int top, int width, int height, bool masked = false);
void FocusWholeText(QLineEdit* box);

// A Command button as these windows place them: style 3, colour scheme 1 and
// the font "宋体" 9 (the caller may change the scheme and colours).
Command* PlaceButton(QWidget* parent, const std::string& caption, int left, int top, int width, int height,
                     std::function<void()> onClick);
// A flat toolbar button (type 8) as the book and customer managers place
// them: blue text on the light face, the hand pointer, no focus frame.
Command* PlaceFlatToolButton(QWidget* parent, const QString& name, const std::string& caption, const QRect& place);
inline constexpr const char* HelpTip = "打开与此窗口相关的详细描述，帮助你更好的使用他。";

// The 100 ms timer that shows a refusal after the refusing command has ended:
// when started, it shows `text()` in a box titled "出错" with the error icon.
QTimer* DeferredRefusalTimer(QWidget* window, std::function<std::string()> text);

// A single-shot timer of `ms` started now that runs `tick` once.
QTimer* FirstTick(QWidget* window, int ms, std::function<void()> tick);

QString Q(const std::string& text);
std::string S(const QString& text);
