// The invariant of the stored rows, driven at random over the paths that
// write entries. A random category: a date, a text, a customer column, three
// to six number columns and a second text column, some of them with formulas
// (sums, products and quotients, groups in brackets, signs, decimal
// constants; chains of them, a column naming itself or a ring of them, and
// formulas on the date, text and customer columns as an earlier program
// stored them), copied columns (抄袭) and a balance whose formula may divide.
// A formula may also name a column the category lacks ([99]), as an older
// book's may.
// Random values: negatives, full-width digits, "1。5", "1,234", blanks, values
// near the range, long texts, dates, customer names. Random steps: the grid's
// commit, the entry form's 修改 and 新增 driven in the real entry editor
// (fields typed, emptied and typed back to what they showed, in any order,
// the editor working out its formula fields as the user types), a new entry
// with and without 抄写上一条,
// 替换全部, 批量填写, 帐目粘贴, 帐目输入 of a workbook, insert, move up and
// down, delete, undo, redo, a column's move, deletion and retype and a
// formula's change (as the category manager saves them), the customer copy,
// a result an older program left a little off its formula, 注销, 保护 and
// 正常, 清除 of selected or unselected entries (the page then shows some of
// the book), 替换全部 of whole cells, whose count of replaced cells is
// checked, and the find window's single 替换 committed as typed. The steps
// work on the page as it stands: all the category's entries, a customer's
// page, a page of a filter, or a page sorted by a column (栏目排序). Before some steps another computer (a second connection to the
// book) sets a number a formula reads in some row, leaving its results, and
// the page does not hear of it until the step is over; before others it
// changes a formula as its category manager saves it (raising the
// category's column mark), so a write of this computer's page is refused as
// changed elsewhere, storing nothing, and the page reads its columns again.
//
// The invariant, held after every step against the book as it was before:
//  - a value written into a formula cell is stored (or, a refusal told, the
//    cell holds what it held); any other formula cell changes only where the
//    step wrote a column its formula names, and where it changed or a 数字
//    column it names changed it holds what its formula gives on the row's
//    stored values, the row as the book held it at the write; a new entry
//    holds every formula's result or what was written into the cell;
//    contents an insert or a move only carry to
//    another row arrive unchanged, and so do those a customer's copy copies
//    but for the customer; no other cell changes that the step did not write;
//    an undo or a redo stores a row the book held, byte for byte;
//  - 替换全部 matching whole cells counts as replaced the cells it found
//    whose stored value changed, those it names refused apart;
//  - a result past ±999,999,999,999, or any step of it past the range of
//    money, is refused: such a step leaves the book as it was;
//  - each number cell lies within ±999,999,999,999, and no date is changed
//    by a formula (the test never gives a day of this month but today, which
//    a formula's number read as a date would be);
// and the page shows what the book holds: its cells, each entry's balance
// (the balance formula summed down the page), the totals strip and the
// drawn rows.
//
// What a formula gives is worked out here by arithmetic of the test's own,
// exact on counts of 1/10000, as a formula computes: groups first, then "*"
// and "/" left to right, then "+" and "-"; every number read to 4 decimals,
// halves to even; a product kept to 4 decimals, halves to even; a quotient
// taken to 15 significant digits, then to 4 decimals, halves to even (worked
// out in double precision, whose error may move the 15th digit: either
// neighbour is taken); a division by zero makes its group, or the whole
// formula, 0; 数字 cells count their number (an empty one 0), any other
// column 0. A formula computes a 数字 or 文本 cell when it names only columns
// of the category, not its own, and is in no ring of 数字 formulas.
//
// Seeds: JIBU_FORMULA_SEED=<n> runs that seed alone; JIBU_FORMULA_SEEDS=<n>
// runs seeds 1..n; JIBU_FORMULA_SEEDS=<a>-<b> runs seeds a..b; otherwise the
// fixed seeds below. JIBU_FORMULA_CHANGE_UNMARKED=1: another computer's
// formula change leaves the column mark as it was.
#include "EntryCommandsFixture.h"
#include "EntryFormDriver.h"

#include "controls/VScroll.h"
#include "core/AppGlobals.h"
#include "core/dialogs/FileDialogs.h"
#include "core/MessageBoxes.h"
#include "core/storage/BookDatabase.h"
#include "core/storage/BookSchema.h"
#include "core/storage/Recordset.h"
#include "core/storage/Transaction.h"
#include "categories/ColumnEditChecks.h"
#include "categories/ColumnStore.h"
#include "customers/CustomerCopy.h"
#include "filters/FilteredPage.h"
#include "entryaids/BatchFill.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/EntryFormSave.h"
#include "entryaids/FindMatch.h"
#include "entryaids/FindReplace.h"
#include "entryaids/FindReplaceCells.h"
#include "entryaids/Form19.h"
#include "grid/CellEditor.h"
#include "grid/CellTextBox.h"
#include "grid/PageView.h"
#include "grid/PictureBox.h"
#include "grid/RowText.h"
#include "mainwindow/EntryClipboardText.h"
#include "mainwindow/ExcelCommands.h"
#include "mainwindow/ExcelTransfer.h"
#include "mainwindow/Form1.h"
#include "grid/PageEditing.h"
#include "pages/CellCommit.h"
#include "pages/ColumnMark.h"
#include "pages/ColumnReader.h"
#include "pages/CustomerPage.h"
#include "pages/NewEntry.h"
#include "pages/PageDisplay.h"
#include "pages/PageState.h"
#include "support/SimpleCategory.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int Page = 3;
constexpr int StepsPerSeed = 70;
// Whether another computer's formula change raises the category's column
// mark, as its category manager does for every change of a formula. With
// JIBU_FORMULA_CHANGE_UNMARKED=1 it changes the formula alone (as a program
// that raised the mark only for a column's name or type did), and a write
// here may then store a result of the formula it replaced.
bool FormulaChangeRaisesTheMark() { return std::getenv("JIBU_FORMULA_CHANGE_UNMARKED") == nullptr; }
// A column no category has: a formula naming it computes nothing.
constexpr int MissingColumn = 99;
const char* const Dates[] = {"2024-01-06", "2023-05-17", "2025-11-30", "2019-08-21"};
constexpr const char* Today = "2030-01-02"; // the fixture's clock
const char* const CustomerNames[] = {"甲公司", "乙商行"};

// ---------------------------------------------------------------------------
// The test's own arithmetic: money as an exact count of 1/10000.

using Raw = __int128;
constexpr Raw Scale = 10000;
constexpr Raw LargestCell = static_cast<Raw>(999'999'999'999) * Scale; // a 数字 cell's range
constexpr Raw MoneyMax = static_cast<Raw>(INT64_MAX);                  // money's range
constexpr Raw MoneyMin = static_cast<Raw>(INT64_MIN);

bool IsMoney(Raw v) { return v >= MoneyMin && v <= MoneyMax; }

Raw PowerOfTen(int n)
{
    Raw p = 1;
    for (int k = 0; k < n; ++k)
        p *= 10;
    return p;
}

// n / d (d > 0) to the nearest whole number, halves to the even one.
Raw DivideHalfEven(Raw n, Raw d)
{
    Raw q = n / d;
    const Raw rest = n % d;
    const Raw twice = (rest < 0 ? -rest : rest) * 2;
    if (twice > d || (twice == d && q % 2 != 0))
        q += n < 0 ? -1 : 1;
    return q;
}

// "-12.5" for -125000: no grouping, no trailing zeros.
std::string DecimalText(Raw raw)
{
    const bool negative = raw < 0;
    Raw magnitude = negative ? -raw : raw;
    std::string whole;
    for (Raw w = magnitude / Scale; whole.empty() || w > 0; w /= 10)
        whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(w % 10)));
    std::string fraction;
    for (Raw f = magnitude % Scale, unit = Scale / 10; f > 0; f %= unit, unit /= 10)
        fraction += static_cast<char>('0' + static_cast<int>(f / unit));
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

// Digits with an optional "." and more digits, read to 4 decimals, halves
// to even; nullopt for anything else.
std::optional<Raw> ReadDecimal(const std::string& text)
{
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++at;
    Raw digits = 0;
    int decimals = 0, count = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c)) || count > 30)
            return std::nullopt;
        digits = digits * 10 + (c - '0');
        ++count;
        decimals += point ? 1 : 0;
    }
    if (count == 0)
        return std::nullopt;
    const Raw raw = decimals <= 4 ? digits * PowerOfTen(4 - decimals) : DivideHalfEven(digits, PowerOfTen(decimals - 4));
    return negative ? -raw : raw;
}

// A value as the formula arithmetic leaves it: a range of counts [lo, hi]
// (one count unless a quotient's 15th digit is in doubt), a failure (a
// division by zero: its group, or the formula, gives 0), a step past the
// range of money, or beyond what the test tells (a failure and an overflow
// together, a range half past money, a divisor that may be 0).
struct Value {
    enum State { Number, Failed, Overflow, Unknown };
    State state = Number;
    Raw lo = 0, hi = 0;
};

Value Exactly(Raw v) { return IsMoney(v) ? Value{Value::Number, v, v} : Value{Value::Overflow}; }

// The hull of a few candidate results, each nullopt when past money.
Value Hull(const std::vector<std::optional<Raw>>& candidates)
{
    Value hull{Value::Number, 0, 0};
    bool any = false, past = false;
    for (const std::optional<Raw>& c : candidates) {
        if (!c || !IsMoney(*c)) {
            past = true;
            continue;
        }
        hull.lo = any ? std::min(hull.lo, *c) : *c;
        hull.hi = any ? std::max(hull.hi, *c) : *c;
        any = true;
    }
    if (past)
        return Value{any ? Value::Unknown : Value::Overflow};
    return hull;
}

// The state of a step over a and b when either is no number.
std::optional<Value> NotNumbers(const Value& a, const Value& b)
{
    if (a.state == Value::Number && b.state == Value::Number)
        return std::nullopt;
    if (a.state == Value::Unknown || b.state == Value::Unknown)
        return Value{Value::Unknown};
    const bool failed = a.state == Value::Failed || b.state == Value::Failed;
    const bool overflow = a.state == Value::Overflow || b.state == Value::Overflow;
    return Value{failed && overflow ? Value::Unknown : failed ? Value::Failed : Value::Overflow};
}

