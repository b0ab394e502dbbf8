#include "mainwindow/Form1.h"

Form1::Form1(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("澄岚记簿8"));
    setMinimumSize(466, 420);
}
