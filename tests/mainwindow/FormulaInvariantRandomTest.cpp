// The invariant of the stored rows, driven at random over the paths that
// write entries. A random category: a date, a text, a customer column, three
// to six number columns and a second text column, some of them with formulas
// (chains of them, a column naming itself or a ring of them, and formulas on
// the date, text and customer columns as an earlier program stored them),
// copied columns (抄袭) and a balance. Random values: negatives, full-width
// digits, "1。5", "1,234", blanks, values near the range, long texts, dates,
// customer names. Random steps: the grid's commit, the entry form's 修改 and
// 新增 (its fields recomputed as the form recomputes them while typing), a
// new entry with and without 抄写上一条, 替换全部, 批量填写, 帐目粘贴,
// 帐目输入 of a workbook, insert, move up and down, delete, undo, redo, a
// column's move, deletion and retype (as the category manager saves them)
// and the customer copy.
//
// After every step the book is read and every live row must hold:
//  - each number cell within ±999,999,999,999;
//  - each formula cell of a number or text column that its formula computes
//    (read whole, naming columns of the category but not its own, in no
//    ring of formulas)
//    what its formula gives on the row's stored values, worked out here on
//    the formula's own terms (numbers counted in 1/10000, products first
//    and kept to 4 decimals, halves to even,
//    any step past the range of money making the whole formula 0; text,
//    date and customer columns count 0; an empty cell holds 0);
//  - no date is changed by a formula: the test never gives a day of this
//    month but today, which a formula's number read as a date would be;
// and the page shows what the book holds, row for row. A step refused for a
// formula's result past the range leaves the book as it was.
//
// Seeds: JIBU_FORMULA_SEED=<n> runs that seed alone; JIBU_FORMULA_SEEDS=<n>
// runs seeds 1..n; otherwise the fixed seeds below.
#include "EntryCommandsFixture.h"

