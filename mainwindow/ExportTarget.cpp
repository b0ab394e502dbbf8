#include "mainwindow/ExportTarget.h"

#include "core/FileErrorText.h"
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

std::string Refusal(const std::string& target, const std::string& reason)
{
    return RefusedTargetText(target, reason, "输出的工作簿");
}

} // namespace

std::string ExportTargetRefusal(const std::string& target, const std::string& openBook)
{
    if (!openBook.empty() && IsSameFile(target, openBook))
        return Refusal(target, "这是正在使用的帐本");
    // The door's own judgement: a book's or a journal's name, a file open as a book elsewhere.
    if (const std::error_code refusal = JudgeTarget(target, WrittenFile::Other, ExistingTarget::Replace))
        return Refusal(target, FileErrorText(refusal));
    if (HoldsABook(target))
        return Refusal(target, "这个文件是一本帐本");
    return {};
}
