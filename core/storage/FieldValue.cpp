/*
 * Holds one database value of any kind in a small object: numbers, money and flags in the storage
 * itself, short text in the same bytes, longer text in a heap block that one object owns. Whether
 * there is text, and its size, decide which form is in use, so these members must change together
 * with the storage. Date-times are normally packed into an integer and spelled out again on
 * demand. The conversions switch on the kind and give zero for what they cannot convert.
 */
#include "core/storage/FieldValue.h"

#include "core/DateText.h"
#include "core/TrimBlanks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

std::string DoubleText(double value)
{
    // Whole numbers below 1e15 are written without point or exponent, 1200.0 as "1200"; the limit
    // also keeps the cast within range. Others get the shortest text that reads back as the same
    // number, 0.1 as "0.1".
    if (value == std::nearbyint(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

// Frees nothing, so the value must not hold heap text when this is called. The size is set first
// because it decides between the two places, here and in TextView and Release.
void FieldValue::SetText(std::string_view text)
{
    hasText_ = true;
    size_ = static_cast<std::uint32_t>(text.size());
    if (size_ <= SmallText) {
        std::copy(text.begin(), text.end(), s_.small);
    } else {
        s_.n.heap = new char[size_];
        std::copy(text.begin(), text.end(), s_.n.heap);
    }
}

// The view points into this value or its heap block, so it ends when the value is changed, moved
// or destroyed.
std::string_view FieldValue::TextView() const
{
    if (!hasText_)
        return {};
    return {size_ <= SmallText ? s_.small : s_.n.heap, size_};
}

void FieldValue::Release() noexcept
{
    if (hasText_ && size_ > SmallText)
        delete[] s_.n.heap;
    hasText_ = false;
    size_ = 0;
}

FieldValue::FieldValue(const FieldValue& other) : kind_(other.kind_)
{
    if (other.hasText_)
        SetText(other.TextView());
    else
        s_ = other.s_;
}

// Takes over the storage bytes, heap pointer included. The source must then forget its text, or
// both would free the same block.
FieldValue::FieldValue(FieldValue&& other) noexcept
    : kind_(other.kind_), hasText_(other.hasText_), size_(other.size_), s_(other.s_)
{
    other.kind_ = Kind::Null;
    other.hasText_ = false;
    other.size_ = 0;
}

FieldValue& FieldValue::operator=(const FieldValue& other)
{
    if (this != &other) {
        // The copy is made before the old content is released, so a failed allocation leaves this
        // value as it was.
        FieldValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FieldValue& FieldValue::operator=(FieldValue&& other) noexcept
{
    // Without this test, a value moved onto itself would free its text and then keep the dangling
    // pointer.
    if (this != &other) {
        Release();
        kind_ = other.kind_;
        hasText_ = other.hasText_;
        size_ = other.size_;
        s_ = other.s_;
        other.kind_ = Kind::Null;
        other.hasText_ = false;
        other.size_ = 0;
    }
    return *this;
}

FieldValue FieldValue::StoredDateTime(std::string_view text)
{
    // "yyyy-mm-dd hh:mm:ss" is kept as the number yyyymmddhhmmss: no text to allocate.
    static constexpr char Shape[] = "dddd-dd-dd dd:dd:dd";
    FieldValue value;
    value.kind_ = Kind::DateTime;
    // "2024-03-05 14:07:09" becomes 20240305140709. Only the shape is checked, not the calendar,
    // as any digits come back unchanged; text of another shape, such as a date alone, is kept as
    // text so that nothing of it is lost.
    bool packable = text.size() == 19;
    std::int64_t packed = 0;
    for (std::size_t i = 0; packable && i < 19; ++i) {
        if (Shape[i] == 'd') {
            packable = text[i] >= '0' && text[i] <= '9';
            packed = packed * 10 + (text[i] - '0');
        } else {
            packable = text[i] == Shape[i];
        }
    }
    if (packable)
        value.s_.n.integer = packed;
    else
        value.SetText(text);
    return value;
}

// The result may lie in `buffer` or in the value itself, so both must outlive it. Digits are taken
// from the end of the number backwards, which also restores leading zeros.
std::string_view FieldValue::StoredTextView(char (&buffer)[19]) const
{
    if (kind_ != Kind::DateTime || hasText_)
        return TextView();
    std::int64_t n = s_.n.integer;
    static constexpr char Shape[] = "dddd-dd-dd dd:dd:dd";
    for (int i = 18; i >= 0; --i) {
        if (Shape[i] == 'd') {
            buffer[i] = static_cast<char>('0' + n % 10);
            n /= 10;
        } else {
            buffer[i] = Shape[i];
        }
    }
    return {buffer, 19};
}

std::string FieldValue::StoredText() const
{
    char buffer[19];
    return std::string(StoredTextView(buffer));
}

FieldValue FieldValue::DateTimeFromText(std::string_view text)
{
    // Packed as StoredDateTime packs "yyyy-mm-dd hh:mm:ss", without the text.
    const auto packed = [](int year, int month, int day, int hour, int minute, int second) {
        FieldValue value;
        value.kind_ = Kind::DateTime;
        // Widened to 64 bits before the first multiplication, since the result has up to 14
        // digits: 2024, 3, 5 grow to 20240305 before the time is added.
        value.s_.n.integer =
            ((((static_cast<std::int64_t>(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
        return value;
    };
    // The forms the program writes need no calendar conversion.
    if (const auto w = ReadWrittenDateTime(text))
        return packed(w->year, w->month, w->day, w->hour, w->minute, w->second);
    const auto read = ReadDateAndTime(text); // years 100..9999 and a valid time
    if (!read)
        return {};
    const QDate& d = read->date;
    const QTime& t = read->time;
    return packed(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

std::string FieldValue::ToText() const
{
    switch (kind_) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(s_.n.integer);
    case Kind::Double: return DoubleText(s_.n.real);
    case Kind::Text: return std::string(TextView());
    case Kind::Money: return Currency::fromRaw(s_.n.integer).toText();
    case Kind::Boolean: return s_.n.integer ? "True" : "False";
    case Kind::DateTime: {
        std::string text = StoredText();
        // Midnight is shown as the date alone: "2024-03-05 00:00:00" gives "2024-03-05".
        if (text.size() == 19 && text.compare(10, 9, " 00:00:00") == 0)
            text.resize(10);
        return text;
    }
    }
    return {};
}

// With the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
// Text is read as money first and then rounded in the same way; a date-time gives 0.
std::int64_t FieldValue::ToInteger() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean: return s_.n.integer;
    case Kind::Money: return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(s_.n.integer) / Currency::Scale));
    case Kind::Double: return static_cast<std::int64_t>(std::nearbyint(s_.n.real));
    case Kind::Text: {
        const auto money = Currency::parse(std::string(TrimSpacesAndTabs(TextView())));
        return money ? FieldValue(*money).ToInteger() : 0;
    }
    default: return 0;
    }
}

double FieldValue::ToDouble() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean: return static_cast<double>(s_.n.integer);
    case Kind::Money: return Currency::fromRaw(s_.n.integer).toDouble();
    case Kind::Double: return s_.n.real;
    case Kind::Text: {
        const auto money = Currency::parse(std::string(TrimSpacesAndTabs(TextView())));
        return money ? money->toDouble() : 0;
    }
    default: return 0;
    }
}

Currency FieldValue::ToCurrency() const
{
    switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean: return Currency::fromInteger(s_.n.integer);
    case Kind::Money: return Currency::fromRaw(s_.n.integer);
    // A number that Currency cannot take becomes zero instead of an error.
    case Kind::Double: return Currency::fromDouble(s_.n.real).value_or(Currency());
    case Kind::Text: return Currency::parse(std::string(TrimSpacesAndTabs(TextView()))).value_or(Currency());
    default: return {};
    }
}

bool FieldValue::ToBool() const
{
    if (kind_ == Kind::Text) {
        const std::string t(TrimSpacesAndTabs(TextView()));
        // Beside the three spellings, text is true when it rounds to a whole number other than
        // zero: "2" is true, "0.4" and unreadable text are false.
        return t == "True" || t == "true" || t == "TRUE" || ToInteger() != 0;
    }
    return kind_ == Kind::Double ? s_.n.real != 0 : s_.n.integer != 0;
}

bool FieldValue::operator==(const FieldValue& other) const
{
    // Values of different kinds are unequal even when they stand for the same number, such as
    // Integer 1 and Boolean true.
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Double: return s_.n.real == other.s_.n.real;
    case Kind::Text: return TextView() == other.TextView();
    // A date-time may be packed or kept as text, so the two are compared by their spelling, not
    // their storage.
    case Kind::DateTime: return StoredText() == other.StoredText();
    default: return s_.n.integer == other.s_.n.integer;
    }
}
static_assert(sizeof(FieldValue) == 24, "a recordset holds one per field of every row");
