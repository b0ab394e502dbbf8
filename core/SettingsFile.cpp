#include "core/SettingsFile.h"

#include "core/AppGlobals.h"
#include "core/ErrorReport.h"
#include "core/FileErrorText.h"
#include "core/FileSafety.h"
#include "core/FileUpdateLock.h"
#include "core/Gbk.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <set>
#include <unistd.h>

namespace {

// A settings file is a few kilobytes; anything this large is no settings file.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
constexpr std::size_t MaxValueBytes = 2047;

QString FileName(const std::string& file) { return QString::fromStdString(file); }

// Links followed before a settings file is given up as a loop.
constexpr int MostLinks = 16;

// The file a settings path stands for: the one of its name in any letter case
// (as on Windows, "记簿配置.ini" is the settings file), and where that is a
// symbolic link, the file the link leads to, so a write keeps the link and
// puts the settings where it leads.
std::string ActualFile(const std::string& file)
{
    const std::string found = ExistingNameIgnoringCase(file);
    QFileInfo info(FileName(found.empty() ? file : found));
    for (int links = 0; links < MostLinks && info.isSymLink(); ++links)
        info = QFileInfo(info.symLinkTarget());
    return info.absoluteFilePath().toStdString();
}

// The file's bytes; an empty text for a missing file; nullopt when it exists
// but cannot be read.
std::optional<std::string> ReadBytes(const std::string& file)
{
    QFile f(FileName(ActualFile(file)));
    if (!f.exists())
        return std::string();
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxFileSize)
        return std::nullopt;
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return data.toStdString();
}

} // namespace

std::string SettingsFilePath()
{
    return AppDir + SettingsFileName;
}

std::string IniCleanValue(std::string& text)
{
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    const std::size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

std::string IniRead(const std::string& file, std::string_view section, std::string_view key,
                    const std::string& defaultValue)
{
    const auto bytes = ReadBytes(file);
    if (!bytes)
        return defaultValue;
    const auto value = IniDocument(*bytes).Value(GbkEncode(section), GbkEncode(key));
    if (!value || value->empty())
        return defaultValue;
    std::string raw = value->substr(0, GbkWholePrefixLength(*value, MaxValueBytes));
    std::string text = GbkDecode(raw);
    return IniCleanValue(text);
}

namespace {

// IniChange, with why it failed: the door's refusal or the system's error of
// the failing step, else "not held" (another program kept it) or "unreadable".
bool ChangeFile(const std::string& settingsFile, const std::function<bool(IniDocument&)>& change,
                std::error_code& error)
{
    const std::string file = ActualFile(settingsFile);
    // Held from the read to the replace: another program's change made in
    // between would otherwise be replaced by this one's older read.
    // The lock needs a file: a missing one is made empty (no keys) through
    // the door, which judges the name; another program making it meanwhile
    // is as good.
    error.clear();
    if (!QFileInfo::exists(FileName(file)) &&
        !WriteFileWhole(file, {}, ExistingTarget::Keep, error, WrittenFile::Settings) && !QFileInfo::exists(FileName(file)))
        return false;
    const FileUpdateLock alone(file);
    if (!alone.Held()) {
        // A file this user may not write cannot be held either.
        error = ::access(file.c_str(), W_OK) != 0 ? std::error_code(errno, std::system_category())
                                                  : std::make_error_code(std::errc::device_or_resource_busy);
        return false;
    }
    const auto bytes = ReadBytes(file);
    if (!bytes) {
        error = std::make_error_code(std::errc::io_error);
        return false; // never replace a file we could not read
    }
    IniDocument doc(*bytes);
    if (!change(doc))
        return true;
    return WriteFileWhole(file, doc.Text(), ExistingTarget::Replace, error, WrittenFile::Settings);
}

// The settings files whose last write failed and was reported: each is
// reported once, until a write to it succeeds again (a window storing its
// settings writes many keys one after the other).
std::set<std::string>& ReportedFailures()
{
    static std::set<std::string> files;
    return files;
}

void TellWrite(const std::string& file, bool written, const std::error_code& error)
{
    if (written) {
        ReportedFailures().erase(file);
        return;
    }
    if (!ReportedFailures().insert(file).second)
        return;
    出错报告::报告("480", "IniWrite", "保存设置",
                   "无法写入设置文件［" + file + "］：" + FileErrorText(error) + "。设置没有保存。");
}

} // namespace

bool IniChange(const std::string& settingsFile, const std::function<bool(IniDocument&)>& change)
{
    std::error_code error;
    return ChangeFile(settingsFile, change, error);
}

int IniWrite(const std::string& file, std::string_view section, std::string_view key, std::string_view value)
{
    const std::size_t lineBreak = value.find_first_of("\r\n");
    if (lineBreak != std::string_view::npos)
        value = value.substr(0, lineBreak);
    std::error_code error;
    const bool written = ChangeFile(file, [&](IniDocument& doc) {
        doc.SetValue(GbkEncode(section), GbkEncode(key), GbkEncode(value));
        return true;
    }, error);
    TellWrite(file, written, error);
    return written ? 1 : 0;
}