#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/dialogs/FileDialogs.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "categories/ColumnEditChecks.h"
#include "categories/ColumnStore.h"
#include "customers/CustomerCopy.h"
#include "entryaids/BatchFill.h"
#include "entryaids/EntryFormSave.h"
#include "entryaids/FieldFormulas.h"
#include "entryaids/FindReplace.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "mainwindow/EntryClipboardText.h"
#include "mainwindow/ExcelCommands.h"
#include "mainwindow/ExcelTransfer.h"
#include "mainwindow/Form1.h"
#include "grid/PageEditing.h"
#include "pages/CellCommit.h"
#include "pages/ColumnReader.h"
#include "pages/NewEntry.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "support/SimpleCategory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int Page = 3;
constexpr int StepsPerSeed = 70;
constexpr __int128 Scale = 10000;
constexpr __int128 LargestRaw = static_cast<__int128>(999'999'999'999) * Scale;
constexpr __int128 MoneyLimit = static_cast<__int128>(INT64_MAX);
const char* const Dates[] = {"2024-01-06", "2023-05-17", "2025-11-30", "2019-08-21"};
constexpr const char* Today = "2030-01-02"; // the fixture's clock
const char* const CustomerNames[] = {"甲公司", "乙商行"};

// A formula as a sum of terms, each a column, a column times a whole number,
// a whole number, or the product of two columns no formula computes.
struct Term {
    bool negative = false;
    int column = 0;       // 0: none
    int second = 0;       // a product's other column
    int factor = 1;       // a column times this; a number alone when column is 0
};
using Formula = std::vector<Term>;

std::string FormulaText(const Formula& formula)
{
    std::string text;
    for (std::size_t k = 0; k < formula.size(); ++k) {
        const Term& term = formula[k];
        if (term.negative)
            text += "-";
        else if (k > 0)
            text += "+";
        if (term.column == 0) {
            text += std::to_string(term.factor);
            continue;
        }
        text += "[" + std::to_string(term.column) + "]";
        if (term.second != 0)
            text += "*[" + std::to_string(term.second) + "]";
        else if (term.factor != 1)
            text += "*" + std::to_string(term.factor);
    }
    return text;
}

// The formula on the row's values in 1/10000; nullopt for a step past money.
std::optional<__int128> Evaluate(const Formula& formula, const std::map<int, __int128>& values)
{
    const auto value = [&values](int column) {
        const auto found = values.find(column);
        return found == values.end() ? static_cast<__int128>(0) : found->second;
    };
    const auto fits = [](__int128 v) { return v <= MoneyLimit && v >= -MoneyLimit - 1; };
    __int128 sum = 0;
    for (std::size_t k = 0; k < formula.size(); ++k) {
        const Term& term = formula[k];
        __int128 v = 0;
        if (term.column == 0) {
            v = term.factor * Scale;
        } else if (term.second != 0) {
            // Kept to 4 decimals, halves to the even neighbour.
            const __int128 product = value(term.column) * value(term.second);
            v = product / Scale;
            const __int128 rest = product % Scale;
            const __int128 twice = (rest < 0 ? -rest : rest) * 2;
            if (twice > Scale || (twice == Scale && (v & 1) != 0))
                v += product < 0 ? -1 : 1;
        } else {
            v = value(term.column) * term.factor;
        }
        if (!fits(v))
            return std::nullopt;
        if (k == 0)
            sum = term.negative ? -v : v;
        else
            sum = term.negative ? sum - v : sum + v;
        if (!fits(sum))
            return std::nullopt;
    }
    return sum;
}

std::string RawText(__int128 raw)
{
    return Currency::fromRaw(static_cast<std::int64_t>(raw)).toText();
}

struct ColumnPlan {
    std::string name;
    std::string type;
    Formula formula;
    int copy = 0; // 抄袭
};

class FormulaInvariantRandomTest : public EntryCommandsTest, public testing::WithParamInterface<unsigned> {
protected:
    void RunSeed(unsigned seed);

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    void MakeCategory();
    std::string NumberValue();
    std::string ValueFor(int column);
    int NumberColumnAt(int index) const { return firstNumber_ + index; }
    bool IsNumber(int column) const { return plan_[static_cast<std::size_t>(column)].type == "数字"; }
    std::vector<int> ValueColumns() const; // the columns a user types into
    bool IsData(int column) const;          // a column whose cell the book stores: 数字, 文本, 日期, 客户
    int ColumnNamed(const std::string& name) const;
    void ReadPlanFromBook();                // the columns as the book now holds them

    // The steps; each returns its name.
    std::string Commit();
    std::string FormSave(bool added);
    std::string NewEntry();
    std::string ReplaceEverywhere();
    std::string Fill();
    std::string Paste();
    std::string Import();
    std::string InsertMoveDelete();
    std::string UndoRedo();
    std::string CopyCustomer();
    std::string ChangeColumn();

    std::vector<EntryRecord> RandomEntries(int count);
    void SelectRandomRows();

    // The checks after a step: empty when all hold.
    std::vector<std::string> BookRowsNow();
    std::string CheckInvariant();
    std::string CheckPageAgainstBook();

    std::mt19937 random_;
    std::vector<ColumnPlan> plan_; // 1..N
    int category_ = 0;
    int firstNumber_ = 0, numbers_ = 0, customerColumn_ = 0, dateColumn_ = 0;
    std::vector<int> customers_;
    int copies_ = 0;
    QTemporaryDir dir_;
};

bool FormulaInvariantRandomTest::IsData(int column) const
{
    const std::string& type = plan_[static_cast<std::size_t>(column)].type;
    return type == "数字" || type == "文本" || type == "日期" || type == "客户";
}

int FormulaInvariantRandomTest::ColumnNamed(const std::string& name) const
{
    for (int k = 1; k < static_cast<int>(plan_.size()); ++k)
        if (plan_[static_cast<std::size_t>(k)].name == name)
            return k;
    return 0;
}

// A formula of the test's own form read back after its columns were renumbered.
Formula ReadFormulaText(const std::string& text)
{
    Formula formula;
    std::size_t at = 0;
    const auto number = [&] {
        std::size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        const int value = std::stoi(text.substr(at, end - at));
        at = end;
        return value;
    };
    const auto reference = [&] {
        ++at; // "["
        const int column = number();
        ++at; // "]"
        return column;
    };
    while (at < text.size()) {
        Term term;
        if (text[at] == '+' || text[at] == '-')
            term.negative = text[at++] == '-';
        if (text[at] != '[') {
            term.factor = number();
        } else {
            term.column = reference();
            if (at < text.size() && text[at] == '*') {
                ++at;
                if (text[at] == '[')
                    term.second = reference();
                else
                    term.factor = number();
            }
        }
        formula.push_back(term);
    }
    EXPECT_EQ(FormulaText(formula), text) << "a formula the test does not read";
    return formula;
}

void FormulaInvariantRandomTest::ReadPlanFromBook()
{
    plan_.assign(1, ColumnPlan{});
    for (const ColumnRow& row : ReadColumnRows(category_))
        plan_.push_back({row.name, row.type, ReadFormulaText(row.formula), row.copy});
    dateColumn_ = ColumnNamed("日期");
    customerColumn_ = ColumnNamed("客户");
}

std::string FormulaInvariantRandomTest::ChangeColumn()
{
    const int last = static_cast<int>(plan_.size()) - 1;
    std::vector<int> data;
    for (int k = 2; k <= last; ++k)
        if (IsData(k))
            data.push_back(k);
    const int column = data[static_cast<std::size_t>(Pick(0, static_cast<int>(data.size()) - 1))];
    const ColumnPlan& plan = plan_[static_cast<std::size_t>(column)];
    const std::optional<ColumnRow> stored = ReadColumnRow([&] {
        for (const ColumnRow& row : ReadColumnRows(category_))
            if (row.name == plan.name)
                return row.id;
        return 0;
    }());
    std::string what;
    try {
        const int kind = Pick(1, 3);
        if (kind == 1) {
            const int to = Pick(2, last);
            what = "column " + plan.name + " moved to " + std::to_string(to);
            MoveColumn(category_, column, to);
        } else if (kind == 2 && plan.type != "日期" && plan.type != "客户") {
            what = "column " + plan.name + " deleted";
            DeleteColumn(category_, stored->id);
        } else if (plan.type == "数字" || plan.type == "文本") {
            // As the manager saves it: a change its checks refuse is taken out.
            ColumnEdit edit;
            edit.type = plan.type == "数字" ? "文本" : "数字";
            what = "column " + plan.name + " made " + *edit.type;
            RefuseColumnEdit(*stored, edit);
            if (edit.Empty())
                what += ": refused";
            else
                SaveColumn(category_, stored->id, edit);
        } else {
            what = "column " + plan.name + " left";
        }
    } catch (const std::exception& error) {
        what += std::string(": refused (") + error.what() + ")";
    }
    ReadPlanFromBook();
    显示页内容(Page);
    return what;
}

std::vector<int> FormulaInvariantRandomTest::ValueColumns() const
{
    std::vector<int> columns;
    for (int k = 2; k < static_cast<int>(plan_.size()); ++k) {
        const std::string& type = plan_[static_cast<std::size_t>(k)].type;
        if (type == "数字" || type == "文本" || type == "日期" || type == "客户")
            columns.push_back(k);
    }
    return columns;
}

void FormulaInvariantRandomTest::MakeCategory()
{
    const auto column = [](const char* name, const char* type) { return ColumnPlan{name, type, {}, 0}; };
    plan_ = {{}, column("序号", "序号"), column("日期", "日期"), column("摘要", "文本"), column("客户", "客户")};
    dateColumn_ = 2;
    customerColumn_ = 4;
    firstNumber_ = 5;
    numbers_ = Pick(3, 6);
    for (int k = 0; k < numbers_; ++k)
        plan_.push_back({"数" + std::to_string(k + 1), "数字", {}, 0});
    plan_.push_back(column("备注", "文本"));
    plan_.push_back(column("余额", "余额"));
    plan_.push_back(column("操作员", "操作员"));
    plan_.push_back(column("修改时间", "修改时间"));
    const int last = static_cast<int>(plan_.size()) - 1;
    // Which number columns get a formula, then the formulas.
    std::vector<bool> computed(plan_.size(), false);
    for (int k = 0; k < numbers_; ++k)
        computed[static_cast<std::size_t>(NumberColumnAt(k))] = Chance(55);
    std::vector<int> raw;
    for (int k = 0; k < numbers_; ++k)
        if (!computed[static_cast<std::size_t>(NumberColumnAt(k))])
            raw.push_back(NumberColumnAt(k));
    const auto randomFormula = [&] {
        Formula formula;
        const int terms = Pick(1, 3);
        for (int t = 0; t < terms; ++t) {
            Term term;
            term.negative = Chance(25);
            const int kind = Pick(1, 10);
            if (kind <= 5) {
                // Mostly number columns; now and then one that counts 0.
                term.column = Chance(85) ? NumberColumnAt(Pick(0, numbers_ - 1)) : Pick(2, 4);
            } else if (kind <= 7) {
                term.column = NumberColumnAt(Pick(0, numbers_ - 1));
                term.factor = Pick(2, 10);
            } else if (kind <= 8 || raw.size() < 1) {
                term.factor = Pick(1, 100);
            } else {
                term.column = raw[static_cast<std::size_t>(Pick(0, static_cast<int>(raw.size()) - 1))];
                term.second = raw[static_cast<std::size_t>(Pick(0, static_cast<int>(raw.size()) - 1))];
            }
            formula.push_back(term);
        }
        return formula;
    };
    for (int k = 0; k < numbers_; ++k)
        if (computed[static_cast<std::size_t>(NumberColumnAt(k))])
            plan_[static_cast<std::size_t>(NumberColumnAt(k))].formula = randomFormula();
    // Formulas an earlier program stored on columns that cannot hold them,
    // and on the text columns.
    if (Chance(40))
        plan_[2].formula = {Term{false, NumberColumnAt(0), 0, 1}, Term{false, 0, 0, 1}};
    if (Chance(25))
        plan_[3].formula = randomFormula();
    if (Chance(15))
        plan_[4].formula = {Term{false, NumberColumnAt(0), 0, 1}};
    if (Chance(50))
        plan_[static_cast<std::size_t>(firstNumber_ + numbers_)].formula = randomFormula();
    for (int k = 2; k <= firstNumber_ + numbers_; ++k)
        plan_[static_cast<std::size_t>(k)].copy = Chance(20) ? 1 : 0;

    std::vector<BookSchema::EntryColumn> columns;
    for (int k = 1; k <= last; ++k)
        columns.push_back({plan_[static_cast<std::size_t>(k)].name, plan_[static_cast<std::size_t>(k)].type});
    BookDatabase& db = TheBookDatabase();
    const std::string balance = "[" + std::to_string(NumberColumnAt(0)) + "]-[" + std::to_string(NumberColumnAt(1)) + "]";
    category_ = AddSimpleCategory(db, "不变", columns, 12, balance);
    for (int k = 2; k <= firstNumber_ + numbers_; ++k) {
        const ColumnPlan& column = plan_[static_cast<std::size_t>(k)];
        db.Execute("UPDATE 类别属性 SET 公式=?, 抄袭=? WHERE 类别ID=? AND 栏目名=?",
                   {FormulaText(column.formula), column.copy, category_, column.name});
    }
    db.Execute("UPDATE 配置 SET 内容=? WHERE 名称=?", {std::to_string(category_), BookSchema::SettingKey::PageCategoryId(Page)});
    customers_.clear();
    for (int k = 0; k < 2; ++k) {
        db.Execute("INSERT INTO 客户 (名称,创建日期,图标,编号,类别ID,电话,传真,地址,联系人,余额,银行,帐号,税号,备注) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   {CustomerNames[k], FieldValue::StoredDateTime("2024-01-01 00:00:00"), 0, 3001 + k, category_, "", "",
                    "", "", Currency(), "", "", "", ""});
        customers_.push_back(static_cast<int>(db.LastInsertRowId()));
    }
}

