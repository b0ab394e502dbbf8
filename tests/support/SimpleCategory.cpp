/*
 * Builds categories straight through SQL on an open book. AddSimpleCategory writes the category
 * row, one attribute row per column and then the entry table. The other two functions call it
 * first and then overwrite the formulas of single columns by name, so those names must match the
 * column lists they pass.
 */
#include "support/SimpleCategory.h"

#include "core/Currency.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/FieldValue.h"

int AddSimpleCategory(BookDatabase& db, const std::string& name, const std::vector<BookSchema::EntryColumn>& columns,
                      int width, const std::string& balanceFormula)
{
    db.Execute("INSERT INTO 类别 (名称,文本1,文本2,文本1xy,文本2xy,注册名xy,图标xy) VALUES (?,?,?,?,?,?,?)",
               {name, "", "[类别]", BookSchema::PositionText(10, 40), BookSchema::PositionText(10, 60),
                BookSchema::PositionText(200, 5), BookSchema::PositionText(10, 5)});
    // Read before the column inserts below, which would replace the last row ID with their own.
    const int id = static_cast<int>(db.LastInsertRowId());
    // Positions count from 1 in list order, and formulas refer to them: in AddPriceCategory 数量 is
    // 3 and 单价 is 4, so "[3]*[4]" fills 金额, column 5.
    int position = 0;
    for (const BookSchema::EntryColumn& c : columns)
        db.Execute("INSERT INTO 类别属性 (类别ID,栏目名,栏目位置,显示字数,对齐方式,打印,小数点,抄袭,公式,允许结总,类型) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                   {id, c.name, ++position, width, 0, true, 2, 0, c.type == "余额" ? balanceFormula : "",
                    c.type == "数字", c.type});
    db.Execute(BookSchema::EntryTableCreateSql(id, columns));
    return id;
}

int AddPriceCategory(BookDatabase& db, const std::string& name)
{
    const int id = AddSimpleCategory(db, name,
                                     {{"序号", "序号"}, {"品名", "文本"}, {"数量", "数字"}, {"单价", "数字"}, {"金额", "数字"},
                                      {"税", "数字"}, {"余额", "余额"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}},
                                     10, "[5]");
    db.Execute("UPDATE 类别属性 SET 公式='[3]*[4]' WHERE 类别ID=? AND 栏目名='金额'", {id});
    db.Execute("UPDATE 类别属性 SET 公式='[5]/10' WHERE 类别ID=? AND 栏目名='税'", {id});
    return id;
}

int AddFormulaCategory(BookDatabase& db, const std::string& name, const std::string& secondFormula,
                       const std::string& thirdFormula, const std::vector<FormulaRow>& rows)
{
    const int id = AddSimpleCategory(db, name,
                                     {{"序号", "序号"}, {"日期", "日期"}, {"摘要", "文本"}, {"甲", "数字"}, {"乙", "数字"}, {"丙", "数字"},
                                      {"余额", "余额"}, {"操作员", "操作员"}, {"修改时间", "修改时间"}},
                                     10, "[5]");
    // An empty formula leaves the column as a plain number, as AddSimpleCategory had already
    // stored it.
    db.Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=? AND 栏目名='乙'", {secondFormula, id});
    db.Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=? AND 栏目名='丙'", {thirdFormula, id});
    // Numbers the entries from 1, giving 第1条, 第2条. Each amount is dereferenced straight after
    // parsing, so every text in a row must be a valid number.
    int n = 0;
    for (const FormulaRow& row : rows)
        db.Execute("INSERT INTO [" + std::to_string(id) + "] (状态,日期,摘要,甲,乙,丙,操作员,修改时间) "
                   "VALUES (0,?,?,?,?,?,1,?)",
                   {FieldValue::DateTimeFromText("2024-01-06"), "第" + std::to_string(++n) + "条",
                    FieldValue(*Currency::parse(row.first)),
                    FieldValue(*Currency::parse(row.second)), FieldValue(*Currency::parse(row.third)),
                    FieldValue::StoredDateTime("2024-01-06 10:00:00")});
    return id;
}
