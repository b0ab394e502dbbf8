#pragma once
// One field of every row a query returns, as texts: from the open book, or
// from the book's file through a connection of its own, which sees what a
// reopened book holds.
#include <string>
#include <vector>

std::vector<std::string> BookTexts(const std::string& sql, const std::string& field);
std::vector<std::string> ReopenedBookTexts(const std::string& bookPath, const std::string& sql,
                                           const std::string& field);
