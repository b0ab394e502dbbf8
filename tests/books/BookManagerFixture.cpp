/*
 * Builds and clears the shelf of files each test works on. SetUp points the global AppDir at a
 * temporary program folder and fills a second one; TearDown closes the shared database and
 * restores AppDir before the temporary folders go with the test object.
 */
#include "BookManagerFixture.h"

#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"

void BookShelfTest::SetUp()
{
    savedAppDir = AppDir;
    AppDir = programDir.path().toStdString() + "/";
    folder = shelfDir.path().toStdString() + "/";
    bookBytes = ReadBytes(fixture.path());
    WriteBytes(Book("家用.kx8"), bookBytes);
    WriteBytes(Book("家用_BAK~~~~.kx8"), bookBytes);
    WriteBytes(Book("家用_备份.KX8"), bookBytes);
    // 6000 bytes list as 5KB.
    WriteBytes(Book("旧帐.KX7"), std::string(6000, 'x'));
    WriteBytes(Book("其他.kxz"), "other");
    WriteBytes(Book(".kx8"), bookBytes);
    WriteBytes(Book("说明.txt"), "not a book");
    QDir(shelfDir.path()).mkdir("子文件夹.kx8"); // a folder is never a book
}

void BookShelfTest::TearDown()
{
    TheBookDatabase().Close();
    AppDir = savedAppDir;
}

QStringList BookShelfTest::Names() const
{
    QStringList names = QDir(shelfDir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.sort();
    return names;
}
