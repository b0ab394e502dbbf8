/*
 * Converts a value from the kind it was stored as to the form a caller asks for. The kind decides
 * which member counts: integer_ carries whole numbers, money's raw count and flags, double_
 * floating-point numbers, text_ both text and date-times. Numeric readings of text go through
 * Currency::parse after trimming, and whatever has no number reads as zero.
 */
#include "core/FieldValue.h"

#include "core/DateText.h"

#include <charconv>
#include <cmath>

namespace {

std::string DoubleText(double value)
{
    // Whole values take this path because to_chars picks the shorter form and would turn 100000.0
    // into "1e+05". The bound keeps the cast within long long.
    if (value == std::nearbyint(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    // The shortest text that reads back as the same double has at most 24 characters, so the
    // buffer suffices.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

FieldValue FieldValue::StoredDateTime(std::string text)
{
    FieldValue value;
    value.kind_ = Kind::DateTime;
    value.text_ = std::move(text);
    return value;
}

FieldValue FieldValue::DateTimeFromText(std::string_view text)
{
    const auto read = ReadDateTime(text);
    if (!read)
        return {};
    return StoredDateTime(DateTimeText(*read));
}

std::string FieldValue::ToText() const
{
    switch (kind_) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(integer_);
    case Kind::Double: return DoubleText(double_);
    case Kind::Text: return text_;
    case Kind::Money: return Currency::fromRaw(integer_).toText();
    case Kind::Boolean: return integer_ ? "True" : "False";
    case Kind::DateTime:
        // "2024-03-05 00:00:00" becomes "2024-03-05"; stored text of another length comes back
        // unchanged.
        if (text_.size() == 19 && text_.compare(10, 9, " 00:00:00") == 0)
            return text_.substr(0, 10);
        return text_;
    }
    return {};
}

std::int64_t FieldValue::ToInteger() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean: return integer_;
    // A raw count of 25000 is 2.5 and gives 2; 35000 is 3.5 and gives 4.
    case Kind::Money: return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(integer_) / Currency::Scale));
    case Kind::Double: return static_cast<std::int64_t>(std::nearbyint(double_));
    case Kind::Text: {
        const auto money = Currency::parse(Trimmed(text_));
        // The recursion ends after one step, in the Money case.
        return money ? FieldValue(*money).ToInteger() : 0;
    }
    default: return 0;
    }
}

double FieldValue::ToDouble() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean: return static_cast<double>(integer_);
    case Kind::Money: return Currency::fromRaw(integer_).toDouble();
    case Kind::Double: return double_;
    case Kind::Text: {
        const auto money = Currency::parse(Trimmed(text_));
        return money ? money->toDouble() : 0;
    }
    default: return 0;
    }
}

Currency FieldValue::ToCurrency() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean: return Currency::fromInteger(integer_);
    case Kind::Money: return Currency::fromRaw(integer_);
    case Kind::Double: return Currency::fromDouble(double_).value_or(Currency());
    case Kind::Text: return Currency::parse(Trimmed(text_)).value_or(Currency());
    default: return {};
    }
}

bool FieldValue::ToBool() const
{
    if (kind_ == Kind::Text) {
        const std::string t = Trimmed(text_);
        return t == "True" || t == "true" || t == "TRUE" || ToInteger() != 0;
    }
    // Null and date-times leave integer_ at 0 and so read as false.
    return kind_ == Kind::Double ? double_ != 0 : integer_ != 0;
}

bool FieldValue::operator==(const FieldValue& other) const
{
    // No conversion between kinds: Integer 1 and Double 1.0 are unequal.
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Double: return double_ == other.double_;
    case Kind::Text:
    case Kind::DateTime: return text_ == other.text_;
    default: return integer_ == other.integer_;
    }
}
