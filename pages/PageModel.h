#pragma once
// The records of the page on screen: one entry of a category's entry table and
// one column of the category, with the vocabulary stored in them.
#include "core/Currency.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Column type words, stored as these exact texts in 类别属性.类型.
namespace ColumnType {
inline constexpr std::string_view 序号 = "序号";     // row number, always column 1, not stored
inline constexpr std::string_view 数字 = "数字";     // number (CURRENCY field)
inline constexpr std::string_view 文本 = "文本";     // text (TEXT(200) field)
inline constexpr std::string_view 日期 = "日期";     // date (DATETIME field)
inline constexpr std::string_view 客户 = "客户";     // customer reference (LONG)
inline constexpr std::string_view 物品 = "物品";     // goods reference (LONG)
inline constexpr std::string_view 操作员 = "操作员"; // last modifier, field named "操作员"
inline constexpr std::string_view 修改时间 = "修改时间"; // time of the last change, field named "修改时间"
inline constexpr std::string_view 余额 = "余额";     // running balance, not stored
} // namespace ColumnType

// Customer and goods columns: their cells hold the row ID of a 客户 or 物品
// row, and a typed name is looked up to find it.
inline bool IsReferenceColumn(std::string_view type) { return type == ColumnType::客户 || type == ColumnType::物品; }
// The table a reference column's row IDs point into; only these two names
// ever reach SQL.
inline const char* ReferenceTable(std::string_view type) { return type == ColumnType::客户 ? "客户" : "物品"; }
// Columns the filters take a date range for: dates and times of change.
inline bool IsDateRangeColumn(std::string_view type) { return type == ColumnType::日期 || type == ColumnType::修改时间; }
// Columns the filters take a keyword for: texts and the columns shown by name.
inline bool IsKeywordColumn(std::string_view type)
{
    return type == ColumnType::文本 || type == ColumnType::操作员 || IsReferenceColumn(type);
}

// Entry status values.
namespace EntryStatus {
inline constexpr int Normal = 0;
inline constexpr int Voided = 1;          // "注销": counted in no total, carries the previous balance
inline constexpr int ProtectedStaff = 2;  // protected at the level of "员工"
inline constexpr int ProtectedManager = 3;
inline constexpr int ProtectedPresident = 4;
inline constexpr int DeletedOffset = 200; // added to mark a row deleted in the book
inline bool IsLive(int status) { return status < DeletedOffset; }
} // namespace EntryStatus

// Flags keep the stored convention: true is -1, false is 0.
inline constexpr std::int16_t FlagTrue = -1;
inline constexpr std::int16_t FlagFalse = 0;
inline std::int16_t ToFlag(bool value) { return value ? FlagTrue : FlagFalse; }

// The texts of one entry, indexed by column number 0..100. Only the columns
// that were written take memory; reading a column never written gives "".
//
// A loaded entry keeps its texts in one block (the end of each text, then
// the bytes of all of them); reading gives a copy of the text. The first
// writable access turns the entry into one string per column, which later
// writes reuse, so only entries that are edited pay for strings.
class CellTexts {
public:
    static constexpr int Count = 101; // column numbers 0..100

    CellTexts() = default;
    CellTexts(const CellTexts& other);
    CellTexts(CellTexts&& other) noexcept;
    CellTexts& operator=(const CellTexts& other);
    CellTexts& operator=(CellTexts&& other) noexcept;
    ~CellTexts();

    std::string operator[](int column) const;  // throws std::out_of_range outside 0..100
    // The text of a column (0..100) without a copy; valid until the cells
    // are next reached through a writable entry.
    std::string_view View(int column) const;
    std::string& operator[](int column);       // throws std::out_of_range outside 0..100
    // Columns that may hold text: 0..size()-1.
    int size() const;
    void reserve(int columns);
    // Every cell at once, as a load reads them: texts[k] is column k's text,
    // the columns after them are empty. Reuses the block the entry had.
    void Assign(const std::vector<std::string>& texts);
    // Every text emptied; the memory stays for the texts written next.
    void ClearKeepingMemory();
    bool operator==(const CellTexts& other) const;

private:
    struct Block; // the compact form's layout
    std::vector<std::string>& Expanded();
    template <typename TextOf>
    bool Pack(int count, TextOf&& textOf);
    void CopyFrom(const CellTexts& other);
    void ReleaseBlock();

    Block* block_ = nullptr;                     // the compact form, while not expanded
    std::unique_ptr<std::vector<std::string>> expanded_; // one string per column, once written
};

// The display cache of a whole row (see grid/RowText.h): no memory at all
// until the row is drawn, and none again once it is cleared.
class RowTextCache {
public:
    RowTextCache() = default;
    RowTextCache(const RowTextCache& other);
    RowTextCache(RowTextCache&&) noexcept = default;
    RowTextCache& operator=(const RowTextCache& other);
    RowTextCache& operator=(RowTextCache&&) noexcept = default;
    RowTextCache& operator=(std::string text);

