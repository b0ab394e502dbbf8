#pragma once
// The reason a file operation failed, in the words the program's messages
// use: the system's own texts are English, which the user may not read.
#include <string>
#include <string_view>
#include <system_error>

// A short Chinese reason for `error` (a system error or a FileSafetyError);
// an error without words of its own is named by its code.
std::string FileErrorText(const std::error_code& error);

// The refusal of a file the program would write over something it must not
// keep writing (the door's judgement, FileSafety.h), as the user is told it:
// the target's name, `reason`, then what would cover it (`written`, as
// "输出的工作簿").
std::string RefusedTargetText(const std::string& target, const std::string& reason, std::string_view written);

// What the user is told when writing `target` failed with `error`: the door's
// refusals as RefusedTargetText, any other failure with the file's path.
std::string WriteFailureText(const std::string& target, const std::error_code& error, std::string_view written);
