// Compaction: the live tree copied depth-first into a fresh container, which
// takes the container's place only once it is complete.
#include "legacy/FileInternals.h"

#include <filesystem>

using namespace container;

namespace {

std::int32_t AppendTo(std::string& image, std::string_view bytes)
{
    const auto at = static_cast<std::int64_t>(image.size()) + 1;
    if (at + static_cast<std::int64_t>(bytes.size()) > INT32_MAX)
        throw ContainerError("文件太大：位置超出了格式的范围");
    image.append(bytes);
    return static_cast<std::int32_t>(at);
}

} // namespace

void File::CopyTree(std::string& copy, std::vector<DirectoryEntry>& entries, std::int32_t blockPosition,
                    std::int32_t& count, TreeGuard& guard)
{
    count += static_cast<std::int32_t>(entries.size());
    for (DirectoryEntry& e : entries) {
        if (e.length == 0) {
            const std::int32_t bodyLength = e.position == 0 ? 0 : ReadBodyLength(e.position);
            if (bodyLength <= 0) {
                e.position = AppendTo(copy, Int32Bytes(0));
                continue;
            }
            guard.Enter(e.position);
            guard.Spend(bodyLength);
            Block sub = ReadBlock(e.position);
            // The block goes before the data of its entries; its final bytes
            // are known once they have their new places.
            const std::int32_t at = AppendTo(copy, std::string(static_cast<std::size_t>(BlockSize(sub.entries)), '\0'));
            CopyTree(copy, sub.entries, at, count, guard);
            guard.Leave();
            e.position = at;
        } else if (e.position != 0) {
            guard.Spend(e.length);
            e.position = AppendTo(copy, ReadItem(e));
        }
    }
    const std::string block = EncodeBlock(entries);
    copy.replace(static_cast<std::size_t>(blockPosition - 1), block.size(), block);
}

std::string File::CompactInto(ByteStore& copy)
{
    try {
        std::string image = NewContainerBytes(RandomFill());
        const std::string reserved = ReadAt(ReservedPosition, ReservedWidth);
        image.replace(ReservedPosition - 1, ReservedWidth, reserved);
        const std::int32_t root = RootBlockPosition();
        Block rootBlock = ReadBlock(root);
        std::int32_t count = 0;
        if (!rootBlock.Empty()) {
            image.resize(FirstRootPosition - 1);
            TreeGuard guard(length_);
            guard.Enter(root);
            guard.Spend(rootBlock.bodyLength);
            AppendTo(image, std::string(static_cast<std::size_t>(BlockSize(rootBlock.entries)), '\0'));
            CopyTree(image, rootBlock.entries, FirstRootPosition, count, guard);
        }
        const std::string countBytes = Int32Bytes(count);
        image.replace(EntryCountPosition - 1, 4, countBytes);
        copy.Write(1, image);
        return {};
    } catch (const std::exception& error) {
        ShowFileError("保存文件", error.what());
        return error.what();
    }
}

void File::优化()
{
    const std::string path = name_;
    try {
        ByteStore& store = Store();
        MemoryByteStore compacted;
        if (!CompactInto(compacted).empty()) {
            关闭文件();
            return;
        }
        if (auto* memory = dynamic_cast<MemoryByteStore*>(&store)) {
            *memory = std::move(compacted);
            关闭文件();
            return;
        }
        // A fresh copy beside the container (a stale one is replaced), moved
        // over the container only when it is complete and on the disk.
        const std::string copyPath = path + "BAK";
        std::error_code ignored;
        std::filesystem::remove(copyPath, ignored);
        const std::string error = WriteNewFile(copyPath, compacted.Bytes());
        if (!error.empty())
            throw ContainerError(error);
        std::error_code renameError;
        std::filesystem::rename(copyPath, path, renameError);
        if (renameError) {
            std::filesystem::remove(copyPath, ignored);
            throw ContainerError(SystemErrorText(renameError.value()));
        }
    } catch (const std::exception& error) {
        ShowFileError("保存文件", error.what());
    }
    关闭文件();
}
