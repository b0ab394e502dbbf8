/*
 * Keeps an entry's texts in one of two forms: a compact block, or one string per column. Assign
 * and copying go through Pack or a block copy to reach the compact form, and the first writable
 * access goes through Expanded, which builds the strings and drops the block. Between calls at
 * most one form exists, and readers look at the strings first. The rest resets entries, caches a
 * row's text, finds columns by name and turns cell addresses and page numbers into texts.
 */
#include "pages/PageModel.h"

#include "pages/LoadMemory.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

// One allocation: this header, then the end offset of each column's text
// (columns 0..count-1), then the bytes of all the texts one after another.
struct CellTexts::Block {
    std::uint32_t capacity; // bytes after the header
    std::uint16_t count;
    bool fromLoad = false;  // cut from a load's memory (LoadMemory.h), not the heap

    // Offsets are 16 bits: an entry whose texts add up to more is kept as strings.
    static constexpr std::size_t MaxTextBytes = 0xFFFF;

    static std::size_t Needed(std::size_t count, std::size_t textBytes) { return count * sizeof(std::uint16_t) + textBytes; }

    // A block for cells that had none takes a load's memory during a load; one
    // that replaces a block too small comes from the heap.
    static Block* Allocate(std::size_t needed, bool replacing)
    {
        // Round up to what the allocator hands out anyway (16-byte steps with
        // an 8-byte chunk head), so a slightly longer text next time still fits.
        // A load's memory has no chunk head: 16-byte steps of its own.
        const bool fromLoad = !replacing && LoadMemory::InScope();
        // With the 8-byte header and needed = 10, a load gives (8 + 10 + 15) rounded down to 32,
        // less 8, so 24 bytes; the heap gives 41 rounded down to 32, less 8 and 8, so 16.
        const std::size_t capacity = fromLoad ? ((sizeof(Block) + needed + 15) & ~std::size_t{15}) - sizeof(Block)
                                              : ((sizeof(Block) + needed + 8 + 15) & ~std::size_t{15}) - 8 - sizeof(Block);
        void* memory = fromLoad ? LoadMemory::Allocate(sizeof(Block) + capacity) : ::operator new(sizeof(Block) + capacity);
        return new (memory) Block{static_cast<std::uint32_t>(capacity), 0, fromLoad};
    }
    // The size handed back to LoadMemory is worked out from capacity, and fromLoad picks the
    // allocator, so neither may change after Allocate has set them.
    static void Free(Block* block)
    {
        if (!block)
            return;
        if (block->fromLoad)
            LoadMemory::Free(block, sizeof(Block) + block->capacity);
        else
            ::operator delete(block);
    }

    std::uint16_t* Ends() { return reinterpret_cast<std::uint16_t*>(this + 1); }
    const std::uint16_t* Ends() const { return reinterpret_cast<const std::uint16_t*>(this + 1); }
    // The bytes begin right after the offsets in use, so this address moves with count: set count
    // before calling it.
    char* Bytes() { return reinterpret_cast<char*>(Ends() + count); }
    const char* Bytes() const { return reinterpret_cast<const char*>(Ends() + count); }

    // The texts "ab", "" and "cde" have the ends 2, 2 and 5, so column 1 is the empty span 2..2
    // and column 2 is 2..5. The column must be below count; View checks that first.
    std::string_view Text(int column) const
    {
        const std::uint16_t begin = column == 0 ? 0 : Ends()[column - 1];
        return {Bytes() + begin, static_cast<std::size_t>(Ends()[column] - begin)};
    }
};

namespace {

const std::string kEmptyText;

void CheckColumn(int column)
{
    if (column < 0 || column >= CellTexts::Count)
        throw std::out_of_range("column number outside 0..100");
}

} // namespace

// Packs the texts into the block and returns false, with nothing changed, when they exceed
// MaxTextBytes. textOf is called several times per column and must give the same text each time,
// none of it lying in this object's own block, which is overwritten or released here. The caller
// drops expanded_ after a true result.
template <typename TextOf>
bool CellTexts::Pack(int count, TextOf&& textOf)
{
    // Empty texts at the end take no offset: "a", "", "" is stored with count 1, and View answers
    // "" for the others.
    while (count > 0 && textOf(count - 1).empty())
        --count;
    std::size_t bytes = 0;
    for (int k = 0; k < count; ++k)
        bytes += textOf(k).size();
    if (bytes > Block::MaxTextBytes)
        return false;
    const std::size_t needed = Block::Needed(static_cast<std::size_t>(count), bytes);
    if (needed == 0 && !block_)
        return true; // nothing to keep: no block at all
    // Noted before ReleaseBlock sets block_ to null, since Allocate must still learn that a block
    // was there.
    const bool replacing = block_ != nullptr;
    if (block_ && block_->capacity < needed)
        ReleaseBlock();
    if (!block_)
        block_ = Block::Allocate(needed, replacing);
    block_->count = static_cast<std::uint16_t>(count);
    char* out = block_->Bytes();
    std::uint16_t end = 0;
    for (int k = 0; k < count; ++k) {
        const std::string_view text = textOf(k);
        if (!text.empty())
            std::memcpy(out + end, text.data(), text.size());
        // The sum cannot wrap, because the total was checked against 0xFFFF above.
        end = static_cast<std::uint16_t>(end + text.size());
        block_->Ends()[k] = end;
    }
    return true;
}

