#pragma once
// What a login writes on a book as the program opens it: the log line and
// the login count, as the president of the fixture books.
#include <string>

void LogIn(const std::string& book);