std::string FormulaInvariantRandomTest::NumberValue()
{
    static const char* const odd[] = {"１２", "1。5", "－3", "1,234", " 7 ", "", "999999999999", "-999999999999",
                                      "500000000000", "-0.5", "12.34", "一千", "0", "2.25"};
    if (Chance(40))
        return odd[Pick(0, static_cast<int>(std::size(odd)) - 1)];
    const int whole = Pick(-500, 2000);
    return Chance(30) ? std::to_string(whole) + "." + std::to_string(Pick(1, 99)) : std::to_string(whole);
}

std::string FormulaInvariantRandomTest::ValueFor(int column)
{
    const std::string& type = plan_[static_cast<std::size_t>(column)].type;
    if (type == "数字")
        return NumberValue();
    if (type == "日期")
        return Chance(85) ? Dates[Pick(0, 3)] : std::string(Chance(50) ? "" : "2024-13-45");
    if (type == "客户")
        return CustomerNames[Pick(0, 1)];
    if (Chance(10))
        return std::string(static_cast<std::size_t>(Pick(150, 260)), Chance(50) ? 'x' : '7');
    static const char* const texts[] = {"摘要", "１２", "1。5", "", "备注一", "12"};
    return texts[Pick(0, static_cast<int>(std::size(texts)) - 1)];
}

