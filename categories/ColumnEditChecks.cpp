#include "categories/ColumnEditChecks.h"

#include "categories/ColumnTypes.h"
#include "core/MessageBoxes.h"
#include "core/RoleToken.h"

#include <algorithm>
#include "pages/FormulaArithmetic.h"
#include "pages/PageModel.h"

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

std::string PieceText(const std::string& formula, const FormulaPiece& piece)
{
    return formula.substr(piece.begin, piece.Length());
}

std::string PlacedPiece(const std::string& formula, const FormulaPiece& piece)
{
    return "第" + std::to_string(CharacterNumber(formula, piece.begin)) + "个字符“" + PieceText(formula, piece) + "”";
}

// Where the operands and operators do not make one arithmetic.
std::string ArrangementText(const std::string& formula, const FormulaFaults& faults)
{
    std::string what;
    if (faults.operatorMissing)
        what = "“" + PieceText(formula, *faults.operatorMissingAfter) + "”和“" + PieceText(formula, *faults.operatorMissing)
               + "”之间少了运算符。";
    else
        what = PlacedPiece(formula, *faults.operandMissing) + (faults.operandMissingAtEnd ? "后面" : "前面")
               + "少了栏目或数字。";
    return what + "\r\n\r\n公式用半角的“+ - * /”把栏目、数字和括号连起来，例如“[5]*[6]”或“([5]+[6])*2”，"
                  "正负号只能写在栏目、数字或括号前面。";
}

// What the first fault of the pieces is, as the warning names it.
std::string PiecesText(const std::string& formula, const FormulaFaults& faults, int columnCount)
{
    std::string what;
    if (!faults.unread.empty())
        what = UnreadList(formula, faults.unread) + "不是公式能计算的字符。\r\n\r\n" + kFormulaCharacters;
    else if (const auto& parenthesis = faults.unpairedParenthesis) {
        const bool opening = formula[parenthesis->begin] == '(';
        what = "第" + std::to_string(CharacterNumber(formula, parenthesis->begin)) + "个字符“" + (opening ? "(" : ")")
               + "”没有配对的“" + (opening ? ")" : "(") + "”。";
    } else if (!faults.strayReferences.empty())
        what = ReferenceList(formula, faults.strayReferences) + "不是本类别的栏目。";
    else
        return "计算公式中的" + ArrangementText(formula, faults);
    return "计算公式中的" + what + "\r\n\r\n公式用方括号中的栏目位置来指栏目，本类别的栏目是[1]到["
           + std::to_string(columnCount) + "]。";
}

bool TakesFormulaResult(std::string_view type)
{
    return type == ColumnType::数字 || type == ColumnType::文本 || type == ColumnType::余额;
}

std::string OwnTypeText(const ColumnRow& own)
{
    return "【" + own.name + "】栏目的类型是【" + own.type + "】，放不下计算公式算出的数。\r\n\r\n"
           "只有【数字】、【文本】和【余额】类型的栏目能有计算公式。";
}

// The columns (1-based places) the stored formula of the column at `place`
// computes from; none when it is not read whole (it computes nothing).
std::vector<int> ComputedFrom(const std::vector<ColumnRow>& columns, int place)
{
    const FormulaRead read = ReadFormula(columns[static_cast<std::size_t>(place) - 1].formula);
    if (!read.Whole())
        return {};
    std::vector<int> from;
    for (const int column : read.arithmetic->Columns())
        if (column >= 1 && column <= static_cast<int>(columns.size()))
            from.push_back(column);
    return from;
}

// The shortest way from the column at `first` back to the column at `own`
// through the stored formulas of the columns between: the places from
// `first` to `own`; empty when the formulas of `first` and the columns it
// reaches never name `own`.
std::vector<int> WayBackToOwn(const std::vector<ColumnRow>& columns, int first, int own)
{
    std::vector<int> cameFrom(columns.size() + 1, 0); // 0: not reached
    std::vector<int> reached{first};
    cameFrom[static_cast<std::size_t>(first)] = first;
    for (std::size_t next = 0; next < reached.size(); ++next) {
        const int at = reached[next];
        for (const int column : ComputedFrom(columns, at)) {
            if (cameFrom[static_cast<std::size_t>(column)] != 0)
                continue;
            cameFrom[static_cast<std::size_t>(column)] = at;
            if (column == own) {
                std::vector<int> way{own};
                for (int back = at; way.back() != first; back = cameFrom[static_cast<std::size_t>(back)])
                    way.push_back(back);
                return {way.rbegin(), way.rend()};
            }
            reached.push_back(column);
        }
    }
    return {};
}

