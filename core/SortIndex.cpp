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

    // Finds the places the partitioning's scans stop at through a tree of the
    // smallest and largest key of every span, instead of stepping key by key:
    // the same permutation, without quadratic time on inputs in or against
    // order with equal keys.
    void UseSearchTree()
    {
        leaves_ = 1;
        while (leaves_ < int(key_.size())) leaves_ *= 2;
        minOf_.assign(std::size_t(2 * leaves_), -1);
        maxOf_.assign(std::size_t(2 * leaves_), -1);
        for (int i = 0; i < int(key_.size()); ++i) minOf_[std::size_t(leaves_ + i)] = maxOf_[std::size_t(leaves_ + i)] = i;
        for (int node = leaves_ - 1; node >= 1; --node) Pull(node);
    }

    void Sort(int first, int last, bool shortcuts)
    {
        while (first < last) {
            if (shortcuts && NonDecreasing(first, last)) {
                SortRuns(first, last);
                return;
            }
            const int p = minOf_.empty() ? Partition(first, last) : PartitionWithTree(first, last);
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
        if (!minOf_.empty()) {
            Update(pivotAt);
            Update(other);
        }
    }

    // The steps of Partition with each scan answered by the tree.
    int PartitionWithTree(int first, int last)
    {
        int low = first, high = last;
        const Key pivot = key_[std::size_t(first)];
        while (low < high) {
            const int h = LastNotAbove(1, 0, leaves_ - 1, low + 1, high, pivot);
            high = h >= 0 ? h : low;
            if (high > low) {
                MovePivot(low, high);
                ++low;
            }
            const int l = FirstNotBelow(1, 0, leaves_ - 1, low, high, pivot);
            if (l < 0) {
                low = high;
            } else {
                low = l;
                if (high > low) {
                    MovePivot(high, low);
                    --high;
                }
            }
        }
        return low;
    }

    int Smaller(int a, int b) const
    {
        if (a < 0) return b;
        if (b < 0) return a;
        return less_(key_[std::size_t(b)], key_[std::size_t(a)]) ? b : a;
    }
    int Larger(int a, int b) const
    {
        if (a < 0) return b;
        if (b < 0) return a;
        return less_(key_[std::size_t(a)], key_[std::size_t(b)]) ? b : a;
    }
    void Pull(int node)
    {
        minOf_[std::size_t(node)] = Smaller(minOf_[std::size_t(2 * node)], minOf_[std::size_t(2 * node + 1)]);
        maxOf_[std::size_t(node)] = Larger(maxOf_[std::size_t(2 * node)], maxOf_[std::size_t(2 * node + 1)]);
    }
    void Update(int pos)
    {
        for (int node = (leaves_ + pos) / 2; node >= 1; node /= 2) Pull(node);
    }

    // The last position in [a, b] whose key is not above the pivot, or -1.
    int LastNotAbove(int node, int nl, int nr, int a, int b, const Key& pivot) const
    {
        const int m = minOf_[std::size_t(node)];
        if (a > b || nr < a || nl > b || m < 0 || less_(pivot, key_[std::size_t(m)])) return -1;
        if (nl == nr) return nl;
        const int mid = (nl + nr) / 2;
        const int right = LastNotAbove(2 * node + 1, mid + 1, nr, a, b, pivot);
        return right >= 0 ? right : LastNotAbove(2 * node, nl, mid, a, b, pivot);
    }

    // The first position in [a, b] whose key is not below the pivot, or -1.
    int FirstNotBelow(int node, int nl, int nr, int a, int b, const Key& pivot) const
    {
        const int m = maxOf_[std::size_t(node)];
        if (a > b || nr < a || nl > b || m < 0 || less_(key_[std::size_t(m)], pivot)) return -1;
        if (nl == nr) return nl;
        const int mid = (nl + nr) / 2;
        const int left = FirstNotBelow(2 * node, nl, mid, a, b, pivot);
        return left >= 0 ? left : FirstNotBelow(2 * node + 1, mid + 1, nr, a, b, pivot);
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
    int leaves_ = 0;
    std::vector<int> minOf_, maxOf_;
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
    // Most inputs sort in n log n steps of the plain scans. An input that
    // defeats the first-key pivot (one in or against order, say, after a
    // second or third click on the same column) is handed to std::sort when
    // all keys differ (the order is then the only one there is), and else to
    // the scans through the search tree.
    auto indexed = [&] {
        std::iota(index.begin(), index.end(), 0);
        PivotQuicksort<Key, Less> sorter(keys, index, less, -1);
        sorter.UseSearchTree();
        sorter.Sort(0, n - 1, false);
    };
    bool againstOrder = true;
    for (int k = 1; k < n && againstOrder; ++k) againstOrder = !less(keys[std::size_t(k - 1)], keys[std::size_t(k)]);
    const long long budget = 6LL * n * (static_cast<long long>(std::log2(double(n))) + 1) + 4096;
    const std::vector<Key> original = keys;
    try {
        if (againstOrder) throw BudgetExceeded{};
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
            indexed();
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

std::vector<int> SortIndexDoubles(std::vector<double>& keys, int lowerBound)
{
    return SortIndex(keys, lowerBound, [](double a, double b) { return a < b; });
}
