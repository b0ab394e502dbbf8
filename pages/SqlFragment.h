#pragma once
// A piece of Jet SQL with the values of its "?" marks in order, so that
// conditions can be combined and extended without splicing values into text.
#include "core/storage/SqlStatement.h"

#include <string>
#include <string_view>

struct SqlFragment {
    std::string text;
    SqlParams values;

    bool empty() const { return text.empty(); }
    void Append(const SqlFragment& other)
    {
        text += other.text;
        values.insert(values.end(), other.values.begin(), other.values.end());
    }
    void Append(std::string_view more) { text += more; }
};
