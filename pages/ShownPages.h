#pragma once
// The edit pages as this program shows them while a book is open: each
// page's filter, category and name. Several computers keep their pages under
// the same numbers in the book's settings, so what another computer stored
// there since is none of this program's pages: showing a page (a tab, the
// page read again) and building the page tree read the pages kept here. The
// book's settings stay what the next opening starts from; the commands that
// change a page write them there too.
//
// The book's pages are taken once, at the first need after the book was
// opened; ForgetShownPages lets them go when a book is opened or closed.
#include "pages/PageModel.h"

#include <string>
#include <vector>

struct ShownPage {
    std::string filter;  // "" for a page the book does not have
    int categoryId = 0;  // 0: none that could be read
    std::string name;
    // A page put up by a click in the page tree only to look (page 0 showing
    // a customer or a date range): its settings go to the book as the
    // program's bookkeeping, not as a change of the book.
    bool forALook = false;
};

// The page as shown here.
ShownPage ShownPageOf(int page);
// The pages 0..P-1 as shown here (see ReadEditPages).
std::vector<EditPageSetting> ShownPageList();
// The page takes these settings here (a page beyond the last one is added).
void NoteShownPage(int page, const ShownPage& shown);
// The pages after `closed` move down one number; the last goes.
void MoveShownPagesDown(int closed);
// The pages of the book opened or closed go; the next need reads the book.
void ForgetShownPages();

// A page's category as the book stores it ("页N类别ID"): its number, 0 when
// the text is none.
int StoredCategoryNumber(const std::string& text);