void FormulaInvariantRandomTest::SelectRandomRows()
{
    for (int row = 1; row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].Selected = Chance(30) ? FlagTrue : FlagFalse;
}

std::string FormulaInvariantRandomTest::Commit()
{
    if (EntryCount() == 0)
        return NewEntry();
    const std::vector<int> columns = ValueColumns();
    const int column = columns[static_cast<std::size_t>(Pick(0, static_cast<int>(columns.size()) - 1))];
    const int row = Pick(1, EntryCount());
    const std::string value = ValueFor(column);
    window->VScroll1()->SetValue(std::max(0, row - 1));
    int c = column;
    editing->模拟按下(c, row - window->VScroll1()->value());
    if (!editing->Editor().IsOpen())
        return "commit: no editor";
    CellTextBox* box = editing->Editor().Text1;
    box->SelectAll();
    if (box->pasted)
        box->pasted(QString::fromStdString(value));
    if (EditorDirty)
        保存帐条();
    editing->Editor().CloseEditor();
    EditorDirty = false;
    return "commit [" + std::to_string(column) + "," + std::to_string(row) + "] \"" + value + "\"";
}

std::string FormulaInvariantRandomTest::FormSave(bool added)
{
    if (added && !新增一条帐目())
        return "form new: refused";
    if (EntryCount() == 0)
        return "form: no entry";
    const int row = added ? EntryCount() : Pick(1, EntryCount());
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
    std::vector<std::string> texts(plan_.size());
    for (int k = 1; k < static_cast<int>(plan_.size()); ++k)
        texts[static_cast<std::size_t>(k)] = entry.Cells[k];
    // Customer fields show names, as the form shows them.
    for (std::size_t i = 0; i < customers_.size(); ++i)
        if (texts[static_cast<std::size_t>(customerColumn_)] == std::to_string(customers_[i]))
            texts[static_cast<std::size_t>(customerColumn_)] = CustomerNames[i];
    const std::vector<std::string> loaded = texts;
    std::ostringstream what;
    what << (added ? "form new" : "form edit") << " row " << row << ":";
    const int changes = Pick(1, 3);
    for (int n = 0; n < changes; ++n) {
        const std::vector<int> columns = ValueColumns();
        const int column = columns[static_cast<std::size_t>(Pick(0, static_cast<int>(columns.size()) - 1))];
        texts[static_cast<std::size_t>(column)] = ValueFor(column);
        what << " [" << column << "]=\"" << texts[static_cast<std::size_t>(column)] << "\"";
        // The form recomputes the formula fields while a number or a date is typed.
        const std::string& type = plan_[static_cast<std::size_t>(column)].type;
        if (type == "数字" || type == "日期") {
            FormulaFieldRun run{ColumnAttributes, row, row > 1 ? PageEntries[static_cast<std::size_t>(row) - 1].Balance
                                                               : Currency(),
                                "", {}};
            栏目计算(texts, run, column);
        }
    }
    SaveEntryForm(row, texts, loaded, true);
    return what.str();
}

