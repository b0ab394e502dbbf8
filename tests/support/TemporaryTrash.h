#pragma once
// A trash of its own for a test: XDG_DATA_HOME points into a temporary folder
// for the object's lifetime, so files moved to the trash land there (on the
// same file system as the test's temporary folders) and never in the user's.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <string>

class TemporaryTrash {
public:
    TemporaryTrash() : saved_(qgetenv("XDG_DATA_HOME")), hadValue_(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
    }
    ~TemporaryTrash()
    {
        if (hadValue_)
            qputenv("XDG_DATA_HOME", saved_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    TemporaryTrash(const TemporaryTrash&) = delete;
    TemporaryTrash& operator=(const TemporaryTrash&) = delete;

    // Where trashed files end up.
    std::string filesFolder() const { return (home_.path() + "/Trash/files/").toStdString(); }
    // The trashed files' names.
    QStringList trashedNames() const { return QDir(home_.path() + "/Trash/files").entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir home_;
    QByteArray saved_;
    bool hadValue_;
};
