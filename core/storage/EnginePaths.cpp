/*
 * DisguiseVfsName registers the shim before the lookup, whose path limit is that of the VFS below.
 */
#include "core/storage/EnginePaths.h"

#include "core/storage/DisguiseVfs.h"

#include <sqlite3.h>

std::size_t LongestEnginePath()
{
    const sqlite3_vfs* books = sqlite3_vfs_find(DisguiseVfsName());
    return static_cast<std::size_t>(books->mxPathname);
}

std::string CompactionTemporaryPattern(const std::string& target) { return target + ".compact-XXXXXX"; }
