#pragma once
// The program's own drawn tree (work in progress: declarations first).
#include <QWidget>

class TreeView : public QWidget {
    Q_OBJECT
public:
    explicit TreeView(QWidget* parent = nullptr);
};
