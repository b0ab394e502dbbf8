#pragma once
// One value of a book field as the program handles it: Null, a whole number,
// a floating-point number, text, money, a date-time or a yes/no flag. Values
// read from a recordset take their kind from the field's type; values bound
// into a statement are stored the way the field's type stores them (money as
// its 1/10000 count, a date as "yyyy-mm-dd hh:mm:ss", a flag as -1/0).
#include "core/Currency.h"

#include <cstdint>
#include <string>
#include <string_view>

class FieldValue {
public:
    enum class Kind { Null, Integer, Double, Text, Money, DateTime, Boolean };

    FieldValue() = default;
    FieldValue(std::nullptr_t) {}
    FieldValue(int value) : kind_(Kind::Integer), integer_(value) {}
    FieldValue(long value) : kind_(Kind::Integer), integer_(value) {}
    FieldValue(long long value) : kind_(Kind::Integer), integer_(value) {}
    FieldValue(double value) : kind_(Kind::Double), double_(value) {}
    FieldValue(const char* text) : kind_(Kind::Text), text_(text) {}
    FieldValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    FieldValue(std::string_view text) : kind_(Kind::Text), text_(text) {}
    FieldValue(Currency money) : kind_(Kind::Money), integer_(money.raw()) {}
    FieldValue(bool flag) : kind_(Kind::Boolean), integer_(flag ? -1 : 0) {}

    // A date-time from its stored text "yyyy-mm-dd hh:mm:ss" (not checked).
    static FieldValue StoredDateTime(std::string text);
    // A date-time from any text that reads as a date (see ReadDateTime);
    // Null when the text is no date.
    static FieldValue DateTimeFromText(std::string_view text);

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }

    // The value as text, as the old program converted a field to text: Null is
    // empty, money is plain decimal ("12.5"), a flag is "True"/"False", a date
    // at midnight is "yyyy-mm-dd", any other date "yyyy-mm-dd hh:mm:ss",
    // numbers in plain decimal.
    std::string ToText() const;
    // The stored form of a date-time ("yyyy-mm-dd hh:mm:ss"); empty for Null.
    const std::string& StoredText() const { return text_; }

    // Numeric readings; Null and text that is no number read as 0.
    std::int64_t ToInteger() const; // rounds halves to even
    double ToDouble() const;
    Currency ToCurrency() const;
    bool ToBool() const;

    bool operator==(const FieldValue& other) const;

private:
    Kind kind_ = Kind::Null;
    std::int64_t integer_ = 0;
    double double_ = 0;
    std::string text_;
};