    bool empty() const { return !text_ || text_->empty(); }
    void clear() { text_.reset(); }
    const std::string& str() const;
    operator const std::string&() const { return str(); }
    std::size_t size() const { return str().size(); }
    std::string substr(std::size_t at, std::size_t count = std::string::npos) const { return str().substr(at, count); }
    std::size_t find(std::string_view text, std::size_t at = 0) const { return str().find(text, at); }
    std::size_t rfind(std::string_view text, std::size_t at = std::string::npos) const { return str().rfind(text, at); }

    bool operator==(const RowTextCache& other) const { return str() == other.str(); }
    bool operator==(std::string_view text) const { return str() == text; }
    friend std::ostream& operator<<(std::ostream& out, const RowTextCache& cache) { return out << cache.str(); }

private:
    std::unique_ptr<std::string> text_;
};

struct EntryRecord {
    std::int32_t ID = 0;       // row ID in the entry table; 0 = not yet written
    CellTexts Cells;           // text per column number
    std::int32_t 操作员 = 0;   // 用户.ID of the last modifier; 0 = none recorded
    std::string 修改时间;      // "yyyy-mm-dd hh:mm:ss"
    std::int16_t Selected = FlagFalse;
    std::uint8_t 状态 = 0;
    RowTextCache RowText;      // display cache of the whole row; empty = rebuild
    Currency Balance;          // running balance after this entry
    std::int16_t EditableFlag = FlagFalse;
    // OutsideChangeCount (PageState.h) when the entry last took in a change
    // another computer made; 0 = never. Undo and redo leave such an entry be.
    std::uint32_t RefreshedAt = 0;

    bool operator==(const EntryRecord&) const = default;

    // Back to a fresh entry (every field zero or empty), keeping the memory of
    // its texts for the next values.
    void ResetKeepingMemory();
};

struct ColumnRecord {
    std::string 栏目名;
    std::int32_t 栏目位置 = 0;
    std::string 类型;
    std::int32_t 显示字数 = 0;
    std::int32_t 对齐方式 = 0;
    std::string 公式;
    std::int16_t 打印 = FlagFalse;
    std::int32_t 小数点 = 0;
    std::int32_t 抄袭 = 0;
    std::int16_t 允许结总 = FlagFalse;
    Currency Total;

    bool operator==(const ColumnRecord&) const = default;
};

inline bool IsReferenceColumn(const ColumnRecord& column) { return IsReferenceColumn(column.类型); }

// The field of the entry table that holds a column, or nullopt for the types
// that have none ("序号", "余额", unknown words). The operator and the time
// of change are always stored under their literal names.
std::optional<std::string> StoredFieldName(const ColumnRecord& column);

// Column and field names compare as the book compares them: ignoring ASCII
// letter case.
bool SameColumnName(std::string_view a, std::string_view b);
// The column of that name (elements 1..N), or nullptr.
const ColumnRecord* FindColumn(const std::vector<ColumnRecord>& columns, std::string_view name);

// The cell under edit as the cell editor's tag keeps it: the column as two
// digits, then the row in plain decimal ("0312" = column 3, row 12).
struct CellAddress {
    int column = 0;
    int row = 0;
};
std::string FormatCellAddress(CellAddress address);
// nullopt for an empty (or unreadable) tag: no cell is under edit.
std::optional<CellAddress> ParseCellAddress(std::string_view tag);

// Keys of a book's edit pages in the book settings (N in plain decimal).
std::string PageFilterKey(int page);     // "页N筛选"
std::string PageCategoryKey(int page);   // "页N类别ID"
std::string PageNameKey(int page);       // "页N页名"
inline constexpr std::string_view CurrentPageKey = "页号";
inline constexpr int MaxEditPages = 100;
inline constexpr int PageNodeKeyBase = 100; // tree key of page N is 100 + N

struct EditPageSetting {
    int page = 0;
    std::string filter;
    std::string categoryId;
    std::string name;
};
// The edit pages 0..P-1 of a book: the list ends at the first page whose
// filter reads empty (a missing key reads empty), and at 100 pages.
// readSetting returns the stored value of a key ("" when missing).
template <typename ReadSetting>
std::vector<EditPageSetting> ReadEditPages(ReadSetting&& readSetting);

template <typename ReadSetting>
std::vector<EditPageSetting> ReadEditPages(ReadSetting&& readSetting)
{
    std::vector<EditPageSetting> pages;
    for (int n = 0; n < MaxEditPages; ++n) {
        std::string filter = readSetting(PageFilterKey(n));
        if (filter.empty())
            break;
        pages.push_back({n, std::move(filter), readSetting(PageCategoryKey(n)), readSetting(PageNameKey(n))});
    }
    return pages;
}
