#pragma once
// A picture saved as a Windows bitmap file, through the file door
// (FileSafety.h): never over a book, a book's journal or a file a program has
// open as a book, and written under a temporary name and renamed into place,
// so a failed write never leaves part of a picture under the chosen name (nor
// spoils a file already there).
#include <QImage>
#include <string>

// False, with the reason, when the file was not written whole.
bool SaveBitmapFile(const QImage& picture, const std::string& path, std::string& error);
