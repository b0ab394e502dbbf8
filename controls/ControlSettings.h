#pragma once
// The saved settings a drawn control keeps with the window that places it:
// named keys with typed values (numbers, texts, booleans, colours, fonts,
// pictures), in the order the control wrote them. A control writes its keys
// and reads them back with the value to take when a key is missing.
#include "controls/ControlPicture.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cstdint>

class ControlSettings {
public:
    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    // Keys in the order they were first written.
    QStringList keys() const;
    bool isEmpty() const { return entries_.isEmpty(); }

    void write(const QString& key, const QVariant& value);
    // Leaves the key out when the value equals the default.
    void writeInt(const QString& key, std::int32_t value, std::int32_t defaultValue);
    void writeBool(const QString& key, bool value, bool defaultValue);

    std::int32_t readInt(const QString& key, std::int32_t missing) const;
    bool readBool(const QString& key, bool missing) const;
    QString readText(const QString& key, const QString& missing) const;
    QFont readFont(const QString& key, const QFont& missing) const;
    ControlPicture readPicture(const QString& key) const; // none when missing

private:
    QVector<QPair<QString, QVariant>> entries_;
};
