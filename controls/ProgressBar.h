#pragma once
// The program's own drawn progress bar (work in progress: declarations first).
#include <QWidget>

class ProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);
};
using 进度条 = ProgressBar;
