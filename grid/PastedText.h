#pragma once
// What text pasted or dropped into the cell editor puts there. A number cell
// takes a pasted text only whole: trimmed, it must be a plain number (the
// check every value arriving in a number column passes), and the editor's
// text with it in place of the selection must still be one, within the
// cell's length — never a number cut from the text, nor one the user did not
// paste. A date cell takes it as typed keys would go in (digits and "-"),
// and only when the editor's text with it is then a date the cell stores,
// within its length. Other cells judge its characters one by one as typed
// keys are (CellInputFilter.h), so they take by paste what they take by typing.
#include <string>
#include <string_view>

struct PastedText {
    std::string text;    // what is inserted at the caret
    std::string warning; // not empty: the paste is refused whole, with this warning
};

// The editor's text on either side of its selection, and the most UTF-16
// characters it may hold (0: no limit).
struct EditorAroundSelection {
    std::string_view before;
    std::string_view after;
    int maxLength = 0;
};

// The line breaks and tabs a copied cell ends with are left off. A paste
// replaces the selection, so + - * / never step a selected number or date as
// when typed on one: they are judged as characters.
PastedText JudgePastedText(std::string_view columnType, std::string_view text, const EditorAroundSelection& editor);
