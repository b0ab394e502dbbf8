#pragma once
// The display cache of one entry (EntryRecord::RowText): the status mark, the
// four-character row number and up to three lines of cells, every cell exactly
// as wide as its column (GBK bytes) plus one blank. Building it is pure given
// the name look-ups, which BookNameLookup answers from the open book.
#include "pages/PageModel.h"

#include <cstdint>
#include <string>
#include <vector>

// Names behind the reference columns. Each gets the cell's numeric ID (> 0) and
// returns the name to show, or "" when there is no such row.
class NameLookup {
public:
    virtual ~NameLookup() = default;
    virtual std::string GoodsText(std::int64_t id) = 0;    // "0007_螺丝" with goods numbers shown
    virtual std::string CustomerText(std::int64_t id) = 0; // "00012_张三" with customer numbers shown
    virtual std::string UserName(std::int64_t id) = 0;
};

// The open book's names, each looked up by a bound ID (ShowGoodsNumbers and
// ShowCustomerNumbers decide the number prefix). A failing query throws.
class BookNameLookup : public NameLookup {
public:
    std::string GoodsText(std::int64_t id) override;
    std::string CustomerText(std::int64_t id) override;
    std::string UserName(std::int64_t id) override;
};

// "√" normal, "×" voided, "∞" protected at any level.
std::string StatusMark(int status);
// "0007"; from 10000 on "**" and the last two digits ("**45").
std::string RowNumberText(int rowNumber);
// The ID a reference cell names: its numeric value when that is a whole
// number above 0, else 0 (no row).
std::int64_t ReferenceId(std::string_view cellText);

// The text one cell shows before it is fitted into its column.
std::string CellDisplayText(const EntryRecord& entry, const ColumnRecord& column, int columnNumber,
                            NameLookup& names);

// The text of a cell as the cell editor opens on it (and as find and replace
// reads it): customers, goods and operators by name, the time of change, the
// balance as a plain decimal (only its non-zero decimals), any other cell as
// stored.
std::string CellEditingText(const EntryRecord& entry, const ColumnRecord& column, int columnNumber,
                            NameLookup& names);

// The whole cache of entry rowNumber: mark, number, line 1, then "\r\n" and
// lines 2 and 3 where they are not blank.
std::string BuildRowText(const EntryRecord& entry, int rowNumber, const std::vector<ColumnRecord>& columns,
                         NameLookup& names);

// The cache's lines after the mark and the number (one to three).
std::vector<std::string> RowTextLines(const std::string& rowText);
// The mark and number at the cache's start (its first five characters).
std::string RowTextHead(const std::string& rowText);
// The number of extra lines (CR LF pairs) in a cache.
int RowTextExtraLines(const std::string& rowText);
