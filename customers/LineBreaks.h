#pragma once
// Texts of several lines: the book keeps CR LF between lines, as every window
// writes them; a multi-line box holds LF; a list cell shows them on one line.
#include <QString>

#include <string>

// A box's text as the book keeps it.
std::string StoredLines(const QString& boxText);
// A stored text as a box holds it.
QString BoxLines(const std::string& stored);
// A stored text on one line: every line break (CR LF, a lone CR or LF) a blank.
std::string OneLine(std::string text);
