#include "pages/PageModel.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {
const std::string kEmptyText;
}

const std::string& CellTexts::operator[](int column) const
{
    if (column < 0 || column >= Count)
        throw std::out_of_range("column number outside 0..100");
    return column < size() ? texts_[static_cast<std::size_t>(column)] : kEmptyText;
}

std::string& CellTexts::operator[](int column)
{
    if (column < 0 || column >= Count)
        throw std::out_of_range("column number outside 0..100");
    if (column >= size())
        texts_.resize(static_cast<std::size_t>(column) + 1);
    return texts_[static_cast<std::size_t>(column)];
}

bool CellTexts::operator==(const CellTexts& other) const
{
    const int common = std::max(size(), other.size());
    for (int k = 0; k < common; ++k)
        if ((*this)[k] != other[k])
            return false;
    return true;
}

void CellTexts::ClearKeepingMemory()
{
    for (std::string& text : texts_)
        text.clear();
}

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
}

std::optional<std::string> StoredFieldName(const ColumnRecord& column)
{
    const std::string_view type = column.类型;
    if (type == ColumnType::操作员)
        return std::string(ColumnType::操作员);
    if (type == ColumnType::修改时间)
        return std::string(ColumnType::修改时间);
    if (type == ColumnType::数字 || type == ColumnType::文本 || type == ColumnType::日期
        || type == ColumnType::客户 || type == ColumnType::物品)
        return column.栏目名;
    return std::nullopt;
}

bool SameColumnName(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
                  return std::tolower(x) == std::tolower(y);
              });
}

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
    if (tag.size() < 3)
        return std::nullopt;
    CellAddress address;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (tag[i] < '0' || tag[i] > '9')
            return std::nullopt;
        int& part = i < 2 ? address.column : address.row;
        if (part > 100000000)
            return std::nullopt;
        part = part * 10 + (tag[i] - '0');
    }
    return address;
}

std::string PageFilterKey(int page) { return "页" + std::to_string(page) + "筛选"; }
std::string PageCategoryKey(int page) { return "页" + std::to_string(page) + "类别ID"; }
std::string PageNameKey(int page) { return "页" + std::to_string(page) + "页名"; }
