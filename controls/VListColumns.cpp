/*
 * Turns the header text into column widths and lays out tab-separated row texts to fit them.
 * Parsing takes title and width in pairs, and both parsing and row layout leave out what has no
 * partner.
 */
#include "controls/VListColumns.h"

#include "core/CellText.h"
#include "core/ValText.h"

#include <cmath>

namespace {

void addColumn(VListColumns& columns, const QString& title, const QString& widthText)
{
    // nearbyint rounds halves to the even neighbour by default, so 12.5 becomes 12 and 13.5
    // becomes 14.
    int width = int(std::nearbyint(Val(widthText.toStdString())));
    bool centred = false;
    if (width < 3) {
        width = 3;
    } else if (width > 100) {
        width -= 100;
        centred = true;
    }
    columns.titles.append(title);
    columns.widths.append(width);
    columns.centred.append(centred);
}

} // namespace

VListColumns VListColumns::parse(const QString& header)
{
    VListColumns columns;
    QString rest = header;
    // Each pass takes one pair: "A,20,B,30" yields A with 20, then B with the remaining "30",
    // which ends the loop.
    for (;;) {
        const int titleEnd = int(rest.indexOf(QLatin1Char(',')));
        if (titleEnd < 0)
            break; // a title without a width is dropped
        const QString title = rest.left(titleEnd);
        rest = rest.mid(titleEnd + 1);
        const int widthEnd = int(rest.indexOf(QLatin1Char(',')));
        if (widthEnd < 0) {
            addColumn(columns, title, rest);
            break;
        }
        addColumn(columns, title, rest.left(widthEnd));
        rest = rest.mid(widthEnd + 1);
    }
    return columns;
}

QString VListColumns::layOutRow(const QString& rowText) const
{
    const QStringList parts = rowText.split(QLatin1Char('\t'));
    QString line;
    // Stops at the shorter side, so a row with fewer parts than columns gives a shorter line.
    for (int k = 0; k < count() && k < parts.size(); ++k)
        line += FixedWidthText(parts[k], widths[k], centred[k] ? 1 : 0) + QStringLiteral("  ");
    return line;
}

QString FixedWidthText(const QString& text, int width, int alignment)
{
    return QString::fromStdString(FitText(text.toStdString(), width, alignment));
}
