#pragma once
// Column positions and the formulas that name columns by them. A formula
// refers to a column as "[position]" ("[ 6 ]", "[06]" and "[6.0]" name
// column 6 too); moving or deleting a column renumbers every "[j]" written in
// a formula (WrittenReferences, pages/FormulaReading.h), whether the formula
// is read whole or not, so that it still names the same column. Pure
// functions, so the manager and the simple settings dialog share them and
// tests need no book.
#include <stdexcept>
#include <string>
#include <vector>

// The most columns a position change can renumber.
inline constexpr int PositionMapSize = 200;

struct TooManyColumns : std::runtime_error {
    TooManyColumns() : std::runtime_error("栏目超过200个，不能改变栏目位置。") {}
};

// Entry k (1..count; entry 0 unused) holds the new position of the column that
// stood at k when the column at `from` moves to `to`: the columns between
// shift by one toward `from`. Throws TooManyColumns above PositionMapSize.
std::vector<int> PositionMap(int count, int from, int to);

// Every "[k]" with 1 <= k <= map's count whose number changes is written
// "[map[k]]"; the others stay as typed, references beyond the count
// included, and so does every character that is no "[k]" ("{5}" too).
std::string RenumberFormula(const std::string& formula, const std::vector<int>& map);

// After the column at `deleted` of `count` columns is gone: a reference to j
// for deleted < j <= count is written "[j-1]", and so is one to `deleted`
// itself (it then names the column before); the rest stays as typed.
std::string RenumberAfterDelete(const std::string& formula, int deleted, int count);
