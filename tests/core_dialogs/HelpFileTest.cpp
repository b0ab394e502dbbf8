/*
 * Checks that ShowHelp opens the help file of the program folder through the desktop service, and
 * that a missing file leads to a message and opens nothing. The fixture redirects both ends:
 * AppDir points at a temporary folder, and file URLs go to a catcher instead of the desktop's own
 * application.
 */
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/dialogs/HelpFile.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// Stands in for the desktop's handler of local files.
class FileUrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class HelpFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedAppDir = AppDir;
        AppDir = dir.path().toStdString() + "/";
        // Qt calls the handler by its name, so open has to stay a slot that takes a QUrl.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    }
    void TearDown() override
    {
        // Unset before the catcher is destroyed with the fixture.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        AppDir = savedAppDir;
    }

    QTemporaryDir dir;
    std::string savedAppDir;
    FileUrlCatcher catcher;
    ScopedMessageRecorder messages;
};
} // namespace

TEST_F(HelpFolder, OpensTheHelpFileOfTheProgramFolderThroughTheDesktop)
{
    QFile file(dir.filePath(QString::fromUtf8(HelpFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough, as only its presence matters here.
    file.close();
    EXPECT_TRUE(ShowHelp("输入对话框"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(file.fileName()));
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(HelpFolder, MissingHelpFileIsToldNotOpened)
{
    EXPECT_FALSE(ShowHelp());
    EXPECT_TRUE(catcher.opened.isEmpty());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.find("找不到帮助文件《记簿帮助.CHM》"), std::string::npos);
}

#include "HelpFileTest.moc"
