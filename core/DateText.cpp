/*
 * Reads dates and times from free text and writes them in one fixed form. ReadDateAndTime does the
 * work for the public functions that take free text: it tries the program's own written form
 * first, then splits at the first blank into a date part and a time part. The present moment comes
 * from the clock in ClockSlot if one is set, else from the system, so a date typed without a year
 * follows a replaced clock too. Unreadable text gives nullopt, or comes back unchanged from the
 * FormatIf functions.
 */
#include "core/DateText.h"

#include "core/TrimBlanks.h"

#include <QTime>

#include <cstdio>

namespace {

// One slot for the whole program; an empty function in it means the system clock.
std::function<QDateTime()>& ClockSlot()
{
    static std::function<QDateTime()> clock;
    return clock;
}

bool AllDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Expects digits only, and few of them; it checks neither, so callers test the text first.
int Number(std::string_view s)
{
    int n = 0;
    for (char c : s)
        n = n * 10 + (c - '0');
    return n;
}

// The numbers of a date or time part: at most three, each of 1..4 digits.
struct NumberParts {
    std::string_view part[3];
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::string_view operator[](std::size_t i) const { return part[i]; }
};

// Splits at any of the separators; an empty or overlong part, or more than
// three parts, makes the split fail.
std::optional<NumberParts> SplitNumbers(std::string_view s, std::string_view separators)
{
    NumberParts parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        // The end of the text closes the last part like a separator; it is tested first because
        // s[i] does not exist there. A trailing separator thus leaves an empty part and fails.
        if (i == s.size() || separators.find(s[i]) != std::string_view::npos) {
            const std::string_view part = s.substr(start, i - start);
            if (!AllDigits(part) || part.size() > 4 || parts.count == 3)
                return std::nullopt;
            parts.part[parts.count++] = part;
            start = i + 1;
        }
    }
    return parts;
}

