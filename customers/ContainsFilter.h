#pragma once
// The filter boxes of the customer and goods lists: a box that holds a text
// other than "全部" narrows the list to the rows whose field contains that
// text, matched literally (' * ? % _ [ are plain characters) and bound.
#include "core/storage/SqlStatement.h"

#include <string>

// Appends " AND field LIKE ?" with its bound pattern when the text narrows.
void AddContainsCondition(std::string& sql, SqlParams& params, const char* field, const std::string& text);
