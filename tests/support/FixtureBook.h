#pragma once
// The fixture book every test builds on: a small, complete book made through
// the book database layer, in a temporary folder that disappears with the
// FixtureBook object. Its rows and IDs are fixed (listed below) so tests can
// name them; keep them stable — many tests depend on them.
//
// Users (用户), passwords stored as their MD5 digest:
//   1 "老板" 总裁 "1234" (second password "5678")   2 "王经理" 经理 "1234"
//   3 "小李" 员工 "1234"                            4 "访客" 客人 "" (empty)
//   5 "小张" 员工 "1234", banned (禁止 "离职", by "老板")
// Categories (类别) with their columns (类别属性, 栏目位置 in brackets):
//   1 "日常收支": [1]序号 序号, [2]日期 日期, [3]摘要 文本, [4]客户 客户,
//     [5]物品 物品, [6]收入 数字 (total, 2 decimals), [7]支出 数字 (total,
//     2 decimals), [8]差额 数字 formula "[6]-[7]", [9]余额 余额 formula
//     "[6]-[7]", [10]操作员 操作员, [11]修改时间 修改时间.
//   2 "销售记录": [1]序号 序号, [2]日期 日期, [3]客户 客户, [4]物品 物品,
//     [5]数量 数字, [6]单价 数字 (2 decimals), [7]金额 数字 formula "[5]*[6]"
//     (total, 2 decimals), [8]备注 文本, [9]操作员 操作员, [10]修改时间 修改时间.
// Customers (客户): 1 "张三公司" 编号 1001 cat 1; 2 "李四商行" 1002 cat 1;
//   3 "王五" 2001 cat 2; 4 "通用客户" 9001 cat 0 (every category).
// Goods (物品): 1 "大米" 编号 1 cat 1; 2 "面粉" 2 cat 2; 3 "食用油" 3 cat 0.
// Entries of table "1" (ID: status, date, 摘要, 收入, 支出; all by user 1):
//   1: 0, 2024-01-05 "期初" 1000 —      2: 0, 2024-01-06 "买米" — 120.5
//   3: 1 (注销), 2024-01-07 "作废" 50 — 4: 2, 2024-01-08 "工资" 3000 —
//   5: 3, 2024-01-09 "房租" — 800        6: 4, 2024-01-10 "分红" 200 —
//   7: 200 (deleted), 2024-01-11 "删除" 10 —
//   8: 203 (deleted, was 3), 2024-01-12 "删除保护" — 20
//   9: 0, 2024-01-13, 摘要 SpecialText, 收入 0.0001, 支出 9999.9999
// Entries of table "2" (ID: status, date, 数量, 单价, 金额):
//   1: 0, 2024-02-01, 10, 2.5, 25   2: 0, 2024-02-02, 3, 100, 300
//   3: 1, 2024-02-03, 1, 1, 1       4: 201, 2024-02-04, 5, 5, 25
// Book settings (配置): pages 0..2 — 页0 "全部的帐目" cat 1 "日常收支",
//   页1 "摘要：≈工资" cat 1 "工资", 页2 "全部的帐目" cat 2 "销售记录";
//   "页号" "0", "最后使用的用户" "老板".
// Also: candidate texts (侯选文本) 1 "工资" cat 1, 2 "房租" cat 0; one log
// line (日志); one unread message (提醒) from "老板" to "王经理".
#include <gtest/gtest.h>

#include <string>

class BookDatabase;

namespace Fixture {
inline constexpr int DailyCategory = 1;  // "日常收支", entry table "1"
inline constexpr int SalesCategory = 2;  // "销售记录", entry table "2"
inline constexpr int President = 1, Manager = 2, Staff = 3, Guest = 4, BannedStaff = 5;
inline constexpr const char* UserPassword = "1234";
inline constexpr const char* SecondPassword = "5678";
// A text with every character that must survive statements unchanged.
inline constexpr const char* SpecialText = "引号'\"*%_[]#中文";
} // namespace Fixture

// Fills an open, empty book with the fixture's tables and rows, in one transaction.
void FillFixtureBook(BookDatabase& db);

class FixtureBook {
public:
    // Builds the fixture as "<temp folder>/测试帐本.kx8" (closed when done).
    FixtureBook();
    ~FixtureBook();
    FixtureBook(const FixtureBook&) = delete;
    FixtureBook& operator=(const FixtureBook&) = delete;

    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }
    static std::string password(); // the default book password

    // Opens the book as the program's open book (TheBookDatabase()).
    void Open();
    void Close();

private:
    std::string folder_;
    std::string path_;
};

// A test with the fixture book open as the program's open book.
class FixtureBookTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    FixtureBook book;
};