Raw Product(Raw a, Raw b) { return DivideHalfEven(a * b, Scale); }

// a / b (b ≠ 0) as money: the exact quotient to 15 significant digits, then to
// 4 decimals. The quotient is computed in double precision (a, b and the
// division each rounded), up to 3 units of its last place off: both
// neighbours its 15th digit may then take are candidates. nullopt past money.
std::vector<std::optional<Raw>> Quotient(Raw a, Raw b)
{
    if (a == 0)
        return {Raw{0}};
    const bool negative = (a < 0) != (b < 0);
    const Raw n = a < 0 ? -a : a, d = b < 0 ? -b : b;
    // 10^e <= n/d < 10^(e+1)
    int e = 0;
    if (n >= d) {
        while (n >= d * PowerOfTen(e + 1))
            ++e;
    } else {
        while (n * PowerOfTen(-e) < d) {
            --e;
            if (e < -6)
                return {Raw{0}}; // below 0.000001: 0, whatever its digits
        }
    }
    const Raw numerator = e <= 14 ? n * PowerOfTen(14 - e) : n;
    const Raw denominator = e <= 14 ? d : d * PowerOfTen(e - 14);
    const Raw digits = numerator / denominator; // 15 digits, cut
    const long double fraction = static_cast<long double>(numerator % denominator) / static_cast<long double>(denominator);
    const long double doubt = static_cast<long double>(digits) / 1e14L * 0.07L; // in units of the 15th digit
    std::vector<std::optional<Raw>> candidates;
    for (const long double shift : {-doubt, doubt}) {
        const Raw kept = digits + static_cast<Raw>(std::floor(fraction + shift + 0.5L));
        // kept × 10^(e-14), in 1/10000
        const Raw raw = e >= 10 ? kept * PowerOfTen(e - 10) : DivideHalfEven(kept, PowerOfTen(10 - e));
        candidates.push_back(IsMoney(negative ? -raw : raw) ? std::optional<Raw>(negative ? -raw : raw) : std::nullopt);
    }
    return candidates;
}

// ---------------------------------------------------------------------------
// Formulas: a tree of the test's own, written out and read back as text.

struct Node {
    char op = 'n'; // 'n' a number, 'c' a column, '~' a sign, '(' a group, or one of + - * /
    std::string number;
    int column = 0;
    std::vector<Node> operands;
};

std::string FormulaText(const Node& node)
{
    switch (node.op) {
    case 'n': return node.number;
    case 'c': return "[" + std::to_string(node.column) + "]";
    case '~': return "-" + FormulaText(node.operands[0]);
    case '(': return "(" + FormulaText(node.operands[0]) + ")";
    default: return FormulaText(node.operands[0]) + node.op + FormulaText(node.operands[1]);
    }
}

// Reads what FormulaText writes (with any column numbers); nullopt for
// anything else.
class FormulaReader {
public:
    explicit FormulaReader(std::string text) : text_(std::move(text)) {}
    std::optional<Node> Read()
    {
        std::optional<Node> node = Sum();
        return node && at_ == text_.size() ? node : std::nullopt;
    }

private:
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    static Node Binary(char op, Node left, Node right)
    {
        Node node;
        node.op = op;
        node.operands.push_back(std::move(left));
        node.operands.push_back(std::move(right));
        return node;
    }
    std::optional<Node> Sum()
    {
        std::optional<Node> left = Term();
        while (left && (Peek() == '+' || Peek() == '-')) {
            const char op = text_[at_++];
            std::optional<Node> right = Term();
            if (!right)
                return std::nullopt;
            left = Binary(op, std::move(*left), std::move(*right));
        }
        return left;
    }
    std::optional<Node> Term()
    {
        std::optional<Node> left = Factor();
        while (left && (Peek() == '*' || Peek() == '/')) {
            const char op = text_[at_++];
            std::optional<Node> right = Factor();
            if (!right)
                return std::nullopt;
            left = Binary(op, std::move(*left), std::move(*right));
        }
        return left;
    }
    std::optional<Node> Factor()
    {
        Node node;
        if (Peek() == '-' || Peek() == '(') {
            node.op = text_[at_++] == '-' ? '~' : '(';
            std::optional<Node> inner = node.op == '~' ? Factor() : Sum();
            if (!inner || (node.op == '(' && Peek() != ')'))
                return std::nullopt;
            if (node.op == '(')
                ++at_;
            node.operands.push_back(std::move(*inner));
            return node;
        }
        const bool bracket = Peek() == '[';
        if (bracket)
            ++at_;
        const std::size_t start = at_;
        while (std::isdigit(static_cast<unsigned char>(Peek())) || (!bracket && Peek() == '.'))
            ++at_;
        if (at_ == start || (bracket && Peek() != ']'))
            return std::nullopt;
        const std::string digits = text_.substr(start, at_ - start);
        if (bracket) {
            ++at_;
            node.op = 'c';
            node.column = std::stoi(digits);
        } else {
            node.number = digits;
            if (!ReadDecimal(digits))
                return std::nullopt;
        }
        return node;
    }

    std::string text_;
    std::size_t at_ = 0;
};

void NamedColumns(const Node& node, std::set<int>& named)
{
    if (node.op == 'c')
        named.insert(node.column);
    for (const Node& operand : node.operands)
        NamedColumns(operand, named);
}

// The formula on a row's values (by column number; a column not listed
// counts 0).
Value Evaluate(const Node& node, const std::map<int, Raw>& values)
{
    switch (node.op) {
    case 'n': return Exactly(*ReadDecimal(node.number));
    case 'c': {
        const auto found = values.find(node.column);
        return Exactly(found == values.end() ? 0 : found->second);
    }
    case '~': {
        const Value v = Evaluate(node.operands[0], values);
        return v.state != Value::Number ? v : Hull({-v.hi, -v.lo});
    }
    case '(': {
        const Value v = Evaluate(node.operands[0], values);
        return v.state == Value::Failed ? Exactly(0) : v;
    }
    default: break;
    }
    const Value a = Evaluate(node.operands[0], values);
    const Value b = Evaluate(node.operands[1], values);
    if (const std::optional<Value> not_ = NotNumbers(a, b))
        return *not_;
    switch (node.op) {
    case '+': return Hull({a.lo + b.lo, a.hi + b.hi});
    case '-': return Hull({a.lo - b.hi, a.hi - b.lo});
    case '*': return Hull({Product(a.lo, b.lo), Product(a.lo, b.hi), Product(a.hi, b.lo), Product(a.hi, b.hi)});
    default: break;
    }
    if (b.lo == 0 && b.hi == 0)
        return Value{Value::Failed};
    if (b.lo <= 0 && b.hi >= 0)
        return Value{Value::Unknown};
    std::vector<std::optional<Raw>> corners;
    for (const Raw x : {a.lo, a.hi})
        for (const Raw y : {b.lo, b.hi})
            for (const std::optional<Raw>& c : Quotient(x, y))
                corners.push_back(c);
    return Hull(corners);
}

// The formula's result: a failure gives 0.
Value Result(const Node& node, const std::map<int, Raw>& values)
{
    const Value v = Evaluate(node, values);
    return v.state == Value::Failed ? Exactly(0) : v;
}

std::string ValueText(const Value& v)
{
    switch (v.state) {
    case Value::Failed: return "0 (a failure)";
    case Value::Overflow: return "a step past the range of money";
    case Value::Unknown: return "(not told)";
    default: return v.lo == v.hi ? DecimalText(v.lo) : DecimalText(v.lo) + " or " + DecimalText(v.hi);
    }
}

// ---------------------------------------------------------------------------
// The book as the test reads it.

struct ColumnPlan {
    std::string name;
    std::string type;
    std::string formula;        // as stored
    std::optional<Node> tree;   // the formula read, when the test reads it
    int copy = 0;               // 抄袭
};

// A live row of the entry table: each data column's stored value by column
// name (a number as its count of 1/10000, "" for none; a date's day; a text
// as stored, one blank as empty).
struct StoredRow {
    int status = 0;
    std::map<std::string, std::string> cells;
    std::string Contents() const
    {
        std::string text;
        for (const auto& [name, cell] : cells)
            text += name + "=" + cell + "\x1f";
        return text;
    }
};

struct BookState {
    std::vector<ColumnPlan> plan;        // 1..N
    std::map<int, StoredRow> rows;       // by row ID
    std::vector<int> pageIds;            // the page's rows, in order
    std::vector<std::vector<std::string>> pageCells; // the page's cell texts, by row and column
};

// What a step wrote, for the invariant.
struct StepWrites {
    enum Pairing {
        ById,    // an entry is the row of its ID
        Insert,  // contents from insertRow on moved down one row, a new entry at insertRow
        Move,    // contents changed rows only
        Restore, // an undo or a redo: any contents held before may come back
        Copy,    // new entries copy others but for their customer
        Own      // the test wrote the book itself: no invariant on the step
    };
    Pairing pairing = ById;
    int insertRow = 0;
    std::map<int, std::set<std::string>> written; // by row ID, the column names the step wrote
    std::string converted;                        // a column whose values the step converted
    bool drawn = false; // driven through the window, which draws what the step changed
    // By row ID, the text written into a formula cell, by column name: the
    // cell holds it (or, the step told of a refusal, what it held).
    std::map<int, std::map<std::string, std::string>> typed;
    // Of new entries, the texts written into formula cells, by column name.
    std::map<std::string, std::set<std::string>> typedNew;
    // 替换全部 matching whole cells: the cells it found (row ID, column), those
    // it named refused, and the count it reported as replaced.
    std::optional<int> reportedReplaced;
    std::set<std::pair<int, int>> found, refused;
};

