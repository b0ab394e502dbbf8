#include "books/OurTemplate.h"

#include "core/ErrorReport.h"
#include "core/FileSafety.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Transaction.h"

#include <exception>
#include <filesystem>
#include <vector>

namespace {

namespace Type = BookSchema::ColumnType;

struct TemplateColumn {
    const char* name;
    const char* type;
    int width;     // 显示字数
    int alignment; // 0 left, 1 centred, 2 right
    int decimals;
    const char* formula;
    bool total;
};

constexpr const char* CategoryName = "日常收支";

// The usual columns of a household or small-shop account.
const std::vector<TemplateColumn>& Columns()
{
    static const std::vector<TemplateColumn> columns = {
        {"序号", Type::序号, 4, 1, 0, "", false},
        {"日期", Type::日期, 10, 0, 0, "", false},
        {"摘要", Type::文本, 24, 0, 0, "", false},
        {"收入", Type::数字, 10, 2, 2, "", true},
        {"支出", Type::数字, 10, 2, 2, "", true},
        {"余额", Type::余额, 12, 2, 2, "[4]-[5]", false},
        {"操作员", Type::操作员, 8, 0, 0, "", false}, // a four-character name on one line
        {"修改时间", Type::修改时间, 19, 0, 0, "", false}, // "yyyy-mm-dd hh:mm:ss"
    };
    return columns;
}

int AddCategory(BookDatabase& db)
{
    // The header's title area (41 px high, places in twips): the logo (40 × 32
    // px) at the left, the title beside it with the filter text under it, and
    // the template text on the right, so that none covers another.
    db.Execute("INSERT INTO 类别 (名称,文本1,文本2,文本1xy,文本2xy,注册名xy,图标xy) VALUES (?,?,?,?,?,?,?)",
               {CategoryName, "", "[类别]  [用户名]  [公历日期]", BookSchema::PositionText(780, 390),
                BookSchema::PositionText(4680, 60), BookSchema::PositionText(780, 30), BookSchema::PositionText(60, 60)});
    const int id = static_cast<int>(db.LastInsertRowId());
    std::vector<BookSchema::EntryColumn> entryColumns;
    int position = 0;
    for (const TemplateColumn& c : Columns()) {
        ++position;
        db.Execute("INSERT INTO 类别属性 (类别ID,栏目名,栏目位置,显示字数,对齐方式,打印,小数点,抄袭,公式,允许结总,类型) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                   {id, c.name, position, c.width, c.alignment, true, c.decimals, 0, c.formula, c.total, c.type});
        entryColumns.push_back({c.name, c.type});
    }
    db.Execute(BookSchema::EntryTableCreateSql(id, entryColumns));
    return id;
}

void AddPageZero(BookDatabase& db, int categoryId)
{
    namespace Key = BookSchema::SettingKey;
    const std::pair<std::string, std::string> settings[] = {
        {Key::PageFilter(0), "全部的帐目"},
        {Key::PageCategoryId(0), std::to_string(categoryId)},
        {Key::PageName(0), CategoryName},
        {Key::CurrentPage, "0"},
    };
    for (const auto& [key, value] : settings)
        db.Execute("INSERT INTO 配置 (名称,内容) VALUES (?,?)", {key, value});
}

} // namespace

bool BuildOurTemplate(const std::string& path)
{
    const std::string temporary = path + ".part";
    std::error_code ignored;
    RemoveFile(temporary, ignored);
    try {
        {
            BookDatabase db;
            // Made with the built-in word: no settings file is read at build time.
            db.Create(temporary, BookSchema::DefaultBookPassword);
            Transaction whole(db);
            BookSchema::CreateFixedTables(db);
            AddPageZero(db, AddCategory(db));
            whole.Commit();
            db.Close();
        }
        // A template from an earlier build is replaced by the new one.
        std::error_code error;
        if (!MoveIntoPlace(temporary, path, ExistingTarget::Replace, error))
            throw std::system_error(error, path);
        return true;
    } catch (const std::exception& failure) {
        RemoveFile(temporary, ignored);
        出错报告::报告("480", "BuildOurTemplate", "建立模板", failure.what());
        return false;
    }
}
