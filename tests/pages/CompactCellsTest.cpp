// The cells of an entry kept compact as a load leaves them: every text reads
// back exactly whatever form the entry is in, writing one cell keeps the
// others, and neither reading nor editing makes a page's memory creep.
#include "pages/PageModel.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of what is allocated (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Blocks the allocator caches per thread count as in use: only growth by
// many blocks, or by large ones, shows here. A build with AddressSanitizer
// allocates through the sanitizer, which the C library's figures do not see;
// the sanitizer counts its own.
std::size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Texts as a load fills them: column 0 and 1 unused, then texts of every
// shape a cell holds.
std::vector<std::string> LoadedTexts()
{
    return {"",
            "",
            "2024-01-05",
            "第一行\n第二行",       // a line feed inside a text
            "回车\r\n换行",
            "0.0001",               // money to 1/10000
            "-9999.9999",
            "",                     // a Null number between filled cells
            std::string(200, 'x'),  // a full text field
            std::string("a\0b", 3), // bytes as stored, a zero byte too
            " ",                    // a text cell kept as one blank
            ""};                    // trailing empty cells take nothing
}

void ExpectTexts(const CellTexts& cells, const std::vector<std::string>& texts)
{
    for (int k = 0; k < CellTexts::Count; ++k) {
        const std::string expected = k < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(k)] : "";
        EXPECT_EQ(cells[k], expected) << "column " << k;
        EXPECT_EQ(cells.View(k), expected) << "column " << k;
    }
}

TEST(CompactCells, EveryTextReadsBackInEveryFormOfTheEntry)
{
    const std::vector<std::string> texts = LoadedTexts();
    EntryRecord loaded;
    loaded.Cells.Assign(texts);
    ExpectTexts(loaded.Cells, texts);

    EntryRecord written; // the same texts written one by one
    for (std::size_t k = 0; k < texts.size(); ++k)
        written.Cells[static_cast<int>(k)] = texts[k];
    EXPECT_EQ(loaded, written);

    const EntryRecord copy = written; // a snapshot of a written entry
    ExpectTexts(copy.Cells, texts);
    EXPECT_EQ(copy, loaded);

    // Writing one cell of a loaded entry keeps every other one.
    std::vector<std::string> changed = texts;
    changed[5] = "12.5";
    loaded.Cells[5] = "12.5";
    ExpectTexts(loaded.Cells, changed);
    EXPECT_NE(loaded, copy);
    loaded = copy; // as undo puts an entry back
    ExpectTexts(loaded.Cells, texts);
    EXPECT_THROW((void)std::as_const(loaded).Cells.View(101), std::out_of_range);

    // Loading again into the same entry replaces every text.
    loaded.ResetKeepingMemory();
    ExpectTexts(loaded.Cells, {});
    loaded.Cells.Assign({"", "", "2025-02-03"});
    ExpectTexts(loaded.Cells, {"", "", "2025-02-03"});
}

TEST(CompactCells, TextsLongerThanTheCompactFormAllowsReadBackWhole)
{
    std::vector<std::string> texts = {"", "", std::string(40000, 'a'), "短", std::string(40000, 'b')};
    EntryRecord entry;
    entry.Cells.Assign(texts);
    ExpectTexts(entry.Cells, texts);
    const EntryRecord copy = entry;
    ExpectTexts(copy.Cells, texts);
    entry.Cells[2] = "a";
    texts[2] = "a";
    const EntryRecord shorter = entry; // fits the compact form again
    ExpectTexts(shorter.Cells, texts);
}

// A page as a load leaves it.
std::vector<EntryRecord> LoadedPage(int entries)
{
    std::vector<EntryRecord> page(static_cast<std::size_t>(entries) + 1);
    for (int row = 1; row <= entries; ++row)
        page[static_cast<std::size_t>(row)].Cells.Assign(
            {"", "", "2024-01-05", "日常开支摘要" + std::to_string(row), "1", "1", "1234.5", "", "1234.5"});
    return page;
}

TEST(CompactCells, ReadingAPageTakesNoMemory)
{
    std::vector<EntryRecord> page = LoadedPage(500);
    const std::size_t start = HeapInUse();
    std::size_t bytes = 0;
    for (const EntryRecord& entry : std::as_const(page))
        for (int k = 0; k < CellTexts::Count; ++k)
            bytes += entry.Cells[k].size() + entry.Cells.View(k).size() + entry.RowText.size();
    EXPECT_EQ(page[1], page[1]);
    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(HeapInUse(), start);
}

TEST(CompactCells, ACellGrownAndShrunkManyTimesLeavesThePageMemoryWhereItWas)
{
    std::vector<EntryRecord> page = LoadedPage(500);
    EntryRecord& entry = page[250];
    const EntryRecord snapshot = entry;
    const std::string longText(200, 'x');
    auto editRound = [&] {
        entry.Cells[3] = longText;
        entry.Cells[3] = "1";
        entry.RowText = "√0250" + longText; // drawn, then cleared by the edit
        entry.RowText.clear();
    };
    const std::size_t start = HeapInUse();
    editRound(); // the entry becomes writable once
    const std::size_t afterFirst = HeapInUse();
    for (int round = 1; round < 10000; ++round)
        editRound();
    EXPECT_EQ(HeapInUse(), afterFirst);
    EXPECT_LT(afterFirst - start, 1024u); // one entry's strings, not a page's
    EXPECT_EQ(entry.Cells[3], "1");

    // Put back from a snapshot (as undo does) and edited again, many times.
    entry = snapshot;
    const std::size_t restored = HeapInUse();
    for (int round = 0; round < 10000; ++round) {
        editRound();
        entry = snapshot;
    }
    EXPECT_EQ(HeapInUse(), restored);
    EXPECT_LT(restored, start + 1024); // small blocks the allocator caches count as in use
    EXPECT_EQ(entry, snapshot);
}

TEST(RowTextCache, TakesMemoryOnlyWhileDrawn)
{
    EntryRecord entry;
    const std::size_t start = HeapInUse();
    // Long enough that the allocator's small-block caches do not hide it.
    entry.RowText = "√0001" + std::string(4000, ' ');
    EXPECT_GT(HeapInUse(), start + 4000);
    EXPECT_EQ(entry.RowText.substr(0, std::string("√0001").size()), "√0001");
    const EntryRecord copy = entry;
    EXPECT_EQ(copy.RowText, entry.RowText);
    const std::size_t drawn = HeapInUse();
    entry.RowText.clear();
    EXPECT_TRUE(entry.RowText.empty());
    EXPECT_EQ(entry.RowText, "");
    EXPECT_LT(HeapInUse() + 4000, drawn);
    EXPECT_NE(copy, entry);
    entry.RowText = std::string();
    EXPECT_TRUE(entry.RowText.empty());
}

} // namespace
