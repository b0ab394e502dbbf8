/*
 * Keeps a control's settings as a list of key and value pairs searched from the front. Writers
 * replace or append an entry, and the typed readers go through value(), whose invalid QVariant for
 * an unknown key makes them fall back.
 */
#include "controls/ControlSettings.h"

namespace {

// Keys are matched as the settings store does: ignoring case.
bool sameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool ControlSettings::contains(const QString& key) const
{
    for (const auto& e : entries_)
        if (sameKey(e.first, key))
            return true;
    return false;
}

QVariant ControlSettings::value(const QString& key) const
{
    for (const auto& e : entries_)
        if (sameKey(e.first, key))
            return e.second;
    return {};
}

QStringList ControlSettings::keys() const
{
    QStringList list;
    for (const auto& e : entries_)
        list.append(e.first);
    return list;
}

// An existing entry keeps its place and the spelling of its key, so keys() still gives the order
// of first writing.
void ControlSettings::write(const QString& key, const QVariant& value)
{
    for (auto& e : entries_) {
        if (sameKey(e.first, key)) {
            e.second = value;
            return;
        }
    }
    entries_.append({key, value});
}

void ControlSettings::writeInt(const QString& key, std::int32_t value, std::int32_t defaultValue)
{
    // Skipping the default does not remove an entry already stored under the key; its old value
    // stays.
    if (value != defaultValue)
        write(key, QVariant::fromValue(qint32(value)));
}

void ControlSettings::writeBool(const QString& key, bool value, bool defaultValue)
{
    if (value != defaultValue)
        write(key, value);
}

std::int32_t ControlSettings::readInt(const QString& key, std::int32_t missing) const
{
    const QVariant v = value(key);
    bool ok = false;
    // Converted wide and then checked, so 3000000000 gives the missing value instead of wrapping
    // to a negative number. Text that is no number does the same.
    const qint64 n = v.toLongLong(&ok);
    return ok && n >= INT32_MIN && n <= INT32_MAX ? std::int32_t(n) : missing;
}

bool ControlSettings::readBool(const QString& key, bool missing) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toBool() : missing;
}

QString ControlSettings::readText(const QString& key, const QString& missing) const
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : missing;
}

QFont ControlSettings::readFont(const QString& key, const QFont& missing) const
{
    const QVariant v = value(key);
    // An invalid value converts to nothing, so this one test covers both a missing key and a value
    // of an unsuitable type.
    return v.canConvert<QFont>() ? v.value<QFont>() : missing;
}

ControlPicture ControlSettings::readPicture(const QString& key) const
{
    const QVariant v = value(key);
    return v.canConvert<ControlPicture>() ? v.value<ControlPicture>() : ControlPicture{};
}
