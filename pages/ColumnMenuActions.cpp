#include "pages/ColumnMenuActions.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/storage/BookDatabase.h"
#include "pages/CellCommit.h"
#include "pages/EditingPort.h"
#include "pages/PageCache.h"
#include "pages/PageState.h"

#include <exception>
#include <stdexcept>

std::array<std::int16_t, 101> HiddenColumnWidths{};

namespace {

constexpr int kShownAgainWidth = 15;

bool OnPage(int column) { return column >= 1 && column <= ColumnCount() && column < int(HiddenColumnWidths.size()); }

ColumnRecord& Column(int column) { return ColumnAttributes[static_cast<std::size_t>(column)]; }

void StoreField(const ColumnRecord& column, const char* field, int value)
{
    const int changed =
        TheBookDatabase().Execute(std::string("UPDATE 类别属性 SET ") + field + "=? WHERE 类别ID=? AND 栏目名=?",
                                  {FieldValue(value), FieldValue(CurrentCategoryId), FieldValue(column.栏目名)});
    // A row removed meanwhile (by another computer) is never added back.
    if (changed == 0)
        throw std::runtime_error("类别属性中已经没有【" + column.栏目名 + "】栏目了。");
}

// Every row is laid out by the column widths: all display caches go, those
// of the pages kept in the page cache too. The cell editor, committed
// before, closes: it would stand over another column now. The grid is
// cleared first, so nothing drawn by the old widths stays right of the last
// column.
void RedrawWithNewWidths()
{
    for (EntryRecord& entry : PageEntries)
        entry.RowText.clear();
    FreeAllPageCacheSlots();
    EditingPort& port = EditPort();
    port.RecomputeTotalWidth();
    CellEditorClosed(EditorClosing::PageChanged);
    port.RedrawColumnStrip();
    port.ClearGrid();
    port.RedrawRows();
}

void SetWidth(int column, int width)
{
    ColumnRecord& record = Column(column);
    StoreField(record, "显示字数", width);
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
    if (!OpenCellCommitted())
        return;
    Run("隐藏栏目", column, [column](ColumnRecord& record) {
        const int width = record.显示字数;
        SetWidth(column, 0);
        HiddenColumnWidths[static_cast<std::size_t>(column)] = static_cast<std::int16_t>(width);
    });
}

void ShowColumn(int column)
{
    if (!OpenCellCommitted())
        return;
    Run("显示栏目", column, [column](ColumnRecord&) {
        std::int16_t& kept = HiddenColumnWidths[static_cast<std::size_t>(column)];
        if (kept == 0)
            kept = kShownAgainWidth;
        SetWidth(column, kept);
    });
}

void ToggleColumnPrint(int column)
{
    if (column != 1 && !OpenCellCommitted())
        return;
    Run("允许打印", column, [](ColumnRecord& record) {
        const std::int16_t flag = record.打印 ? FlagFalse : FlagTrue;
        StoreField(record, "打印", flag);
        record.打印 = flag;
    });
}

void ToggleColumnTotal(int column)
{
    if (!OpenCellCommitted())
        return;
    Run("显示总计", column, [](ColumnRecord& record) {
        const std::int16_t flag = record.允许结总 ? FlagFalse : FlagTrue;
        StoreField(record, "允许结总", flag);
        record.允许结总 = flag;
        EditPort().RedrawColumnStrip();
    });
}
