#pragma once
// Installs the main window's commands of the category editors: 类别管理 opens
// the category and column manager, and the column pop-up's five settings
// items open the simple column settings for the column the menu was opened on.
class Form1;

void InstallCategoryCommands(Form1& window);

// The pop-up items that open the simple column settings.
inline constexpr const char* ColumnSettingsCommands[] = {"栏目显示宽度", "栏目位置", "栏目小数保留位数", "栏目对齐方式",
                                                        "栏目帐目抄袭"};
