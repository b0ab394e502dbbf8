/*
 * Draws one page of entries on a QPainter: header, column names, shaded rows, page totals, grid
 * and footer. The vertical position is handed down the page: Rows returns where the last row
 * ended, Totals starts there and returns where the footer goes. ColumnNames sets the table width
 * that the rules and shading use, and Rows records the bottom edge that GridLines needs. Text is
 * placed in character cells, so columns, totals and grid line up only while they share the same
 * cell width.
 */
#include "reporting/PageDrawing.h"

#include "core/CellText.h"
#include "core/Gbk.h"
#include "core/ValText.h"
#include "core/Twips.h"
#include "reporting/EntryLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <stdexcept>

namespace {

const QColor ShadeColour(224, 224, 224);
const QColor PaperColour(Qt::white);
constexpr double FooterIndent = 20;

// The pointer leads into the document's column vector, which must not change while the page is
// drawn.
struct PrintedColumn {
    int number;  // its column number (cell index)
    int width;   // w, in cells
    const ColumnRecord* column;
};

// Index 0 is skipped, and columns narrower than one cell are left out. Widths 8, 0, 12 and 6 for
// columns 1 to 4 give the numbers 1, 3 and 4, so a position in this list is not a cell index.
std::vector<PrintedColumn> PrintedColumns(const std::vector<ColumnRecord>& columns)
{
    std::vector<PrintedColumn> printed;
    // The limit keeps each column number a valid index into an entry's cells.
    const std::size_t last = std::min(columns.size(), static_cast<std::size_t>(CellTexts::Count));
    for (std::size_t i = 1; i < last; ++i) {
        const int width = PrintWidth(columns[i]);
        if (width >= 1)
            printed.push_back({static_cast<int>(i), width, &columns[i]});
    }
    return printed;
}

class PagePainter {
public:
    // Keeps references to its arguments, so they must outlive it; DrawPage uses it within a single
    // expression.
    PagePainter(QPainter& painter, const PrintDocument& document, const PagePlacement& placement, NameLookup& names)
        : p_(painter), doc_(document), place_(placement), names_(names), columns_(PrintedColumns(document.columns))
    {
        const double s = doc_.setup.scale;
        x0_ = place_.origin.x();
        top_ = place_.origin.y();
        y0_ = top_ + HeaderBandHeight * s * place_.unit;
        pen_ = QPen(Qt::black, place_.penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    }

    void Draw(int page)
    {
        // Checked before anything is drawn, because Rows reads the page ends at page - 1 and page.
        if (!doc_.table.HasPage(page))
            throw std::out_of_range("第 " + std::to_string(page) + " 页不在分页之内");
        // The header first: the table's names and rules stand over whatever
        // of it runs into them.
        Header();
        // Follows Header, which sets a font for each label, and comes before the table, which
        // needs the measures taken here.
        UsePageFont();
        ColumnNames();
        const double y = Rows(page);
        const double footerY = Totals(y);
        // Waits for Rows, which finds out how far down the vertical lines reach.
        GridLines();
        DrawCells(p_, {x0_ + FooterIndent * place_.unit, footerY + (m_.L - m_.H) / 2},
                  FooterLine(page, doc_.table.PageCount(), doc_.setup.footer, doc_.date), m_.C);
    }

private:
    void UsePageFont()
    {
        p_.setFont(PageFont(doc_.setup.scale));
        m_ = MeasurePage(p_.device(), doc_.setup.scale, doc_.setup.lineSpacing);
        p_.setPen(pen_);
    }

    // A column takes one cell more than its width, as a gap: width 8 covers 9 cells.
    double CellWidth(int w) const { return (w + 1) * m_.C; }

    void Rule(double y)
    {
        p_.setPen(pen_);
        p_.drawLine(QPointF(x0_, y), QPointF(x0_ + width_, y));
    }

    void ColumnNames()
    {
        double x = x0_;
        for (const PrintedColumn& c : columns_) {
            const double nameWidth = GbkWidth(c.column->栏目名) * m_.C;
            // Centres the name over the whole column: a 4-cell name in a column of width 8 starts
            // 2.5 cells in. A name wider than its column runs over on both sides.
            DrawCells(p_, {x + (CellWidth(c.width) - nameWidth) / 2, y0_ + (m_.L - m_.H) / 2}, c.column->栏目名, m_.C);
            x += CellWidth(c.width);
        }
        // Set before the first Rule, which would otherwise draw a line of no length.
        width_ = x - x0_;
        Rule(y0_);
        Rule(y0_ + m_.L);
    }

    // Turns twips into pixels, then into the device's units at the print scale. Header positions
    // count from the top of the page, not from the table.
    QPointF FromHeader(QPoint twips) const
    {
        const double k = doc_.setup.scale * place_.unit / TwipsPerPixel;
        return {x0_ + twips.x() * k, top_ + twips.y() * k};
    }

    void Header()
    {
        const PageHeaderContent& header = doc_.header;
        // The picture goes first so that the labels stand over it.
        if (!header.picture.isNull()) {
            const double k = doc_.setup.scale * place_.unit / TwipsPerPixel;
            const QRectF target(FromHeader(header.pictureTwips.topLeft()),
                                QSizeF(header.pictureTwips.width() * k, header.pictureTwips.height() * k));
            p_.drawImage(target, header.picture);
        }
        for (const PageHeaderLabel& label : header.labels) {
            if (label.text.empty())
                continue;
            p_.setFont(PrintFont(label.faceName, label.points * doc_.setup.scale));
            // Measured for the device being painted, since the width and height of text depend on
            // its resolution.
            const QFontMetricsF metrics(p_.font(), p_.device());
            QPointF at = FromHeader(label.placeTwips);
            const QStringList lines = QString::fromStdString(label.text).split(QStringLiteral("\r\n"));
            // As on the screen, a label stands on its own background: a
            // picture under it does not run through its text.
            double width = 0;
            for (const QString& line : lines)
                width = std::max(width, metrics.horizontalAdvance(line));
            p_.fillRect(QRectF(at, QSizeF(width, metrics.height() * lines.size())), PaperColour);
            for (const QString& line : lines) {
                // drawText places the baseline, so the ascent is added to make the line's top meet
                // the label's position.
                p_.drawText(QPointF(at.x(), at.y() + metrics.ascent()), line);
                at.ry() += metrics.height();
            }
        }
    }

    double Rows(int page)
    {
        double y = y0_ + m_.L;
        lastBottom_ = y;
        // Cleared for each page: the totals are those of this page alone.
        totals_.assign(columns_.size(), Currency());
        const std::vector<int>& ends = doc_.table.ends;
        // A page runs from just after the previous end to its own end: with ends 0, 20 and 45,
        // page 2 prints serials 21 to 45.
        for (int serial = ends[static_cast<std::size_t>(page - 1)] + 1; serial <= ends[static_cast<std::size_t>(page)];
             ++serial) {
            if (serial < 1 || serial >= static_cast<int>(doc_.entries.size()))
                continue;
            const EntryRecord& entry = doc_.entries[static_cast<std::size_t>(serial)];
            // A voided entry is neither drawn nor summed and takes no space, but it keeps its
            // serial number.
            if (IsVoided(entry))
                continue;
            AddToTotals(entry);
            y = Row(serial, entry, y);
        }
        return y;
    }

    void AddToTotals(const EntryRecord& entry)
    {
        for (std::size_t k = 0; k < columns_.size(); ++k)
            if (columns_[k].column->类型 == ColumnType::数字)
                totals_[k] += CellNumber(entry.Cells[columns_[k].number]);
    }

    double Row(int serial, const EntryRecord& entry, double y)
    {
        const EntryLines lines = 显示转换(serial, entry, doc_.columns, names_);
        // Shading follows the serial, not the position on the page, so with entry 7 voided the
        // rows 6 and 8 are both shaded next to each other.
        if (serial % 2 == 0) {
            double shade = m_.L;
            if (!IsBlankLine(lines[3]))
                shade += 2 * m_.H;
            else if (!IsBlankLine(lines[2]))
                shade += m_.H;
            // Filled before the text, which it would cover, and one unit down to spare the rule
            // above.
            p_.fillRect(QRectF(x0_, y + 1, width_, shade), ShadeColour);
        }
        const double textTop = y + (m_.L - m_.H) / 2;
        DrawCells(p_, {x0_ + m_.C / 2, textTop}, lines[1], m_.C);
        double extra = 0;
        for (std::size_t k = 2; k <= 3; ++k) {
            if (IsBlankLine(lines[k]))
                continue;
            // Rounded at each step to whole units: with a line height of 12.4 the second line
            // stands 12 below the first and the third 24.
            extra = std::nearbyint(m_.H + extra);
            DrawCells(p_, {x0_ + m_.C / 2, textTop + extra}, lines[k], m_.C);
        }
        Rule(y);
        // The row grows by its extra lines: a height of 20 with 24 extra puts the next row 44
        // lower.
        y += m_.L + extra;
        Rule(y);
        lastBottom_ = y;
        return y;
    }

    // Builds the whole line as one string, where each column must fill its width plus one cell to
    // stay under its heading. A column of width 8 without a total adds 9 spaces.
    double Totals(double y)
    {
        std::string text;
        for (std::size_t k = 0; k < columns_.size(); ++k) {
            const ColumnRecord& column = *columns_[k].column;
            const int w = columns_[k].width;
            if (column.允许结总 != FlagFalse)
                text += FormatCellNumber(totals_[k], w, column.小数点, column.对齐方式) + " ";
            else
                text += std::string(static_cast<std::size_t>(w + 1), ' ');
        }
        DrawCells(p_, {x0_ + m_.C / 2, y + (m_.L - m_.H) / 2}, text, m_.C);
        return y + m_.L;
    }

    // The lines end at the last row, so the totals stand below the grid. On a page without rows
    // they enclose only the column names.
    void GridLines()
    {
        p_.setPen(pen_);
        double x = x0_;
        p_.drawLine(QPointF(x, y0_), QPointF(x, lastBottom_));
        for (const PrintedColumn& c : columns_) {
            x += CellWidth(c.width);
            p_.drawLine(QPointF(x, y0_), QPointF(x, lastBottom_));
        }
    }

    QPainter& p_;
    const PrintDocument& doc_;
    const PagePlacement& place_;
    NameLookup& names_;
    const std::vector<PrintedColumn> columns_;
    PageMetrics m_;
    QPen pen_;
    double x0_ = 0, top_ = 0, y0_ = 0, width_ = 0, lastBottom_ = 0;
    std::vector<Currency> totals_;
};

} // namespace

// Each call makes a fresh painter, so no totals or measures pass from one page to the next. A page
// number outside the document throws std::out_of_range.
void DrawPage(QPainter& painter, const PrintDocument& document, int page, const PagePlacement& placement,
              NameLookup& names)
{
    PagePainter(painter, document, placement, names).Draw(page);
}

std::string FooterLine(int page, int pageCount, const std::string& footer, const std::string& date)
{
    return "第 " + std::to_string(page) + " 页，共 " + std::to_string(pageCount) + " 页   " + footer +
           "  打印日期：" + date;
}
