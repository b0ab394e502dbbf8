/*
 * Turns an error code into a Chinese reason and builds the user's message around it.
 * WriteFailureText chooses between two forms: a refusal to cover an existing or protected file,
 * which asks for another name, and a plain failure with the full path. Both take their reason from
 * FileErrorText.
 */
#include "core/FileErrorText.h"

#include "core/FileSafety.h"

#include <QFileInfo>
#include <QString>

#include <cerrno>

namespace {

// Null means the code has no words here, and FileErrorText then falls back to showing its number.
const char* SystemErrorText(int code)
{
    switch (code) {
    case ENOENT: return "找不到此文件或文件夹";
    case EACCES:
    case EPERM: return "没有权限操作此文件或文件夹";
    case ENOTDIR: return "路径中应是文件夹的地方是一个文件";
    case EISDIR: return "这是一个文件夹，不是文件";
    case EEXIST: return "同名的文件已经存在";
    case ENAMETOOLONG: return "文件名太长";
    case ENOSPC: return "磁盘空间不足";
    case EDQUOT: return "已用完磁盘配额";
    case EROFS: return "磁盘是只读的，不能写入";
    case EXDEV: return "不能在不同的磁盘之间移动此文件";
    case EIO: return "读写磁盘时出错";
    case EBUSY:
    case ETXTBSY: return "文件正在被使用";
    case ELOOP: return "路径中的链接太多";
    case EMFILE:
    case ENFILE: return "同时打开的文件太多";
    case ENOTEMPTY: return "文件夹不是空的";
    default: return nullptr;
    }
}

} // namespace

std::string FileErrorText(const std::error_code& error)
{
    // The category is tested before the value, since the same number means different things in
    // different categories. A value without a case leaves the switch and ends at the numbered
    // text.
    if (error.category() == FileSafetyCategory()) {
        switch (static_cast<FileSafetyError>(error.value())) {
        case FileSafetyError::SameFile: return "目标就是源文件本身";
        case FileSafetyError::BookName: return "这是帐本或者帐本的备份";
        case FileSafetyError::JournalName: return "这是帐本的日志文件";
        case FileSafetyError::OpenAsBook: return "这个帐本正在被其他电脑打开使用";
        case FileSafetyError::JournalBeside: return "这个帐本有一次没有完成的写入";
        case FileSafetyError::ProgramFile: return "这是本程序自己的文件";
        }
    }
    if (error.category() == std::system_category() || error.category() == std::generic_category())
        if (const char* text = SystemErrorText(error.value()))
            return text;
    return "文件操作失败（错误代码 " + std::to_string(error.value()) + "）";
}

std::string RefusedTargetText(const std::string& target, const std::string& reason, std::string_view written)
{
    const std::string name = QFileInfo(QString::fromStdString(target)).fileName().toStdString();
    return "不能输出到［" + name + "］文件：\r\n\r\n" + reason + "，" + std::string(written) +
           "会覆盖它。\r\n\r\n请另选一个文件名。";
}

std::string WriteFailureText(const std::string& target, const std::error_code& error, std::string_view written)
{
    // Comparing with std::errc matches by meaning, so an EEXIST from the system category counts as
    // well as a file_exists made by make_error_code.
    if (error.category() == FileSafetyCategory() || error == std::errc::file_exists)
        return RefusedTargetText(target, FileErrorText(error), written);
    return "无法写入文件［" + target + "］：" + FileErrorText(error);
}
