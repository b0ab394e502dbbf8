/*
 * Scans the users in insertion order, so Find returns the earliest match and Text lists them that
 * way.
 */
#include "legacy/UserIdMap.h"

std::string UserIdMap::Find(const std::string& name) const
{
    for (const auto& [user, id] : users_)
        if (user == name)
            return std::to_string(id);
    return {};
}

std::string UserIdMap::Text() const
{
    std::string text;
    for (const auto& [user, id] : users_)
        text += user + "<,>" + std::to_string(id) + ",";
    return text;
}
