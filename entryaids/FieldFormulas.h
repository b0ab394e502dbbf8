#pragma once
// 栏目计算 of the entry editor: while a number or a date is typed into a
// field, the fields of the columns whose formulas name that column follow at
// once, and so on along the chain of formulas. It works on the field texts
// only; the page and the book change when the entry is saved.
#include "core/Currency.h"
#include "pages/PageModel.h"

#include <string>
#include <vector>

// A formula that could not be computed: the call of `column` ended there
// (its report place is "Form20栏目号:" + column).
struct FormulaFieldFailure {
    int column = 0;
    std::string reason;
};

struct FormulaFieldRun {
    const std::vector<ColumnRecord>& columns; // 1..N, element 0 unused
    int shownRow = 1;                         // the entry shown (its 余额 adds the balance before it)
    Currency previousBalance;                 // the Balance of entry shownRow - 1
    std::string visited;                      // EditorVisitedColumns: "3,4," (the caller empties it)
    std::vector<FormulaFieldFailure> failures;
};

// Recomputes, in texts (1..N, one per field), every 文本, 数字 or 余额
// field whose formula names "[changed]", depth first, each column at most once
// per run and never the column typed (`changed` of the run's first call),
// even where a chain of formulas comes back to it (as the page does on a
// commit): values are the 数字 fields' numbers as their column's check takes
// them (other fields count 0), a computed field takes the result as plain
// decimal text, and the 余额 field shows the balance before the entry plus
// its result (the result alone for the first entry).
void 栏目计算(std::vector<std::string>& texts, FormulaFieldRun& run, int changed);

// Whether a column stands as a whole item in a list like "3,12,".
bool ListsColumn(const std::string& visited, int column);
