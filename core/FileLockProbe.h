#pragma once
// Whether another holder has a byte range of a file locked against writing,
// asked without taking any lock: open-file-description locks, which end with
// their holder (also when its program dies). A file system without such
// locks answers no.
#include <string>
#include <sys/types.h>

// `length` 0 means up to the end of the file, however long it grows.
bool IsRangeLockedElsewhere(const std::string& path, off_t start, off_t length);
