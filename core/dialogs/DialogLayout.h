#pragma once
// Layout helpers of the small shared dialogs, whose places and sizes are kept
// in twips (15 to a pixel).
#include <QRect>
#include <QSize>

class QDialog;
class QPainter;
class QWidget;

// Twips to pixels, rounded to the nearest pixel, halves to the even one
// (7.5 px is 8, 8.5 px is 8).
int TwipsToPixelsHalfEven(int twips);
QRect TwipsRect(int left, int top, int width, int height);

// A dialog with a fixed border, no minimise or maximise button and no task
// bar button, its inside of that size in twips.
void MakeFixedDialog(QDialog& dialog, int clientWidthTwips, int clientHeightTwips);

// The program's picture in the top-left corner of a dialog, 72 pixels square.
void PaintDialogPicture(QPainter& painter);
