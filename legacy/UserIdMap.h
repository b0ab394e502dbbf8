#pragma once
// The users of a running conversion: each generation-7 user name with the ID
// its row got in the new book, in the order the users were converted. An
// entry's operator name is looked up by the exact name (the first user of
// that name when several share it).
#include <string>
#include <utility>
#include <vector>

class UserIdMap {
public:
    void Clear() { users_.clear(); }
    void Add(const std::string& name, long long id) { users_.emplace_back(name, id); }
    // The ID of the first user named exactly `name`, as decimal text; "" when none.
    std::string Find(const std::string& name) const;
    // The map as the old program kept it: name "<,>" ID "," per user.
    std::string Text() const;
    bool Empty() const { return users_.empty(); }

private:
    std::vector<std::pair<std::string, long long>> users_;
};