class FormulaInvariantRandomTest : public EntryCommandsTest, public testing::WithParamInterface<unsigned> {
protected:
    void RunSeed(unsigned seed);

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }
    template <typename T>
    const T& OneOf(const std::vector<T>& items) { return items[static_cast<std::size_t>(Pick(0, static_cast<int>(items.size()) - 1))]; }

    void MakeCategory();
    Node RandomFormula(int depth = 0);
    Node RandomFactor(int depth);
    std::string NumberValue();
    std::string ValueFor(int column);
    int NumberColumnAt(int index) const { return firstNumber_ + index; }
    const ColumnPlan& Plan(int column) const { return plan_[static_cast<std::size_t>(column)]; }
    bool IsNumber(int column) const { return Plan(column).type == "数字"; }
    std::vector<int> ValueColumns() const; // the columns a user types into
    bool IsData(int column) const;          // a column whose cell the book stores: 数字, 文本, 日期, 客户
    int ColumnNamed(const std::string& name) const;
    int ColumnRowId(const std::string& name) const;
    void ReadPlanFromBook();                // the columns as the book now holds them
    std::vector<bool> ComputedColumns() const;

    // The steps; each returns its name and tells what it writes in writes_.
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
    std::string ChangeFormula();
    std::string LeaveResultOff();
    std::string ChangeStatus();
    std::string ClearFromPage();
    std::string ReplaceOne();
    std::string ChangeView();
    std::string WriteElsewhere();
    std::string FormulaElsewhere();
    void ShowPage();

    std::vector<EntryRecord> RandomEntries(int count);
    void SelectRandomRows();
    void WriteToEveryRow(int column);

    // The checks after a step: empty when all hold.
    BookState ReadBook();
    std::string CheckRows(const BookState& before, const BookState& after);
    std::string CheckRow(const BookState& after, int id, const StoredRow* before, const std::set<std::string>& written,
                         const std::string& converted);
    std::string CheckFormulaCell(int id, int column, const StoredRow& row);
    std::string CheckPageAgainstBook(const BookState& book);
    std::string CheckDrawing();
    std::string CheckTyped(const BookState& before, const BookState& after, bool told);
    std::string CheckReplacedCount(const BookState& before, const BookState& after);

    std::mt19937 random_;
    std::vector<ColumnPlan> plan_; // 1..N
    int category_ = 0;
    int firstNumber_ = 0, numbers_ = 0, customerColumn_ = 0, dateColumn_ = 0, noteColumn_ = 0;
    std::vector<int> customers_;
    int copies_ = 0;
    StepWrites writes_;
    std::vector<std::string> rowsBefore_; // the book before the step's last write
    std::set<std::string> held_; // every row's contents the book has held
    QTemporaryDir dir_;
    BookDatabase other_;          // another computer's connection to the book
    std::set<int> outside_;       // rows it changed that the page has not read since
    bool narrowed_ = false;       // rows taken off the page (清除): it shows some of the book
    bool viewNarrowed_ = false;   // a customer's page or a filter's: read again, it shows some of the book
    bool findWindow_ = false;     // the find window installed
    std::set<std::string> givenDates_; // days of this month a single 替换 wrote
};

bool FormulaInvariantRandomTest::IsData(int column) const
{
    const std::string& type = Plan(column).type;
    return type == "数字" || type == "文本" || type == "日期" || type == "客户";
}

int FormulaInvariantRandomTest::ColumnNamed(const std::string& name) const
{
    for (int k = 1; k < static_cast<int>(plan_.size()); ++k)
        if (Plan(k).name == name)
            return k;
    return 0;
}

int FormulaInvariantRandomTest::ColumnRowId(const std::string& name) const
{
    for (const ColumnRow& row : ReadColumnRows(category_))
        if (row.name == name)
            return row.id;
    return 0;
}

void FormulaInvariantRandomTest::ReadPlanFromBook()
{
    plan_.assign(1, ColumnPlan{});
    for (const ColumnRow& row : ReadColumnRows(category_)) {
        std::optional<Node> tree = FormulaReader(row.formula).Read();
        EXPECT_TRUE(row.formula.empty() || tree) << "a formula the test does not read: " << row.formula;
        plan_.push_back({row.name, row.type, row.formula, std::move(tree), row.copy});
    }
    dateColumn_ = ColumnNamed("日期");
    customerColumn_ = ColumnNamed("客户");
    noteColumn_ = ColumnNamed("备注");
}

// The columns whose formula computes their cell: a 数字 or 文本 column whose
// formula names only columns of the category, not its own, in no ring of
// 数字 formula columns naming each other.
std::vector<bool> FormulaInvariantRandomTest::ComputedColumns() const
{
    const int last = static_cast<int>(plan_.size()) - 1;
    std::vector<std::set<int>> named(plan_.size());
    std::vector<bool> computes(plan_.size(), false);
    for (int k = 2; k <= last; ++k) {
        const ColumnPlan& column = Plan(k);
        if (!column.tree || (column.type != "数字" && column.type != "文本"))
            continue;
        NamedColumns(*column.tree, named[static_cast<std::size_t>(k)]);
        computes[static_cast<std::size_t>(k)] =
            std::all_of(named[static_cast<std::size_t>(k)].begin(), named[static_cast<std::size_t>(k)].end(),
                        [&](int n) { return n >= 1 && n <= last && n != k; });
    }
    const auto feeds = [&](int k) { return computes[static_cast<std::size_t>(k)] && IsNumber(k); };
    std::vector<bool> ringed(plan_.size(), false);
    for (int k = 2; k <= last; ++k) {
        if (!feeds(k))
            continue;
        std::set<int> seen;
        std::vector<int> open{k};
        while (!open.empty() && !ringed[static_cast<std::size_t>(k)]) {
            const int at = open.back();
            open.pop_back();
            for (const int n : named[static_cast<std::size_t>(at)])
                if (feeds(n)) {
                    if (n == k)
                        ringed[static_cast<std::size_t>(k)] = true;
                    else if (seen.insert(n).second)
                        open.push_back(n);
                }
        }
    }
    for (int k = 2; k <= last; ++k)
        computes[static_cast<std::size_t>(k)] = computes[static_cast<std::size_t>(k)] && !ringed[static_cast<std::size_t>(k)];
    return computes;
}

std::vector<int> FormulaInvariantRandomTest::ValueColumns() const
{
    std::vector<int> columns;
    for (int k = 2; k < static_cast<int>(plan_.size()); ++k)
        if (IsData(k))
            columns.push_back(k);
    return columns;
}

Node FormulaInvariantRandomTest::RandomFactor(int depth)
{
    Node node;
    const int kind = Pick(1, 100);
    std::vector<int> numbers;
    for (int k = 2; k < static_cast<int>(plan_.size()); ++k)
        if (IsNumber(k))
            numbers.push_back(k);
    if (kind <= 50 && !numbers.empty()) {
        node.op = 'c';
        // Mostly number columns; now and then one that counts 0.
        node.column = Chance(85) ? OneOf(numbers)
                      : Chance(10)                       ? MissingColumn
                      : Chance(50) && noteColumn_ != 0   ? noteColumn_
                                                         : Pick(2, 4);
    } else if (kind <= 78) {
        static const std::vector<std::string> constants = {"2",    "3",   "7",      "10",      "100", "1000", "0.5",
                                                           "1.5",  "2.25", "0.3333", "0.0001", "12.5", "0.1",  "1.23455",
                                                           "0.00005", "40", "0"};
        node.number = Chance(40) ? std::to_string(Pick(1, 100)) : OneOf(constants);
    } else if (kind <= 90 && depth < 2) {
        node.op = '(';
        node.operands.push_back(RandomFormula(depth + 1));
    } else if (depth < 2) {
        node.op = '~';
        node.operands.push_back(RandomFactor(depth + 1));
    } else {
        node.number = "5";
    }
    return node;
}

// Terms joined by "+" and "-", each factors joined by "*" and "/".
Node FormulaInvariantRandomTest::RandomFormula(int depth)
{
    const auto join = [](char op, Node left, Node right) {
        Node node;
        node.op = op;
        node.operands.push_back(std::move(left));
        node.operands.push_back(std::move(right));
        return node;
    };
    const auto term = [&] {
        Node node = RandomFactor(depth);
        for (int n = Pick(0, 10) < 6 ? 0 : Pick(1, 2); n > 0; --n)
            node = join(Chance(60) ? '*' : '/', std::move(node), RandomFactor(depth));
        return node;
    };
    Node node = term();
    for (int n = Pick(0, depth == 0 ? 2 : 1); n > 0; --n)
        node = join(Chance(65) ? '+' : '-', std::move(node), term());
    return node;
}

