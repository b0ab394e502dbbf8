#include "pages/ColumnMenuActions.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/PageCache.h"
#include "pages/PageState.h"

#include <exception>
#include <map>
#include <utility>

namespace {

constexpr int kShownAgainWidth = 10;

// The widths of hidden columns, by category and column name, while the program runs.
std::map<std::pair<int, std::string>, int>& RememberedWidths()
{
    static std::map<std::pair<int, std::string>, int> widths;
    return widths;
}

bool OnPage(int column) { return column >= 1 && column <= ColumnCount(); }

ColumnRecord& Column(int column) { return ColumnAttributes[static_cast<std::size_t>(column)]; }

void StoreField(const ColumnRecord& column, const char* field, int value)
{
    TheBookDatabase().Execute(std::string("UPDATE 类别属性 SET ") + field + "=? WHERE 类别ID=? AND 栏目名=?",
                              {FieldValue(value), FieldValue(CurrentCategoryId), FieldValue(column.栏目名)});
}

// Every row is laid out by the column widths: all display caches go, those
// of the pages kept in the page cache too.
void RedrawWithNewWidths()
{
    for (EntryRecord& entry : PageEntries)
        entry.RowText.clear();
    FreeAllPageCacheSlots();
    EditPort().RecomputeTotalWidth();
    EditPort().RedrawColumnStrip();
    EditPort().RedrawRows();
}

void SetWidth(int column, int width)
{
    ColumnRecord& record = Column(column);
    StoreField(record, "显示字数", width);
    if (width == 0 && record.显示字数 > 0)
        RememberedWidths()[{CurrentCategoryId, record.栏目名}] = record.显示字数;
    record.显示字数 = width;
    RedrawWithNewWidths();
}

template <typename Change>
void Run(const char* title, int column, Change&& change)
{
    if (!OnPage(column))
        return;
    try {
        change(Column(column));
    } catch (const std::exception& error) {
        出错报告::报告(ErrorContext{"480", "栏目菜单", title}, error.what());
    }
}

} // namespace

void HideColumn(int column)
{
    保存帐条();
    Run("隐藏栏目", column, [column](ColumnRecord&) { SetWidth(column, 0); });
}

void ToggleColumnShown(int column)
{
    保存帐条();
    Run("显示栏目", column, [column](ColumnRecord& record) {
        if (record.显示字数 > 0) {
            SetWidth(column, 0);
            return;
        }
        const auto remembered = RememberedWidths().find({CurrentCategoryId, record.栏目名});
        SetWidth(column, remembered == RememberedWidths().end() ? kShownAgainWidth : remembered->second);
    });
}

void ToggleColumnPrint(int column)
{
    if (column != 1)
        保存帐条();
    Run("允许打印", column, [](ColumnRecord& record) {
        const std::int16_t flag = record.打印 ? FlagFalse : FlagTrue;
        StoreField(record, "打印", flag);
        record.打印 = flag;
    });
}

void ToggleColumnTotal(int column)
{
    保存帐条();
    Run("显示总计", column, [](ColumnRecord& record) {
        const std::int16_t flag = record.允许结总 ? FlagFalse : FlagTrue;
        StoreField(record, "允许结总", flag);
        record.允许结总 = flag;
        EditPort().RedrawColumnStrip();
    });
}
