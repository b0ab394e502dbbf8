#include "categories/ColumnEditChecks.h"

#include "categories/ColumnTypes.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"
#include "pages/FormulaReading.h"

namespace {

constexpr const char* kNotChanged = "没有修改";
constexpr const char* kFormulaCharacters = "公式只能有栏目、数字、半角的“+ - * / ( )”和空格。";

bool IsStampColumn(const std::string& type) { return type == "操作员" || type == "修改时间"; }

bool NameRefused(const ColumnRow& stored, const std::string& name)
{
    if (name.empty()) {
        WarnEmptyColumnName(kNotChanged, "修改");
        return true;
    }
    if (IsStampColumn(stored.type)) {
        // The entry-row write stamps these fields by their fixed names.
        ShowWarning("警告！\r\n\r\n【" + stored.type + "】栏目由电脑记簿自动填写，栏目名不能修改。", kNotChanged);
        return true;
    }
    if (ColumnNameTaken(stored.categoryId, name, stored.id, stored.name)) {
        WarnDuplicateColumnName(name, kNotChanged);
        return true;
    }
    return false;
}

// A type change that the stored values cannot take: the first value that
// does not convert is named, and the type stays.
bool TypeChangeRefused(const ColumnRow& stored, const std::string& type)
{
    const auto cell = FirstUnconvertibleCell(stored.categoryId, stored.name, stored.type, type);
    if (!cell)
        return false;
    ShowWarning("警告！\r\n\r\nID为" + std::to_string(cell->entryId) + "的帐目，【" + stored.name + "】栏目的内容“" + cell->text
                    + "”不能转换成【" + type + "】。\r\n\r\n栏目的类型不会被修改。",
                kNotChanged);
    return true;
}

// A type other than 数字 for a column that formulas of other columns name:
// they would count it 0 in every entry without a word, as they would a
// deleted column's place.
bool RetypeUnderFormulasRefused(const ColumnRow& stored, const std::string& type)
{
    if (type == "数字")
        return false;
    const std::vector<std::string> users = ColumnsWhoseFormulasName(stored.categoryId, stored.id);
    if (users.empty())
        return false;
    ShowWarning("警告！\r\n\r\n" + NamedByFormulasText(stored.name, users) + "，只能是【数字】类型，不能改成【" + type
                    + "】。\r\n\r\n请先修改这些栏目的计算公式，再修改他的类型。\r\n\r\n栏目的类型不会被修改。",
                kNotChanged);
    return true;
}

// The characters the formula columns would not read, each with its place;
// the first few, so that a formula typed in words is not spelt out whole.
std::string UnreadList(const std::string& formula, const std::vector<FormulaPiece>& unread)
{
    constexpr std::size_t kNamed = 5;
    std::string joined;
    for (std::size_t i = 0; i < unread.size() && i < kNamed; ++i)
        joined += (i == 0 ? "第" : "、第") + std::to_string(CharacterNumber(formula, unread[i].begin)) + "个字符“"
                  + formula.substr(unread[i].begin, unread[i].Length()) + "”";
    return unread.size() > kNamed ? joined + "等" : joined;
}

std::string ReferenceList(const std::string& formula, const std::vector<FormulaPiece>& references)
{
    std::string joined;
    for (const FormulaPiece& reference : references)
        joined += (joined.empty() ? "“" : "、“") + formula.substr(reference.begin, reference.Length()) + "”";
    return joined;
}

void WarnFormulaRefused(const std::string& what, int columnCount, const char* title, const char* outcome)
{
    ShowWarning("警告！\r\n\r\n计算公式中的" + what + "\r\n\r\n公式用方括号中的栏目位置来指栏目，本类别的栏目是[1]到["
                    + std::to_string(columnCount) + "]。\r\n\r\n" + outcome,
                title);
}

// What the first fault of the formula is, as the warning names it.
std::string FaultText(const std::string& formula, const FormulaFaults& faults)
{
    if (!faults.unread.empty())
        return UnreadList(formula, faults.unread) + "不是公式能计算的字符。\r\n\r\n" + kFormulaCharacters;
    if (const auto& parenthesis = faults.unpairedParenthesis) {
        const bool opening = formula[parenthesis->begin] == '(';
        return "第" + std::to_string(CharacterNumber(formula, parenthesis->begin)) + "个字符“" + (opening ? "(" : ")")
               + "”没有配对的“" + (opening ? ")" : "(") + "”。";
    }
    return ReferenceList(formula, faults.strayReferences) + "不是本类别的栏目。";
}

} // namespace

bool FormulaRefused(const std::string& formula, int columnCount, const char* title, const char* outcome)
{
    // Stored, such a formula would compute something else than it shows: the
    // arithmetic stops at a character it does not read ("×", "（", "{"),
    // a "(" left open makes the whole formula 0, a reference left unread or
    // naming no column counts 0 or ends the computation (and the column
    // meant could be deleted as named by no formula).
    const FormulaFaults faults = FindFormulaFaults(formula, columnCount);
    if (!faults.Any())
        return false;
    WarnFormulaRefused(FaultText(formula, faults), columnCount, title, outcome);
    return true;
}

bool ColumnRoleAllows()
{
    const std::string role = CurrentRoleName();
    if (role == "总裁" || role == "经理")
        return true;
    const std::string who = role == "员工" ? "员工" : "客人";
    ShowWarning(who + "身份的你，不能修改栏目！", "不能修改");
    return false;
}

void WarnEmptyColumnName(const char* title, const char* verb)
{
    ShowWarning(std::string("警告！\r\n\r\n栏目名不能空着，所以不会") + verb + "他。", title);
}

void WarnDuplicateColumnName(const std::string& name, const char* title)
{
    ShowWarning("警告！【" + name + "】有存在了\r\n\r\n栏目名是不允许有2个相同名称的。", title);
}

void WarnColumnNamedByFormulas(const ColumnNamedByFormulas& refusal)
{
    ShowWarning(std::string("警告！\r\n\r\n") + refusal.what() + "\r\n\r\n请先修改这些栏目的计算公式，再删除他。", "不能删除");
}

void RefuseColumnEdit(const ColumnRow& stored, ColumnEdit& edit)
{
    if (edit.name && NameRefused(stored, *edit.name))
        edit.name.reset();
    if (edit.type && (IsSystemColumnType(*edit.type) || IsSystemColumnType(stored.type))) {
        ShowWarning("【" + stored.type + "】是电脑记簿的固定格试，\r\n\r\n你不能修改他，将不会被修改！", "不能修改");
        edit.type.reset();
    }
    if (edit.type && TypeChangeRefused(stored, *edit.type))
        edit.type.reset();
    if (edit.type && RetypeUnderFormulasRefused(stored, *edit.type))
        edit.type.reset();
    if (edit.position && stored.type == "序号") {
        ShowWarning("警告！\r\n\r\n序号是不允许修改位置的。", kNotChanged);
        edit.position.reset();
    }
    // Last, so that no question stands between this count and the save.
    if (edit.formula
        && FormulaRefused(*edit.formula, static_cast<int>(ReadColumnRows(stored.categoryId).size()), kNotChanged,
                          "计算公式不会被修改。"))
        edit.formula.reset();
}