void FormulaInvariantRandomTest::MakeCategory()
{
    const auto column = [](const char* name, const char* type) { return ColumnPlan{name, type, {}, {}, 0}; };
    plan_ = {{}, column("序号", "序号"), column("日期", "日期"), column("摘要", "文本"), column("客户", "客户")};
    dateColumn_ = 2;
    customerColumn_ = 4;
    firstNumber_ = 5;
    numbers_ = Pick(3, 6);
    for (int k = 0; k < numbers_; ++k)
        plan_.push_back({"数" + std::to_string(k + 1), "数字", {}, {}, 0});
    noteColumn_ = firstNumber_ + numbers_;
    plan_.push_back(column("备注", "文本"));
    plan_.push_back(column("余额", "余额"));
    plan_.push_back(column("操作员", "操作员"));
    plan_.push_back(column("修改时间", "修改时间"));
    const int last = static_cast<int>(plan_.size()) - 1;
    const auto give = [&](int k, const Node& formula) { plan_[static_cast<std::size_t>(k)].formula = FormulaText(formula); };
    for (int k = 0; k < numbers_; ++k)
        if (Chance(55))
            give(NumberColumnAt(k), RandomFormula());
    // Formulas an earlier program stored on columns that cannot hold them,
    // and on the text columns.
    if (Chance(40))
        plan_[2].formula = "[" + std::to_string(NumberColumnAt(0)) + "]+1";
    if (Chance(25))
        give(3, RandomFormula());
    if (Chance(15))
        plan_[4].formula = "[" + std::to_string(NumberColumnAt(0)) + "]";
    if (Chance(50))
        give(noteColumn_, RandomFormula());
    for (int k = 2; k <= noteColumn_; ++k)
        plan_[static_cast<std::size_t>(k)].copy = Chance(20) ? 1 : 0;

    std::vector<BookSchema::EntryColumn> columns;
    for (int k = 1; k <= last; ++k)
        columns.push_back({Plan(k).name, Plan(k).type});
    BookDatabase& db = TheBookDatabase();
    const std::string a = "[" + std::to_string(NumberColumnAt(0)) + "]", b = "[" + std::to_string(NumberColumnAt(1)) + "]";
    const std::vector<std::string> balances = {a + "-" + b, "(" + a + "-" + b + ")/2", a + "*1.5-" + b,
                                               "-" + b + "+(" + a + "+0.25)/4", a + "/3-" + b};
    category_ = AddSimpleCategory(db, "不变", columns, 12, OneOf(balances));
    for (int k = 2; k <= noteColumn_; ++k)
        db.Execute("UPDATE 类别属性 SET 公式=?, 抄袭=? WHERE 类别ID=? AND 栏目名=?",
                   {Plan(k).formula, Plan(k).copy, category_, Plan(k).name});
    db.Execute("UPDATE 配置 SET 内容=? WHERE 名称=?", {std::to_string(category_), BookSchema::SettingKey::PageCategoryId(Page)});
    customers_.clear();
    for (int k = 0; k < 2; ++k) {
        db.Execute("INSERT INTO 客户 (名称,创建日期,图标,编号,类别ID,电话,传真,地址,联系人,余额,银行,帐号,税号,备注) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   {CustomerNames[k], FieldValue::StoredDateTime("2024-01-01 00:00:00"), 0, 3001 + k, category_, "", "",
                    "", "", Currency(), "", "", "", ""});
        customers_.push_back(static_cast<int>(db.LastInsertRowId()));
    }
    ReadPlanFromBook();
}

std::string FormulaInvariantRandomTest::NumberValue()
{
    static const char* const odd[] = {"１２", "1。5", "－3", "1,234", " 7 ", "", "999999999999", "-999999999999",
                                      "500000000000", "-0.5", "12.34", "一千", "0", "2.25", "2", "0.0003"};
    if (Chance(40))
        return odd[Pick(0, static_cast<int>(std::size(odd)) - 1)];
    const int whole = Pick(-500, 2000);
    return Chance(30) ? std::to_string(whole) + "." + std::to_string(Pick(1, 99)) : std::to_string(whole);
}

std::string FormulaInvariantRandomTest::ValueFor(int column)
{
    const std::string& type = Plan(column).type;
    if (type == "数字")
        return NumberValue();
    if (type == "日期")
        return Chance(85) ? Dates[Pick(0, 3)] : std::string(Chance(50) ? "" : "2024-13-45");
    if (type == "客户")
        return CustomerNames[Pick(0, 1)];
    if (Chance(10))
        return std::string(static_cast<std::size_t>(Pick(150, 260)), Chance(50) ? 'x' : '7');
    static const char* const texts[] = {"摘要", "１２", "1。5", "", "备注一", "12", "3.5"};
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
    const int column = OneOf(ValueColumns());
    const int row = Pick(1, EntryCount());
    const std::string value = ValueFor(column);
    const int id = PageEntries[static_cast<std::size_t>(row)].ID;
    writes_.written[id] = {Plan(column).name};
    if (ComputedColumns()[static_cast<std::size_t>(column)])
        writes_.typed[id][Plan(column).name] = value;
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
    if (added) { // what a refusal of the form's save leaves: the new entry, which an undo may bring back
        rowsBefore_ = BookRows(std::to_string(category_));
        for (const auto& [id, row] : ReadBook().rows)
            held_.insert(row.Contents());
    }
    if (EntryCount() == 0)
        return "form: no entry";
    const int row = added ? EntryCount() : Pick(1, EntryCount());
    const int id = PageEntries[static_cast<std::size_t>(row)].ID;
    EntryFormDriver form;
    if (!form.Open(*window, row))
        return "form: not built";
    const int fields = static_cast<int>(plan_.size());
    std::vector<std::string> loaded(plan_.size());
    for (int k = 1; k < fields; ++k)
        loaded[static_cast<std::size_t>(k)] = form.Text(k);
    std::ostringstream what;
    what << (added ? "form new" : "form edit") << " row " << row << ":";
    // Whether a field shows what the user typed last (not what the form
    // worked out since from a formula).
    std::vector<bool> user(plan_.size(), false);
    const int changes = Pick(1, 4);
    for (int n = 0; n < changes; ++n) {
        const int column = OneOf(ValueColumns());
        const int kind = Pick(1, 100);
        const std::string text = kind <= 15 ? std::string() : kind <= 30 ? loaded[static_cast<std::size_t>(column)]
                                                                         : ValueFor(column);
        what << " [" << column << "]" << (kind <= 15 ? " emptied" : kind <= 30 ? " typed back" : "") << "=\"" << text
             << "\"";
        std::vector<std::string> shown(plan_.size());
        for (int k = 1; k < fields; ++k)
            shown[static_cast<std::size_t>(k)] = form.Text(k);
        form.Type(column, text);
        user[static_cast<std::size_t>(column)] = true;
        for (int k = 2; k < fields; ++k)
            if (k != column && form.Text(k) != shown[static_cast<std::size_t>(k)])
                user[static_cast<std::size_t>(k)] = false;
    }
    // The save takes the fields the user changed: typed, and showing other
    // than what the form loaded.
    const std::vector<bool> computes = ComputedColumns();
    std::set<std::string>& written = writes_.written[id];
    for (const int k : ValueColumns()) {
        const std::string text = form.Text(k);
        if (!user[static_cast<std::size_t>(k)] || text == loaded[static_cast<std::size_t>(k)])
            continue;
        written.insert(Plan(k).name);
        if (!computes[static_cast<std::size_t>(k)])
            continue;
        if (added)
            writes_.typedNew[Plan(k).name].insert(text);
        else
            writes_.typed[id][Plan(k).name] = text;
    }
    form.Save();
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
    const std::string find = finds[Pick(0, static_cast<int>(std::size(finds)) - 1)];
    const std::string replacement = replacements[Pick(0, static_cast<int>(std::size(replacements)) - 1)];
    // The cells whose text holds what is found, full-width digits, "－" and
    // "。" read as their plain forms (customers by their names).
    const auto plain = [](std::string text) {
        static const std::pair<std::string, std::string> forms[] = {
            {"０", "0"}, {"１", "1"}, {"２", "2"}, {"３", "3"}, {"４", "4"}, {"５", "5"}, {"６", "6"},
            {"７", "7"}, {"８", "8"}, {"９", "9"}, {"－", "-"}, {"。", "."}};
        for (const auto& [wide, narrow] : forms)
            for (std::size_t at = text.find(wide); at != std::string::npos; at = text.find(wide, at))
                text.replace(at, wide.size(), narrow);
        return text;
    };
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        for (const int k : ValueColumns())
            if (k == customerColumn_ || plain(entry.Cells[k]).find(find) != std::string::npos)
                writes_.written[entry.ID].insert(Plan(k).name);
        // Each cell is matched as the page shows it before the command; a
        // formula cell naming a column replaced follows it (CheckRow).
    }
    FindOptions options;
    options.wholeCell = Chance(50);
    if (options.wholeCell)
        for (int row = 1; row <= EntryCount(); ++row) {
            const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
            if (entry.状态 >= EntryStatus::ProtectedStaff)
                continue;
            for (const int k : ValueColumns())
                if (FoldForFind(QString::fromStdString(取内容(row, k)), false) ==
                    FoldForFind(QString::fromStdString(find), false))
                    writes_.found.insert({entry.ID, k});
        }
    const std::optional<ReplaceAllCounts> counts =
        ReplaceAll(QString::fromStdString(find), QString::fromStdString(replacement), options);
    if (counts && options.wholeCell) {
        writes_.reportedReplaced = counts->replaced;
        for (const RefusedCell& cell : counts->refused)
            writes_.refused.insert({PageEntries[cell.entry].ID, cell.column});
    }
    return std::string(options.wholeCell ? "replace all whole cells \"" : "replace all \"") + find + "\" by \"" +
           replacement + "\"" + (counts && options.wholeCell ? ": " + std::to_string(counts->replaced) + " told replaced" : "");
}

std::string FormulaInvariantRandomTest::Fill()
{
    if (EntryCount() == 0)
        return "fill: no entry";
    SelectRandomRows();
    std::vector<int> columns = ValueColumns();
    const bool note = noteColumn_ != 0 && Chance(25);
    if (note) // numbers into the text column a retype may then make a number column
        for (int row = 1; row <= EntryCount(); ++row)
            PageEntries[static_cast<std::size_t>(row)].Selected = FlagTrue;
    BatchFillInput input;
    const int column = note ? noteColumn_ : OneOf(columns);
    input.columnTag = std::to_string(column);
    const std::string& type = Plan(column).type;
    input.start = type == "日期" ? std::string(Dates[Pick(0, 3)]) : type == "客户" ? std::string(CustomerNames[0])
                                                                                  : std::to_string(Pick(-5, 999999));
    if (Chance(15))
        input.start = "999999999990";
    input.increment = std::to_string(Pick(0, 3));
    std::string what = "fill [" + input.columnTag + "] from \"" + input.start + "\" by " + input.increment;
    for (int row = 1; row <= EntryCount(); ++row)
        if (PageEntries[static_cast<std::size_t>(row)].Selected)
            writes_.written[PageEntries[static_cast<std::size_t>(row)].ID] = {Plan(column).name};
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
            entry.Cells[k] = Plan(k).type == "客户" ? std::to_string(customers_[static_cast<std::size_t>(Pick(0, 1))])
                                                   : ValueFor(k);
        // Formula cells arrive holding anything, and keep it.
        const std::vector<bool> computes = ComputedColumns();
        for (const int k : ValueColumns()) {
            if (IsNumber(k) && !Plan(k).formula.empty() && Chance(50))
                entry.Cells[k] = std::to_string(Pick(-99, 99));
            if (computes[static_cast<std::size_t>(k)])
                writes_.typedNew[Plan(k).name].insert(entry.Cells[k]);
        }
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
    writes_.drawn = true;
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
    writes_.drawn = true;
    Menu("帐目输入");
    return "import " + std::to_string(entries.size() - 1);
}

