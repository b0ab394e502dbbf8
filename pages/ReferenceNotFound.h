#pragma once
// A customer or goods reference that names no row: the error box for a typed
// name that matches nothing, and the check of a write that stores a row ID
// the book no longer has (deleted on another computer since it was looked up,
// or since the undo step that puts it back was recorded).
#include "core/storage/BookError.h"

#include <cstdint>
#include <string>
#include <vector>

struct ColumnRecord;
struct EntryRecord;

// "在【<category>】类别中，" / "不存在你需要的用户！！！" (or "…物品！！！" for a
// goods column), titled "错误".
void ShowReferenceNotFound(const ColumnRecord& column);

// A write would store a customer or goods row ID the book does not have.
// Its text is the box above; nothing was stored.
class ReferenceRowMissing : public BookError {
public:
    explicit ReferenceRowMissing(const std::string& type);
    const std::string& type() const { return type_; }

private:
    std::string type_;
};
void ShowReferenceNotFound(const ReferenceRowMissing& missing);

// A row ID that a write stores into a customer ("客户") or goods column.
struct StoredReference {
    std::string type;
    std::int64_t id = 0;
};

// The reference the column stores when its cell `cell` replaces `shownCell`:
// none when the cell is no customer or goods cell, names no row (empty or
// 0) or names the row `shownCell` names already.
void AddNewReference(std::vector<StoredReference>& references, const ColumnRecord& column, const std::string& cell,
                     const std::string& shownCell);
// The references the entry stores anew over `shown`, for every column of the page.
std::vector<StoredReference> NewReferences(const EntryRecord& entry, const EntryRecord& shown);

// Throws ReferenceRowMissing when one of the rows is not in the book. Run
// inside the write's transaction, so that no other computer deletes one
// between this look and the write.
void RequireReferencedRows(const std::vector<StoredReference>& references);
