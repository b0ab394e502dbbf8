#pragma once
// The search key of a text typed into the cell editor, for its candidate list.
#include <string>
#include <string_view>

// 去除非法字符aa: the last word of the text, read backwards until a control
// character or one of . - ! [ ] ' \ ? ` (full-width forms count as these),
// and at most its last 30 characters.
std::string 去除非法字符aa(std::string_view text);