std::string FormulaInvariantRandomTest::InsertMoveDelete()
{
    if (EntryCount() == 0)
        return NewEntry();
    const int row = Pick(1, EntryCount());
    const int what = Pick(1, 4);
    writes_.drawn = true;
    if (what == 4) {
        SelectRandomRows();
        Menu("帐目删除");
        return "delete";
    }
    window->VScroll1()->SetValue(std::max(0, row - 1));
    int c = 3;
    editing->模拟按下(c, row - window->VScroll1()->value());
    const char* command = what == 1 ? "帐目插入" : what == 2 ? "帐目上移" : "帐目下移";
    writes_.pairing = what == 1 ? StepWrites::Insert : StepWrites::Move;
    writes_.insertRow = row;
    Menu(command);
    // Refused (another computer added or moved entries), the command stores
    // nothing, and the page it reads again may show other rows.
    if (!ShownTexts().empty() && BookRows(std::to_string(category_)) == rowsBefore_)
        writes_.pairing = StepWrites::ById;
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
    writes_.pairing = StepWrites::Restore;
    writes_.drawn = true;
    action->trigger();
    return undo ? "undo" : "redo";
}

std::string FormulaInvariantRandomTest::CopyCustomer()
{
    int newId = 0;
    writes_.pairing = StepWrites::Copy;
    const CopyProblem problem =
        CopyCustomerRow(customers_[static_cast<std::size_t>(Pick(0, 1))], "复制" + std::to_string(++copies_), newId);
    ShowPage();
    return "customer copy" + std::string(problem == CopyProblem::None ? "" : ": refused");
}

// A column moved, deleted or retyped as the category manager saves it (a
// change its checks refuse is taken out); the page is shown again.
std::string FormulaInvariantRandomTest::ChangeColumn()
{
    const int last = static_cast<int>(plan_.size()) - 1;
    // A text column that formulas name is the one retyped most.
    const int column = noteColumn_ != 0 && Chance(40) ? noteColumn_ : OneOf(ValueColumns());
    const ColumnPlan plan = Plan(column);
    const std::optional<ColumnRow> stored = ReadColumnRow(ColumnRowId(plan.name));
    std::string what;
    try {
        const int kind = column == noteColumn_ && Chance(70) ? 3 : Pick(1, 3);
        if (kind == 1) {
            const int to = Pick(2, last);
            what = "column " + plan.name + " moved to " + std::to_string(to);
            MoveColumn(category_, column, to);
        } else if (kind == 2 && plan.type != "日期" && plan.type != "客户") {
            what = "column " + plan.name + " deleted";
            DeleteColumn(category_, stored->id);
        } else if (plan.type == "数字" || plan.type == "文本") {
            ColumnEdit edit;
            edit.type = plan.type == "数字" ? "文本" : "数字";
            what = "column " + plan.name + " made " + *edit.type;
            RefuseColumnEdit(*stored, edit);
            if (edit.Empty())
                what += ": refused";
            else
                SaveColumn(category_, stored->id, edit);
            writes_.converted = plan.name;
        } else {
            what = "column " + plan.name + " left";
        }
    } catch (const std::exception& error) {
        what += std::string(": refused (") + error.what() + ")";
    }
    ReadPlanFromBook();
    ShowPage();
    return what;
}

// A formula changed as the category manager saves it: the entries keep
// their results until a column it names is written in them.
std::string FormulaInvariantRandomTest::ChangeFormula()
{
    std::vector<int> columns;
    for (const int k : ValueColumns())
        if (Plan(k).type == "数字" || Plan(k).type == "文本")
            columns.push_back(k);
    const int column = OneOf(columns);
    const std::optional<ColumnRow> stored = ReadColumnRow(ColumnRowId(Plan(column).name));
    ColumnEdit edit;
    edit.formula = Chance(15) ? std::string() : FormulaText(RandomFormula());
    std::string what = "formula of " + Plan(column).name + " made \"" + *edit.formula + "\"";
    try {
        RefuseColumnEdit(*stored, edit);
        if (edit.Empty())
            what += ": refused";
        else
            SaveColumn(category_, stored->id, edit);
    } catch (const std::exception& error) {
        what += std::string(": refused (") + error.what() + ")";
    }
    ReadPlanFromBook();
    ShowPage();
    return what;
}

// A formula cell of a random entry made a little off what its formula
// gives, as an older program or the conversion may have left it (0.6666
// where the formula now gives 0.6667); the page is read again.
std::string FormulaInvariantRandomTest::LeaveResultOff()
{
    writes_.pairing = StepWrites::Own;
    const std::vector<bool> computes = ComputedColumns();
    std::vector<int> columns;
    for (int k = 2; k < static_cast<int>(plan_.size()); ++k)
        if (computes[static_cast<std::size_t>(k)] && IsNumber(k))
            columns.push_back(k);
    if (columns.empty() || EntryCount() == 0)
        return "no result left off";
    const int column = OneOf(columns);
    const int id = PageEntries[static_cast<std::size_t>(Pick(1, EntryCount()))].ID;
    const std::string table = "[" + std::to_string(category_) + "]", field = "[" + Plan(column).name + "]";
    Recordset rs = TheBookDatabase().OpenRecordset("select " + field + " from " + table + " where ID=?", {id});
    const std::int64_t raw = rs.Eof() || rs.Field(0).IsNull() ? 0 : rs.Field(0).ToCurrency().raw();
    TheBookDatabase().Execute("UPDATE " + table + " SET " + field + "=? WHERE ID=?",
                              {FieldValue(Currency::fromRaw(raw > 0 ? raw - 1 : raw + 1)), id});
    ShowPage();
    return "the result in " + Plan(column).name + " of row " + std::to_string(id) + " left 0.0001 off";
}

void FormulaInvariantRandomTest::ShowPage()
{
    显示页内容(CurrentPage);
    narrowed_ = viewNarrowed_;
    outside_.clear();
}

// The page the steps work on: a customer's page (打开客户), a filter's
// (as the filter windows apply it), the page sorted by a column as the
// column menu sorts it (a page of its own), or every entry again.
std::string FormulaInvariantRandomTest::ChangeView()
{
    const int kind = Pick(1, 4);
    if (kind == 1) {
        const std::size_t k = static_cast<std::size_t>(Pick(0, 1));
        CurrentCustomerId = customers_[k];
        CurrentCustomerName = CustomerNames[k];
        CustomerDateRange.clear();
        打开客户();
        viewNarrowed_ = true;
    } else if (kind == 2) {
        const int number = NumberColumnAt(Pick(0, numbers_ - 1));
        CurrentFilter = Chance(50) ? Plan(number).name + "：-1000～1000" : "摘要：≈1{或}" + Plan(number).name + "：0～500";
        ShowFilteredPage(true);
        viewNarrowed_ = true;
    } else if (kind == 3) {
        const int column = OneOf(ValueColumns());
        editing->ColumnHeader().SetColumnMenuTag(std::to_string(column));
        const int index = Pick(0, 1);
        if (!window->Commands().Run("栏目排序(" + std::to_string(index) + ")"))
            return "栏目排序: not run";
    } else {
        CurrentFilter = "全部的帐目";
        ShowFilteredPage(true);
        viewNarrowed_ = false;
    }
    narrowed_ = viewNarrowed_;
    outside_.clear();
    return "page " + std::to_string(CurrentPage) + " shows \"" + CurrentFilter + "\", " +
           std::to_string(EntryCount()) + " entries";
}

// The find window's 查找下一个 and 替换, the replaced text then committed as
// the editor commits a typed one when the user goes on.
std::string FormulaInvariantRandomTest::ReplaceOne()
{
    if (EntryCount() == 0)
        return NewEntry();
    if (!findWindow_) {
        InstallEntryAidWindows(*window);
        findWindow_ = true;
    }
    Menu("帐目查找与替换");
    Form19* form = FindReplaceWindowOf(*window);
    if (!form)
        return "替换: no window";
    static const char* const finds[] = {"1", "2", "5", "0", "摘要", "-", "."};
    static const char* const replacements[] = {"２", "9", "。", "-", "99999999", "", "3.25", "0"};
    const std::string find = finds[Pick(0, static_cast<int>(std::size(finds)) - 1)];
    const std::string replacement = replacements[Pick(0, static_cast<int>(std::size(replacements)) - 1)];
    form->Combo1->setEditText(QString::fromStdString(find));
    form->Combo2->setEditText(QString::fromStdString(replacement));
    form->Check1[0]->setChecked(Chance(30));
    // The search goes on from a cell the user clicked.
    const int from = Pick(1, EntryCount());
    window->VScroll1()->SetValue(std::max(0, from - 1));
    int column = 2;
    editing->模拟按下(column, from - window->VScroll1()->value());
    ForgetShown();
    form->FindNext();
    CellEditor& editor = editing->Editor();
    const std::optional<CellAddress> cell = editor.IsOpen() ? ParseCellAddress(editor.Tag) : std::nullopt;
    if (!cell || !ShownTexts().empty()) { // "已查找完指定范围。"
        editor.CloseEditor();
        EditorDirty = false;
        form->hide();
        return "替换 \"" + find + "\": nothing found";
    }
    const EntryRecord& entry = PageEntries[static_cast<std::size_t>(cell->row)];
    form->Replace();
    const std::string typed = editor.Text1->Text().toStdString();
    if (EditorDirty) {
        writes_.written[entry.ID] = {Plan(cell->column).name};
        if (Plan(cell->column).type == "日期")
            givenDates_.insert(typed.substr(0, 10));
        if (ComputedColumns()[static_cast<std::size_t>(cell->column)])
            writes_.typed[entry.ID][Plan(cell->column).name] = typed;
        保存帐条();
    }
    editor.CloseEditor();
    EditorDirty = false;
    form->hide();
    return "替换 \"" + find + "\" by \"" + replacement + "\" at [" + std::to_string(cell->column) + "," +
           std::to_string(cell->row) + "]: \"" + typed + "\"";
}

