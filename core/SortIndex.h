#pragma once
// Sorting a column of keys and handing back the permutation, so that a caller
// can put several parallel arrays into the same order (the record list sorts
// its rows by one column this way).
//
// The order of equal keys is part of the result: it is the one of a quicksort
// that takes the first key of each range as its pivot, so that a list sorted
// twice shows its equal rows exactly as it always has. Faster paths are taken
// only where they give the same permutation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Ordinal comparison of two UTF-8 texts by their UTF-16 code units (case
// matters; a text that begins a longer one sorts first): <0, 0 or >0.
int CompareUtf16(std::string_view a, std::string_view b);

// Sorts the keys ascending in place and returns index with
// keys_after[k] == keys_before[index[k] - lowerBound]; the index values are
// subscripts counted from lowerBound, as the keys had them before the sort.
std::vector<int> SortIndexStrings(std::vector<std::string>& keys, int lowerBound = 0);
std::vector<int> SortIndexLongs(std::vector<std::int32_t>& keys, int lowerBound = 0);
std::vector<int> SortIndexDoubles(std::vector<double>& keys, int lowerBound = 0);