std::string_view CellTexts::View(int column) const
{
    CheckColumn(column);
    if (expanded_)
        return column < static_cast<int>(expanded_->size()) ? std::string_view((*expanded_)[static_cast<std::size_t>(column)])
                                                            : std::string_view();
    return block_ && column < block_->count ? block_->Text(column) : std::string_view();
}

void CellTexts::ReleaseBlock()
{
    Block::Free(block_);
    block_ = nullptr;
}

void CellTexts::CopyFrom(const CellTexts& other)
{
    // A copy (an undo snapshot, an entry put back) is kept compact whatever
    // form the original has. A compact original is packed already: its block
    // is taken over as it stands.
    if (other.block_ && !other.expanded_) {
        const Block& source = *other.block_;
        // The last end offset is also the total of the text bytes, so this is the part in use, not
        // the source's capacity.
        const std::size_t needed = Block::Needed(source.count, source.count == 0 ? 0 : source.Ends()[source.count - 1]);
        expanded_.reset();
        if (needed == 0 && !block_)
            return;
        const bool replacing = block_ != nullptr;
        if (block_ && block_->capacity < needed)
            ReleaseBlock();
        if (!block_)
            block_ = Block::Allocate(needed, replacing);
        block_->count = source.count;
        // Offsets and bytes lie next to each other and the offsets count from the start of the
        // bytes, so one copy moves both with nothing to adjust.
        if (needed != 0)
            std::memcpy(block_->Ends(), source.Ends(), needed);
        return;
    }
    // Written cells are read from their strings directly.
    const auto written = [&](int k) { return std::string_view((*other.expanded_)[static_cast<std::size_t>(k)]); };
    const auto compact = [&](int k) { return other.View(k); };
    // Cells with neither form have size 0 and always pack, so a false result means that
    // other.expanded_ exists and can be copied below.
    if (other.expanded_ ? Pack(other.size(), written) : Pack(other.size(), compact)) {
        expanded_.reset();
        return;
    }
    ReleaseBlock();
    expanded_ = std::make_unique<std::vector<std::string>>(*other.expanded_);
}

CellTexts::CellTexts(const CellTexts& other) { CopyFrom(other); }

// The raw pointer has to be taken out of the other object, or both destructors would free the
// block. The other is left empty and usable.
CellTexts::CellTexts(CellTexts&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)), expanded_(std::move(other.expanded_))
{
}

