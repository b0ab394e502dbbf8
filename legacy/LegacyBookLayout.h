#pragma once
// Where a generation-7 book keeps its parts inside its container: the version
// item, the user and page directories, the sixteen attribute items of a page,
// the items of a customer and of a user, and the four list pages that every
// book of version 7.3 carries at the end of its page directory.
#include <array>
#include <string>
#include <vector>

namespace LegacyBookLayout {

inline constexpr const char* VersionItem = "记簿版本号";
inline constexpr const char* CurrentVersion = "7.3";
inline constexpr const char* UsersDirectory = "用户";
inline constexpr const char* PagesDirectory = "帐本";
inline constexpr const char* EntriesDirectory = "帐目";
// Root entries of versions 7.0 to 7.2 that version 7.3 no longer has.
inline constexpr std::array<const char*, 2> OldRootLists = {"客户列表", "用户列表"};

// Whether a version text is one this program reads (7.0 to 7.3), and whether
// it must be brought up to 7.3 first.
bool IsKnownVersion(const std::string& version);
bool NeedsUpgrade(const std::string& version);

// A user directory's name is four characters followed by the user's name.
inline constexpr int UserNamePrefix = 4;
// A customer directory's name is the number in five characters, then the name.
inline constexpr int CustomerNumberWidth = 5;

// The sixteen attribute items of a page, in index order.
inline constexpr int AttributeCount = 16;
using PageAttributes = std::array<std::string, AttributeCount>;
const std::array<const char*, AttributeCount>& AttributeNames();
enum Attribute {
    栏目名, 栏目位置, 栏目类型, 栏目宽度, 对齐方式, 计算公式, 打印, 小数保留, 抄袭,
    文本1, 文本2, 文本1xy, 文本2xy, 注册名xy, 图标xy, 允许结总
};

// The items of a customer directory, in this order.
inline constexpr int CustomerItemCount = 8;
const std::array<const char*, CustomerItemCount>& CustomerItemNames();
enum CustomerItem { 余额, 图标号, 电话, 地址, 传真, 联系人, 其它信息, 新建日期 };

// The items of a user directory (each in the hidden form).
inline constexpr int UserItemCount = 4;
const std::array<const char*, UserItemCount>& UserItemNames();
enum UserItem { 密码, 回答, 性质, 禁止 };

// The list pages, last in the page directory, in this order; and the
// attribute values version 7.3 gives them.
inline constexpr int SystemPageCount = 4;
const std::array<const char*, SystemPageCount>& SystemPageNames();
PageAttributes SystemPageAttributes(int systemPage);

// The attribute values as one item list ready for 保存批量.
std::vector<std::string> AttributeNameList();
std::vector<std::string> AttributeValueList(const PageAttributes& attributes);

// Path of an entry below the root: the names joined by "\".
std::string JoinPath(const std::vector<std::string>& names);

} // namespace LegacyBookLayout
