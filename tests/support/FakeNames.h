#pragma once
// The names behind reference cells as a test gives them: by kind
// ("customer", "goods", "user") and ID, "" for any other; every question is
// kept in order, and with `failing` set every question throws.
#include "grid/RowText.h"

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class FakeNames : public NameLookup {
public:
    std::string GoodsText(std::int64_t id) override { return Asked("goods", id); }
    std::string CustomerText(std::int64_t id) override { return Asked("customer", id); }
    std::string UserName(std::int64_t id) override { return Asked("user", id); }

    std::map<std::pair<std::string, std::int64_t>, std::string> names;
    std::vector<std::pair<std::string, std::int64_t>> questions;
    bool failing = false;

private:
    std::string Asked(const std::string& kind, std::int64_t id)
    {
        questions.emplace_back(kind, id);
        if (failing)
            throw std::runtime_error("数据库已被锁定");
        const auto found = names.find({kind, id});
        return found == names.end() ? std::string() : found->second;
    }
};
