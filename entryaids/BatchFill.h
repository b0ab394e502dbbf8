#pragma once
// Batch fill: a series of values written into one column of the entries
// selected on the page on screen (numbers s + k × d, numbered texts with a
// prefix and a suffix, dates k × d days apart, or one customer or goods item
// for all). Every value is worked out before anything is written; the fill
// is then one change of the page and the book with one undo step.
#include <optional>
#include <variant>
#include <string>
#include <vector>

struct BatchFillInput {
    std::string columnTag; // 栏目连续数值.Tag: the column's position
    // The name of the column the window was opened on; a fill refuses when
    // another column stands at that position now (its columns read again
    // after a change on another computer). Empty: not checked.
    std::string columnName;
    std::string start;     // Text1(0)
    std::string increment; // Text1(1)
    std::string prefix;    // Text1(2)
    std::string suffix;    // Text1(3)
    bool skipVoided = true; // Check1
};

// The column's types that can be filled.
bool IsBatchFillable(const std::string& type);

// A number at the start of a text as a whole 32-bit number, halves to the
// even neighbour ("2.5" is 2, "3.5" is 4, "abc" 0); nullopt beyond 32 bits.
std::optional<int> WholeNumberOf(const std::string& text);

// Why a fill does not start, with the box that gets the focus.
struct BatchFillRefusal {
    std::string text;
    std::string title = "提示";
    int focusBox = -1; // index of Text1, -1: none
};

struct BatchFillPlan {
    int column = 0;
    std::vector<std::pair<int, std::string>> values; // row, value
    bool protectedMet = false; // a selected entry was protected
};

// Works out every value of the fill, reading the book for a customer or
// goods name (bound; the name as typed). 【开始】 of a number or text column
// and 【增量】 must be plain whole numbers ("1,234", "一千" or "0.5" refuse
// the fill, naming the box);
// every value is then taken as its cell takes an arriving one (a numbered
// text cut to what its field keeps). Throws BookError on a failing read.
std::variant<BatchFillPlan, BatchFillRefusal> PlanBatchFill(const BatchFillInput& input);

// Fills the planned values as one change (place "Form25.Command1_Click",
// title "批量填写"): cells, the formula columns that name the column (as a
// commit of the cell recomputes them), operators and times of change,
// balances, the book's rows and the undo step "修改：批量填写N条,". A failure
// is reported and leaves page, balances, undo history and book as they were:
// false then.
bool RunBatchFill(const BatchFillPlan& plan);
