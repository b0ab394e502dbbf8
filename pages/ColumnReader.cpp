#include "pages/ColumnReader.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "core/ErrorReport.h"
#include "core/MessageBoxes.h"
#include "core/storage/Recordset.h"
#include "core/ValText.h"
#include "pages/ColumnMark.h"
#include "pages/DeletedCategory.h"
#include "pages/MainWindowPort.h"
#include "pages/PageCategoryBinding.h"
#include "pages/PageState.h"

#include <cmath>
#include <exception>

namespace {

constexpr const char* kMissingCategoryText = "数据库出错，找不到应有的类别！\r\n不能继续使用软件，将强制退出";

bool StopForMissingCategory()
{
    // A category deleted on another computer leaves a sound book: the page
    // goes on in another category.
    if (!CategoryThere(CurrentCategoryId)) {
        LeaveDeletedCategory(CategoryDeletedElsewhereText);
        return false;
    }
    ShowMessage(kMissingCategoryText, ProgramTitle, MessageIcon::None);
    RecreateArray(ColumnAttributes, 0);
    RecreateArray(ColumnKeywordLists, 0);
    RecreateArray(PageEntries, 0);
    PagePort().CloseBookAfterFatalError();
    return false;
}

std::int32_t IntegerField(const Recordset& rs, const char* name)
{
    return static_cast<std::int32_t>(rs.Field(name).ToInteger());
}

// The alignment is read as the number its text gives (an empty field is 0).
std::int32_t AlignmentField(const Recordset& rs)
{
    return static_cast<std::int32_t>(std::nearbyint(Val(rs.Text("对齐方式"))));
}

ColumnRecord ReadColumn(const Recordset& rs)
{
    ColumnRecord column;
    column.栏目名 = rs.Text("栏目名");
    column.类型 = rs.Text("类型");
    column.栏目位置 = IntegerField(rs, "栏目位置");
    column.显示字数 = IntegerField(rs, "显示字数");
    column.小数点 = IntegerField(rs, "小数点");
    column.抄袭 = IntegerField(rs, "抄袭");
    column.对齐方式 = AlignmentField(rs);
    column.公式 = rs.Text("公式");
    column.打印 = ToFlag(rs.Field("打印").ToBool());
    column.允许结总 = ToFlag(rs.Field("允许结总").ToBool());
    return column;
}

} // namespace

bool 读取栏目属性()
{
    // Every change of the page's category reads its columns.
    NotePageCategory();
    try {
        BookDatabase& db = TheBookDatabase();
        // Read before the columns: a change in between makes the page's first
        // write refused, never one through columns the book no longer has.
        const std::int64_t mark = ReadColumnMark(CurrentCategoryId);
        // A statement prepared before another computer changed the fields
        // still names the old ones until it runs: none is kept across it.
        if (mark != PageColumnMark)
            db.ForgetPreparedStatements();
        PageColumnMark = mark;
        Recordset columns = db.OpenRecordset("select * from 类别属性  where 类别ID=? order by 栏目位置 ASC",
                                             {FieldValue(CurrentCategoryId)});
        if (columns.Eof())
            return StopForMissingCategory();
        const int count = static_cast<int>(columns.RecordCount());
        RecreateArray(ColumnAttributes, count);
        RecreateArray(ColumnKeywordLists, count);
        columns.MoveFirst();
        for (int i = 1; i <= count && !columns.Eof(); ++i, columns.MoveNext())
            ColumnAttributes[static_cast<std::size_t>(i)] = ReadColumn(columns);
        columns.Close();

        Recordset category = db.OpenRecordset("select * from 类别  where ID=?", {FieldValue(CurrentCategoryId)});
        if (category.Eof())
            return StopForMissingCategory();
        CategoryHeaderText1 = category.Text("文本1");
        CategoryHeaderText2 = category.Text("文本2");
        HeaderPositions = {category.Text("文本1xy"), category.Text("文本2xy"), category.Text("注册名xy"),
                           category.Text("图标xy")};
        category.Close();
        PagePort().RecomputeTotalWidth();
        return true;
    } catch (const std::exception& error) {
        出错报告::报告("480", "读取栏目属性", "读取栏目属性", error.what());
        return false;
    }
}
