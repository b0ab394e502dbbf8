#pragma once
// Pages leaving the print window: drawn into the page picture (the preview
// and the bitmap files) or onto the print target, one job per page.
#include "reporting/PageDrawing.h"
#include "reporting/PreviewLayout.h"

#include <QImage>
#include <string>
#include <vector>

class NameLookup;

// 预览's drawing: the page picture of the layout's sheet, white, with page
// `page` placed at the printable area plus the offsets. A failure is
// reported ("预览打印") and leaves what was drawn so far.
QImage DrawPagePicture(const PrintDocument& document, int page, const PreviewLayout& layout, NameLookup& names);

// 打印页: page `page` as one job on the target, measures times the layout's
// ratio. A failing job is reported ("打印帐目"), abandoned, and gives false.
bool 打印页(PrintTarget& target, const PrintDocument& document, int page, const PreviewLayout& layout,
           NameLookup& names);

// The bitmap file of a page: the chosen name, "_", the page in three digits
// (more from page 1000 on), ".BMP".
std::string PageBitmapFile(const std::string& chosenName, int page);
// Saves a page picture; false, with the reason, when the file was not written whole.
bool SavePageBitmap(const QImage& picture, const std::string& path, std::string& error);
