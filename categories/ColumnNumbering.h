#pragma once
// Column positions and the formulas that name columns by them. A formula
// refers to a column as "[position]", read as the formula columns read it
// (pages/FormulaReference.h: "[ 6 ]", "[06]" and "[6.0]" name column 6 too);
// moving or deleting a column renumbers every reference so that it still
// names the same column. Pure functions, so the manager and the simple
// settings dialog share them and tests need no book.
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

// Every reference to k with 1 <= k <= map's count whose number changes is
// written "[map[k]]"; the others stay as typed, references beyond the count
// included. Any "{" or "}" already in the formula comes out as "[" or "]".
std::string RenumberFormula(const std::string& formula, const std::vector<int>& map);

// After the column at `deleted` of `count` columns is gone: a reference to j
// for deleted < j <= count is written "[j-1]", and so is one to `deleted`
// itself (it then names the column before); "{" and "}" come out as "[" and "]".
std::string RenumberAfterDelete(const std::string& formula, int deleted, int count);

// The references of a formula, as typed, that name no column of a category
// of `count` columns: no number ("[数量]"), 0, a negative one, or one beyond
// the last column. Empty when every reference names a column.
std::vector<std::string> ReferencesNamingNoColumn(const std::string& formula, int count);

// A bracket of a formula that opens or closes no reference as the formula
// columns read it: a second "]", a "[" left open, one after which reading
// has stopped, one inside a reference, and every full-width or input-method
// bracket ("［", "］", "【", "】"), which names no column at all.
struct StrayBracket {
    int character = 0;   // its place in the formula, counting characters from 1
    std::string bracket; // as typed
};
std::vector<StrayBracket> BracketsOutsideReferences(const std::string& formula);
