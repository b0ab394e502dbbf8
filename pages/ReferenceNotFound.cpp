#include "pages/ReferenceNotFound.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "pages/PageModel.h"

void ShowReferenceNotFound(const ColumnRecord& column)
{
    const char* missing = column.类型 == ColumnType::客户 ? "不存在你需要的用户！！！" : "不存在你需要的物品！！！";
    ShowMessage("在【" + CurrentCategoryName + "】类别中，\r\n" + missing, "错误", MessageIcon::Error);
}
