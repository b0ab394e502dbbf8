#pragma once
// Pages leaving the print window: drawn into the page picture (the preview
// and the bitmap files) or onto the print target, one job per page.
#include "reporting/PageDrawing.h"
#include "reporting/PreviewLayout.h"

#include <QImage>
#include <string>
#include <vector>

class NameLookup;

// A white picture of `size` pixels at `dotsPerInch`: the page picture at
// 96, or a stand-in on which text measures as on a target of that resolution.
QImage SheetPicture(QSize size, double dotsPerInch = ScreenDotsPerInch);

// The targets a page is drawn on, measured at the print settings: the page
// picture and the print target of the layout.
std::vector<PageMeasure> PageMeasures(const PreviewLayout& layout, double scale, double lineSpacing);

// 测页行's cut: the pages of the document's range, each fitting the page
// picture and the print target alike. Failures of the name lookups are
// reported ("显示转换") and pagination goes on.
PageTable PaginatePrint(const PageSetup& setup, const PreviewLayout& layout, const std::vector<EntryRecord>& entries,
                        const std::vector<ColumnRecord>& columns, NameLookup& names);

// 预览's drawing: the page picture of the layout's sheet, white, with page
// `page` placed at the printable area plus the offsets. A failure is
// reported ("预览打印") and leaves what was drawn so far.
QImage DrawPagePicture(const PrintDocument& document, int page, const PreviewLayout& layout, NameLookup& names);

// 打印页's output: page `page` as one job on the target, measures times the layout's
// ratio. A failing job is reported ("打印帐目"), abandoned, and gives false.
bool PrintPageOn(PrintTarget& target, const PrintDocument& document, int page, const PreviewLayout& layout,
                 NameLookup& names);

// The bitmap file of a page: the chosen name, "_", the page in three digits
// (more from page 1000 on), ".BMP".
std::string PageBitmapFile(const std::string& chosenName, int page);
