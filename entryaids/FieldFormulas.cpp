#include "entryaids/FieldFormulas.h"

#include "core/ValText.h"
#include "pages/ArrivingCellValues.h"
#include "pages/Balances.h"
#include "pages/FormulaArithmetic.h"
#include "pages/RowFormulas.h"

#include <optional>

namespace {

// A date's field is never changed by a formula, as the row writer stores it
// (RowFormulas.h).
bool ComputedType(std::string_view type)
{
    return type == ColumnType::文本 || type == ColumnType::数字 || type == ColumnType::余额;
}

// A 数字 field's number as the column's check takes the text ("１２" is 12,
// "1。5" is 1.5, "－3" is -3), as the grid and the save take it; a text the
// check refuses (the save will) counts as its leading number.
Currency FieldNumber(const std::string& text)
{
    std::string taken = text;
    if (TakeArrivingValue(taken, ColumnType::数字) == CellRefusal::None)
        return CellNumber(taken);
    return CellNumber(text);
}

// v(0)..v(N): the 数字 fields' numbers, 0 for the rest.
std::vector<Currency> FieldValues(const std::vector<std::string>& texts, const std::vector<ColumnRecord>& columns)
{
    std::vector<Currency> values(columns.size());
    for (std::size_t i = 2; i < columns.size() && i < texts.size(); ++i)
        if (columns[i].类型 == ColumnType::数字)
            values[i] = FieldNumber(texts[i]);
    return values;
}

} // namespace

bool ListsColumn(const std::string& visited, int column)
{
    const std::string item = std::to_string(column) + ",";
    for (std::size_t at = visited.find(item); at != std::string::npos; at = visited.find(item, at + 1))
        if (at == 0 || visited[at - 1] == ',')
            return true;
    return false;
}

namespace {

// One level of a run: the fields following `changed`, each with those
// following it before the next. The field typed (`typed`, the run's first
// column) is never recomputed, not even through a chain of formulas that
// comes back to it: what the user types stays in view until the save, and
// a formula field worked out from it never shows the result of a value the
// field no longer holds (the save would store that result as typed).
//
// The preview shows what a save would store: a 数字 or 文本 formula the row
// writer leaves alone (one naming its own column, a ring, a column the
// category lacks) changes no field here either, nor is it reported.
void RecomputeFollowing(std::vector<std::string>& texts, FormulaFieldRun& run, const RowFormulas& formulas,
                        int changed, int typed)
{
    const std::vector<ColumnRecord>& columns = run.columns;
    std::vector<Currency> values = FieldValues(texts, columns);
    for (int j = 2; j < static_cast<int>(columns.size()) && j < static_cast<int>(texts.size()); ++j) {
        const ColumnRecord& column = columns[static_cast<std::size_t>(j)];
        if (j == changed || j == typed || ListsColumn(run.visited, j) || !ComputedType(column.类型)
            || !FormulaNamesColumn(column.公式, changed))
            continue;
        if (column.类型 != ColumnType::余额 && !formulas.Computes(j))
            continue;
        const std::optional<Currency> value = EvaluateFormula(column.公式, values);
        if (!value)
            continue; // a balance formula naming a column the category lacks
        values[static_cast<std::size_t>(j)] = *value;
        if (column.类型 == ColumnType::余额) {
            std::optional<Currency> shown = *value;
            if (run.shownRow > 1)
                shown = run.previousBalance.checkedAdd(*value);
            if (!shown) {
                run.failures.push_back({changed, "溢出"});
                return;
            }
            texts[static_cast<std::size_t>(j)] = shown->toText();
            continue;
        }
        texts[static_cast<std::size_t>(j)] = value->toText();
        run.visited += std::to_string(j) + ",";
        RecomputeFollowing(texts, run, formulas, j, typed);
    }
}

} // namespace

void 栏目计算(std::vector<std::string>& texts, FormulaFieldRun& run, int changed)
{
    const RowFormulas formulas(run.columns);
    RecomputeFollowing(texts, run, formulas, changed, changed);
}