std::string FormulaInvariantRandomTest::NewEntry()
{
    QAction* copyPrevious = window->Commands().Action("帐目抄写上一条");
    const bool copy = Chance(40);
    if (copyPrevious)
        copyPrevious->setChecked(copy);
    新增一条帐目();
    return copy ? "new entry, copying the one above" : "new entry";
}

std::string FormulaInvariantRandomTest::ReplaceEverywhere()
{
    static const char* const finds[] = {"1", "2", "5", "0", "摘要", "-"};
    static const char* const replacements[] = {"２", "9", "。", "-", "99999999", "", "1,2"};
    const QString find = finds[Pick(0, static_cast<int>(std::size(finds)) - 1)];
    const QString replacement = replacements[Pick(0, static_cast<int>(std::size(replacements)) - 1)];
    FindOptions options;
    ReplaceAll(find, replacement, options);
    return "replace all \"" + find.toStdString() + "\" by \"" + replacement.toStdString() + "\"";
}

std::string FormulaInvariantRandomTest::Fill()
{
    if (EntryCount() == 0)
        return "fill: no entry";
    SelectRandomRows();
    const std::vector<int> columns = ValueColumns();
    BatchFillInput input;
    const int column = columns[static_cast<std::size_t>(Pick(0, static_cast<int>(columns.size()) - 1))];
    input.columnTag = std::to_string(column);
    const std::string& type = plan_[static_cast<std::size_t>(column)].type;
    input.start = type == "日期" ? std::string(Dates[Pick(0, 3)]) : type == "客户" ? std::string(CustomerNames[0])
                                                                                  : std::to_string(Pick(-5, 999999));
    if (Chance(15))
        input.start = "999999999990";
    input.increment = std::to_string(Pick(0, 3));
    std::string what = "fill [" + input.columnTag + "] from \"" + input.start + "\" by " + input.increment;
    const auto plan = PlanBatchFill(input);
    if (const auto* planned = std::get_if<BatchFillPlan>(&plan))
        RunBatchFill(*planned);
    else
        what += ": refused";
    for (int row = 1; row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].Selected = FlagFalse;
    return what;
}

