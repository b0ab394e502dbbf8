#include "controls/ProgressBar.h"

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}
