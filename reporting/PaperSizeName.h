#pragma once
// The text shown after "纸张：" for a paper-size code (the Windows paper
// codes 1..41, as QPageSize::windowsId() gives them); any other code names
// the sheet by its size.
#include <QSizeF>
#include <string>

// paperTwips: the sheet's width and height in twips (1/1440 inch).
std::string PaperSizeName(int code, QSizeF paperTwips);