std::vector<EntryRecord> FormulaInvariantRandomTest::RandomEntries(int count)
{
    std::vector<EntryRecord> entries(1);
    for (int n = 0; n < count; ++n) {
        EntryRecord entry;
        for (const int k : ValueColumns())
            entry.Cells[k] = plan_[static_cast<std::size_t>(k)].type == "客户" ? std::to_string(customers_[static_cast<std::size_t>(Pick(0, 1))])
                                                                           : ValueFor(k);
        // Formula cells arrive holding anything.
        for (const int k : ValueColumns())
            if (IsNumber(k) && !plan_[static_cast<std::size_t>(k)].formula.empty() && Chance(50))
                entry.Cells[k] = std::to_string(Pick(-99, 99));
        entry.Selected = FlagTrue;
        entry.操作员 = 1;
        entry.修改时间 = "2024-02-02 10:00:00";
        entries.push_back(entry);
    }
    return entries;
}

std::string FormulaInvariantRandomTest::Paste()
{
    const std::vector<EntryRecord> entries = RandomEntries(Pick(1, 3));
    QGuiApplication::clipboard()->setText(QString::fromStdString(WriteEntryClipboardText(entries, ColumnAttributes)));
    Shortcut(Qt::Key_V);
    return "paste " + std::to_string(entries.size() - 1);
}

std::string FormulaInvariantRandomTest::Import()
{
    const std::vector<EntryRecord> entries = RandomEntries(Pick(1, 3));
    const std::string path = dir_.filePath(QString("帐目%1.XLS").arg(Pick(1, 1000000))).toStdString();
    BookReferenceNames names(false);
    WriteSelectedEntries(path, entries, ColumnAttributes, names);
    ScopedFileDialogRecorder dialogs;
    dialogs->answers.push_back(FileDialogAnswer{{path}, 0});
    Menu("帐目输入");
    return "import " + std::to_string(entries.size() - 1);
}

std::string FormulaInvariantRandomTest::InsertMoveDelete()
{
    if (EntryCount() == 0)
        return NewEntry();
    const int row = Pick(1, EntryCount());
    const int what = Pick(1, 4);
    if (what == 4) {
        SelectRandomRows();
        Menu("帐目删除");
        return "delete";
    }
    window->VScroll1()->SetValue(std::max(0, row - 1));
    int c = 3;
    editing->模拟按下(c, row - window->VScroll1()->value());
    const char* command = what == 1 ? "帐目插入" : what == 2 ? "帐目上移" : "帐目下移";
    Menu(command);
    editing->Editor().CloseEditor();
    EditorDirty = false;
    return std::string(command) + " at " + std::to_string(row);
}

std::string FormulaInvariantRandomTest::UndoRedo()
{
    const bool undo = Chance(60);
    QAction* action = window->Commands().Action(undo ? "工具恢复" : "工具重做");
    if (!action || !action->isEnabled())
        return undo ? "undo: none" : "redo: none";
    action->trigger();
    return undo ? "undo" : "redo";
}

std::string FormulaInvariantRandomTest::CopyCustomer()
{
    int newId = 0;
    const CopyProblem problem =
        CopyCustomerRow(customers_[static_cast<std::size_t>(Pick(0, 1))], "复制" + std::to_string(++copies_), newId);
    显示页内容(Page);
    return "customer copy" + std::string(problem == CopyProblem::None ? "" : ": refused");
}

std::vector<std::string> FormulaInvariantRandomTest::BookRowsNow()
{
    return BookRows(std::to_string(category_));
}

