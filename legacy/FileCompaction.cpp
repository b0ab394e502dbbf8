// Compaction: the live tree copied depth-first into a fresh container, which
// takes the container's place only once it is complete.
#include "legacy/FileInternals.h"

#include "core/FileErrorText.h"
#include "core/FileSafety.h"

#include <filesystem>

using namespace container;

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
            TreeGuard guard(length_);
            guard.Enter(root);
            guard.Spend(rootBlock.bodyLength);
            // The root block goes first; its final bytes are known once its
            // entries have their new places.
            Appender tree(FirstRootPosition);
            const std::int32_t at =
                tree.Add(std::string(static_cast<std::size_t>(BlockSize(rootBlock.entries)), '\0'));
            TransferTree(tree, rootBlock.entries, count, guard);
            tree.Patch(at, EncodeBlock(rootBlock.entries));
            image.resize(FirstRootPosition - 1);
            image += tree.Bytes();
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
        const std::string error = WriteWholeFile(copyPath, compacted.Bytes(), ExistingTarget::Replace);
        if (!error.empty())
            throw ContainerError(error);
        std::error_code moveError;
        if (!MoveIntoPlace(copyPath, path, ExistingTarget::Replace, moveError)) {
            std::error_code ignored;
            RemoveFile(copyPath, ignored);
            throw ContainerError(moveError.category() == std::system_category() ? SystemErrorText(moveError.value())
                                                                                 : FileErrorText(moveError));
        }
    } catch (const std::exception& error) {
        ShowFileError("保存文件", error.what());
    }
    关闭文件();
}