// 注销, 保护 or 正常 of the selected entries: only their status changes.
std::string FormulaInvariantRandomTest::ChangeStatus()
{
    if (EntryCount() == 0)
        return NewEntry();
    SelectRandomRows();
    static const char* const commands[] = {"帐目注销", "帐目保护", "帐目正常"};
    const std::string command = commands[Pick(0, 2)];
    QAction* action = window->Commands().Action(command);
    if (!action || !action->isEnabled())
        return command + ": not offered";
    writes_.drawn = true;
    Menu(command);
    for (int row = 1; row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].Selected = FlagFalse;
    return command;
}

// 清除 of the selected or the other entries: they leave the page, not the
// book; the page then shows some of the book's entries.
std::string FormulaInvariantRandomTest::ClearFromPage()
{
    if (EntryCount() == 0)
        return NewEntry();
    SelectRandomRows();
    const std::string command = Chance(50) ? "编辑页清除选取" : "编辑页清除未选";
    QAction* action = window->Commands().Action(command);
    if (!action || !action->isEnabled())
        return command + ": not offered";
    writes_.drawn = true;
    Menu(command);
    narrowed_ = true;
    for (int row = 1; row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].Selected = FlagFalse;
    return command;
}

// Another computer sets a number a formula reads in some row, as a program
// that computes nothing would (the row's results stay), without the page
// hearing of it.
std::string FormulaInvariantRandomTest::WriteElsewhere()
{
    const std::vector<bool> computes = ComputedColumns();
    std::vector<int> read;
    for (int k = 2; k < static_cast<int>(plan_.size()); ++k) {
        if (!IsNumber(k) || computes[static_cast<std::size_t>(k)])
            continue;
        for (int f = 2; f < static_cast<int>(plan_.size()); ++f) {
            std::set<int> named;
            if (computes[static_cast<std::size_t>(f)])
                NamedColumns(*Plan(f).tree, named);
            if (named.count(k)) {
                read.push_back(k);
                break;
            }
        }
    }
    const BookState book = ReadBook();
    if (read.empty() || book.rows.empty())
        return {};
    auto row = book.rows.begin();
    std::advance(row, Pick(0, static_cast<int>(book.rows.size()) - 1));
    const int column = OneOf(read);
    const int value = Pick(-50, 500);
    other_.Execute("update [" + std::to_string(category_) + "] set [" + Plan(column).name + "]=?, 修改时间=? where ID=?",
                   {FieldValue(Currency::fromInteger(value)), FieldValue::StoredDateTime("2024-03-03 12:00:00"),
                    FieldValue(row->first)});
    outside_.insert(row->first);
    return "row " + std::to_string(row->first) + " [" + std::to_string(column) + "] = " + std::to_string(value);
}

// Another computer's category manager saves a formula of a number or text
// column: one naming its own column, a ring or a missing column among them
// (as an older program stored them). The page does not hear of it; the
// test's columns are the book's from now on.
std::string FormulaInvariantRandomTest::FormulaElsewhere()
{
    std::vector<int> columns;
    for (const int k : ValueColumns())
        if (Plan(k).type == "数字" || Plan(k).type == "文本")
            columns.push_back(k);
    if (columns.empty())
        return {};
    const int column = OneOf(columns);
    std::string formula;
    const int kind = Pick(1, 100);
    if (kind <= 15)
        formula = "[" + std::to_string(column) + "]+" + std::to_string(Pick(1, 9));
    else if (kind <= 25)
        formula = "[" + std::to_string(MissingColumn) + "]*2";
    else if (kind > 35)
        formula = FormulaText(RandomFormula());
    {
        Transaction transaction(other_);
        other_.Execute("UPDATE 类别属性 SET 公式=? WHERE 类别ID=? AND 栏目名=?", {formula, category_, Plan(column).name});
        if (FormulaChangeRaisesTheMark()) {
            const std::string key = ColumnMarkKey(category_);
            Recordset mark = other_.OpenRecordset("SELECT 内容 FROM 配置 WHERE 名称=?", {key});
            const std::int64_t next = (mark.Eof() ? 0 : std::strtoll(mark.Text("内容").c_str(), nullptr, 10)) + 1;
            mark.Close();
            other_.Execute("DELETE FROM 配置 WHERE 名称=?", {key});
            other_.Execute("INSERT INTO 配置 (名称,内容) VALUES (?,?)", {key, std::to_string(next)});
        }
        transaction.Commit();
    }
    ReadPlanFromBook();
    return "formula of " + Plan(column).name + " made \"" + formula + "\"";
}

BookState FormulaInvariantRandomTest::ReadBook()
{
    BookState book;
    book.plan = plan_;
    const std::vector<int> data = ValueColumns();
    std::string fields = "ID,状态";
    for (const int k : data)
        fields += ",[" + Plan(k).name + "]";
    Recordset rs = TheBookDatabase().OpenRecordset("select " + fields + " from [" + std::to_string(category_) +
                                                   "] where 状态<200 order by ID");
    for (; !rs.Eof(); rs.MoveNext()) {
        StoredRow row;
        row.status = static_cast<int>(rs.Field(1).ToInteger());
        for (std::size_t f = 0; f < data.size(); ++f) {
            const int k = data[f];
            const FieldValue field = rs.Field(static_cast<int>(f) + 2);
            const std::string& type = Plan(k).type;
            std::string cell;
            if (field.IsNull())
                cell = "";
            else if (type == "数字")
                cell = DecimalText(field.ToCurrency().raw());
            else if (type == "日期")
                cell = field.ToText().substr(0, 10);
            else
                cell = field.ToText() == " " ? "" : field.ToText(); // an empty text is stored as one blank
            row.cells[Plan(k).name] = cell;
        }
        book.rows[static_cast<int>(rs.Field(0).ToInteger())] = std::move(row);
    }
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        book.pageIds.push_back(entry.ID);
        std::vector<std::string> cells(plan_.size());
        for (int k = 1; k < static_cast<int>(plan_.size()); ++k)
            cells[static_cast<std::size_t>(k)] = entry.Cells[k];
        book.pageCells.push_back(std::move(cells));
    }
    return book;
}

// The number values of a stored row by column number: 数字 columns count
// their number (an empty cell 0), the others are not listed (0).
std::map<int, Raw> NumberValues(const std::vector<ColumnPlan>& plan, const StoredRow& row)
{
    std::map<int, Raw> values;
    for (int k = 2; k < static_cast<int>(plan.size()); ++k)
        if (plan[static_cast<std::size_t>(k)].type == "数字") {
            const std::string& cell = row.cells.at(plan[static_cast<std::size_t>(k)].name);
            values[k] = cell.empty() ? 0 : *ReadDecimal(cell);
        }
    return values;
}

// Whether a stored number cell holds a text written into it, when the test
// reads that text as a plain number (an empty one as 0).
std::optional<bool> HoldsWritten(const std::string& cell, const std::string& text)
{
    const std::optional<Raw> written = text.empty() ? std::optional<Raw>(0) : ReadDecimal(text);
    if (!written || *written > LargestCell || *written < -LargestCell)
        return std::nullopt; // refused or converted: not the test's to read
    return (cell.empty() ? 0 : *ReadDecimal(cell)) == *written;
}

std::string FormulaInvariantRandomTest::CheckFormulaCell(int id, int column, const StoredRow& row)
{
    const ColumnPlan& plan = Plan(column);
    const Value v = Result(*plan.tree, NumberValues(plan_, row));
    const std::string cell = row.cells.at(plan.name);
    const std::string where = "row " + std::to_string(id) + " [" + std::to_string(column) + "] " + plan.name + " = " +
                              plan.formula + " holds \"" + cell + "\"";
    if (v.state == Value::Unknown)
        return {};
    if (v.state == Value::Overflow)
        return where + ", while a step of its formula goes past the range of money: the step should have been refused\n";
    if (plan.type == "数字") {
        if (v.lo > LargestCell || v.hi < -LargestCell)
            return where + ", while its formula gives " + ValueText(v) + ", past the range: the step should have been refused\n";
        if (v.lo < -LargestCell || v.hi > LargestCell)
            return {};
        const Raw held = cell.empty() ? 0 : *ReadDecimal(cell);
        if (held < v.lo || held > v.hi)
            return where + ", its formula gives " + ValueText(v) + "\n";
        return {};
    }
    // A 文本 cell holds the result's text, or stays empty for 0.
    const std::optional<Raw> held = ReadDecimal(cell);
    const bool holds = cell.empty() ? v.lo <= 0 && v.hi >= 0
                                    : held && DecimalText(*held) == cell && *held >= v.lo && *held <= v.hi;
    return holds ? std::string() : where + ", its formula gives " + ValueText(v) + "\n";
}

