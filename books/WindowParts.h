#pragma once
// Small pieces the books windows share: labels and text boxes placed in
// twips, selecting a box's whole text with the focus, and the first-tick
// timer that sets a window's topmost band.
#include <QColor>
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

QLabel* PlaceLabel(QWidget* parent, const std::string& text, int left, int top, int width, int height,
                   QColor colour = QColor());
QLineEdit* PlaceBox(QWidget* parent, int left, int top, int width, int height, bool masked = false);
void FocusWholeText(QLineEdit* box);

// A single-shot timer of `ms` started now that runs `tick` once.
QTimer* FirstTick(QWidget* window, int ms, std::function<void()> tick);

QString Q(const std::string& text);
std::string S(const QString& text);
