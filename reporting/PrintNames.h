#pragma once
// The names behind the customer, goods and user cells of one pagination or
// one page drawing: each name is read from the book once per run (by its
// bound ID, never by the cell's text), and a failing read is reported once
// per run; the fields it could not name print empty.
#include "core/ErrorReport.h"
#include "grid/RowText.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class PrintNames : public NameLookup {
public:
    // source: where names come from (the open book unless a test gives one);
    // failure: the report made on the first failing read.
    PrintNames(NameLookup& source, ErrorContext failure);
    std::string GoodsText(std::int64_t id) override;
    std::string CustomerText(std::int64_t id) override;
    std::string UserName(std::int64_t id) override;
    bool Failed() const { return failed_; }

private:
    enum class Kind { Goods, Customer, User };
    std::string Name(Kind kind, std::int64_t id);
    NameLookup& source_;
    ErrorContext failure_;
    std::map<std::pair<Kind, std::int64_t>, std::string> names_;
    bool failed_ = false;
};

// The open book as the name source.
NameLookup& BookNames();