std::optional<QDate> MakeDate(int year, int month, int day)
{
    if (year < 100 || year > 9999)
        return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Three digits or more mark a year, so "24-3-5" has none and is refused.
bool IsYear(std::string_view part) { return part.size() >= 3; }

std::optional<QDate> ReadChineseDate(std::string_view s)
{
    static const std::string_view Nian = "年", Yue = "月", Ri = "日";
    const std::size_t y = s.find(Nian);
    if (y == std::string_view::npos)
        return std::nullopt;
    const std::string_view year = s.substr(0, y);
    std::string_view rest = s.substr(y + Nian.size());
    const std::size_t m = rest.find(Yue);
    if (m == std::string_view::npos)
        return std::nullopt;
    const std::string_view month = rest.substr(0, m);
    rest.remove_prefix(m + Yue.size());
    // Kept when nothing follows the month: "2024年3月" reads as 1 March 2024.
    std::string_view day = "1";
    if (!rest.empty()) {
        // Text after the month must end in 日 with something before it; "2024年3月5" is refused.
        if (rest.size() <= Ri.size() || rest.substr(rest.size() - Ri.size()) != Ri)
            return std::nullopt;
        day = rest.substr(0, rest.size() - Ri.size());
    }
    if (!AllDigits(year) || !IsYear(year) || year.size() > 4 || !AllDigits(month) || month.size() > 2 ||
        !AllDigits(day) || day.size() > 2)
        return std::nullopt;
    return MakeDate(Number(year), Number(month), Number(day));
}

std::optional<QDate> ReadDatePart(std::string_view s)
{
    if (s.find("年") != std::string_view::npos)
        return ReadChineseDate(s);
    const auto parts = SplitNumbers(s, "-/.");
    if (!parts || parts->size() < 2)
        return std::nullopt;
    const auto& p = *parts;
    if (p.size() == 3) {
        if (IsYear(p[0]) && p[1].size() <= 2 && p[2].size() <= 2)
            return MakeDate(Number(p[0]), Number(p[1]), Number(p[2]));
        if (IsYear(p[2]) && p[0].size() <= 2 && p[1].size() <= 2) // month-day-year
            return MakeDate(Number(p[2]), Number(p[0]), Number(p[1]));
        return std::nullopt;
    }
    if (IsYear(p[0]) && p[1].size() <= 2)
        return MakeDate(Number(p[0]), Number(p[1]), 1);
    // Two short parts are month and day of the current year, and the dot separates too, so "3.5"
    // reads as 5 March.
    if (p[0].size() <= 2 && p[1].size() <= 2)
        return MakeDate(Today().year(), Number(p[0]), Number(p[1]));
    return std::nullopt;
}

std::optional<QTime> ReadTimePart(std::string_view s)
{
    const auto parts = SplitNumbers(s, ":");
    if (!parts || parts->size() < 2)
        return std::nullopt;
    for (std::size_t i = 0; i < parts->size(); ++i)
        if ((*parts)[i].size() > 2)
            return std::nullopt;
    const int h = Number((*parts)[0]), m = Number((*parts)[1]);
    const int sec = parts->size() == 3 ? Number((*parts)[2]) : 0;
    const QTime t(h, m, sec);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

// Writes `value` as `width` digits ending just before `end`.
void PutDigits(char* end, int value, int width)
{
    // Digits beyond width are lost and a negative value gives no digits, so callers keep unusual
    // years and invalid times away.
    for (int i = 1; i <= width; ++i, value /= 10)
        end[-i] = static_cast<char>('0' + value % 10);
}

std::string FormatDateTime(const QDate& date, const QTime* time)
{
    // The template supplies the separators; each offset below is the end of its field, so the
    // month, ending before index 7, fills 5 and 6. Without a time only the first 10 characters are
    // returned.
    char text[] = "0000-00-00 00:00:00";
    PutDigits(text + 4, date.year(), 4);
    PutDigits(text + 7, date.month(), 2);
    PutDigits(text + 10, date.day(), 2);
    if (!time)
        return std::string(text, 10);
    PutDigits(text + 13, time->hour(), 2);
    PutDigits(text + 16, time->minute(), 2);
    PutDigits(text + 19, time->second(), 2);
    return std::string(text, 19);
}

// The forms the program itself writes, read directly: the general reading
// gives the same for them.
std::optional<DateAndTime> ReadWrittenForm(std::string_view s)
{
    const auto written = ReadWrittenDateTime(s);
    if (!written)
        return std::nullopt;
    return DateAndTime{QDate(written->year, written->month, written->day),
                       QTime(written->hour, written->minute, written->second)};
}

bool PlainYear(const QDate& date) { return date.year() >= 1 && date.year() <= 9999; }

} // namespace

std::string DateText(const QDate& date)
{
    // An invalid QDate reports year 0 and lands here, giving "0000-00-00".
    if (!PlainYear(date)) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year(), date.month(), date.day());
        return buffer;
    }
    return FormatDateTime(date, nullptr);
}

std::string DateTimeText(const QDateTime& dateTime)
{
    return DateTimeText(DateAndTime{dateTime.date(), dateTime.time()});
}

std::string DateTimeText(const DateAndTime& moment)
{
    // An invalid time or an unusual year would not fit the fixed digit fields, so snprintf writes
    // the text instead.
    if (!PlainYear(moment.date) || !moment.time.isValid()) {
        const QTime& t = moment.time;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", t.hour(), t.minute(), t.second());
        return DateText(moment.date) + buffer;
    }
    return FormatDateTime(moment.date, &moment.time);
}

std::string LocalDateTimeText()
{
    // A set clock must bypass the cache, which is keyed by the system's seconds only.
    if (ClockSlot())
        return DateTimeText(CurrentDateTime());
    // Local time costs a look at the time-zone file each time it is read; a
    // command that stamps many entries reads it once a second, as its text
    // changes only then.
    thread_local qint64 second = -1;
    thread_local std::string text;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (now != second) {
        // Built from the same second as the key, not from a new clock reading, so text and key
        // cannot drift apart.
        text = DateTimeText(QDateTime::fromSecsSinceEpoch(now));
        second = now;
    }
    return text;
}

QDateTime CurrentDateTime()
{
    const auto& clock = ClockSlot();
    return clock ? clock() : QDateTime::currentDateTime();
}

