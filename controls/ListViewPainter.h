#pragma once
// Paints the record list from its model: border, header strip with texts,
// sort marks and dividers, the row bands, grid lines, check boxes, icons and
// cell texts of the visible rows.
#include <QImage>

#include <cstddef>
#include <vector>

class ListViewModel;
struct ListColumn;

// The whole control into an image of the control's size.
void PaintListView(QImage& image, const ListViewModel& model);
// The header row only (while the pointer moves over it).
void PaintListViewHeader(QImage& image, const ListViewModel& model);

// How many characters of a column's header text are shown (a longer text is
// cut with "...").
int ListColumnChars(const ListColumn& column);
// How far into its column the cell texts of column `index` start: a few
// pixels after a right-aligned column (whose texts end at its divider), else 0.
int ListCellIndent(const std::vector<ListColumn>& columns, std::size_t index);
// How many characters of the cell texts of column `index` are shown.
int ListCellChars(const std::vector<ListColumn>& columns, std::size_t index);

// The built-in pictures: the header background (1 x 25) and the two sort
// marks (14 x 8: descending left, ascending right).
const QImage& ListHeaderStrip();
const QImage& ListSortMarks();