// One live row after the step against what it was before (none for a new
// entry), given the columns the step wrote in it.
std::string FormulaInvariantRandomTest::CheckRow(const BookState& after, int id, const StoredRow* before,
                                                 const std::set<std::string>& written, const std::string& converted)
{
    const StoredRow& row = after.rows.at(id);
    const std::vector<bool> computes = ComputedColumns();
    const int last = static_cast<int>(plan_.size()) - 1;
    std::string problems;
    if (!before) {
        for (int k = 2; k <= last; ++k) {
            if (!computes[static_cast<std::size_t>(k)])
                continue;
            // A value written into the new entry's formula cell stays.
            const auto typed = writes_.typedNew.find(Plan(k).name);
            if (typed != writes_.typedNew.end() &&
                std::any_of(typed->second.begin(), typed->second.end(), [&](const std::string& text) {
                    // A text the test does not read as a number may be stored converted.
                    return HoldsWritten(row.cells.at(Plan(k).name), text).value_or(true);
                }))
                continue;
            problems += CheckFormulaCell(id, k, row);
        }
        return problems;
    }
    std::set<std::string> changed;
    for (const auto& [name, cell] : row.cells) {
        const auto found = before->cells.find(name);
        if (name != converted && found != before->cells.end() && found->second != cell)
            changed.insert(name);
    }
    // The formulas of the columns that can take a result (数字, 文本), by the
    // names of the columns they name.
    std::vector<std::set<std::string>> names(plan_.size());
    std::vector<bool> formula(plan_.size(), false);
    for (int k = 2; k <= last; ++k)
        if (Plan(k).tree && (Plan(k).type == "数字" || Plan(k).type == "文本")) {
            formula[static_cast<std::size_t>(k)] = true;
            std::set<int> named;
            NamedColumns(*Plan(k).tree, named);
            for (const int n : named)
                if (n >= 1 && n <= last)
                    names[static_cast<std::size_t>(k)].insert(Plan(n).name);
        }
    const auto namesAny = [&](int k, const std::set<std::string>& among) {
        return std::any_of(names[static_cast<std::size_t>(k)].begin(), names[static_cast<std::size_t>(k)].end(),
                           [&](const std::string& n) { return among.count(n) != 0; });
    };
    // The formula cells the step may work out again: those naming a column
    // it wrote (or a value cell it changed, told below), and those naming
    // them in turn. A formula that computes nothing (naming its own column,
    // in a ring) may be worked out again too, but holds nothing to check.
    std::set<std::string> reached = written;
    for (const std::string& name : changed)
        if (!formula[static_cast<std::size_t>(ColumnNamed(name))])
            reached.insert(name);
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = 2; k <= last; ++k)
            if (formula[static_cast<std::size_t>(k)] && namesAny(k, reached))
                grew = reached.insert(Plan(k).name).second || grew;
    }
    // The changed cells a formula counts: a formula naming only other
    // columns that changed (they count 0) gives what it gave.
    std::set<std::string> changedNumbers;
    for (const std::string& name : changed)
        if (IsNumber(ColumnNamed(name)))
            changedNumbers.insert(name);
    for (const int k : ValueColumns()) {
        const std::string& name = Plan(k).name;
        const bool computed = computes[static_cast<std::size_t>(k)];
        if (changed.count(name) && !written.count(name) && !(formula[static_cast<std::size_t>(k)] && reached.count(name)))
            problems += "row " + std::to_string(id) + " [" + std::to_string(k) + "] " + name +
                        (formula[static_cast<std::size_t>(k)] ? " = " + Plan(k).formula : std::string()) + " changed from \"" +
                        before->cells.at(name) + "\" to \"" + row.cells.at(name) + "\", though the step wrote " +
                        (formula[static_cast<std::size_t>(k)] ? "no column its formula names" : "nothing there") + "\n";
        // A formula cell the step wrote holds what was written (CheckTyped).
        if (computed && !written.count(name) && (changed.count(name) || namesAny(k, changedNumbers)))
            problems += CheckFormulaCell(id, k, row);
    }
    return problems;
}

// A formula cell written by the step holds what was written, or, after a
// refusal told, what it held: never its formula's result in place of what
// was written, whatever other columns the step wrote.
std::string FormulaInvariantRandomTest::CheckTyped(const BookState& before, const BookState& after, bool told)
{
    std::string problems;
    for (const auto& [id, cells] : writes_.typed) {
        const auto now = after.rows.find(id);
        const auto was = before.rows.find(id);
        // A voided or protected entry takes no value (the grid refuses it unasked).
        if (now == after.rows.end() || was == before.rows.end() || was->second.status != 0)
            continue;
        for (const auto& [name, text] : cells) {
            const std::string& cell = now->second.cells.at(name);
            const std::string& held = was->second.cells.at(name);
            // An emptied number cell that held 0 stores the 0 it held: no
            // write, so it follows the columns written with it.
            if (text.empty() && (held.empty() || ReadDecimal(held) == Raw(0)))
                continue;
            const std::optional<bool> holds = HoldsWritten(cell, text);
            if (!holds || *holds || (told && cell == was->second.cells.at(name)))
                continue;
            problems += "row " + std::to_string(id) + " " + name + " was written \"" + text + "\" and holds \"" + cell +
                        "\" (it held \"" + was->second.cells.at(name) + "\")" + (told ? "" : ", nothing told") + "\n";
        }
    }
    return problems;
}

// 替换全部's count of replaced cells is the count of the cells it found whose
// stored value changed (those it named refused apart).
std::string FormulaInvariantRandomTest::CheckReplacedCount(const BookState& before, const BookState& after)
{
    if (!writes_.reportedReplaced)
        return {};
    // The cells are matched as the page showed them before the command: the
    // count is that of the cells found (but those named refused) whose stored
    // value changed.
    int stored = 0;
    for (const auto& [id, k] : writes_.found) {
        const auto now = after.rows.find(id);
        const auto was = before.rows.find(id);
        if (now != after.rows.end() && was != before.rows.end() && !writes_.refused.count({id, k}) &&
            now->second.cells.at(Plan(k).name) != was->second.cells.at(Plan(k).name))
            ++stored;
    }
    if (*writes_.reportedReplaced == stored)
        return {};
    return "替换全部 told " + std::to_string(*writes_.reportedReplaced) + " cells replaced; " +
           std::to_string(stored) + " of the cells it found changed in the book\n";
}

std::string FormulaInvariantRandomTest::CheckRows(const BookState& before, const BookState& after)
{
    std::string problems;
    const std::set<std::string> none;
    switch (writes_.pairing) {
    case StepWrites::Own: return {};
    case StepWrites::Move: {
        std::multiset<std::string> was, is;
        for (const auto& [id, row] : before.rows)
            was.insert(row.Contents());
        for (const auto& [id, row] : after.rows)
            if (!was.count(row.Contents()))
                problems += "row " + std::to_string(id) + " holds contents no row held before the move: " + row.Contents() + "\n";
            else
                is.insert(row.Contents());
        if (problems.empty() && was != is)
            problems += "the move lost or doubled an entry's contents\n";
        return problems;
    }
    case StepWrites::Insert:
        if (after.pageIds.size() == before.pageIds.size() + 1) {
            const std::size_t at = static_cast<std::size_t>(writes_.insertRow) - 1;
            for (std::size_t i = 0; i < after.pageIds.size(); ++i) {
                const int id = after.pageIds[i];
                if (!after.rows.count(id))
                    continue; // told by the page's check
                const StoredRow* was = nullptr;
                if (i != at) {
                    const int from = before.pageIds[i < at ? i : i - 1];
                    if (before.rows.count(from))
                        was = &before.rows.at(from);
                }
                problems += CheckRow(after, id, was, none, {});
            }
            return problems;
        }
        break;
    case StepWrites::Restore:
        // An undo or a redo stores rows the book held, byte for byte (but
        // for a row another computer changed since, whose kept copy the
        // book no longer holds whole).
        for (const auto& [id, row] : after.rows) {
            if (held_.count(row.Contents()))
                continue;
            const auto found = before.rows.find(id);
            if (found != before.rows.end() && found->second.Contents() != row.Contents() && !outside_.count(id)) {
                problems += "row " + std::to_string(id) + " holds after the undo or redo contents the book never held: " +
                            row.Contents() + "\n";
                continue;
            }
            std::set<std::string> all;
            for (const auto& [name, cell] : row.cells)
                all.insert(name);
            problems += CheckRow(after, id, found == before.rows.end() ? nullptr : &found->second, all, {});
        }
        return problems;
    default: break;
    }
    // A customer's copy copies its entries, their results as they stand.
    std::map<std::string, int> copied;
    if (writes_.pairing == StepWrites::Copy && customerColumn_ != 0)
        for (const auto& [id, row] : before.rows) {
            StoredRow other = row;
            other.cells.erase(Plan(customerColumn_).name);
            copied.emplace(other.Contents(), id);
        }
    for (const auto& [id, row] : after.rows) {
        StoredRow other = row;
        if (customerColumn_ != 0)
            other.cells.erase(Plan(customerColumn_).name);
        if (!before.rows.count(id) && copied.count(other.Contents())) {
            problems += CheckRow(after, id, &before.rows.at(copied.at(other.Contents())), {Plan(customerColumn_).name}, {});
            continue;
        }
        const auto found = before.rows.find(id);
        const auto written = writes_.written.find(id);
        problems += CheckRow(after, id, found == before.rows.end() ? nullptr : &found->second,
                             written == writes_.written.end() ? none : written->second, writes_.converted);
    }
    return problems;
}

// What holds of every stored row whatever the step: number cells within the
// range, no date no one gave (`given`: the days of this month a single
// 替换 wrote).
std::string CheckStoredValues(const BookState& book, const std::set<std::string>& given)
{
    std::string problems;
    for (const auto& [id, row] : book.rows)
        for (int k = 2; k < static_cast<int>(book.plan.size()); ++k) {
            const ColumnPlan& column = book.plan[static_cast<std::size_t>(k)];
            const auto cell = row.cells.find(column.name);
            if (cell == row.cells.end() || cell->second.empty())
                continue;
            if (column.type == "数字") {
                const Raw value = *ReadDecimal(cell->second);
                if (value > LargestCell || value < -LargestCell)
                    problems += "row " + std::to_string(id) + " [" + std::to_string(k) + "] holds " + cell->second +
                                ", past the range\n";
            }
            // The test gives dates of earlier years (a fill steps on from them
            // by days, a replacement may change their digits) or today; a
            // formula's number read as a date is a day of this month.
            if (column.type == "日期" && cell->second != Today && !given.count(cell->second) &&
                cell->second.compare(0, 8, std::string(Today).substr(0, 8)) == 0)
                problems += "row " + std::to_string(id) + " holds the date " + cell->second + ", which no one gave\n";
        }
    return problems;
}

