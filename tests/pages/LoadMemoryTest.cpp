// The cells a load writes come from pieces of memory of its own: they read
// back whatever happens to the entries after the load (copied, moved, edited,
// reloaded, destroyed in any order), and each piece goes back to the system
// with the last cells in it.
#include "pages/LoadMemory.h"
#include "pages/PageModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> RandomTexts(std::mt19937& random)
{
    std::vector<std::string> texts(static_cast<std::size_t>(random() % 30));
    for (std::string& text : texts)
        text = std::string(random() % 4 == 0 ? 0 : random() % 300, static_cast<char>('a' + random() % 26));
    return texts;
}

void ExpectTexts(const CellTexts& cells, const std::vector<std::string>& texts, int seed)
{
    for (int k = 0; k < CellTexts::Count; ++k)
        ASSERT_EQ(cells.View(k), k < static_cast<int>(texts.size()) ? std::string_view(texts[static_cast<std::size_t>(k)]) : std::string_view())
            << "seed " << seed << " column " << k;
}

TEST(LoadMemory, LoadedCellsReadBackThroughEveryStepAndThePiecesGoBack)
{
    const std::size_t piecesBefore = LoadMemory::MappedPieces();
    for (int seed = 1; seed <= 3; ++seed) {
        std::mt19937 random(static_cast<unsigned>(seed));
        // The oracle: what each entry should read.
        std::vector<std::vector<std::string>> expected(6000);
        std::vector<CellTexts> entries(expected.size());
        {
            const LoadMemory::Scope load;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                expected[i] = RandomTexts(random);
                entries[i].Assign(expected[i]);
            }
        }
        EXPECT_GT(LoadMemory::MappedPieces(), piecesBefore + 1) << "seed " << seed;  // several pieces in use
        for (int step = 0; step < 6000; ++step) {
            const std::size_t i = random() % entries.size(), j = random() % entries.size();
            switch (random() % 6) {
            case 0: entries[i] = entries[j]; expected[i] = expected[j]; break;                       // copied
            case 1:                                                                                   // moved
                entries[i] = CellTexts(std::move(entries[j]));
                expected[i] = std::exchange(expected[j], {});
                break;
            case 2: {                                                                                 // edited
                const int column = static_cast<int>(random() % 40);
                entries[i][column] = "改" + std::to_string(step);
                if (expected[i].size() <= static_cast<std::size_t>(column))
                    expected[i].resize(static_cast<std::size_t>(column) + 1);
                expected[i][static_cast<std::size_t>(column)] = "改" + std::to_string(step);
                break;
            }
            case 3: {                                                                                 // loaded again
                const LoadMemory::Scope load;
                expected[i] = RandomTexts(random);
                entries[i].Assign(expected[i]);
                break;
            }
            case 4: entries[i] = CellTexts(); expected[i].clear(); break;                            // emptied
            default: break;
            }
        }
        for (std::size_t i = 0; i < entries.size(); ++i)
            ExpectTexts(entries[i], expected[i], seed);
        // Destroyed in an order of their own.
        std::vector<std::size_t> order(entries.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t n = 0; n < order.size(); ++n) {
            entries[order[n]] = CellTexts();
            if (n % 2000 == 0)
                for (std::size_t m = n + 1; m < order.size(); m += 97)
                    ExpectTexts(entries[order[m]], expected[order[m]], seed);
        }
        EXPECT_EQ(LoadMemory::MappedPieces(), piecesBefore) << "seed " << seed;
    }
}

// A page loaded again and again, with some of its entries written before
// each load (a write frees the entry's block; the load gives it a new one):
// the freed space is cut again, so the pieces stay about what the first load
// took, and every entry reads back its own texts.
TEST(LoadMemory, ReloadsAfterWritesKeepTheMemoryOfTheFirstLoad)
{
    const std::size_t piecesBefore = LoadMemory::MappedPieces();
    std::mt19937 random(7);
    const auto shortTexts = [&] {
        std::vector<std::string> texts(6 + random() % 6);
        for (std::string& text : texts)
            text = std::string(random() % 12, static_cast<char>('a' + random() % 26));
        return texts;
    };
    std::vector<std::vector<std::string>> stored(20000); // what the book holds
    for (auto& texts : stored)
        texts = shortTexts();
    std::vector<CellTexts> page(stored.size());
    const auto load = [&] {
        const LoadMemory::Scope scope;
        for (std::size_t i = 0; i < page.size(); ++i)
            page[i].Assign(stored[i]);
    };
    load();
    const std::size_t firstLoad = LoadMemory::MappedBytes();
    std::size_t most = firstLoad;
    for (int reload = 1; reload <= 150; ++reload) {
        for (std::size_t n = 0; n < page.size() / 50; ++n) { // 2% written
            const std::size_t i = random() % page.size();
            stored[i] = shortTexts();
            page[i][static_cast<int>(random() % 8)] = "改";
        }
        load();
        most = std::max(most, LoadMemory::MappedBytes());
    }
    // Before, the pieces grew by the written entries' cells on every load
    // (three times the first load's after these 150).
    EXPECT_LE(most, firstLoad + (std::size_t{2} << 20)) << "first load " << firstLoad;
    for (std::size_t i = 0; i < page.size(); ++i)
        ExpectTexts(page[i], stored[i], 7);
    page.clear();
    EXPECT_EQ(LoadMemory::MappedPieces(), piecesBefore);
}

// Under AddressSanitizer a loaded block is guarded as a heap block is.
TEST(LoadMemoryDeathTest, AWritePastABlockOrAReadOfAFreedOneIsReported)
{
    if (!LoadMemory::GuardsBlocks())
        GTEST_SKIP() << "blocks are guarded in the build with AddressSanitizer";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const LoadMemory::Scope load;
            auto* block = static_cast<volatile char*>(LoadMemory::Allocate(48));
            LoadMemory::Allocate(48); // a neighbour right behind it
            block[48] = 1;
        },
        "AddressSanitizer.*WRITE of size 1");
    EXPECT_DEATH(
        {
            const LoadMemory::Scope load;
            LoadMemory::Allocate(32); // the piece stays mapped
            auto* block = static_cast<volatile char*>(LoadMemory::Allocate(32));
            block[0] = 1;
            LoadMemory::Free(const_cast<char*>(block), 32);
            (void)block[0];
        },
        "AddressSanitizer.*READ of size 1");
}

} // namespace