std::string FormulaInvariantRandomTest::CheckInvariant()
{
    const int last = static_cast<int>(plan_.size()) - 1;
    // The formulas that compute: on a number or text column, in no ring of
    // number formula columns naming each other.
    std::vector<bool> ring(plan_.size(), false);
    for (int k = 2; k <= last; ++k)
        for (const Term& term : plan_[static_cast<std::size_t>(k)].formula)
            if (term.column == k || term.second == k)
                ring[static_cast<std::size_t>(k)] = true; // a column naming itself, of any type
    for (int k = 2; k <= last; ++k) {
        if (!IsNumber(k) || plan_[static_cast<std::size_t>(k)].formula.empty())
            continue;
        std::set<int> seen;
        std::vector<int> open{k};
        while (!open.empty() && !ring[static_cast<std::size_t>(k)]) {
            const int at = open.back();
            open.pop_back();
            for (const Term& term : plan_[static_cast<std::size_t>(at)].formula)
                for (const int named : {term.column, term.second})
                    if (named != 0 && IsNumber(named) && !plan_[static_cast<std::size_t>(named)].formula.empty()) {
                        if (named == k)
                            ring[static_cast<std::size_t>(k)] = true;
                        else if (seen.insert(named).second)
                            open.push_back(named);
                    }
        }
    }
    std::string fields = "ID,状态";
    std::vector<int> data;
    for (int k = 2; k <= last; ++k)
        if (IsData(k)) {
            data.push_back(k);
            fields += ",[" + plan_[static_cast<std::size_t>(k)].name + "]";
        }
    Recordset rs = TheBookDatabase().OpenRecordset("select " + fields + " from [" + std::to_string(category_) +
                                                   "] where 状态<200 order by ID");
    std::ostringstream problems;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int id = static_cast<int>(rs.Field(0).ToInteger());
        std::map<int, __int128> values;
        std::map<int, std::string> texts;
        for (std::size_t f = 0; f < data.size(); ++f) {
            const int k = data[f];
            const FieldValue field = rs.Field(static_cast<int>(f) + 2);
            if (IsNumber(k)) {
                values[k] = field.IsNull() ? 0 : static_cast<__int128>(field.ToCurrency().raw());
                if (values[k] > LargestRaw || values[k] < -LargestRaw)
                    problems << "row " << id << " [" << k << "] holds " << RawText(values[k]) << ", past the range\n";
            } else {
                const std::string text = field.IsNull() ? "" : field.ToText();
                texts[k] = text == " " ? "" : text;
            }
        }
        // The test gives dates of earlier years (a fill steps on from them
        // by days, a replacement may change their digits) or today; a
        // formula's number read as a date is a day of this month.
        const std::string date = texts[dateColumn_].substr(0, 10);
        if (date != Today && date.compare(0, 8, std::string(Today).substr(0, 8)) == 0)
            problems << "row " << id << " holds the date " << date << ", which no one gave\n";
        // Formula cells, each after the formulas it names (number columns,
        // computed in the order a chain needs: repeat until settled).
        std::map<int, __int128> computed = values;
        for (int pass = 0; pass < last; ++pass)
            for (const int k : data)
                if (IsNumber(k) && !plan_[static_cast<std::size_t>(k)].formula.empty() && !ring[static_cast<std::size_t>(k)])
                    computed[k] = Evaluate(plan_[static_cast<std::size_t>(k)].formula, computed).value_or(0);
        for (const int k : data) {
            const Formula& formula = plan_[static_cast<std::size_t>(k)].formula;
            if (formula.empty() || ring[static_cast<std::size_t>(k)])
                continue;
            const std::string& type = plan_[static_cast<std::size_t>(k)].type;
            const __int128 expected = Evaluate(formula, computed).value_or(0);
            if (type == "数字" && values[k] != expected)
                problems << "row " << id << " [" << k << "] = " << FormulaText(formula) << " holds " << RawText(values[k])
                         << ", its formula gives " << RawText(expected) << "\n";
            if (type == "文本" && expected <= MoneyLimit && expected >= -MoneyLimit &&
                texts[k] != RawText(expected) && !(texts[k].empty() && expected == 0))
                problems << "row " << id << " [" << k << "] = " << FormulaText(formula) << " holds \"" << texts[k]
                         << "\", its formula gives " << RawText(expected) << "\n";
        }
    }
    return problems.str();
}

