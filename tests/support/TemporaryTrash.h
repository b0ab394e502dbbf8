#pragma once
// A home and a trash of its own for a test: HOME and XDG_DATA_HOME point into
// a temporary folder for the object's lifetime, so files moved to the trash
// land there (on the same file system as the test's temporary folders) and
// never in the user's.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <string>

// An environment variable set (or, with a null value, unset) for the object's
// lifetime, then put back as it was.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), saved_(qgetenv(name)), hadValue_(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (hadValue_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool hadValue_;
};

class TemporaryTrash {
public:
    TemporaryTrash() = default;
    TemporaryTrash(const TemporaryTrash&) = delete;
    TemporaryTrash& operator=(const TemporaryTrash&) = delete;

    // The temporary home and the data folder the trash lies in (the folder
    // XDG_DATA_HOME names; Trash itself is made by the first file trashed).
    QString home() const { return home_.path(); }
    QString dataHome() const { return home_.path() + "/data"; }
    // Where trashed files end up.
    std::string filesFolder() const { return (dataHome() + "/Trash/files/").toStdString(); }
    // The trashed files' names.
    QStringList trashedNames() const { return QDir(dataHome() + "/Trash/files").entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir home_;
    ScopedEnvironment homeVariable_{"HOME", home_.path().toUtf8()};
    ScopedEnvironment dataHomeVariable_{"XDG_DATA_HOME", (home_.path() + "/data").toUtf8()};
};
