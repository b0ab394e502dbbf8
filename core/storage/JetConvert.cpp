/*
 * Converts one value into the kind a field of a given type holds. ConvertForField settles Null and
 * blank text first, then picks a helper by the type's dao code. Whole-number, money and flag
 * conversions share NumberOf, which brings text, dates and doubles to Currency, though doubles
 * bound for whole numbers or flags skip that step. DateSerial and DateFromSerial are a pair and
 * must keep the same reading of days before SerialBase. The helpers hold no state, and a value
 * that does not fit leaves through ThrowBookError.
 */
#include "core/storage/JetConvert.h"

#include "core/storage/BookError.h"
#include "core/DateText.h"
#include "core/storage/TableDef.h"
#include "core/TrimBlanks.h"
#include "core/Utf8Text.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

// Day 0 of the count, so 1900-01-01 is day 2.
const QDate SerialBase(1899, 12, 30);

// Empty text counts as blank too, because the search then finds nothing.
bool Blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// A plain decimal number ("-12.5", "3"), whatever its size.
bool IsDecimalText(std::string_view text)
{
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // An empty part passes, which lets "5." and ".5" through; the test below turns away a lone "."
    // or an empty text. A second point lands in the fraction and fails there.
    const auto digits = [](std::string_view part) {
        return part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return !(whole.empty() && fraction.empty()) && digits(whole) && digits(fraction);
}

// Day count of a stored date-time text, days since 1899-12-30 plus the day's fraction.
double DateSerial(const std::string& stored)
{
    const auto read = ReadDateAndTime(stored);
    if (!read)
        ThrowBookError(JetError::ConversionError, stored);
    const double days = static_cast<double>(SerialBase.daysTo(read->date));
    const double seconds = read->time.msecsSinceStartOfDay() / 1000.0;
    // Before day 0 the time of day counts away from zero: 1899-12-29 06:00 is day -1 with 21600
    // seconds, giving -1.25 and not -0.75.
    return days + (days < 0 ? -seconds : seconds) / 86400.0;
}

FieldValue DateFromSerial(double serial)
{
    // Checked before the casts below, which are undefined for a NaN or a double too large for the
    // integer type.
    if (!std::isfinite(serial) || serial < -657434.0 || serial > 2958465.9999)
        ThrowBookError(JetError::NumericOverflow);
    // Undoes DateSerial: -1.25 splits into day -1 and 0.25 of a day, which is 1899-12-29 06:00.
    // Rounding down instead would give day -2.
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    const QDate date = SerialBase.addDays(static_cast<qint64>(whole));
    const int seconds = static_cast<int>(std::nearbyint(fraction * 86400.0));
    // Rounding can reach 86400 seconds (a fraction of 0.999999 does), and addSecs would wrap that
    // to midnight of the same day, so the time stops at 23:59:59.
    return FieldValue::StoredDateTime(DateTimeText(DateAndTime{date, QTime(0, 0).addSecs(std::min(seconds, 86399))}));
}

// A number read from a value: text must be a plain decimal number.
Currency NumberOf(const FieldValue& value, const std::string& field)
{
    switch (value.kind()) {
    case FieldValue::Kind::Text: {
        const std::string text(TrimSpacesAndTabs(value.ToText()));
        const auto number = Currency::parse(text);
        // Text that is a well-formed number but that Currency refuses is reported as an overflow;
        // "abc" is a conversion error.
        if (!number)
            ThrowBookError(IsDecimalText(text) ? JetError::NumericOverflow : JetError::ConversionError, field);
        return *number;
    }
    case FieldValue::Kind::DateTime: {
        const auto money = Currency::fromDouble(DateSerial(value.StoredText()));
        if (!money)
            ThrowBookError(JetError::NumericOverflow, field);
        return *money;
    }
    case FieldValue::Kind::Double: {
        const auto money = Currency::fromDouble(value.ToDouble());
        if (!money)
            ThrowBookError(JetError::NumericOverflow, field);
        return *money;
    }
    default:
        return value.ToCurrency();
    }
}

// Money, dates and text go through NumberOf and are then rounded halves to even, so the text "2.5"
// becomes 2, as the double 2.5 does under the default rounding mode.
FieldValue WholeNumber(const FieldValue& value, int dao, const std::string& field)
{
    std::int64_t n;
    if (value.kind() == FieldValue::Kind::Integer || value.kind() == FieldValue::Kind::Boolean)
        n = value.ToInteger();
    else if (value.kind() == FieldValue::Kind::Double) {
        const double d = std::nearbyint(value.ToDouble());
        // The limit lies just inside the 64-bit range, so the cast below is defined.
        if (!std::isfinite(d) || std::fabs(d) > 9e18)
            ThrowBookError(JetError::NumericOverflow, field);
        n = static_cast<std::int64_t>(d);
    } else
        n = FieldValue(NumberOf(value, field)).ToInteger();
    // The range is tested after rounding: for a Byte field 255.4 becomes 255 and fits, while 255.5
    // becomes 256 and overflows.
    const std::int64_t low = dao == DaoType::Byte ? 0 : dao == DaoType::Integer ? -32768 : -2147483648LL;
    const std::int64_t high = dao == DaoType::Byte ? 255 : dao == DaoType::Integer ? 32767 : 2147483647LL;
    if (n < low || n > high)
        ThrowBookError(JetError::NumericOverflow, field);
    return FieldValue(static_cast<long long>(n));
}

FieldValue TextOf(const FieldValue& value, const JetType& type, const std::string& field)
{
    std::string text = value.ToText();
    // The size counts characters, not bytes, and a longer text is refused rather than cut. Memo
    // fields have no such limit.
    if (type.dao == DaoType::Text && CharCount(text) > type.size)
        ThrowBookError(JetError::FieldTooSmall, field);
    return FieldValue(std::move(text));
}

FieldValue BooleanOf(const FieldValue& value, const std::string& field)
{
    // The words are tried before the number, since NumberOf would raise an error on them. Other
    // text must be numeric: "2" is true, "0" is false.
    if (value.kind() == FieldValue::Kind::Text) {
        const std::string t(TrimSpacesAndTabs(value.ToText()));
        for (const char* yes : {"true", "yes", "on"})
            if (SameName(t, yes))
                return FieldValue(true);
        for (const char* no : {"false", "no", "off"})
            if (SameName(t, no))
                return FieldValue(false);
        return FieldValue(NumberOf(value, field).raw() != 0);
    }
    // Tested as a double, because a tiny value such as 0.00001 lies below money's 1/10000 step.
    if (value.kind() == FieldValue::Kind::Double)
        return FieldValue(value.ToDouble() != 0);
    return FieldValue(value.ToCurrency().raw() != 0);
}

} // namespace

