#pragma once
// A label whose text is set in character cells (6 px per single-byte
// character, 12 px per double-byte one at 9 points), so that texts laid out
// with blanks line up with drawn columns as they were designed to.
#include <QLabel>

class CellLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
