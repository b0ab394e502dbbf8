#include "core/SortIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

int CompareUtf16(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    const int head = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (head == 0) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    std::size_t i = 0;
    while (a[i] == b[i]) ++i;
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // UTF-8 orders by code point; UTF-16 puts the characters beyond U+FFFF
    // (surrogate pairs, lead byte F0..F4) before U+E000..U+FFFF (lead EE, EF).
    const bool xHigh = x == 0xEE || x == 0xEF, yHigh = y == 0xEE || y == 0xEF;
    if (xHigh && y >= 0xF0) return 1;
    if (yHigh && x >= 0xF0) return -1;
    return x < y ? -1 : 1;
}

namespace {

struct BudgetExceeded {};

template <class Key, class Less>
class PivotQuicksort {
public:
    PivotQuicksort(std::vector<Key>& keys, std::vector<int>& index, Less less, long long budget)
        : key_(keys), index_(index), less_(less), budget_(budget) {}

    void Sort(int first, int last, bool shortcuts)
    {
        while (first < last) {
            if (shortcuts && NonDecreasing(first, last)) {
                SortRuns(first, last);
                return;
            }
            const int p = Partition(first, last);
            // The smaller side recursively, the larger by iteration: the stack
            // stays shallow and the result is the same in either order.
            if (p - first < last - p) {
                Sort(first, p - 1, shortcuts);
                first = p + 1;
            } else {
                Sort(p + 1, last, shortcuts);
                last = p - 1;
            }
        }
    }

private:
    bool Greater(const Key& a, const Key& b) { Count(); return less_(b, a); }
    bool GreaterEqual(const Key& a, const Key& b) { Count(); return !less_(a, b); }
    void Count()
    {
        if (budget_ >= 0 && --budget_ < 0) throw BudgetExceeded{};
    }

    int Partition(int first, int last)
    {
        int low = first, high = last;
        const Key pivot = key_[std::size_t(first)];
        while (low < high) {
            while (high > low && Greater(key_[std::size_t(high)], pivot)) --high;
            if (high > low) {
                MovePivot(low, high);
                ++low;
            }
            for (;;) {
                if (GreaterEqual(key_[std::size_t(low)], pivot)) {
                    if (high > low) {
                        MovePivot(high, low);
                        --high;
                    }
                    break;
                }
                if (high <= low) break;
                ++low;
            }
        }
        return low;
    }

    // The pivot travels: it always stands at the place the other key comes
    // from, so taking that key and putting the pivot there is a swap.
    void MovePivot(int pivotAt, int other)
    {
        std::swap(key_[std::size_t(pivotAt)], key_[std::size_t(other)]);
        std::swap(index_[std::size_t(pivotAt)], index_[std::size_t(other)]);
    }

    bool NonDecreasing(int first, int last)
    {
        for (int i = first; i < last; ++i)
            if (Greater(key_[std::size_t(i)], key_[std::size_t(i + 1)])) return false;
        return true;
    }

    // On a range already in order the partitioning never moves a key across a
    // run of equal keys, so each run sorts alone (and runs of equal keys split
    // evenly); this keeps a second sort of a sorted list from taking
    // quadratic time.
    void SortRuns(int first, int last)
    {
        int start = first;
        for (int i = first + 1; i <= last + 1; ++i) {
            if (i > last || less_(key_[std::size_t(i - 1)], key_[std::size_t(i)])) {
                if (i - 1 > start) Sort(start, i - 1, false);
                start = i;
            }
        }
    }

    std::vector<Key>& key_;
    std::vector<int>& index_;
    Less less_;
    long long budget_;
};

template <class Key, class Less>
std::vector<int> SortIndex(std::vector<Key>& keys, int lowerBound, Less less)
{
    const int n = int(keys.size());
    std::vector<int> index(keys.size());
    std::iota(index.begin(), index.end(), 0);
    if (n < 2) {
        for (int& i : index) i += lowerBound;
        return index;
    }
    // Most inputs sort in n log n steps. An input that defeats the pivot rule
    // is handed to std::sort when all keys differ (the order is then the only
    // one there is); with equal keys the pivot rule has to run to the end.
    const long long budget = 6LL * n * (static_cast<long long>(std::log2(double(n))) + 1) + 4096;
    const std::vector<Key> original = keys;
    try {
        PivotQuicksort<Key, Less>(keys, index, less, budget).Sort(0, n - 1, true);
    } catch (const BudgetExceeded&) {
        keys = original;
        std::iota(index.begin(), index.end(), 0);
        std::sort(index.begin(), index.end(), [&](int a, int b) {
            return less(original[std::size_t(a)], original[std::size_t(b)]);
        });
        bool distinct = true;
        for (int k = 1; k < n && distinct; ++k)
            distinct = less(original[std::size_t(index[std::size_t(k - 1)])], original[std::size_t(index[std::size_t(k)])]);
        if (distinct) {
            for (int k = 0; k < n; ++k) keys[std::size_t(k)] = original[std::size_t(index[std::size_t(k)])];
        } else {
            std::iota(index.begin(), index.end(), 0);
            PivotQuicksort<Key, Less>(keys, index, less, -1).Sort(0, n - 1, true);
        }
    }
    if (lowerBound != 0)
        for (int& i : index) i += lowerBound;
    return index;
}

}  // namespace

std::vector<int> SortIndexStrings(std::vector<std::string>& keys, int lowerBound)
{
    return SortIndex(keys, lowerBound, [](const std::string& a, const std::string& b) {
        return CompareUtf16(a, b) < 0;
    });
}

std::vector<int> SortIndexLongs(std::vector<std::int32_t>& keys, int lowerBound)
{
    return SortIndex(keys, lowerBound, [](std::int32_t a, std::int32_t b) { return a < b; });
}
