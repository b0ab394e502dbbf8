#include "controls/TreeView.h"

TreeView::TreeView(QWidget* parent) : QWidget(parent) {}
