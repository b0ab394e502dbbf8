#pragma once
// Changing fields of one existing row, found by its ID. A row that another
// computer removed meanwhile is never added back: the change fails with
// RowGone, which the caller reports.
#include "core/storage/FieldValue.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct RowGone : std::runtime_error {
    explicit RowGone(const std::string& table) : std::runtime_error("【" + table + "】中的这一行已经不存在了（可能被其他电脑删除或修改了）。") {}
};

using FieldChanges = std::vector<std::pair<std::string, FieldValue>>;

// UPDATE table SET field=?, ... WHERE ID=id on the open book; throws RowGone
// when no row has that ID, BookError when the book refuses the values.
void UpdateStoredRow(const std::string& table, int id, const FieldChanges& fields);
