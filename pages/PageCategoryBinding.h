#pragma once
// Windows bound to the page's category. The entry editor, batch fill and the
// column settings hold fields or a column of the category the page showed
// when they opened, by their places among its columns; once the page shows
// another category (a change of page, a category deleted on another
// computer), a save through them would put one category's fields into
// another's columns. So the page engine notes each change of the page's
// category and asks the main window to close the windows bound to it
// (MainWindowPort::CloseCategoryWindows), and each such window holds a
// binding that refuses its write, with nothing written, should the page
// have left the category all the same.
#include <cstdint>

// The page has taken its category (CurrentCategoryId), as every change of
// it does before its columns are read: when it is not the category noted
// last, the windows bound to that one close.
void NotePageCategory();

// The page's category is gone from the book: the windows bound to it close
// whatever the page shows next.
void LeavePageCategory();

class PageCategoryBinding {
public:
    // Bound to the page's category as it stands now.
    PageCategoryBinding();
    // Whether the page still shows that category and has not left it since.
    bool Holds() const;

private:
    std::int32_t categoryId_;
    std::uint64_t turn_;
};
