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
    enum class Kind : std::uint8_t { Null, Integer, Double, Text, Money, DateTime, Boolean };

    FieldValue() { s_.n.integer = 0; }
    FieldValue(std::nullptr_t) : FieldValue() {}
    FieldValue(int value) : kind_(Kind::Integer) { s_.n.integer = value; }
    FieldValue(long value) : kind_(Kind::Integer) { s_.n.integer = value; }
    FieldValue(long long value) : kind_(Kind::Integer) { s_.n.integer = value; }
    FieldValue(unsigned value) : kind_(Kind::Integer) { s_.n.integer = value; }
    FieldValue(unsigned long value) : kind_(Kind::Integer) { s_.n.integer = static_cast<std::int64_t>(value); }
    FieldValue(unsigned long long value) : kind_(Kind::Integer) { s_.n.integer = static_cast<std::int64_t>(value); }
    FieldValue(double value) : kind_(Kind::Double) { s_.n.real = value; }
    FieldValue(const char* text) : kind_(Kind::Text) { SetText(text); }
    FieldValue(const std::string& text) : kind_(Kind::Text) { SetText(text); }
    FieldValue(std::string_view text) : kind_(Kind::Text) { SetText(text); }
    FieldValue(Currency money) : kind_(Kind::Money) { s_.n.integer = money.raw(); }
    FieldValue(bool flag) : kind_(Kind::Boolean) { s_.n.integer = flag ? -1 : 0; }

    FieldValue(const FieldValue& other);
    FieldValue(FieldValue&& other) noexcept;
    FieldValue& operator=(const FieldValue& other);
    FieldValue& operator=(FieldValue&& other) noexcept;
    ~FieldValue() { Release(); }

    // A date-time from its stored text "yyyy-mm-dd hh:mm:ss" (not checked).
    static FieldValue StoredDateTime(std::string_view text);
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
    // The stored form of a date-time ("yyyy-mm-dd hh:mm:ss").
    std::string StoredText() const;

    // Numeric readings; Null and text that is no number read as 0.
    std::int64_t ToInteger() const; // rounds halves to even
    double ToDouble() const;
    Currency ToCurrency() const;
    bool ToBool() const;

    bool operator==(const FieldValue& other) const;

private:
    static constexpr std::uint32_t SmallText = 16;
    // Binding reads text and the stored form of a date-time without a copy.
    friend class SqlStatement;

    void SetText(std::string_view text);
    std::string_view TextView() const;
    // The stored form of a date-time, written into `buffer` where it is packed.
    std::string_view StoredTextView(char (&buffer)[19]) const;
    void Release() noexcept;

    // 24 bytes: recordsets hold one per field of every row.
    Kind kind_ = Kind::Null;
    bool hasText_ = false; // Text, or a DateTime kept in an unusual form
    std::uint32_t size_ = 0;
    union Storage {
        struct Number {
            union {
                std::int64_t integer; // Integer, Money (raw count), Boolean (-1/0), DateTime (yyyymmddhhmmss)
                double real;
            };
            char* heap; // a text longer than SmallText
        } n;
        char small[SmallText];
    } s_;
};