// "【累计】的计算公式用到【金额】栏目自己": each column of the way with the
// one its formula names next, the formula's own column last.
std::string WayBackText(const std::vector<ColumnRow>& columns, const std::vector<int>& way)
{
    const auto name = [&columns](int place) { return "【" + columns[static_cast<std::size_t>(place) - 1].name + "】"; };
    std::string text;
    for (std::size_t i = 0; i + 1 < way.size(); ++i)
        text += (i == 0 ? "" : "，") + name(way[i]) + "的计算公式用到" + name(way[i + 1]);
    return text + "栏目自己";
}

// The first reference that names the formula's own column, no number column,
// or a column whose formula comes back to the own column (through other
// formula columns or directly).
std::optional<std::string> ReferenceText(const std::string& formula, const std::vector<ColumnRow>& columns, int own)
{
    constexpr const char* kNumbersOnly = "\r\n\r\n公式只能用本类别其他的【数字】栏目来计算。";
    constexpr const char* kOwnLastValue = "，每次计算都会用上他上次算出的值。";
    std::optional<std::string> text;
    ForEachFormulaReference(formula, [&](const FormulaPiece& reference) {
        if (text)
            return;
        const ColumnRow& named = columns[static_cast<std::size_t>(reference.column) - 1];
        const std::string quoted = "计算公式中的“" + PieceText(formula, reference) + "”是【" + named.name + "】栏目";
        if (reference.column == own)
            text = quoted + "自己" + kOwnLastValue + kNumbersOnly;
        else if (named.type != ColumnType::数字)
            text = quoted + "，类型是【" + named.type + "】，不是【数字】。" + kNumbersOnly;
        else if (const std::vector<int> way = WayBackToOwn(columns, reference.column, own); !way.empty())
            text = quoted + "，" + WayBackText(columns, way) + kOwnLastValue
                   + "\r\n\r\n计算公式不能经过其他栏目的计算公式用到自己的栏目。";
    });
    return text;
}

} // namespace

std::optional<std::string> FormulaFault(const std::string& formula, const std::vector<ColumnRow>& columns, int own)
{
    const int count = static_cast<int>(columns.size());
    const FormulaRead read = ReadFormula(formula, count);
    if (read.faults.Any())
        return PiecesText(formula, read.faults, count);
    if (!read.Whole()) // blanks alone: no formula
        return std::nullopt;
    if (own < 1 || own > count)
        return std::nullopt;
    if (!TakesFormulaResult(columns[static_cast<std::size_t>(own) - 1].type))
        return OwnTypeText(columns[static_cast<std::size_t>(own) - 1]);
    return ReferenceText(formula, columns, own);
}

std::optional<std::string> StoredFormulaFault(const ColumnRow& stored)
{
    if (stored.formula.empty())
        return std::nullopt;
    const std::vector<ColumnRow> columns = ReadColumnRows(stored.categoryId);
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].id == stored.id)
            return FormulaFault(stored.formula, columns, static_cast<int>(i) + 1);
    return std::nullopt;
}

bool FormulaRefused(const std::string& formula, const std::vector<ColumnRow>& columns, int own, const char* title,
                    const char* outcome)
{
    // Stored, such a formula would compute nothing (a character the reading
    // does not take, a "(" left open, operands without an operator between
    // them) or compute something else than it shows (a text column counting
    // 0, a date turned into a number, a column growing from itself).
    const std::optional<std::string> fault = FormulaFault(formula, columns, own);
    if (!fault)
        return false;
    ShowWarning("警告！\r\n\r\n" + *fault + "\r\n\r\n" + outcome, title);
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
    // Last, so that no question stands between this reading of the columns
    // and the save. The formula is judged with the type the column will have.
    std::vector<ColumnRow> columns = ReadColumnRows(stored.categoryId);
    const auto own = std::find_if(columns.begin(), columns.end(), [&](const ColumnRow& row) { return row.id == stored.id; });
    if (own == columns.end())
        return;
    if (edit.type)
        own->type = *edit.type;
    const int place = static_cast<int>(own - columns.begin()) + 1;
    if (edit.formula && FormulaRefused(*edit.formula, columns, place, kNotChanged, "计算公式不会被修改。"))
        edit.formula.reset();
    // A new type that the kept formula's result does not fit.
    if (edit.type && !edit.formula && !TakesFormulaResult(*edit.type) && ReadFormula(stored.formula).Whole()) {
        ShowWarning("警告！\r\n\r\n【" + stored.name + "】栏目有计算公式，不能改成【" + *edit.type
                        + "】类型，他放不下计算公式算出的数。\r\n\r\n只有【数字】、【文本】和【余额】类型的栏目能有计算公式，"
                          "请先删除他的计算公式。\r\n\r\n栏目的类型不会被修改。",
                    kNotChanged);
        edit.type.reset();
    }
}
