// Small file utilities of the container control that do not touch the
// container: the parts of a path, disk space, file times and icons.
#include "legacy/File.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Double value of a 64-bit count given as two unsigned 32-bit halves.
double UInt64ToDouble(std::uint32_t low, std::uint32_t high)
{
    return static_cast<double>(high) * 4294967296.0 + static_cast<double>(low);
}

double Halves(std::uintmax_t value)
{
    return UInt64ToDouble(static_cast<std::uint32_t>(value & 0xFFFFFFFFu), static_cast<std::uint32_t>(value >> 32));
}

std::string LocalTimeText(const struct timespec& time)
{
    struct tm local {};
    const time_t seconds = time.tv_sec;
    localtime_r(&seconds, &local);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The leading decimal value of characters from..to (1-based) of the text.
int FieldValue(const std::string& text, std::size_t from, std::size_t to)
{
    int value = 0;
    for (std::size_t i = from - 1; i < to && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// A time text read at UTC+8, as seconds since the epoch; no value when its
// fields give no valid time.
std::optional<time_t> TimeAtChinaStandardTime(const std::string& text)
{
    struct tm t {};
    t.tm_year = FieldValue(text, 1, 4) - 1900;
    t.tm_mon = FieldValue(text, 6, 7) - 1;
    t.tm_mday = FieldValue(text, 9, 10);
    t.tm_hour = FieldValue(text, 12, 13);
    t.tm_min = FieldValue(text, 15, 16);
    t.tm_sec = FieldValue(text, 18, 19);
    if (t.tm_year + 1900 < 1601 || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 ||
        t.tm_min > 59 || t.tm_sec > 59)
        return std::nullopt;
    struct tm check = t;
    const time_t utc = timegm(&check);
    if (check.tm_mday != t.tm_mday || check.tm_mon != t.tm_mon)
        return std::nullopt; // a day the month does not have
    return utc - 8 * 3600;
}

} // namespace

std::string File::取文件路径(const std::string& path)
{
    const std::size_t cut = path.rfind('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string File::取文件名(const std::string& path)
{
    std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

namespace {

// The space of the file system the path lies on: a path that does not exist
// (yet) answers for its nearest existing folder, as a drive answers for
// every path on it. Nothing for an empty path.
std::optional<std::filesystem::space_info> SpaceOf(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    std::error_code error;
    std::filesystem::path place = std::filesystem::absolute(std::filesystem::u8path(path), error);
    if (error)
        return std::nullopt;
    while (!std::filesystem::exists(place, error) && place.has_relative_path())
        place = place.parent_path();
    const std::filesystem::space_info space = std::filesystem::space(place, error);
    if (error)
        return std::nullopt;
    return space;
}

} // namespace

double File::磁盘剩余空间(const std::string& path)
{
    const auto space = SpaceOf(path);
    return space ? Halves(space->free) : 0.0;
}

double File::磁盘空间(const std::string& path)
{
    const auto space = SpaceOf(path);
    return space ? Halves(space->capacity) : 0.0;
}

std::optional<int> File::读文件时间(const std::string& path, std::string& created, std::string& accessed,
                                 std::string& written)
{
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_ATIME | STATX_MTIME, &info) != 0)
        return std::nullopt;
    auto spec = [](const struct statx_timestamp& t) { return timespec{t.tv_sec, t.tv_nsec}; };
    // Where the file system keeps no creation time, the oldest time it has
    // stands in for it.
    const struct statx_timestamp birth = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime;
    created = LocalTimeText(spec(birth));
    accessed = LocalTimeText(spec(info.stx_atime));
    written = LocalTimeText(spec(info.stx_mtime));
    return 1;
}

std::optional<int> File::设置文件时间(const std::string& path, const std::string& created,
                                   const std::string& accessed, const std::string& written)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (const auto a = accessed.empty() ? std::nullopt : TimeAtChinaStandardTime(accessed))
        times[0] = {*a, 0};
    if (const auto w = written.empty() ? std::nullopt : TimeAtChinaStandardTime(written))
        times[1] = {*w, 0};
    const bool set = ::futimens(fd, times) == 0;
    ::close(fd);
    // The other two times are set all the same; that no creation time can be
    // set here is reported in the result.
    const bool creationAsked = !created.empty() && TimeAtChinaStandardTime(created);
    return set && !creationAsked ? 1 : 0;
}

QPixmap File::取文件图标(const std::string& path, std::int32_t flags)
{
    QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(QString::fromStdString(path)));
    if (icon.isNull())
        return {};
    const int size = (flags & 1) ? 16 : 32;
    return icon.pixmap(size, size);
}
