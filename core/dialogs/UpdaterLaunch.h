#pragma once
// Starting the separate updater program that lies in the program folder. A
// delivered replacement of the updater is installed first, but only when it
// passes the ownership checks: nothing another user could have planted or
// changed is ever run.
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* UpdaterFileName = "自动更新.exe";
inline constexpr const char* UpdaterReplacementFileName = "更新_澄岚_软件升级.exe";
// The number by which the updater knows this program.
inline constexpr std::int32_t UpdaterProductNumber = 8;

// Empty when the file may be run: a regular file (not a link), owned by the
// user running the program or by root, and writable by nobody else. Otherwise
// the reason it may not.
std::string UnsafeExecutableReason(const std::string& path);

// "检测,<product>,<major.minor.revision>,<window>,0"
std::string UpdaterParameterText(std::int32_t productNumber, const std::string& version,
                                 std::uint64_t ownerWindow);

// Where the updater lives and how a program is started; tests replace both.
struct UpdaterEnvironment
{
    std::string folder; // with a trailing "/"
    std::string version;
    // Starts the program detached with the one argument; false when it could not.
    std::function<bool(const std::string& program, const std::string& argument,
                       const std::string& workingFolder)>
        start;
};
UpdaterEnvironment DefaultUpdaterEnvironment();

// Installs a delivered replacement (when it is safe), then starts the
// updater. A missing updater is silent when quiet, else the user is told.
// A refused replacement is left where it is and the user is told why.
// Always 0: the caller never ends the program because of the updater.
std::int16_t LaunchUpdater(std::int32_t productNumber, std::uint64_t ownerWindow, bool quiet,
                           const UpdaterEnvironment& environment = DefaultUpdaterEnvironment());
