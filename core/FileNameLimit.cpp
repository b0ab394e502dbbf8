/*
 * Caps the folder's reported limit at NAME_MAX, which also serves when pathconf gives none.
 */
#include "core/FileNameLimit.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

std::size_t LongestFileNameIn(const std::string& folder)
{
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? std::min<std::size_t>(NAME_MAX, static_cast<std::size_t>(limit)) : NAME_MAX;
}