FieldValue ConvertForField(const FieldValue& value, const JetType& type, const std::string& field)
{
    if (value.IsNull())
        return value;
    const bool isText = type.dao == DaoType::Text || type.dao == DaoType::Memo;
    // This has to come before the switch: the number and date helpers would raise an error on
    // blank text instead of giving Null.
    if (!isText && value.kind() == FieldValue::Kind::Text && Blank(value.ToText()))
        return {};
    switch (type.dao) {
    case DaoType::Text:
    case DaoType::Memo:
        return TextOf(value, type, field);
    case DaoType::Currency:
        return FieldValue(NumberOf(value, field));
    case DaoType::Byte:
    case DaoType::Integer:
    case DaoType::Long:
        return WholeNumber(value, type.dao, field);
    case DaoType::Boolean:
        return BooleanOf(value, field);
    case DaoType::Single:
    case DaoType::Double:
        if (value.kind() == FieldValue::Kind::Double)
            return value;
        if (value.kind() == FieldValue::Kind::DateTime)
            return FieldValue(DateSerial(value.StoredText()));
        return FieldValue(NumberOf(value, field).toDouble());
    case DaoType::Date:
        if (value.kind() == FieldValue::Kind::DateTime)
            return value;
        if (value.kind() == FieldValue::Kind::Text) {
            FieldValue date = FieldValue::DateTimeFromText(value.ToText());
            if (date.IsNull())
                ThrowBookError(JetError::ConversionError, field);
            return date;
        }
        // A number is taken as a day count, so 2.5 becomes 1900-01-01 12:00.
        return DateFromSerial(value.ToDouble());
    default:
        return value;
    }
}