std::string FormulaInvariantRandomTest::CheckPageAgainstBook()
{
    std::ostringstream problems;
    std::map<int, int> rowOfId;
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        if (entry.ID == 0) {
            problems << "page row " << row << " has no row in the book\n";
            continue;
        }
        rowOfId[entry.ID] = row;
    }
    std::string fields = "ID";
    std::vector<int> data;
    for (int k = 2; k < static_cast<int>(plan_.size()); ++k)
        if (IsData(k)) {
            data.push_back(k);
            fields += ",[" + plan_[static_cast<std::size_t>(k)].name + "]";
        }
    Recordset rs = TheBookDatabase().OpenRecordset("select " + fields + " from [" + std::to_string(category_) +
                                                   "] where 状态<200 order by ID");
    std::size_t live = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        ++live;
        const int id = static_cast<int>(rs.Field(0).ToInteger());
        const auto found = rowOfId.find(id);
        if (found == rowOfId.end()) {
            problems << "row " << id << " of the book is not on the page\n";
            continue;
        }
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(found->second)];
        for (std::size_t f = 0; f < data.size(); ++f) {
            const int k = data[f];
            const FieldValue field = rs.Field(static_cast<int>(f) + 1);
            const std::string& type = plan_[static_cast<std::size_t>(k)].type;
            const std::string cell = entry.Cells[k];
            bool same = true;
            if (type == "数字")
                same = (field.IsNull() ? Currency() : field.ToCurrency()) == Currency::parse(cell.empty() ? "0" : cell).value_or(Currency::fromInteger(-1));
            else if (type == "文本")
                same = (field.IsNull() || field.ToText() == " " ? std::string() : field.ToText()) ==
                       (cell == " " ? std::string() : cell); // an empty text is stored as one blank
            else if (type == "日期")
                same = (field.IsNull() ? std::string() : field.ToText().substr(0, 10)) == cell;
            else if (type == "客户")
                same = (field.IsNull() ? std::string() : field.ToText()) == cell || (field.IsNull() && cell == "0");
            if (!same)
                problems << "row " << id << " [" << k << "]: the page shows \"" << cell << "\", the book holds \""
                         << (field.IsNull() ? "(null)" : field.ToText()) << "\"\n";
        }
    }
    if (live != rowOfId.size())
        problems << "the page shows " << rowOfId.size() << " entries, the book holds " << live << "\n";
    return problems.str();
}

void FormulaInvariantRandomTest::RunSeed(unsigned seed)
{
    random_.seed(seed);
    MakeCategory();
    InstallExcelCommands(Open(Page));
    SwitchOn();
    std::ostringstream columns;
    for (int k = 2; k < static_cast<int>(plan_.size()); ++k)
        columns << "[" << k << "] " << plan_[static_cast<std::size_t>(k)].name << " " << plan_[static_cast<std::size_t>(k)].type
                << (plan_[static_cast<std::size_t>(k)].formula.empty() ? "" : " = " + FormulaText(plan_[static_cast<std::size_t>(k)].formula))
                << "\n";
    SCOPED_TRACE("seed " + std::to_string(seed) + ", columns:\n" + columns.str());
    std::vector<std::string> done;
    for (int step = 1; step <= StepsPerSeed; ++step) {
        ForgetShown();
        const std::vector<std::string> before = BookRowsNow();
        const int kind = Pick(1, 100);
        std::string what;
        if (kind <= 28)
            what = Commit();
        else if (kind <= 36)
            what = FormSave(false);
        else if (kind <= 41)
            what = FormSave(true);
        else if (kind <= 48)
            what = NewEntry();
        else if (kind <= 54)
            what = ReplaceEverywhere();
        else if (kind <= 61)
            what = Fill();
        else if (kind <= 69)
            what = Paste();
        else if (kind <= 73)
            what = Import();
        else if (kind <= 85)
            what = InsertMoveDelete();
        else if (kind <= 95)
            what = UndoRedo();
        else if (kind <= 97)
            what = ChangeColumn();
        else
            what = CopyCustomer();
        done.push_back(std::to_string(step) + ": " + what);
        const std::vector<std::string> told = ShownTexts();
        bool refusedForRange = false;
        for (const std::string& text : told)
            refusedForRange = refusedForRange || text.find("计算公式算出了") != std::string::npos;
        std::string problems = CheckInvariant() + CheckPageAgainstBook();
        if (refusedForRange && BookRowsNow() != before)
            problems += "a step refused for a formula's result changed the book\n";
        if (!problems.empty()) {
            std::string trace;
            for (const std::string& line : done)
                trace += line + "\n";
            for (const std::string& text : told)
                trace += "told: " + text + "\n";
            ADD_FAILURE() << "after step " << step << " (" << what << "):\n" << problems << "steps:\n" << trace;
            return;
        }
    }
}

std::vector<unsigned> Seeds()
{
    if (const char* one = std::getenv("JIBU_FORMULA_SEED"))
        return {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    if (const char* count = std::getenv("JIBU_FORMULA_SEEDS")) {
        std::vector<unsigned> seeds;
        for (unsigned seed = 1; seed <= std::strtoul(count, nullptr, 10); ++seed)
            seeds.push_back(seed);
        return seeds;
    }
    return {7, 19, 42};
}

TEST_P(FormulaInvariantRandomTest, EveryPathKeepsEachStoredRowInLineWithItsFormulas) { RunSeed(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, FormulaInvariantRandomTest, testing::ValuesIn(Seeds()),
                         [](const testing::TestParamInfo<unsigned>& seed) { return std::to_string(seed.param); });

} // namespace
