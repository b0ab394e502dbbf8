#pragma once
// The program-wide options the options window stores: each write goes to the
// settings file at once and sets the shared state with it.
#include <array>
#include <string>

// Which display switch a check box of the options window stands for.
enum class DisplaySwitch { CustomerNumbers, GoodsNumbers, ColumnNumbers, CachePages };

// The mirror folders as the two check boxes and text boxes give them: a
// cleared box stores "" for its folder. Both keys are written every time.
void StoreMirrorFolders(const std::array<bool, 2>& ticked, const std::array<std::string, 2>& folders);
// "1" or "0" under the switch's key of section 显示, and its flag.
void StoreDisplaySwitch(DisplaySwitch which, bool on);
// The shared flag a switch stands for.
bool DisplaySwitchState(DisplaySwitch which);
// 注册/后追文本 and 注册/图.
void StoreTitleSuffix(const std::string& text);
void StoreHeaderPicturePath(const std::string& path);
std::string StoredHeaderPicturePath(); // "" when none is set
std::string StoredTitleSuffix();       // "" when none is set

// A picture larger than this many twips either way does not fit the page
// header (200 pixels at 96 dots per inch; exactly this size fits).
inline constexpr int HeaderPictureLimitTwips = 3000;
