#pragma once
// The print window's stored settings: section 打印 of the settings file, nine
// keys. Reading gives each key as stored (nullopt: never set, or written
// empty); the window applies them to its controls, which keep their own
// ranges.
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* PrintSection = "打印";
inline constexpr const char* DefaultFooterText = " 由《澄岚_电脑记簿8》软件创建且打印的帐目";

struct StoredPrintSettings {
    std::optional<std::string> footer;       // 附加信息
    std::optional<int> scale;                // 打印比例, percent
    std::optional<int> offsetLeft;           // 左右偏向, millimetres
    std::optional<int> offsetTop;            // 上下偏向, millimetres
    std::optional<int> copies;               // 打印份数
    bool portrait = false;                   // 纸张纵向 reads "True"
    bool landscape = false;                  // 纸张横向 reads "True"
    std::optional<int> lineSpacing;          // 行距, tenths; only a value above 0
    int linesLeftFree = 0;                   // 行数减少 (not set: 0)
};

// What the window writes back, all values as they stand in its controls.
struct PrintSettingsValues {
    std::string footer;
    int scale = 100;
    int offsetLeft = 5;
    int offsetTop = 5;
    int copies = 100;
    bool portrait = true;
    bool landscape = false;
    int lineSpacing = 15;
    int linesLeftFree = 0;
};

// The number at the start of a stored text (0 when there is none), taken to
// the nearest whole number with halves going to the even neighbour.
int StoredNumber(std::string_view text);

StoredPrintSettings ReadPrintSettings(const std::string& settingsFile);
// Writes the nine keys in their order; a failing write is simply not stored.
void WritePrintSettings(const std::string& settingsFile, const PrintSettingsValues& values);
