#pragma once
// Drawing one page of the printout: the main window's page header, the
// column names, the page's entries with every second serial shaded, the
// page's totals and the footer, on the page picture or on a printer.
#include "reporting/Pagination.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <array>
#include <string>
#include <vector>

class QPainter;

// A label of the main window's page header as it stands: its text (lines
// separated by CR LF), its face and size, its place in twips.
struct PageHeaderLabel {
    std::string text;
    std::string faceName;
    double points = 9;
    QPoint placeTwips;
};

struct PageHeaderContent {
    std::array<PageHeaderLabel, 3> labels; // title, filter text (or a list's title), header text
    QImage picture;                        // the logo; null: none
    QRect pictureTwips;                    // its place and size
};

// Everything a page is drawn from.
struct PrintDocument {
    const PageSetup& setup;
    const PageTable& table;
    const PageHeaderContent& header;
    const std::vector<EntryRecord>& entries;
    const std::vector<ColumnRecord>& columns;
    std::string date; // the print date, "yyyy-mm-dd"
};

// Where and at what size a page goes on its target.
struct PagePlacement {
    QPointF origin;       // (X0, T): the left edge and the top edge, target pixels
    double unit = 1;      // target pixels per page-picture pixel
    int penWidth = 1;
};

// Draws page `page` (1..PageCount). Text is measured on the painter's device.
// Throws std::out_of_range for a page the table does not have.
void DrawPage(QPainter& painter, const PrintDocument& document, int page, const PagePlacement& placement,
              NameLookup& names);

// "第 p 页，共 n 页   " + footer + "  打印日期：" + date
std::string FooterLine(int page, int pageCount, const std::string& footer, const std::string& date);
