/*
 * Holds the fixed names and default values of a generation-7 book as tables and turns them into
 * the item lists and paths used to write the container. The name tables share their order with the
 * enums of the header, so one enum value indexes both a name and its value. SystemPageAttributes
 * takes a row of SystemPages and packs it into one text per attribute, built of fixed-width fields
 * or of pieces divided by carriage returns. AttributeNameList and AttributeValueList then give two
 * lists that match index by index.
 */
#include "legacy/LegacyBookLayout.h"

namespace LegacyBookLayout {
namespace {

constexpr const char* Cr = "\r";
constexpr const char* CrLf = "\r\n";

// The separator stands between pieces only: three names give two separators, and an empty list
// gives an empty text.
std::string JoinedBy(const std::vector<std::string>& pieces, const char* separator)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i)
            text += separator;
        text += pieces[i];
    }
    return text;
}

std::string Repeated(int count, const std::string& piece)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Formula lists: k empty formulas are k carriage returns; a list whose last
// column has a formula is k - 1 carriage returns and that formula.
std::string Formulas(int columns, const std::string& last = {})
{
    // With 16 columns and the formula M this is 15 carriage returns and M, which splits into 15
    // empty pieces and the formula of column 15.
    return last.empty() ? Repeated(columns, Cr) : Repeated(columns - 1, Cr) + last;
}

// Each text has one field for each entry of names: two characters in positions, types and
// decimals, three in widths, one in alignments and printFlags. A new column therefore has to
// extend all of them together.
struct SystemPage {
    std::vector<std::string> names;
    // Field k names the column that stands at place k, not the place of column k. The first row
    // ends in 15, 13, 14, so column 15 gets place 13.
    const char* positions;
    const char* types;
    const char* widths;
    const char* alignments;
    // Written in column letters, A being column 0, so M refers to column 12.
    const char* lastFormula;
    const char* printFlags;
    std::string decimals;
};

const std::array<SystemPage, SystemPageCount>& SystemPages()
{
    // The rows keep the order of SystemPageNames, because the upgrade uses one index for both the
    // name and the attributes of a page.
    static const std::array<SystemPage, SystemPageCount> pages = {{
        {{"序号", "编号", "建表日期", "客编", "客户名", "类别", "创建日期", "电话", "传真", "地址", "联系人", "帐目数",
          "余额", "操作员", "修改时间", "累计总结"},
         "00010203040506070809101112151314", "数字文字文字文字文字文字日期文字文字文字文字数字数字文字文字数字",
         "004005018005010010010015015020008010012000000012", "1000000000022002", "M", "是否否是是是是是是是是是是否否是",
         "00000000000000000000000002000002"},
        {{"序号", "编号", "建表日期", "户号", "用户名", "性质", "创建日期", "禁止", "操作员", "修改时间", "累计"},
         "0001020304050607080910", "数字文字文字文字文字文字日期文字文字文字数字", "004005010005010008010050000000000",
         "10000000000", "", "是否否是是是是是否否否", std::string(22, '0')},
        {{"序号", "编号", "建表日期", "操作日期", "操作内容", "操作员", "修改时间", "累计"}, "0001020304050607",
         "数字文字文字文字文字文字文字数字", "004005015018050000000000", "10000000", "", "是否否是是否否否",
         std::string(16, '0')},
        {{"序号", "编号", "建表日期", "统计项目", "统计数量", "操作员", "修改时间", "累计总计"}, "0001020304070506",
         "数字文字文字文字数字文字文字数字", "004005015015015000000000", "10002002", "E", "是否否是是否否是",
         "0000000004000004"},
    }};
    return pages;
}

} // namespace

bool IsKnownVersion(const std::string& version)
{
    // The texts must match exactly; an empty text or 7.30 is unknown.
    return version == "7.0" || version == "7.1" || version == "7.2" || version == CurrentVersion;
}

// Also false for an unknown version, so false alone does not mean the book is at 7.3.
bool NeedsUpgrade(const std::string& version) { return IsKnownVersion(version) && version != CurrentVersion; }

const std::array<const char*, AttributeCount>& AttributeNames()
{
    static const std::array<const char*, AttributeCount> names = {
        "栏目名", "栏目位置", "栏目类型", "栏目宽度", "对齐方式", "计算公式", "打印", "小数保留",
        "抄袭", "文本1", "文本2", "文本1xy", "文本2xy", "注册名xy", "图标xy", "允许结总"};
    return names;
}

const std::array<const char*, CustomerItemCount>& CustomerItemNames()
{
    static const std::array<const char*, CustomerItemCount> names = {
        "余额", "图标号", "电话", "地址", "传真", "联系人", "其它信息", "新建日期"};
    return names;
}

const std::array<const char*, UserItemCount>& UserItemNames()
{
    static const std::array<const char*, UserItemCount> names = {"密码", "回答", "性质", "禁止"};
    return names;
}

const std::array<const char*, SystemPageCount>& SystemPageNames()
{
    static const std::array<const char*, SystemPageCount> names = {"客户列表", "用户列表", "日志列表", "统计列表"};
    return names;
}

PageAttributes SystemPageAttributes(int systemPage)
{
    // An index outside 0 to 3 throws std::out_of_range; a negative one turns into a huge unsigned
    // value and ends the same way.
    const SystemPage& page = SystemPages().at(static_cast<std::size_t>(systemPage));
    const int columns = static_cast<int>(page.names.size());
    PageAttributes a;
    a[栏目名] = JoinedBy(page.names, Cr);
    a[栏目位置] = page.positions;
    a[栏目类型] = page.types;
    a[栏目宽度] = page.widths;
    a[对齐方式] = page.alignments;
    a[计算公式] = Formulas(columns, page.lastFormula);
    a[打印] = page.printFlags;
    a[小数保留] = page.decimals;
    // Each column has its own carriage return here, the last one included.
    a[抄袭] = Repeated(columns, std::string("0") + Cr);
    a[允许结总] = Repeated(columns, "是");
    a[文本1] = JoinedBy({"全部【[类别]】  当前日期：[公历日期] 农历：[农历日期]", "编号：[客户编号]  建表日期：[客户名]"}, Cr);
    a[文本2] = JoinedBy({"用户名称：[用户名]", "用户性质：[用户性质]", "客户类别：[类别]"}, CrLf);
    a[文本1xy] = "0147000420";
    a[文本2xy] = "0468000060";
    a[注册名xy] = "0108000060";
    a[图标xy] = "0027000030";
    return a;
}

std::vector<std::string> AttributeNameList()
{
    return {AttributeNames().begin(), AttributeNames().end()};
}

std::vector<std::string> AttributeValueList(const PageAttributes& attributes)
{
    return {attributes.begin(), attributes.end()};
}

std::string JoinPath(const std::vector<std::string>& names)
{
    std::string path;
    for (std::size_t i = 0; i < names.size(); ++i)
        path += (i ? "\\" : "") + names[i];
    return path;
}

} // namespace LegacyBookLayout
