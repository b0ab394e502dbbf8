#pragma once
// The error box for a typed customer or goods name that names no row.

struct ColumnRecord;

// "在【<category>】类别中，" / "不存在你需要的用户！！！" (or "…物品！！！" for a
// goods column), titled "错误".
void ShowReferenceNotFound(const ColumnRecord& column);
