/*
 * Writes the program's options to the settings file and keeps the shared variables in step. Mirror
 * folders and display switches go to both places; the title suffix and the picture path go to the
 * file and are read back from it on request. KeyOf and FlagOf map the same enum to a file key and
 * a variable, so a new switch needs a case in each.
 */
#include "filters/OptionsSettings.h"

#include "core/AppGlobals.h"
#include "core/SettingsFile.h"

namespace {

constexpr const char* DisplaySection = "显示";

const char* KeyOf(DisplaySwitch which)
{
    switch (which) {
    case DisplaySwitch::CustomerNumbers: return "显示客户编号";
    case DisplaySwitch::GoodsNumbers: return "显示物品编号";
    case DisplaySwitch::ColumnNumbers: return "显示栏目编号";
    case DisplaySwitch::CachePages: return "缓存页内容";
    }
    return "";
}

bool& FlagOf(DisplaySwitch which)
{
    switch (which) {
    case DisplaySwitch::CustomerNumbers: return ShowCustomerNumbers;
    case DisplaySwitch::GoodsNumbers: return ShowGoodsNumbers;
    case DisplaySwitch::ColumnNumbers: return ShowColumnNumbers;
    // Leaves the switch for the shared return below, so every path returns a reference to a real
    // variable.
    case DisplaySwitch::CachePages: break;
    }
    return CachePagesOption;
}

std::string ReadOrEmpty(const char* section, const char* key)
{
    // The marker is passed as the default, so a missing key and a key stored empty both come back
    // as "".
    const std::string text = IniRead(SettingsFilePath(), section, key, IniNoRecord);
    return text == IniNoRecord ? std::string() : text;
}

} // namespace

void StoreMirrorFolders(const std::array<bool, 2>& ticked, const std::array<std::string, 2>& folders)
{
    for (std::size_t i = 0; i < 2; ++i)
        MirrorFolders[i] = ticked[i] ? folders[i] : std::string();
    IniWrite(SettingsFilePath(), "保存", "镜像文件夹1", MirrorFolders[0]);
    IniWrite(SettingsFilePath(), "保存", "镜像文件夹2", MirrorFolders[1]);
}

void StoreDisplaySwitch(DisplaySwitch which, bool on)
{
    IniWrite(SettingsFilePath(), DisplaySection, KeyOf(which), on ? "1" : "0");
    FlagOf(which) = on;
}

bool DisplaySwitchState(DisplaySwitch which) { return FlagOf(which); }

void StoreTitleSuffix(const std::string& text) { IniWrite(SettingsFilePath(), "注册", "后追文本", text); }

void StoreHeaderPicturePath(const std::string& path) { IniWrite(SettingsFilePath(), "注册", "图", path); }

std::string StoredHeaderPicturePath() { return ReadOrEmpty("注册", "图"); }

std::string StoredTitleSuffix() { return ReadOrEmpty("注册", "后追文本"); }