QDate Today()
{
    return CurrentDateTime().date();
}

void SetClock(std::function<QDateTime()> clock)
{
    ClockSlot() = std::move(clock);
}

ScopedClock::ScopedClock(const QDateTime& fixed) : ScopedClock([fixed] { return fixed; }) {}
ScopedClock::ScopedClock(std::function<QDateTime()> clock) { SetClock(std::move(clock)); }
// Puts back the system clock, not a clock that was set before this object.
ScopedClock::~ScopedClock() { SetClock(nullptr); }

std::optional<WrittenDateTime> ReadWrittenDateTime(std::string_view s)
{
    static constexpr std::string_view Shape = "0000-00-00 00:00:00";
    if (s.size() != 10 && s.size() != Shape.size())
        return std::nullopt;
    // A '0' in Shape stands for any digit, and every other character must match itself. A text of
    // 10 characters is compared with the date half only.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (Shape[i] == '0' ? s[i] < '0' || s[i] > '9' : s[i] != Shape[i])
            return std::nullopt;
    WrittenDateTime written;
    written.year = Number(s.substr(0, 4));
    written.month = Number(s.substr(5, 2));
    written.day = Number(s.substr(8, 2));
    // The years and days the general reading accepts (see MakeDate).
    if (written.year < 100 || !QDate::isValid(written.year, written.month, written.day))
        return std::nullopt;
    if (s.size() == Shape.size()) {
        written.hour = Number(s.substr(11, 2));
        written.minute = Number(s.substr(14, 2));
        written.second = Number(s.substr(17, 2));
        if (!QTime::isValid(written.hour, written.minute, written.second))
            return std::nullopt;
    }
    return written;
}

std::optional<DateAndTime> ReadDateAndTime(std::string_view text)
{
    const std::string_view s = TrimSpacesAndTabs(text);
    // Only a shortcut: a text it refuses still goes through the general reading.
    if (const auto written = ReadWrittenForm(s))
        return written;
    const std::size_t blank = s.find_first_of(" \t");
    const std::string_view datePart = s.substr(0, blank);
    const auto date = ReadDatePart(datePart);
    if (!date)
        return std::nullopt;
    if (blank == std::string_view::npos)
        return DateAndTime{*date, QTime(0, 0)};
    // Several blanks between the parts are allowed. A time that cannot be read fails the whole
    // text, even if its date is good: "2024-3-5 25:00" gives nullopt.
    const auto time = ReadTimePart(TrimSpacesAndTabs(s.substr(blank)));
    if (!time)
        return std::nullopt;
    return DateAndTime{*date, *time};
}

std::optional<QDateTime> ReadDateTime(std::string_view text)
{
    const auto read = ReadDateAndTime(text);
    if (!read)
        return std::nullopt;
    // The date and time are taken as local time.
    return QDateTime(read->date, read->time);
}

std::optional<QDate> ReadDate(std::string_view text)
{
    const auto read = ReadDateAndTime(text);
    if (!read)
        return std::nullopt;
    return read->date;
}

bool ReadsAsDate(std::string_view text)
{
    return ReadDateAndTime(text).has_value();
}

std::optional<std::string> DateTimeTextOf(std::string_view text)
{
    const auto read = ReadDateAndTime(text);
    if (!read)
        return std::nullopt;
    // Formats the parts directly, without a QDateTime, so no time-zone rule can shift the hour.
    return DateTimeText(*read);
}

std::string FormatIfDate(std::string_view text)
{
    const auto date = ReadDate(text);
    // Any time in the text is dropped: "2024/3/5 9:30" gives "2024-03-05".
    return date ? DateText(*date) : std::string(text);
}

std::string FormatIfDateTime(std::string_view text)
{
    auto formatted = DateTimeTextOf(text);
    // A date alone gains midnight: "2024/3/5" gives "2024-03-05 00:00:00".
    return formatted ? std::move(*formatted) : std::string(text);
}

QDate AddMonths(const QDate& date, int months)
{
    // Qt moves a day the target month lacks to that month's last day: 31 January 2024 plus one
    // month is 29 February.
    return date.addMonths(months);
}
