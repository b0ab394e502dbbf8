#pragma once
// What a printout is laid out from, and its cut into pages. All measures are
// pixels of the page picture (the sheet at 96 pixels per inch), so the same
// page breaks serve the preview and every printer.
#include "pages/PageModel.h"
#include "reporting/PageFont.h"

#include <QRectF>
#include <string>
#include <vector>

class NameLookup;

inline constexpr double PixelsPerMillimetre = 3.78;
inline constexpr double HeaderBandHeight = 50; // above the table, times the print scale

// The print window's settings as the layout reads them.
struct PageSetup {
    double scale = 1;          // 打印比例 / 100
    double lineSpacing = 1.5;  // 行距 / 10
    int offsetLeft = 5;        // 左右偏向, millimetres
    int offsetTop = 5;         // 上下偏向, millimetres
    int linesLeftFree = 0;     // 行数减少
    int firstSerial = 1;       // the print range
    int lastSerial = 0;
    std::string footer;        // 附加信息
    QRectF printable;          // the printable area on the page picture
};

// The page boundaries: ends[0] = first serial - 1, ends[p] = the last serial
// of page p. Page p covers ends[p - 1] + 1 .. ends[p] (voided entries among
// them are not drawn).
struct PageTable {
    std::vector<int> ends;
    int PageCount() const { return static_cast<int>(ends.size()) - 1; }
    bool HasPage(int page) const { return page >= 1 && page <= PageCount(); }
};

bool IsVoided(const EntryRecord& entry);

// One target a page is drawn on, as pagination sees it: the page measures
// in the target's own pixels and its pixels per page-picture pixel.
struct PageMeasure {
    PageMetrics metrics;
    double unit = 1;
};

// Cuts the print range into pages. `targets` are the targets the
// pages are drawn on, the page picture first (its line height counts the
// lines left free). An entry starts a new page when its top would lie at or
// below the break limit, or when, on any of the targets, the entry with the
// totals row and the footer below it would not end within the printable
// area (unless it is the first entry of its page); it stays whole on the
// page it starts on.
PageTable Paginate(const PageSetup& setup, const std::vector<PageMeasure>& targets,
                   const std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns, NameLookup& names);

// The height below the last entry row that a page needs for its totals row
// and its footer line, in the target's pixels.
double TotalsAndFooterHeight(const PageMetrics& metrics);
