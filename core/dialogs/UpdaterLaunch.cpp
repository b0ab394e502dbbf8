#include "core/dialogs/UpdaterLaunch.h"

#include "core/AppGlobals.h"
#include "core/FileSafety.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/ProgramVersion.h"

#include <QProcess>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

void TellUpdaterMissing()
{
    const std::string gap = "\r\n\r\n";
    ShowMessage("《自动更新.exe》" + gap + "文件丢失！" + gap + "    此程序是负责自动更新你的软件的，" + gap
                    + "让你的软件同步保持最新的状态，" + gap + "没有他就缺少这功能了，" + gap + "建议你重装这个软件。",
                "出错提示", MessageIcon::Information);
}

// fileName: the file concerned; refused: what was not done with it.
void TellRefused(const char* fileName, const char* refused, const std::string& reason)
{
    ShowMessage(std::string("《") + fileName + "》\r\n\r\n" + refused + reason + "。", "出错提示",
                MessageIcon::Information);
}

// Moves a checked replacement into the updater's place; the reason it was
// refused otherwise.
std::string InstallReplacement(const std::string& replacement, const std::string& updater)
{
    std::string reason = UnsafeExecutableReason(replacement);
    if (!reason.empty())
        return reason;
    // It replaces the old updater in one rename; when that fails the old one
    // stays in place and is started as before.
    std::error_code ignored;
    MoveIntoPlace(replacement, updater, ExistingTarget::Replace, ignored, WrittenFile::Other);
    return {};
}

} // namespace

std::string UnsafeExecutableReason(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return std::string("无法读取文件信息（") + std::strerror(errno) + "）";
    if (!S_ISREG(info.st_mode))
        return "它不是普通文件";
    if (info.st_uid != ::getuid() && info.st_uid != 0)
        return "它的所有者不是当前用户";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return "其他用户可以修改它";
    return {};
}

std::string UpdaterParameterText(std::int32_t productNumber, const std::string& version,
                                 std::uint64_t ownerWindow)
{
    return "检测," + std::to_string(productNumber) + "," + version + "," + std::to_string(ownerWindow) + ",0";
}

UpdaterEnvironment DefaultUpdaterEnvironment()
{
    UpdaterEnvironment environment;
    environment.folder = AppDir;
    environment.version = ProgramVersionText();
    environment.start = [](const std::string& program, const std::string& argument,
                           const std::string& workingFolder) {
        return QProcess::startDetached(QString::fromStdString(program),
                                       {QString::fromStdString(argument)},
                                       QString::fromStdString(workingFolder));
    };
    return environment;
}

std::int16_t LaunchUpdater(std::int32_t productNumber, std::uint64_t ownerWindow, bool quiet,
                           const UpdaterEnvironment& environment)
{
    const std::string updater = environment.folder + UpdaterFileName;
    const std::string replacement = environment.folder + UpdaterReplacementFileName;
    if (Exists(replacement)) {
        const std::string refusal = InstallReplacement(replacement, updater);
        if (!refusal.empty())
            TellRefused(UpdaterReplacementFileName, "没有安装这个更新程序，因为", refusal);
    }
    if (!Exists(updater)) {
        if (!quiet)
            TellUpdaterMissing();
        return 0;
    }
    // The updater in place is held to the same rules as a replacement.
    if (const std::string refusal = UnsafeExecutableReason(updater); !refusal.empty()) {
        TellRefused(UpdaterFileName, "没有启动这个更新程序，因为", refusal);
        return 0;
    }
    // A failed start is not reported: the program runs on without updates.
    if (environment.start)
        environment.start(updater, UpdaterParameterText(productNumber, environment.version, ownerWindow),
                          environment.folder);
    return 0;
}
