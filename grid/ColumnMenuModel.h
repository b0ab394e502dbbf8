#pragma once
// The column header's pop-up menus prepared as data: 栏目 for one column
// (captions, check marks, tags and which items a column of that type enables)
// and 栏目显示, which lists every column with a check mark for the shown ones.
// The window copies these onto its menu items.
#include "pages/PageModel.h"

#include <string>
#include <vector>

struct ColumnMenuState {
    std::string tag;            // 栏目.Tag: the column number in decimal
    std::string nameCaption;    // 栏目名称显示 (always disabled)
    bool printChecked = false;  // 栏目允许打印
    bool totalChecked = false;  // 栏目显示总计
    std::string widthCaption;   // 栏目显示宽度 "显示宽度：" + 显示字数
    std::string decimalsCaption; // 栏目小数保留位数 "小数保留位数：" + 小数点
    std::string positionCaption; // 栏目位置 "栏目位置：" + k
    std::string alignCaption;   // 栏目对齐方式 "对齐方式：左/中/右"
    std::string copyCaption;    // 栏目帐目抄袭 "帐目抄袭：" + 抄袭
    std::string batchFillTag;   // 栏目连续数值.Tag
    // Enabled items (栏目显示宽度, 栏目位置, 栏目对齐方式, 栏目允许打印 always are).
    bool sortEnabled = false;     // 栏目排序(0) and (1)
    bool copyEnabled = false;     // 栏目帐目抄袭
    bool batchFillEnabled = false; // 栏目连续数值
    bool decimalsEnabled = false; // 栏目小数保留位数
    bool totalEnabled = false;    // 栏目显示总计
};

// The 栏目 menu for column k.
ColumnMenuState PrepareColumnMenu(const ColumnRecord& column, int k);

struct ShownColumnItem {
    int column = 0;        // 2..N
    std::string caption;   // 栏目名
    bool checked = false;  // shown (显示字数 > 0)
};
struct ColumnShowMenuState {
    bool rowNumberPrintChecked = false; // 序号允许打印: 打印 of column 1
    std::vector<ShownColumnItem> items; // one per column 2..N, each once
};
ColumnShowMenuState PrepareColumnShowMenu(const std::vector<ColumnRecord>& columns);

// The hint for a column name under the mouse.
std::string ColumnHeaderHint(const ColumnRecord& column);
inline constexpr const char* RowNumberHeaderHint = "序号栏，单击它，可显示或隐藏其它栏目。";

// The horizontal scroll value after a drag of d pixels (the last point's x
// minus the new x): half the distance, rounded down, within 0..maximum.
int DraggedScrollValue(int value, int maximum, int d);
