/*
 * Decodes the packed attribute texts of one page into a table with one entry per column. 读取栏目属性
 * takes the column count from the names, then cuts the other texts into fixed-width pieces or at
 * carriage returns. Surplus pieces are ignored, and columns that a short text does not reach keep
 * the values they had. Positions have to be read before formulas, because formula letters are
 * replaced by positions. A malformed text ends the call with a LegacyBookError and leaves the
 * table partly filled.
 */
#include "legacy/LegacyColumns.h"

#include "legacy/CodePoints.h"
#include "legacy/LegacyBookError.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

using namespace LegacyBookLayout;

namespace {

// Piece k of `width` characters (the last one may be shorter); the text lasts
// while piece k begins inside it.
struct Pieces {
    std::u32string text;
    std::size_t width;
    // Rounds up: 7 characters at width 3 give (7 + 2) / 3 = 3 pieces, the last of one character.
    // An empty text gives 0.
    int count() const { return static_cast<int>((text.size() + width - 1) / width); }
    std::u32string at(int k) const { return text.substr(static_cast<std::size_t>(k) * width, width); }
};

// The width counts characters, not UTF-8 bytes, so 文字 is one piece of width 2.
Pieces PiecesOf(const std::string& text, std::size_t width) { return {CodePoints(text), width}; }

[[noreturn]] void Fail(const std::string& attribute, const std::string& why)
{
    throw LegacyBookError("帐本栏目属性“" + attribute + "”有误：" + why);
}

// A whole number written in decimal digits, blanks around it allowed.
int WholeNumber(std::u32string_view text, const char* attribute)
{
    while (!text.empty() && text.front() == U' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == U' ')
        text.remove_suffix(1);
    // Six digits at most keep the value well inside int. A piece of blanks fails here instead of
    // counting as 0.
    if (text.empty() || text.size() > 6)
        Fail(attribute, "“" + Utf8FromCodePoints(text) + "”不是数字");
    int value = 0;
    for (char32_t c : text) {
        // A sign is refused too, so the result is never negative and ReadPositions needs to check
        // only the upper bound.
        if (c < U'0' || c > U'9')
            Fail(attribute, "“" + Utf8FromCodePoints(text) + "”不是数字");
        value = value * 10 + static_cast<int>(c - U'0');
    }
    return value;
}

// n is the index of the last column, so n + 1 pieces cover the table and k stays a valid index.
int ColumnsToRead(const Pieces& pieces, int n) { return std::min(pieces.count(), n + 1); }

void ReadNames(const std::string& text, LegacyColumnTable& columns)
{
    const std::vector<std::string> names = SplitAtCarriageReturns(text);
    // The table stays as the caller passed it; an empty one then fails the column count check in
    // 读取栏目属性.
    if (names.empty())
        return;
    columns.resize(names.size());
    for (std::size_t c = 0; c < names.size(); ++c)
        columns[c].栏目名 = names[c];
}

void ReadPositions(const std::string& text, LegacyColumnTable& columns, int n)
{
    const Pieces pairs = PiecesOf(text, 2);
    for (int k = 0; k < ColumnsToRead(pairs, n); ++k) {
        // The text is ordered by position and holds column numbers, so the table receives the
        // inverse. In 0001020403 piece 3 is 04, and column 4 gets position 3. A column named twice
        // keeps the later position.
        const int c = WholeNumber(pairs.at(k), "栏目位置");
        if (c > n)
            Fail("栏目位置", "第" + std::to_string(c) + "栏不存在（本页只有0到" + std::to_string(n) + "栏）");
        columns[static_cast<std::size_t>(c)].栏目位置 = k;
    }
}

void ReadTypes(const std::string& text, LegacyColumnTable& columns, int n)
{
    const Pieces pairs = PiecesOf(text, 2);
    for (int k = 0; k < ColumnsToRead(pairs, n); ++k) {
        const std::string word = Utf8FromCodePoints(pairs.at(k));
        // Any word other than these two, a cut-off last piece included, becomes CURRENCY.
        columns[static_cast<std::size_t>(k)].类型 =
            word == "文字" ? "TEXT(200)" : word == "日期" ? "DATETIME" : "CURRENCY";
    }
    // These calls override what the text says and need n to be at least 2. With 16 columns, 15
    // becomes CURRENCY, 14 DATETIME, and 13, 2 and 0 LONG. Where two indexes coincide, the later
    // call wins.
    const auto set = [&](int c, const char* type) { columns[static_cast<std::size_t>(c)].类型 = type; };
    set(n, "CURRENCY");
    set(n - 1, "DATETIME");
    set(n - 2, "LONG");
    set(2, "LONG");
    set(0, "LONG");
}

template <typename Apply>
void ForEachPiece(const std::string& text, std::size_t width, int n, Apply apply)
{
    const Pieces pieces = PiecesOf(text, width);
    for (int k = 0; k < ColumnsToRead(pieces, n); ++k)
        apply(k, pieces.at(k));
}

// Column letters become "[position]": "A".."Z" columns 0..25, "a".."z"
// columns 26..51; positions 0 and 1 count as one more.
std::string ResolveFormulaLetters(const std::string& text, const LegacyColumnTable& columns, int n)
{
    std::u32string formula = CodePoints(text);
    // Working from the end keeps the indexes still to be visited valid while a letter grows into
    // several characters, and inserted references are not scanned again.
    for (std::size_t i = formula.size(); i-- > 0;) {
        const char32_t c = formula[i];
        int column = -1;
        // Z gives 90 - 65 = 25 and a gives 97 - 71 = 26, so the two ranges join without a gap.
        if (c >= U'A' && c <= U'Z')
            column = static_cast<int>(c) - 65;
        else if (c >= U'a' && c <= U'z')
            column = static_cast<int>(c) - 71;
        if (column < 0)
            continue;
        if (column > n)
            Fail("计算公式", "字母" + Utf8FromCodePoints(std::u32string(1, c)) + "所指的栏目不存在");
        // With columns 0, 1 and 5 at positions 0, 1 and 5, A+B+F becomes [1]+[2]+[5]. A position
        // that ends up above n leaves the letter as it stands.
        int p = columns[static_cast<std::size_t>(column)].栏目位置;
        if (p == 0 || p == 1)
            ++p;
        if (p <= n) {
            std::u32string reference;
            for (char d : "[" + std::to_string(p) + "]")
                reference.push_back(static_cast<char32_t>(d));
            formula.replace(i, 1, reference);
        }
    }
    return Utf8FromCodePoints(formula);
}

int RoundedNumber(const std::string& piece)
{
    std::string_view text = piece;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Unlike in WholeNumber, a blank piece is valid here and means 0.
    if (text.empty())
        return 0;
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The whole piece must be one finite number. Halves round away from zero below: 2.5 gives 3
    // and -2.5 gives -3.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value) || std::fabs(value) > 32767)
        Fail("抄袭", "“" + copy + "”不是数字");
    return static_cast<int>(std::lround(value));
}

} // namespace

std::vector<std::string> SplitAtCarriageReturns(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
        pieces.push_back(text.substr(start, cr - start));
        start = cr + 1;
    }
    // A final carriage return adds no empty piece: "0\r0\r" gives two pieces, "\r\rM" gives two
    // empty ones and M, and an empty text gives none.
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

void 读取栏目属性(PageAttributes& a, LegacyColumnTable& columns)
{
    ReadNames(a[栏目名], columns);
    const int n = static_cast<int>(columns.size()) - 1;
    // This has to come before ReadTypes, which writes to columns 2 and n - 2 without a check of
    // its own.
    if (n + 1 < FewestLegacyColumns)
        Fail("栏目名", "只有" + std::to_string(n + 1) + "栏，至少要有" + std::to_string(FewestLegacyColumns) + "栏");
    ReadPositions(a[栏目位置], columns, n);
    ReadTypes(a[栏目类型], columns, n);
    ForEachPiece(a[栏目宽度], 3, n, [&](int k, const std::u32string& triple) {
        columns[static_cast<std::size_t>(k)].显示字数 = WholeNumber(triple, "栏目宽度");
    });
    ForEachPiece(a[对齐方式], 1, n, [&](int k, const std::u32string& character) {
        columns[static_cast<std::size_t>(k)].对齐方式 = WholeNumber(character, "对齐方式");
    });
    // The resolved text also replaces the caller's attribute, so a holds positions instead of
    // letters afterwards.
    a[计算公式] = ResolveFormulaLetters(a[计算公式], columns, n);
    const std::vector<std::string> formulas = SplitAtCarriageReturns(a[计算公式]);
    for (std::size_t j = 0; j < formulas.size() && j <= static_cast<std::size_t>(n); ++j)
        columns[j].公式 = formulas[j];
    ForEachPiece(a[打印], 1, n, [&](int k, const std::u32string& character) {
        columns[static_cast<std::size_t>(k)].打印 = character == U"是";
    });
    ForEachPiece(a[小数保留], 2, n, [&](int k, const std::u32string& pair) {
        // A larger count of decimals is lowered to 4, not refused.
        columns[static_cast<std::size_t>(k)].小数点 = std::min(WholeNumber(pair, "小数保留"), 4);
    });
    const std::vector<std::string> copies = SplitAtCarriageReturns(a[抄袭]);
    for (std::size_t j = 0; j < copies.size() && j <= static_cast<std::size_t>(n); ++j)
        columns[j].抄袭 = RoundedNumber(copies[j]);
    // An empty text, which is also what a page without this item yields, allows every column but
    // 0; column 0 keeps its value.
    if (a[允许结总].empty()) {
        for (int c = 1; c <= n; ++c)
            columns[static_cast<std::size_t>(c)].允许结总 = true;
    } else {
        ForEachPiece(a[允许结总], 1, n, [&](int k, const std::u32string& character) {
            columns[static_cast<std::size_t>(k)].允许结总 = character == U"是";
        });
    }
}
