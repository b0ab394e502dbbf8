#include "core/DateText.h"

#include "core/TrimBlanks.h"

#include <QTime>

#include <cstdio>
#include <vector>

namespace {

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

int Number(std::string_view s)
{
    int n = 0;
    for (char c : s)
        n = n * 10 + (c - '0');
    return n;
}

// Splits at any of the separators; an empty part makes the split fail.
std::optional<std::vector<std::string_view>> SplitNumbers(std::string_view s, std::string_view separators)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || separators.find(s[i]) != std::string_view::npos) {
            const std::string_view part = s.substr(start, i - start);
            if (!AllDigits(part) || part.size() > 4)
                return std::nullopt;
            parts.push_back(part);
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
    std::string_view day = "1";
    if (!rest.empty()) {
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
    if (!parts || parts->size() < 2 || parts->size() > 3)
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
    if (p[0].size() <= 2 && p[1].size() <= 2)
        return MakeDate(Today().year(), Number(p[0]), Number(p[1]));
    return std::nullopt;
}

std::optional<QTime> ReadTimePart(std::string_view s)
{
    const auto parts = SplitNumbers(s, ":");
    if (!parts || parts->size() < 2 || parts->size() > 3)
        return std::nullopt;
    for (auto part : *parts)
        if (part.size() > 2)
            return std::nullopt;
    const int h = Number((*parts)[0]), m = Number((*parts)[1]);
    const int sec = parts->size() == 3 ? Number((*parts)[2]) : 0;
    const QTime t(h, m, sec);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

std::string DateText(const QDate& date)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return buffer;
}

std::string DateTimeText(const QDateTime& dateTime)
{
    const QTime t = dateTime.time();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", t.hour(), t.minute(), t.second());
    return DateText(dateTime.date()) + buffer;
}

std::string LocalDateTimeText()
{
    return DateTimeText(CurrentDateTime());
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
ScopedClock::~ScopedClock() { SetClock(nullptr); }

std::optional<QDateTime> ReadDateTime(std::string_view text)
{
    const std::string_view s = TrimSpacesAndTabs(text);
    const std::size_t blank = s.find_first_of(" \t");
    const std::string_view datePart = s.substr(0, blank);
    const auto date = ReadDatePart(datePart);
    if (!date)
        return std::nullopt;
    if (blank == std::string_view::npos)
        return QDateTime(*date, QTime(0, 0));
    const auto time = ReadTimePart(TrimSpacesAndTabs(s.substr(blank)));
    if (!time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

std::optional<QDate> ReadDate(std::string_view text)
{
    const auto dt = ReadDateTime(text);
    if (!dt)
        return std::nullopt;
    return dt->date();
}

bool ReadsAsDate(std::string_view text)
{
    return ReadDateTime(text).has_value();
}

std::string FormatIfDate(std::string_view text)
{
    const auto date = ReadDate(text);
    return date ? DateText(*date) : std::string(text);
}

std::string FormatIfDateTime(std::string_view text)
{
    const auto dt = ReadDateTime(text);
    return dt ? DateTimeText(*dt) : std::string(text);
}

QDate AddMonths(const QDate& date, int months)
{
    return date.addMonths(months);
}
