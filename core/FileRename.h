#pragma once
// Moving a finished file to its final name. Unlike a plain rename on Linux,
// an existing file of that name is never replaced: finding one is a failure
// the caller handles, as it was on Windows.
#include <string>
#include <system_error>

// Gives the file `from` the name `to` unless a file of that name exists.
// False on failure, with `error` set (std::errc::file_exists when `to` exists).
bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::error_code& error);