// The page against the book: every live row on it with the book's values,
// each balance the balance formula summed down the page, each total the sum
// of its column, and each row's drawn text built from what it holds now.
std::string FormulaInvariantRandomTest::CheckPageAgainstBook(const BookState& book)
{
    std::ostringstream problems;
    const int last = static_cast<int>(plan_.size()) - 1;
    std::set<int> shown;
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        const auto found = book.rows.find(entry.ID);
        if (found == book.rows.end()) {
            problems << "page row " << row << " (ID " << entry.ID << ") has no live row in the book\n";
            continue;
        }
        shown.insert(entry.ID);
        if (outside_.count(entry.ID))
            continue; // changed elsewhere: the page reads it again after the step
        for (const int k : ValueColumns()) {
            const std::string& type = Plan(k).type;
            const std::string& stored = found->second.cells.at(Plan(k).name);
            const std::string cell = entry.Cells[k];
            bool same = true;
            if (type == "数字") {
                const std::optional<Raw> value = cell.empty() ? std::optional<Raw>(0) : ReadDecimal(cell);
                same = value && *value == (stored.empty() ? 0 : *ReadDecimal(stored));
            } else if (type == "文本") {
                same = stored == (cell == " " ? std::string() : cell);
            } else if (type == "客户") {
                same = stored == cell || (stored.empty() && cell == "0");
            } else {
                same = stored == cell;
            }
            if (!same)
                problems << "row " << entry.ID << " [" << k << "]: the page shows \"" << cell << "\", the book holds \""
                         << stored << "\"\n";
        }
    }
    if (!narrowed_ && shown.size() != book.rows.size())
        problems << "the page shows " << shown.size() << " entries, the book holds " << book.rows.size() << "\n";
    // A row changed elsewhere moves balances and totals the page has not seen.
    if (!problems.str().empty() || !outside_.empty())
        return problems.str();

    // Balances, in page order; a voided entry carries the one above.
    int balanceColumn = 0;
    for (int k = 2; k <= last; ++k)
        if (Plan(k).type == "余额")
            balanceColumn = k;
    std::optional<Node> balance = balanceColumn == 0 ? std::nullopt : Plan(balanceColumn).tree;
    if (balance) {
        std::set<int> named;
        NamedColumns(*balance, named);
        for (const int n : named)
            if (n < 1 || n > last || (Plan(n).type != "数字" && Plan(n).type != "文本"))
                balance.reset(); // a column the test does not count as the balance does
    }
    Value running = Exactly(0);
    for (int row = 1; balance && row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        const StoredRow& stored = book.rows.at(entry.ID);
        if (stored.status != 1) {
            const Value own = Result(*balance, NumberValues(plan_, stored));
            if (own.state != Value::Number)
                break;
            running = Hull({running.lo + own.lo, running.hi + own.hi});
            if (running.state != Value::Number)
                break;
        }
        const Raw shownBalance = entry.Balance.raw();
        if (shownBalance < running.lo || shownBalance > running.hi)
            problems << "page row " << row << " (ID " << entry.ID << ") shows the balance " << DecimalText(shownBalance)
                     << ", the book's rows give " << ValueText(running) << " (" << Plan(balanceColumn).formula << ")\n";
    }
    // Totals of the number columns over the page's entries not voided.
    for (int k = 2; k <= last; ++k) {
        if (!IsNumber(k))
            continue;
        Raw sum = 0;
        for (int r = 1; r <= EntryCount(); ++r) {
            const StoredRow& row = book.rows.at(PageEntries[static_cast<std::size_t>(r)].ID);
            if (row.status != 1 && !row.cells.at(Plan(k).name).empty())
                sum += *ReadDecimal(row.cells.at(Plan(k).name));
        }
        const Raw total = ColumnAttributes[static_cast<std::size_t>(k)].Total.raw();
        if (total != sum)
            problems << "the total of [" << k << "] " << Plan(k).name << " is " << DecimalText(total) << ", the book's rows sum "
                     << DecimalText(sum) << "\n";
    }
    // The rows' drawn texts, where the page keeps them.
    BookNameLookup names;
    for (int row = 1; row <= EntryCount(); ++row) {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        if (entry.RowText.empty())
            continue;
        const std::string now = BuildRowText(entry, row, ColumnAttributes, names);
        if (entry.RowText.str() != now)
            problems << "page row " << row << " is drawn as\n  " << entry.RowText.str() << "\nwhere it holds\n  " << now << "\n";
    }
    return problems.str();
}

// What the totals strip shows against what it draws when drawn afresh from
// the page, after a step driven through the window (the page engine's own
// functions leave the drawing to their callers). The rows' drawn texts are
// held against the page by CheckPageAgainstBook; the page is drawn afresh
// after every step.
std::string FormulaInvariantRandomTest::CheckDrawing()
{
    QCoreApplication::processEvents(); // what waits to be drawn is drawn, as the user would see it
    PageView& view = window->PageView1();
    const QImage totals = view.Picture5->surface().copy();
    for (int row = 1; row <= EntryCount(); ++row)
        PageEntries[static_cast<std::size_t>(row)].RowText.clear();
    view.显示栏目();
    view.显示();
    std::string problems;
    if (!writes_.drawn)
        return problems;
    if (view.Picture5->surface() != totals)
        problems += "the totals strip shows what the page no longer holds\n";
    return problems;
}

void FormulaInvariantRandomTest::RunSeed(unsigned seed)
{
    random_.seed(seed);
    MakeCategory();
    InstallExcelCommands(Open(Page));
    SwitchOn();
    other_.Open(book.path(), FixtureBook::password());
    std::ostringstream columns;
    for (int k = 2; k < static_cast<int>(plan_.size()); ++k)
        columns << "[" << k << "] " << Plan(k).name << " " << Plan(k).type
                << (Plan(k).formula.empty() ? "" : " = " + Plan(k).formula) << "\n";
    SCOPED_TRACE("seed " + std::to_string(seed) + ", columns:\n" + columns.str());
    BookState before = ReadBook();
    std::vector<std::string> done;
    for (int step = 1; step <= StepsPerSeed; ++step) {
        ForgetShown();
        writes_ = StepWrites{};
        if (Chance(6)) {
            const std::string elsewhere = FormulaElsewhere();
            if (!elsewhere.empty()) {
                done.push_back(std::to_string(step) + ": elsewhere " + elsewhere);
                before = ReadBook();
            }
        }
        if (Chance(12)) {
            const std::string elsewhere = WriteElsewhere();
            if (!elsewhere.empty()) {
                done.push_back(std::to_string(step) + ": elsewhere " + elsewhere);
                before = ReadBook();
                for (const auto& [id, row] : before.rows)
                    held_.insert(row.Contents());
            }
        }
        rowsBefore_ = BookRows(std::to_string(category_));
        const int kind = Pick(1, 116);
        std::string what;
        if (kind <= 26)
            what = Commit();
        else if (kind <= 33)
            what = FormSave(false);
        else if (kind <= 37)
            what = FormSave(true);
        else if (kind <= 43)
            what = NewEntry();
        else if (kind <= 48)
            what = ReplaceEverywhere();
        else if (kind <= 55)
            what = Fill();
        else if (kind <= 62)
            what = Paste();
        else if (kind <= 66)
            what = Import();
        else if (kind <= 79)
            what = InsertMoveDelete();
        else if (kind <= 88)
            what = UndoRedo();
        else if (kind <= 91)
            what = ChangeColumn();
        else if (kind <= 95)
            what = ChangeFormula();
        else if (kind <= 98)
            what = LeaveResultOff();
        else if (kind <= 100)
            what = CopyCustomer();
        else if (kind <= 105)
            what = ChangeStatus();
        else if (kind <= 108)
            what = ClearFromPage();
        else if (kind <= 112)
            what = ReplaceOne();
        else
            what = ChangeView();
        done.push_back(std::to_string(step) + ": " + what);
        const std::vector<std::string> told = ShownTexts();
        bool refusedForRange = false;
        for (const std::string& text : told)
            refusedForRange = refusedForRange || text.find("计算公式算出了") != std::string::npos;
        const BookState after = ReadBook();
        std::string problems = CheckStoredValues(after, givenDates_) + CheckRows(before, after) + CheckPageAgainstBook(after) +
                               CheckDrawing() + CheckTyped(before, after, !told.empty()) +
                               CheckReplacedCount(before, after);
        if (refusedForRange && BookRows(std::to_string(category_)) != rowsBefore_)
            problems += "a step refused for a formula's result changed the book\n";
        if (!problems.empty()) {
            std::string trace;
            for (const std::string& line : done)
                trace += line + "\n";
            for (const std::string& text : told)
                trace += "told: " + text + "\n";
            trace += "formulas:";
            for (int k = 2; k < static_cast<int>(plan_.size()); ++k)
                if (!Plan(k).formula.empty())
                    trace += " [" + std::to_string(k) + "] " + Plan(k).name + " = " + Plan(k).formula + ";";
            trace += "\n";
            ADD_FAILURE() << "after step " << step << " (" << what << "):\n" << problems << "steps:\n" << trace;
            return;
        }
        for (const auto& [id, row] : after.rows)
            held_.insert(row.Contents());
        before = after;
        // The page reads the book again, as its sync would the rows in view
        // (a customer's or a filter's page may then show other rows).
        if (!outside_.empty()) {
            ShowPage();
            before = ReadBook();
        }
    }
}

std::vector<unsigned> Seeds()
{
    if (const char* one = std::getenv("JIBU_FORMULA_SEED"))
        return {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
    if (const char* range = std::getenv("JIBU_FORMULA_SEEDS")) {
        char* end = nullptr;
        unsigned first = 1, last = static_cast<unsigned>(std::strtoul(range, &end, 10));
        if (*end == '-') {
            first = last;
            last = static_cast<unsigned>(std::strtoul(end + 1, nullptr, 10));
        }
        std::vector<unsigned> seeds;
        for (unsigned seed = first; seed <= last; ++seed)
            seeds.push_back(seed);
        return seeds;
    }
    return {7, 19, 42};
}

TEST_P(FormulaInvariantRandomTest, EveryPathKeepsEachStoredRowInLineWithItsFormulas) { RunSeed(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, FormulaInvariantRandomTest, testing::ValuesIn(Seeds()),
                         [](const testing::TestParamInfo<unsigned>& seed) { return std::to_string(seed.param); });

} // namespace