CellTexts& CellTexts::operator=(const CellTexts& other)
{
    // A compact entry assigned to itself would otherwise reach memcpy with source and destination
    // the same.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CellTexts& CellTexts::operator=(CellTexts&& other) noexcept
{
    if (this != &other) {
        ReleaseBlock();
        block_ = std::exchange(other.block_, nullptr);
        expanded_ = std::move(other.expanded_);
    }
    return *this;
}

CellTexts::~CellTexts() { ReleaseBlock(); }

std::string CellTexts::operator[](int column) const
{
    CheckColumn(column);
    return std::string(View(column));
}

std::vector<std::string>& CellTexts::Expanded()
{
    if (!expanded_) {
        // Built aside while size() and View still read the block; the block goes only once the
        // strings are complete, so a failed allocation loses no text.
        auto texts = std::make_unique<std::vector<std::string>>();
        texts->reserve(static_cast<std::size_t>(size()));
        for (int k = 0; k < size(); ++k)
            texts->emplace_back(View(k));
        expanded_ = std::move(texts);
        ReleaseBlock();
    }
    return *expanded_;
}

std::string& CellTexts::operator[](int column)
{
    CheckColumn(column);
    std::vector<std::string>& texts = Expanded();
    // Growing may move the strings, so a reference to another cell taken earlier can dangle unless
    // reserve made room first.
    if (column >= static_cast<int>(texts.size()))
        texts.resize(static_cast<std::size_t>(column) + 1);
    return texts[static_cast<std::size_t>(column)];
}

int CellTexts::size() const
{
    if (expanded_)
        return static_cast<int>(expanded_->size());
    return block_ ? block_->count : 0;
}

// Reserving counts as a writable access: it turns a compact entry into strings and ends the views
// taken from its block.
void CellTexts::reserve(int columns) { Expanded().reserve(static_cast<std::size_t>(columns)); }

void CellTexts::Assign(const std::vector<std::string>& texts)
{
    // Texts past column 100 are dropped, here and in the fallback below: of 120 texts the first
    // 101 are kept.
    if (Pack(static_cast<int>(std::min<std::size_t>(texts.size(), Count)),
             [&](int k) { return std::string_view(texts[static_cast<std::size_t>(k)]); })) {
        expanded_.reset();
        return;
    }
    ReleaseBlock();
    expanded_ = std::make_unique<std::vector<std::string>>(texts.begin(), texts.begin() + std::min<std::size_t>(texts.size(), Count));
}

bool CellTexts::operator==(const CellTexts& other) const
{
    // Comparing up to the longer size, with View giving "" past the end, makes equality
    // independent of the form and of empty texts at the end.
    const int common = std::max(size(), other.size());
    for (int k = 0; k < common; ++k)
        if (View(k) != other.View(k))
            return false;
    return true;
}

void CellTexts::ClearKeepingMemory()
{
    // Capacity stays, so the next Pack can fill the same block. Strings keep their number, so
    // size() may remain above 0 though every text is empty.
    if (block_)
        block_->count = 0;
    if (expanded_)
        for (std::string& text : *expanded_)
            text.clear();
}

RowTextCache::RowTextCache(const RowTextCache& other)
    : text_(other.empty() ? nullptr : std::make_unique<std::string>(*other.text_))
{
}

RowTextCache& RowTextCache::operator=(const RowTextCache& other)
{
    if (this != &other)
        text_ = other.empty() ? nullptr : std::make_unique<std::string>(*other.text_);
    return *this;
}

// An empty text drops the string altogether, the same state as clear().
RowTextCache& RowTextCache::operator=(std::string text)
{
    if (text.empty())
        text_.reset();
    else if (text_)
        *text_ = std::move(text);
    else
        text_ = std::make_unique<std::string>(std::move(text));
    return *this;
}

// The reference lasts only until the cache is next assigned, cleared or destroyed.
const std::string& RowTextCache::str() const { return text_ ? *text_ : kEmptyText; }

// Assigning a fresh EntryRecord instead would release the cells' memory. A field added to the
// record needs a line here too, or a reused entry carries its old value over.
void EntryRecord::ResetKeepingMemory()
{
    ID = 0;
    Cells.ClearKeepingMemory();
    操作员 = 0;
    修改时间.clear();
    Selected = FlagFalse;
    状态 = 0;
    RowText.clear();
    Balance = Currency();
    EditableFlag = FlagFalse;
    RefreshedAt = 0;
}

std::optional<std::string> StoredFieldName(const ColumnRecord& column)
{
    const std::string_view type = column.类型;
    if (type == ColumnType::操作员)
        return std::string(ColumnType::操作员);
    if (type == ColumnType::修改时间)
        return std::string(ColumnType::修改时间);
    // These types are stored under the column's own name; a new stored type has to join this list,
    // or it counts as having no field.
    if (type == ColumnType::数字 || type == ColumnType::文本 || type == ColumnType::日期
        || type == ColumnType::客户 || type == ColumnType::物品)
        return column.栏目名;
    return std::nullopt;
}

bool SameColumnName(std::string_view a, std::string_view b)
{
    // The size test keeps std::equal from reading past the end of b. The bytes are taken as
    // unsigned char because tolower is undefined for negative values, which the bytes of Chinese
    // names can be.
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
                  return std::tolower(x) == std::tolower(y);
              });
}

// The search skips element 0 and the first match wins. The pointer goes into the vector, so it
// holds only while the vector is not changed.
const ColumnRecord* FindColumn(const std::vector<ColumnRecord>& columns, std::string_view name)
{
    for (std::size_t k = 1; k < columns.size(); ++k)
        if (SameColumnName(columns[k].栏目名, name))
            return &columns[k];
    return nullptr;
}

std::string FormatCellAddress(CellAddress address)
{
    std::string column = std::to_string(address.column);
    if (column.size() < 2)
        column.insert(0, 2 - column.size(), '0');
    return column + std::to_string(address.row);
}

std::optional<CellAddress> ParseCellAddress(std::string_view tag)
{
    // Two column digits and at least one row digit.
    if (tag.size() < 3)
        return std::nullopt;
    CellAddress address;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (tag[i] < '0' || tag[i] > '9')
            return std::nullopt;
        int& part = i < 2 ? address.column : address.row;
        // Checked before the next digit: from 100000000 at most 1000000009 can result, which fits
        // a 32-bit int. A larger part followed by another digit makes the tag unreadable.
        if (part > 100000000)
            return std::nullopt;
        part = part * 10 + (tag[i] - '0');
    }
    return address;
}

// ReadEditPages finds stored settings by these exact texts, such as "页3筛选" for page 3, so changing
// one would leave the saved values unread.
std::string PageFilterKey(int page) { return "页" + std::to_string(page) + "筛选"; }
std::string PageCategoryKey(int page) { return "页" + std::to_string(page) + "类别ID"; }
std::string PageNameKey(int page) { return "页" + std::to_string(page) + "页名"; }
