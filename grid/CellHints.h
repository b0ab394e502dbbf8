#pragma once
// The one-line hints of the grid and the cell editor in the status line:
// what a cell of each type takes, and for dates the lunar date, the weekday
// and how many days ago the date was (today comes from the program's clock).
#include <QDate>

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* AddEntryLabelText = "双击此处，新增一条帐目。";
inline constexpr const char* AddEntryBandHint
    = "双击一下这里，就新增一条帐目了，用鼠标右键可以左右拖动(任何此类的框都一样)。";
inline constexpr const char* OutsideCellsHint = "用鼠标右键可以左右拖动。";
inline constexpr const char* NumberCellHint
    = "数字栏目。全选字符时，按 +-*/ 自动增减数值。用↑、↓、Ctrl + → 或 ← 移动编辑框。";
inline constexpr const char* BadDateHint
    = "日期栏目，日期格式错误，请更正为[年-月-日] 用↑、↓、Ctrl + → 或 ← 移动编辑框。";

// "农历：" lunar date "   星期" weekday "  距离今天有" days "天了" (days negative
// for a date after today).
std::string DateAgeText(const QDate& date, const QDate& today);

// The hint of a date cell's text: its age and "。。全选字符时，按 +-*/ 自动增减日期。",
// or the format hint when the text is no date.
std::string DateCellHint(std::string_view text, const QDate& today);
// "文字栏目，已输入 " + characters + " 个文字。..."
std::string TextCellHint(std::string_view text);

// The grid's hint for a cell of that type holding `cell` in an entry changed
// at `modificationTime`; nullopt for a type that leaves the status line as it is.
std::optional<std::string> GridCellHint(std::string_view columnType, std::string_view cell,
                                        std::string_view modificationTime, const QDate& today);
// The cell editor's hint while the mouse is over it; nullopt for the types
// the system fills in.
std::optional<std::string> EditorCellHint(std::string_view columnType, std::string_view editorText,
                                          const QDate& today);
