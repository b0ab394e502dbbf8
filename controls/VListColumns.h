#pragma once
// The column header of the one-line list: "title,width,title,width,...".
// The widths shape the 38-pixel rows; the titles are kept but never drawn.
#include <QString>
#include <QStringList>
#include <QVector>

struct VListColumns {
    QVector<int> widths;      // GBK bytes per column, at least 3
    QVector<bool> centred;    // true: centred, false: left-aligned
    QStringList titles;

    int count() const { return int(widths.size()); }

    // Parses a header text. A width of "110" means 10 bytes centred (a
    // value above 100 marks centring); a trailing title without a width and a
    // text without any comma give no column.
    static VListColumns parse(const QString& header);

    // One row text (columns separated by Tab) laid out as a single line: each
    // part fitted to its column width, followed by two blanks; parts beyond
    // the columns are dropped.
    QString layOutRow(const QString& rowText) const;
};

// Fits a text into exactly `width` GBK bytes (a CJK character counts two):
// cut with "..." when too long, padded with blanks when too short
// (alignment 0 left, 1 centred, anything else right).
QString FixedWidthText(const QString& text, int width, int alignment);
