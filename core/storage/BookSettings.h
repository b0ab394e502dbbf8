#pragma once
// The book's own settings: one row of table 配置 per key (名称) with its text
// value (内容), read and written on the open book. The key is bound, never
// spliced into the statement, so any key text is safe.
#include <string>

// Stores the value under the key; an empty value is stored (and handed back
// to the caller) as one blank. 1 on success; 0 after the message
// "无法修改设置！" with the reason, the row then left as it was.
int WriteBookSetting(const std::string& key, std::string& value);
int WriteBookSetting(const std::string& key, const std::string& value);

// The same write for a caller that writes several settings as one: no
// message, a failure throws BookError so the caller's transaction rolls back.
void StoreBookSetting(const std::string& key, const std::string& value);

// The stored value, or the empty text when the key has no row; the empty text
// after the message "无法读设置！" with the reason.
std::string ReadBookSetting(const std::string& key);
