#include "mainwindow/ExportTarget.h"

#include "core/FileSafety.h"
#include "core/NameAndPath.h"
#include "core/storage/BookHeaderDisguise.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <filesystem>

namespace {

bool HasBookExtension(const std::string& path)
{
    const QString name = QString::fromStdString(PathFileName(path)).toUpper();
    return name.endsWith(QStringLiteral(".KX8")) || name.endsWith(QStringLiteral(".KX7"));
}

// A file that opens as a book whatever its name: a disguised book or a plain database.
bool HoldsABook(const std::string& path)
{
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    std::array<std::uint8_t, 16> head{};
    if (!file.read(reinterpret_cast<char*>(head.data()), head.size()))
        return false;
    static const char PlainDatabase[] = "SQLite format 3"; // with its terminating zero: 16 bytes
    return BookHeader::IsDisguised(head.data()) || std::memcmp(head.data(), PlainDatabase, sizeof PlainDatabase) == 0;
}

std::string Refusal(const std::string& target, const char* reason)
{
    return "不能输出到［" + PathFileName(target) + "］文件：\r\n\r\n" + reason +
           "，输出的工作簿会覆盖它。\r\n\r\n请另选一个文件名。";
}

} // namespace

std::string ExportTargetRefusal(const std::string& target, const std::string& openBook)
{
    if (!openBook.empty() && IsSameFile(target, openBook))
        return Refusal(target, "这是正在使用的帐本");
    if (HasBookExtension(target))
        return Refusal(target, "这是帐本或者帐本的备份");
    if (HoldsABook(target))
        return Refusal(target, "这个文件是一本帐本");
    return {};
}
