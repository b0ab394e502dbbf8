/*
 * Makes sample books as plain structs and writes them to a container through File. WriteGen7Book
 * opens the file, writes the version, then users, pages with their customers, and for a current
 * book the list pages, and closes it at the end. The helpers share that one open File and build
 * their item paths below the folders named in LegacyBookLayout. Failures are reported through
 * gtest rather than returned.
 */
#include "LegacyBookBuilder.h"

#include "legacy/File.h"
#include "legacy/LegacyTextCipher.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace LegacyBookLayout;

LegacyBookLayout::PageAttributes StandardPage()
{
    PageAttributes a = StandardColumns();
    a[文本1] = "流水帐【[类别]】";
    a[文本2] = "用户名称：[用户名]";
    a[文本1xy] = "0147000420";
    a[文本2xy] = "0468000060";
    a[注册名xy] = "0108000060";
    a[图标xy] = "0027000030";
    a[允许结总] = "";
    return a;
}

// The entries cover the cases a reader must tell apart: plain, 注销 and 保护 lines, an operator who is
// no user (无名氏), and one, 张, that is only the beginning of the user name 张三. The customer numbers
// 12 and 7 are out of order on purpose of no sequence being assumed.
Gen7Book SampleBook()
{
    Gen7Book book;
    book.users = {{"张三", "mima", "huida", "总裁", ""}, {"李四", "", "", "员工", "禁止"}};
    Gen7Page page{"日常收支", StandardPage(), {}};
    Gen7Customer first{12, "大明公司", {{"余额", "150.5"}, {"电话", "010-1234"}, {"新建日期", "2003-04-05"}}, {}};
    first.lines = {StandardLine("", "买纸", "2004-01-02", "100.25", "张三", "2004-01-02 10:11:12"),
                   StandardLine("注销", "卖笔", "2004-01-03", "-3", "无名氏", ""),
                   StandardLine("保护", "房租", "2004-02-01", "50", "李四", "2004-02-01 08:00:00")};
    Gen7Customer second{7, "小红", {{"余额", "0"}}, {StandardLine("", "利息", "2004-03-01", "0.5", "张", "")}};
    page.customers = {first, second};
    book.pages = {page};
    return book;
}

namespace {

std::string Number5(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%05d", number);
    return text;
}

// ASSERT_EQ leaves only this function, so the caller goes on writing after a failure and the test
// is still marked as failed.
void Check(const std::string& failure, const std::string& what)
{
    ASSERT_EQ(failure, "") << what;
}

void WriteUsers(File& file, const std::vector<Gen7User>& users)
{
    for (std::size_t i = 0; i < users.size(); ++i) {
        const Gen7User& user = users[i];
        // Number5 gives five digits and substr(2) keeps the last three: user 0 becomes "U000张三".
        // The digits tell users apart for indexes up to 999.
        const std::string path = JoinPath({UsersDirectory, "U" + Number5(static_cast<int>(i)).substr(2) + user.name});
        std::vector<std::string> names = {"回答", "性质", "禁止"};
        std::vector<std::string> values = {字符加密(user.answer), 字符加密(user.role), 字符加密(user.ban)};
        // Name and value both go in at the front, which keeps the two lists in step. Without a
        // password the item is left out, which is not the same as a hidden empty text.
        if (user.hasPassword) {
            names.insert(names.begin(), "密码");
            values.insert(values.begin(), 字符加密(user.password));
        }
        Check(file.保存批量(path, names, values), path);
    }
}

void WriteCustomer(File& file, const std::string& pagePath, const Gen7Customer& customer)
{
    const std::string path = pagePath + "\\" + Number5(customer.number) + customer.name;
    std::vector<std::string> names, values;
    // The layout's list decides order and content: an item in the map under a name that is not in
    // the list is not written.
    for (const char* item : CustomerItemNames()) {
        const auto given = customer.items.find(item);
        // 余额 is the one item written even when not given, as "0"; the others are skipped.
        if (given == customer.items.end() && std::string(item) != "余额")
            continue;
        names.emplace_back(item);
        values.push_back(given == customer.items.end() ? "0" : given->second);
    }
    Check(file.保存批量(path, names, values), path);
    std::vector<std::string> entryNames;
    for (std::size_t i = 0; i < customer.lines.size(); ++i)
        entryNames.push_back("E" + std::to_string(i));
    // A customer without lines still gets an entries folder, made directly because there is no
    // item to save in it.
    if (!entryNames.empty())
        Check(file.保存批量(path + "\\" + EntriesDirectory, entryNames, customer.lines), path);
    else
        Check(file.新建目录(path + "\\" + EntriesDirectory), path);
}

} // namespace

void WriteGen7Book(const std::string& path, const Gen7Book& book)
{
    File file;
    // ASSERT_NE returns from this function, so nothing is written to a file that did not open.
    ASSERT_NE(file.打开文件(path), 0);
    file.允许创建恢复(false);
    Check(file.保存(VersionItem, book.version), "version");
    // The test is for equality: every version text other than CurrentVersion gets the old lists.
    const bool current = book.version == CurrentVersion;
    if (!current) {
        Check(file.保存(OldRootLists[0], "old customers"), "old list");
        // One old list is saved as an item, the other made as a folder by creating "x" inside it.
        Check(file.新建目录(std::string(OldRootLists[1]) + "\\x"), "old list");
    }
    WriteUsers(file, book.users);
    for (const Gen7Page& page : book.pages) {
        const std::string pagePath = JoinPath({PagesDirectory, page.name});
        Check(file.保存批量(pagePath, AttributeNameList(), AttributeValueList(page.attributes)), pagePath);
        for (const Gen7Customer& customer : page.customers)
            WriteCustomer(file, pagePath, customer);
    }
    if (current)
        for (int s = 0; s < SystemPageCount; ++s)
            Check(file.保存批量(JoinPath({PagesDirectory, SystemPageNames()[static_cast<std::size_t>(s)]}),
                             AttributeNameList(), AttributeValueList(SystemPageAttributes(s))),
                  "list page");
    file.关闭文件();
}
