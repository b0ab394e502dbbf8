/*
 * Puts a cache in front of another name source. The three public lookups all go through Name,
 * which asks the source, remembers the answer and turns an exception into an empty name.
 */
#include "reporting/PrintNames.h"

#include <exception>

PrintNames::PrintNames(NameLookup& source, ErrorContext failure) : source_(source), failure_(std::move(failure)) {}

std::string PrintNames::GoodsText(std::int64_t id) { return Name(Kind::Goods, id); }
std::string PrintNames::CustomerText(std::int64_t id) { return Name(Kind::Customer, id); }
std::string PrintNames::UserName(std::int64_t id) { return Name(Kind::User, id); }

std::string PrintNames::Name(Kind kind, std::int64_t id)
{
    // The kind is part of the key because a customer and a user may share an ID.
    const auto key = std::make_pair(kind, id);
    if (const auto found = names_.find(key); found != names_.end())
        return found->second;
    std::string name;
    try {
        switch (kind) {
        case Kind::Goods: name = source_.GoodsText(id); break;
        case Kind::Customer: name = source_.CustomerText(id); break;
        case Kind::User: name = source_.UserName(id); break;
        }
    } catch (const std::exception& error) {
        if (!failed_)
            出错报告::报告(failure_, error.what());
        failed_ = true;
    }
    // The empty name of a failed read is stored too, so that ID is not asked for again.
    names_.emplace(key, name);
    return name;
}

NameLookup& BookNames()
{
    static BookNameLookup book;
    return book;
}
