#pragma once
// The program's own template: a ".模板8" book made from the schema when the
// program is built and placed beside the executable, so a first book can be
// made without any file from elsewhere. It holds one category "日常收支" with
// the usual columns (序号, 日期, 摘要, 收入 and 支出 with totals, 余额, 操作员,
// 修改时间), its empty entry table and page 0 showing all its entries; no
// users, customers, goods, candidate texts, log lines or messages.
#include <string>

inline constexpr const char* OurTemplateName = "通用帐本"; // file: 通用帐本.模板8

// Writes the template to `path` (whole or not at all); false after a report.
bool BuildOurTemplate(const std::string& path);
