#pragma once
// How long a file name a folder takes: its file system counts the bytes of
// the name's UTF-8 (255 on most, fewer on some encrypted ones), whatever
// characters they spell.
#include <cstddef>
#include <string>

// The longest file name, in bytes, the file system of `folder` takes.
std::size_t LongestFileNameIn(const std::string& folder);
