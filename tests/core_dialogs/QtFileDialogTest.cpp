// The program's own asker: the request reaches a QFileDialog as the user sees it.
#include "DialogDriver.h"
#include "core/dialogs/OpenSaveDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(QtFileDialogAsker, ShowsTheFiltersAndFolderAndReturnsTheChoice)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("帐目.xls"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList filters;
    QString folder;
    bool mustExist = false;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        folder = dialog.directory().absolutePath();
        mustExist = dialog.fileMode() == QFileDialog::ExistingFile;
        dialog.selectNameFilter(filters.value(1));
        // The user types the name into the dialog's name field.
        auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!nameField) {
            ADD_FAILURE() << "no name field";
            dialog.reject();
            return;
        }
        nameField->setText(existing);
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    std::vector<std::string> files{dir.filePath(QStringLiteral("x.xls")).toStdString()};
    ASSERT_TRUE(ShowOpenDialog(nullptr, FileDialogFlag::FileMustExist | FileDialogFlag::Explorer,
                               "Microsoft Excel 2000|*.XLS|全部文件|*.*", files));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Microsoft Excel 2000 (*.XLS *.xls)"),
                                    QStringLiteral("全部文件 (*.*)")}));
    EXPECT_EQ(folder, dir.path());
    EXPECT_TRUE(mustExist);
    EXPECT_EQ(files, (std::vector<std::string>{dir.path().toStdString() + "/", "帐目.xls"}));

    WhenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    std::string name = dir.filePath(QStringLiteral("月报.XLS")).toStdString();
    EXPECT_FALSE(ShowSaveDialog(nullptr, 0, "Microsoft Excel 2000|*.XLS", name));
    EXPECT_EQ(name, dir.filePath(QStringLiteral("月报.XLS")).toStdString());
}
