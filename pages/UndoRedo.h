#pragma once
// Undo (撤消) and redo (重做) of the steps in the page's undo history, and the
// operations they apply. An operation that changes several rows of the book
// does so in one transaction: when any part of it fails the book keeps every
// row as it was, the page and the undo store are put back as they were, the
// failure is reported and the step stays where it was. Each returns true when
// it completed (or had nothing to do).
#include <string>

// Each begins with the open cell committed; when that commit is refused, or
// its text stays in the editor, nothing is undone or redone (OpenCellCommitted).
void 撤消操作();
void 重做操作();

// 修改: exchanges each listed row with its slot copy and stores the row.
bool 修改操作(const std::string& step);
// 插入 (put entries back and live again in the book) and 删除 (take them off
// the page and mark them deleted in the book).
bool 插入操作(const std::string& step);
bool 删除操作(const std::string& step);
// 上移 and 下移: exchange neighbouring rows (each keeps its row ID) and store them.
bool 上移操作(const std::string& step);
bool 下移操作(const std::string& step);
// 清除 and 反清除: take listed entries off the page or put them back; the
// book is not touched.
bool 清除操作(const std::string& step);
bool 反清除操作(const std::string& step);
