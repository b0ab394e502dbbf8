/*
 * Checks that sorting integer or text keys in place also returns, for each sorted key, the
 * position it held before, and that equal keys land in one exact order. Small tables pin that
 * order by hand, then random inputs compare SortIndexLongs with Reference, a slow but simple
 * partition loop that defines the expected permutation. The last test uses inputs too long for
 * quadratic work and checks only that the index leads back to the right keys.
 */
#include "core/SortIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

struct LongCase {
    std::vector<std::int32_t> before, after;
    std::vector<int> index;
};

TEST(SortIndexLongs, PivotRuleDecidesTheOrderOfEqualKeys)
{
    // Equal keys do not keep their input order. For {5, 5, 5} the first key is exchanged with the
    // last, then with the middle one, which leaves the index {2, 0, 1}.
    const std::vector<LongCase> cases = {
        {{7}, {7}, {0}},
        {{1, 2, 3}, {1, 2, 3}, {0, 1, 2}},
        {{3, 2, 1}, {1, 2, 3}, {2, 1, 0}},
        {{5, 5, 5}, {5, 5, 5}, {2, 0, 1}},
        {{2, 1, 2, 1}, {1, 1, 2, 2}, {1, 3, 0, 2}},
        {{3, 1, 2, 3, 1}, {1, 1, 2, 3, 3}, {1, 4, 2, 0, 3}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        auto keys = c.before;
        EXPECT_EQ(SortIndexLongs(keys), c.index);
        EXPECT_EQ(keys, c.after);
    }
}

TEST(SortIndexStrings, OrdersByCodeUnitsCaseSensitively)
{
    std::vector<std::string> keys = {"b", "A", "a", "B", ""};
    EXPECT_EQ(SortIndexStrings(keys), (std::vector<int>{4, 1, 3, 2, 0}));
    EXPECT_EQ(keys, (std::vector<std::string>{"", "A", "B", "a", "b"}));

    std::vector<std::string> twins = {"x", "x"};
    EXPECT_EQ(SortIndexStrings(twins), (std::vector<int>{1, 0}));

    // Digits compare as characters, so "10" comes before "9"; a numeric order would put it after.
    std::vector<std::string> numbers = {"9", "10", "中", "1"};
    EXPECT_EQ(SortIndexStrings(numbers), (std::vector<int>{3, 1, 0, 2}));
}

TEST(SortIndexStrings, CharactersBeyondTheBasicPlaneSortBeforePrivateUse)
{
    // U+1F600 is a surrogate pair (D83D ...), which sorts before U+E000.
    EXPECT_LT(CompareUtf16("\xF0\x9F\x98\x80", "\xEE\x80\x80"), 0);
    // Plain UTF-8 byte order would give the opposite answer, since the lead byte F0 is above EE.
    EXPECT_GT(CompareUtf16("\xEE\x80\x80", "\xF0\x9F\x98\x80"), 0);
    EXPECT_LT(CompareUtf16("ab", "abc"), 0);
    EXPECT_LT(CompareUtf16("Z", "a"), 0);
    EXPECT_EQ(CompareUtf16("中文", "中文"), 0);
}

TEST(SortIndex, IndexKeepsTheLowerBound)
{
    std::vector<std::int32_t> keys = {3, 2, 1};
    EXPECT_EQ(SortIndexLongs(keys, 5), (std::vector<int>{7, 6, 5}));
}

// A plain transcription of the pivot rule, used to check that the faster
// paths give the very same permutation.
std::vector<int> Reference(std::vector<std::int32_t> key)
{
    std::vector<int> idx(key.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
    std::vector<std::pair<int, int>> stack;
    // An empty input must not push a range, because the loop reads key[first] at once.
    if (key.size() > 1) stack.push_back({0, int(key.size()) - 1});
    while (!stack.empty()) {
        auto [first, last] = stack.back();
        stack.pop_back();
        int low = first, high = last;
        // The pivot's key and index are kept aside because each exchange below writes them back
        // into the slot just vacated.
        const int p = key[first], pi = idx[first];
        while (low < high) {
            while (high > low && key[high] > p) --high;
            // The pivot sits at low here and moves to high. The scan above stops on a key equal to
            // the pivot, so equal keys are exchanged too, and that decides their final order.
            if (high > low) { key[low] = key[high]; idx[low] = idx[high]; key[high] = p; idx[high] = pi; ++low; }
            for (;;) {
                if (key[low] >= p) {
                    if (high > low) { key[high] = key[low]; idx[high] = idx[low]; key[low] = p; idx[low] = pi; --high; }
                    break;
                }
                if (high <= low) break;
                ++low;
            }
        }
        // The pivot is now final at low. The two sides are disjoint, so the order in which they
        // are taken off the stack cannot change the result.
        if (first < low - 1) stack.push_back({first, low - 1});
        if (low + 1 < last) stack.push_back({low + 1, last});
    }
    return idx;
}

TEST(SortIndex, FastPathsGiveThePivotRulesPermutation)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 600; ++round) {
        // With at most 20 distinct values, any input longer than 20 holds equal keys, where a
        // different exchange order would show.
        const int n = 1 + int(rng() % 300);
        const int spread = 1 + int(rng() % 20);
        std::vector<std::int32_t> keys(static_cast<std::size_t>(n));
        for (auto& k : keys) k = std::int32_t(rng() % unsigned(spread));
        // random, sorted, reversed, sorted twice, nearly sorted, nearly reversed
        const int shape = round % 6;
        if (shape == 1 || shape == 3 || shape == 4) std::sort(keys.begin(), keys.end());
        if (shape == 2 || shape == 5) std::sort(keys.rbegin(), keys.rend());
        if (shape >= 4)
            for (int s = 0; s < 3; ++s) std::swap(keys[rng() % keys.size()], keys[rng() % keys.size()]);
        // SortIndexLongs reorders its argument, while Reference must start from the untouched
        // keys.
        auto copy = keys;
        ASSERT_EQ(SortIndexLongs(copy), Reference(keys)) << "round " << round;
        ASSERT_TRUE(std::is_sorted(copy.begin(), copy.end()));
    }
}

TEST(SortIndex, LargeSortedInputsFinish)
{
    // Already in order, reversed, and in order with many equal keys: the
    // cases a plain first-key quicksort takes quadratic time on.
    const int n = 200000;
    std::vector<std::int32_t> ascending(n), descending(n), steps(n);
    // steps holds runs of seven equal keys: positions 0 to 6 are 0, 7 to 13 are 1.
    for (int i = 0; i < n; ++i) { ascending[i] = i; descending[i] = n - i; steps[i] = i / 7; }
    auto index = SortIndexLongs(descending);
    EXPECT_EQ(index.front(), n - 1);
    index = SortIndexLongs(ascending);
    EXPECT_EQ(index.back(), n - 1);
    auto before = steps;
    index = SortIndexLongs(steps);
    EXPECT_EQ(steps, before);
    // Looks each key up through the index, which leaves the order within a run of equal keys open.
    for (int k = 0; k < n; ++k) ASSERT_EQ(before[index[k]], steps[k]);
    // Against the order with equal keys (a third click on a sorted column).
    std::vector<std::int32_t> back(steps.rbegin(), steps.rend());
    before = back;
    index = SortIndexLongs(back);
    EXPECT_TRUE(std::is_sorted(back.begin(), back.end()));
    for (int k = 0; k < n; ++k) ASSERT_EQ(before[index[k]], back[k]);
}

}  // namespace
