/*
 * Opens a book's container, checks its version and brings an older book up to 7.3 in place. 新开帐本
 * first refuses a missing file, an unknown version and a read-only book that needs the upgrade,
 * then lets the caller's pass read the container, and only then calls Upgrade. A refusal after
 * opening closes the container, while an empty result leaves it open for the caller.
 */
#include "legacy/LegacyBookOpen.h"

#include "core/MessageBoxes.h"
#include "legacy/File.h"
#include "legacy/LegacyBookLayout.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace LegacyBookLayout;

namespace {

constexpr const char* CrLf = "\r\n";

bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    // With the error_code overload an unreachable path gives false instead of an exception; a
    // directory gives false too.
    return std::filesystem::is_regular_file(std::filesystem::u8path(path), error);
}

void RefuseVersion(const std::string& version)
{
    ShowMessage("你要打开的文件版本为：" + version + CrLf + CrLf + "文件不符，只能打开《澄岚电脑记簿7.0～7.3》文件。",
                "版本错误", MessageIcon::Error);
}

void RefuseReadOnly()
{
    ShowMessage(std::string("要打开的文件是7.0，而且是只读，无法自动对其升级成7.3。") + CrLf + "请在WIN中设置其属性。");
}

// The upgrade writes; the version item last, and only when all the others
// succeeded. False after the container's own message.
bool Upgrade(File& file, const LegacyBookOpenOptions& options)
{
    const auto at = [&](std::string_view stage) {
        if (options.atWrite)
            options.atWrite(stage);
    };
    for (const char* list : OldRootLists) {
        at("删除");
        file.删除(list); // a list that is not there changes nothing
    }
    const std::vector<std::string> names = AttributeNameList();
    for (int page = 0; page < SystemPageCount; ++page) {
        at("保存批量");
        const std::string path = JoinPath({PagesDirectory, SystemPageNames()[static_cast<std::size_t>(page)]});
        if (!file.保存批量(path, names, AttributeValueList(SystemPageAttributes(page))).empty())
            return false;
    }
    at("版本");
    // Until this item is written the book still reads as its old version, so an upgrade that
    // failed further up is tried again at the next open.
    return file.保存(VersionItem, CurrentVersion).empty();
}

} // namespace

bool IsWritableFile(const std::string& path)
{
    // The owner's write bit is the file's read-only mark; access() adds what
    // this user may do (it lets an administrator write anything).
    struct stat status {};
    // For a file of mode 0444 under root, access() agrees but the missing owner bit still gives
    // false. A failed stat counts as not writable.
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & S_IWUSR) != 0 && ::access(path.c_str(), W_OK) == 0;
}

std::string 新开帐本(File& file, const std::string& path, const LegacyBookOpenOptions& options)
{
    if (!IsRegularFile(path)) {
        ShowMessage("【" + path + "】" + CrLf + CrLf + "文件不存在。", "出错", MessageIcon::Error);
        return "err";
    }
    if (file.打开文件(path) == 0)
        return "err";
    // Every refusal from here on has an open container to close.
    const auto refuse = [&] {
        file.关闭文件();
        return std::string("err");
    };
    // A std::exception thrown by readFirst or atWrite is caught here as well and ends in a closed
    // container and "err".
    try {
        const std::string version = file.读取(VersionItem);
        if (!IsKnownVersion(version)) {
            RefuseVersion(version);
            return refuse();
        }
        // A read-only book already at 7.3 passes, since it needs no write.
        if (NeedsUpgrade(version) && !IsWritableFile(path)) {
            RefuseReadOnly();
            return refuse();
        }
        const TreeCheck check = options.readFirst ? options.readFirst(version) : TreeCheck::Sound;
        if (check == TreeCheck::Refused)
            return refuse();
        // Damaged skips the upgrade yet still returns success, so the container keeps its old
        // version text.
        if (check == TreeCheck::Sound && NeedsUpgrade(version) && !Upgrade(file, options))
            return refuse();
        return {};
    } catch (const std::exception& error) {
        ShowMessage("升级帐本版本时出错：" + std::string(CrLf) + CrLf + error.what(), "出错", MessageIcon::Error);
        return refuse();
    }
}
