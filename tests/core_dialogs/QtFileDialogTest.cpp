// The program's own asker: the request reaches a QFileDialog as the user sees it.
#include "DialogDriver.h"
#include "core/ProgramStart.h"
#include "core/dialogs/OpenSaveDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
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

namespace {

// The detail list of a folder holding the folder 月报 and the file 帐目.xls,
// in Chinese: the folder first, then the file.
bool RowsAsExpected(const QStringList& rows)
{
    const QString stamp = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d");
    return rows.size() == 2
        && QRegularExpression(QStringLiteral("^月报\\|\\|文件夹\\|") + stamp + "$").match(rows[0]).hasMatch()
        && QRegularExpression(QStringLiteral("^帐目.xls\\|4.9 KB\\|XLS 文件\\|") + stamp + "$").match(rows[1]).hasMatch();
}

} // namespace

// Whatever the machine's locale (C in the test run), the dialog the Excel
// import shows names its columns, sizes, types and dates in Chinese, and its
// own labels and buttons too.
TEST(QtFileDialogAsker, SpeaksChineseWhateverTheMachinesLocale)
{
    UseChineseLocale();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("帐目.xls")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, '\0'));
    file.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("月报")));

    QStringList headers, rows, captions;
    WhenShown<QFileDialog>([&](QFileDialog& dialog) {
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!list) {
            ADD_FAILURE() << "no detail list";
            dialog.reject();
            return;
        }
        QAbstractItemModel* model = list->model();
        const auto listed = [&] {
            QStringList cells;
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                QStringList line;
                for (int column = 0; column < 4; ++column)
                    line << model->index(row, column, list->rootIndex()).data().toString();
                cells << line.join(QLatin1Char('|'));
            }
            return cells;
        };
        // The folder is read and sorted in the background: both rows come
        // first, the folder ahead of the file only once they are sorted.
        static_cast<void>(QTest::qWaitFor([&] { return RowsAsExpected(listed()); }, 10000)); // judged below
        for (int column = 0; column < 4; ++column)
            headers << model->headerData(column, Qt::Horizontal).toString();
        rows = listed();
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible())
                captions << label->text();
        for (QAbstractButton* button : dialog.findChildren<QPushButton*>())
            if (button->isVisible())
                captions << button->text();
        dialog.reject();
    });
    std::vector<std::string> files{dir.filePath(QStringLiteral("x.xls")).toStdString()};
    ShowOpenDialog(nullptr, FileDialogFlag::FileMustExist | FileDialogFlag::Explorer, "Microsoft Excel 2000|*.XLS",
                   files);

    EXPECT_EQ(headers, (QStringList{"名称", "大小", "类型", "修改日期"}));
    EXPECT_TRUE(RowsAsExpected(rows)) << rows.join(QLatin1Char('\n')).toStdString();
    for (const QString& caption : captions)
        EXPECT_FALSE(caption.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}")))) << caption.toStdString();
}
