#include "entryaids/FindReplaceCells.h"

#include "core/AppGlobals.h"
#include "core/DateText.h"
#include "core/TrimBlanks.h"
#include "grid/RowText.h"
#include "pages/Balances.h"
#include "pages/CellCommit.h"
#include "pages/PageState.h"

namespace {

void StampChange(EntryRecord& entry)
{
    entry.操作员 = CurrentUserId;
    entry.修改时间 = LocalDateTimeText();
    entry.RowText.clear();
    ChangedFlag = true;
}

} // namespace

std::string 取内容(int row, int column)
{
    BookNameLookup names;
    return CellEditingText(PageEntries[static_cast<std::size_t>(row)], ColumnAttributes[static_cast<std::size_t>(column)],
                           column, names);
}

bool 替换操作(int row, int column, const std::string& text)
{
    EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    const ColumnRecord& attributes = ColumnAttributes[static_cast<std::size_t>(column)];
    entry.EditableFlag = FlagTrue;
    const bool customer = attributes.类型 == ColumnType::客户;
    if (customer || attributes.类型 == ColumnType::物品) {
        const std::optional<int> id = LookupReferenceRow(customer ? "客户" : "物品", TrimSpaces(text));
        if (!id)
            return false;
        entry.Cells[column] = std::to_string(*id);
        StampChange(entry);
        return true;
    }
    if (text == entry.Cells[column])
        return false;
    CountInTotals(entry, ColumnAttributes, false);
    entry.Cells[column] = text;
    StampChange(entry);
    栏目结算(row, column);
    CountInTotals(entry, ColumnAttributes, true);
    return true;
}
