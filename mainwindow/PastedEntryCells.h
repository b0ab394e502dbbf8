#pragma once
// The cells of pasted entries made what the target category's columns hold,
// by the type each value had where it was copied (the clipboard's source)
// and the type of the column it lands in:
//   customer or goods → the same type: a row that the book at the copy's path
//       still has under the copied name, in a category the target may name
//       (its own or 类别ID 0), keeps its ID; any other — of another category,
//       another book, or renamed, or another row now under that ID — is the
//       row of the target category its whole name gives
//       (LookupReferenceRowNamed). A customer of the same category that the
//       book no longer has, its name borne by no row, keeps its ID (the paste
//       empties those customer cells and says so);
//   customer ↔ goods: the row the copied row's whole name gives the same way;
//   文本 → customer or goods: the row the text gives as if typed
//       (LookupReferenceRow, "number_name" too);
//   数字, 日期 or another type → customer or goods: refused;
//   customer or goods → 文本: the text the page showed for the row;
//   customer or goods → 数字 or 日期: refused;
//   anything else: as every arriving value is taken (TakeArrivingValue).
// A name that gives no row is refused. Without a source (a text typed by hand
// or put there by another program) every value is read as of the column's own
// type, and a customer or goods value must be the whole-number ID of a row the
// target category may name. An empty value, or a reference cell naming no row,
// stays empty.
#include "pages/ArrivingCellValues.h"
#include "mainwindow/EntryClipboardSource.h"
#include "pages/PageModel.h"

#include <vector>

// Takes every cell of the entries (elements 0..n-1) for columns `columns` of
// category `categoryId` of the open book, in place; the refused ones in entry
// and column order, their cells left as they were. Reads the book; throws
// BookError.
std::vector<RefusedCell> TakePastedCells(std::vector<EntryRecord>& entries, const std::vector<ColumnRecord>& columns,
                                         int categoryId, const EntryClipboardSource* source);
