// A generation-7 book written by the fixture script from the book's layout
// alone (no program code), converted and checked table by table.
#include "ConversionTestSupport.h"

#include "core/PasswordDigest.h"
#include "legacy/File.h"

#include <QProcess>

#include <filesystem>

namespace {

using Table = std::vector<std::vector<std::string>>;

// The Python script is looked for in the folder of the configured fixture script.
std::string BookScript()
{
    return std::filesystem::path(LEGACY_FIXTURE_SCRIPT).parent_path().string() + "/make_legacy_books.py";
}

TEST_F(ConversionTest, BookWrittenFromTheLayoutConverts)
{
    QProcess script;
    script.start(LEGACY_PYTHON, {QString::fromStdString(BookScript()), QString::fromStdString(folder)});
    // start() returns at once, so the book is not there until the process has ended. The wait also
    // fails if Python could not be started or takes longer than 30 seconds.
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    ASSERT_EQ(Convert("现金.KX7"), ConversionResult::Converted) << ::testing::PrintToString(PromptTexts());
    EXPECT_TRUE(messages->shown.empty());
    const std::string book = "现金.kx8";
    // The converted book holds MD5 digests of the texts that were hidden in the old one; an empty
    // password becomes the digest of the empty text, not an empty field.
    EXPECT_EQ(Rows("用户", {"名称", "密码", "第二密码", "性质", "禁止"}, "ID", book),
              (Table{{"老板", Md5Hex("boss"), Md5Hex("ans"), "总裁", ""},
                     {"会计", Md5Hex(""), Md5Hex(""), "员工", "停用"}}));
    EXPECT_EQ(Rows("类别", {"ID", "名称", "文本1", "文本1xy"}, "ID", book),
              (Table{{"1", "现金帐", "现金【[类别]】", "0100000200"}}));
    // The rows follow the IDs while 栏目位置 counts from 1: 数量 comes before 金额 here but is shown after
    // it, at 6 against 5.
    EXPECT_EQ(Rows("类别属性", {"栏目名", "栏目位置", "显示字数", "对齐方式", "打印", "小数点", "公式", "允许结总", "类型"},
                   "ID", book),
              (Table{{"序号", "1", "10", "1", "True", "0", "", "True", "序号"},
                     {"客户", "2", "16", "0", "True", "0", "", "False", "客户"},
                     {"品名", "3", "26", "0", "True", "0", "", "False", "文本"},
                     {"日期", "4", "16", "0", "True", "0", "", "False", "日期"},
                     {"数量", "6", "14", "0", "True", "1", "", "True", "数字"},
                     {"金额", "5", "18", "2", "True", "2", "", "True", "数字"},
                     {"操作员", "7", "14", "2", "False", "0", "", "False", "操作员"},
                     {"修改时间", "8", "22", "0", "False", "0", "", "False", "修改时间"},
                     {"余额", "9", "18", "0", "True", "3", "[5]", "True", "余额"}}));
    // The second customer's creation date is read from the result itself, so this row checks its
    // other fields only.
    EXPECT_EQ(Rows("客户", {"名称", "编号", "余额", "图标", "电话", "地址", "联系人", "创建日期", "类别ID"}, "ID", book),
              (Table{{"甲商行", "1", "88.8", "2", "123", "北京", "王", "2001-02-03", "1"},
                     {"乙", "2", "0", "0", "", "", "", Rows("客户", {"创建日期"}, "ID", book)[1][0], "1"}}));
    // The entries' table is named after the ID of their page, "1". Statuses become numbers,
    // customers and operators become IDs, and 1899-12-30, day zero of OLE dates, stands where an
    // entry has no date.
    EXPECT_EQ(Rows("1", {"状态", "客户", "品名", "日期", "数量", "金额", "操作员", "修改时间"}, "ID", book),
              (Table{{"0", "1", "铅笔", "2001-02-03", "3", "1.5", "1", "2001-02-03 09:00:00"},
                     {"2", "1", "橡皮", "1899-12-30", "1", "0.5", "2", "1899-12-30"},
                     {"1", "1", "纸", "2001-03-04", "2", "-1", "0", "2001-03-04"}}));
    // An empty result means the table was made but has no rows.
    for (const char* empty : {"日志", "提醒", "物品", "侯选文本"})
        EXPECT_TRUE(Rows(empty, {}, "ID", book).empty()) << empty;
    EXPECT_EQ(Rows("配置", {"名称"}, "名称", book),
              (std::vector<std::vector<std::string>>{{"帐本旧状态"}, {"帐本标识"}, {"帐本状态"}}))
        << "only the book's own identity and state";

    File file;
    // The old file is opened again after the conversion because converting also changes the
    // source: its version item is raised in place.
    ASSERT_NE(file.打开文件(Path("现金.KX7")), 0);
    EXPECT_EQ(file.读取("记簿版本号"), "7.3") << "the 7.1 book was brought up to 7.3";
    file.关闭文件();
}

} // namespace
