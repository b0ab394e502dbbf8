#pragma once
// The operation log of a book (table 日志): a ring of at most 201 rows.
#include <string>

// Writes one line into the open book with the time now (CurrentDateTime()):
// a new row while the table holds 200 rows or fewer, otherwise the oldest row
// is overwritten. Does not set ChangedFlag. Failures (no open book, a text of
// more than 50 characters) are reported (出错报告, "创建日志") and swallowed.
void 创建日志(const std::string& text);

// The two lines the main window writes.
std::string OpeningLogText(const std::string& userName); // "用户：" + name + "  开启帐本"
std::string SwitchLogText(const std::string& userName);  // "用户：" + name + "  切换登入"
