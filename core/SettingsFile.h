#pragma once
// Program-wide settings in the settings file "记簿配置.INI" in the program
// folder: a GBK INI file read and written with the Windows profile rules. A
// missing, unreadable or malformed file reads as if every key were missing.
// As on Windows, the file is found whatever the letter case of its name, and
// a settings file that is a symbolic link is read and written where it leads.
#include "core/IniDocument.h"

#include <functional>
#include <string>
#include <string_view>

// The marker every caller passes as the default: the key is not set.
inline constexpr const char* IniNoRecord = "INI无记录";

// The settings file's name in its folder.
inline constexpr const char* SettingsFileName = "记簿配置.INI";

// AppDir + "记簿配置.INI".
std::string SettingsFilePath();

// The key's value without blanks at either end (and NUL characters turned
// into blanks first), at most 2047 GBK bytes; the default when the key is
// missing or empty.
std::string IniRead(const std::string& file, std::string_view section, std::string_view key,
                    const std::string& defaultValue);

// Writes the key, creating the file, section or key as needed; non-zero when
// written. A value ends at its first line break (the rest could never be read
// back and would otherwise become lines of its own). Written through IniChange.
// A failed write is reported (出错报告, "保存设置") with its reason, once, until
// a write to that file succeeds again.
int IniWrite(const std::string& file, std::string_view section, std::string_view key, std::string_view value);

// Reads the file, lets `change` change it (GBK bytes) and replaces it whole,
// all while holding it alone against every other program that changes it
// (core/FileUpdateLock.h): no change another program makes meanwhile is
// lost. The file is replaced through a temporary file, so a failed write
// never leaves half a file. `change` answers whether there is anything to
// write. True when the change is on disk (or there was nothing to write);
// false when the file could not be held, read or replaced, which then is as
// it was. The file is the one of the name in any letter case, and where it
// is a symbolic link, the file the link leads to (the link stays); a
// read-only file is not replaced.
bool IniChange(const std::string& file, const std::function<bool(IniDocument&)>& change);

// NULs become blanks (in the caller's text too), then blanks at both ends go.
std::string IniCleanValue(std::string& text);
