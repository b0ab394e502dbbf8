#pragma once
// The reason a file operation failed, in the words the program's messages
// use: the system's own texts are English, which the user may not read.
#include <string>
#include <system_error>

// A short Chinese reason for `error` (a system error or a FileSafetyError);
// an error without words of its own is named by its code.
std::string FileErrorText(const std::error_code& error);
