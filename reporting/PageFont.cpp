/*
 * Chooses the fonts of the printed page, measures them on the device to be drawn on and writes
 * text cell by cell. A line keeps its columns because DrawCells steps by a given cell width, the
 * kind of measure MeasurePage returns as C, and not by the glyphs' own advances.
 */
#include "reporting/PageFont.h"

#include "core/Gbk.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

QFont PrintFont(std::string_view faceName, double points)
{
    const QString face = QString::fromUtf8(faceName.data(), static_cast<qsizetype>(faceName.size()));
    // "宋体" is ruled out before the database is asked, so it gives the paper face even where a
    // family of that name is installed.
    const bool available = face != QStringLiteral("宋体") && !face.isEmpty() && QFontDatabase::hasFamily(face);
    QFont font(available ? face : QString::fromLatin1(PaperFontFamily));
    font.setPointSizeF(points > 0 ? points : PageFontPoints);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

QFont PageFont(double scale)
{
    return PrintFont("宋体", PageFontPoints * scale);
}

PageMetrics MeasurePage(QPaintDevice* device, double scale, double lineSpacing)
{
    const QFontMetricsF metrics(PageFont(scale), device);
    PageMetrics m;
    m.H = metrics.height();
    m.L = m.H * lineSpacing;
    m.C = metrics.horizontalAdvance(QLatin1Char('a'));
    return m;
}

void DrawCells(QPainter& painter, QPointF topLeft, std::string_view text, double cellWidth)
{
    // drawText places text by its baseline, so the top edge is moved down by the ascent.
    const double baseline = topLeft.y() + QFontMetricsF(painter.font(), painter.device()).ascent();
    double x = topLeft.x();
    for (const GbkCharacter& c : GbkCharacters(text)) {
        const std::string_view ch = text.substr(c.begin, c.end - c.begin);
        if (ch != " ")
            painter.drawText(QPointF(x, baseline), QString::fromUtf8(ch.data(), static_cast<qsizetype>(ch.size())));
        // Skipped spaces advance too, or the rest of the line would shift left.
        x += cellWidth * c.width;
    }
}
