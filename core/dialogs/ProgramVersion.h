#pragma once
// The program's version, as the about box shows it, the error report sends it
// and the updater is told it.
#include <string>

struct ProgramVersionNumbers
{
    int major;
    int minor;
    int revision;
};
inline constexpr ProgramVersionNumbers ProgramVersion{8, 0, 0};

// "major.minor.revision", plain decimal numbers.
std::string ProgramVersionText();
