#include "mainwindow/workbook/Biff8CellFormats.h"

#include "mainwindow/workbook/Biff8RecordWalk.h"

#include <string>

namespace {

using Biff8Walk::Read16;

// The built-in formats a workbook names by number alone. 27–36 and 50–58
// are those of Chinese, Japanese and Korean Excel; in their Chinese meanings
// 32–35, 55 and 56 show a time (h"时"mm"分", 上午/下午h"时"mm"分"ss"秒", ...)
// and the others a date (31 is yyyy"年"m"月"d"日").
Biff8NumberShape BuiltInShape(std::uint16_t numberFormat)
{
    if ((numberFormat >= 14 && numberFormat <= 17) || (numberFormat >= 27 && numberFormat <= 31) || numberFormat == 36 ||
        (numberFormat >= 50 && numberFormat <= 54) || numberFormat == 57 || numberFormat == 58)
        return Biff8NumberShape::Date;
    if ((numberFormat >= 18 && numberFormat <= 21) || (numberFormat >= 32 && numberFormat <= 35) ||
        (numberFormat >= 45 && numberFormat <= 47) || numberFormat == 55 || numberFormat == 56)
        return Biff8NumberShape::Time;
    if (numberFormat == 22)
        return Biff8NumberShape::DateTime;
    return Biff8NumberShape::Number;
}

char16_t Lower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit; }

// "[h]", "[mm]", "[ss]": a time counted past a day.
bool IsElapsedTime(std::u16string_view inside)
{
    if (inside.empty())
        return false;
    for (char16_t unit : inside)
        if (Lower(unit) != u'h' && Lower(unit) != u'm' && Lower(unit) != u's')
            return false;
    return true;
}

} // namespace

bool Biff8CellFormats::AddFormatRecord(std::string_view body)
{
    // The format's number, then its code: two-byte length, flags, characters.
    if (body.size() < 5)
        return false;
    const std::size_t count = Read16(body, 2);
    const std::size_t width = (static_cast<std::uint8_t>(body[4]) & 1) ? 2 : 1;
    if (count * width > body.size() - 5)
        return false;
    std::u16string code;
    code.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        code.push_back(width == 2 ? static_cast<char16_t>(Read16(body, 5 + 2 * i))
                                  : static_cast<char16_t>(static_cast<std::uint8_t>(body[5 + i])));
    defined_[static_cast<std::uint16_t>(Read16(body, 0))] = FormatCodeShape(code);
    return true;
}

void Biff8CellFormats::AddXfRecord(std::string_view body)
{
    // The font comes first, the number format after it. A record too short
    // still counts: cells name formats by their place among the XF records.
    numberFormats_.push_back(body.size() >= 4 ? static_cast<std::uint16_t>(Read16(body, 2)) : 0);
}

Biff8NumberShape Biff8CellFormats::Shape(std::uint32_t xf) const
{
    const std::uint16_t numberFormat = numberFormats_[xf];
    const auto defined = defined_.find(numberFormat);
    return defined != defined_.end() ? defined->second : BuiltInShape(numberFormat);
}

Biff8NumberShape FormatCodeShape(std::u16string_view code)
{
    bool date = false, month = false, time = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        switch (Lower(code[i])) {
        case u'"': // a quoted text
            while (++i < code.size() && code[i] != u'"') {
            }
            break;
        case u'[': { // a colour, a condition, a locale, or elapsed hours, minutes or seconds
            const std::size_t start = i + 1;
            while (++i < code.size() && code[i] != u']') {
            }
            time = time || IsElapsedTime(code.substr(start, i - start));
            break;
        }
        case u'\\': // an escaped character, a space as wide as one, a fill
        case u'_':
        case u'*':
            ++i;
            break;
        case u'y':
        case u'd':
            date = true;
            break;
        case u'm':
            month = true;
            break;
        case u'h':
        case u's':
            time = true;
            break;
        default:
            break;
        }
    }
    date = date || (month && !time);
    if (date && time)
        return Biff8NumberShape::DateTime;
    return date ? Biff8NumberShape::Date : time ? Biff8NumberShape::Time : Biff8NumberShape::Number;
}
