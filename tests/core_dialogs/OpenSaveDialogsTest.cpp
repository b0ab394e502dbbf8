/*
 * Checks what the open and save functions do around the file dialog: splitting filter texts,
 * choosing the start folder and name, adding an extension, and handing back the result in the
 * caller's string or list. ScopedFileDialogRecorder takes the place of the dialog. It gives the
 * queued answers in order and keeps each request in asked; with no answer queued, the call ends as
 * a cancel.
 */
#include "core/AppGlobals.h"
#include "core/dialogs/OpenSaveDialogs.h"

#include <gtest/gtest.h>

namespace {
const std::string ExcelFilter = "Microsoft Excel 2000|*.XLS";
constexpr std::uint32_t SaveFlags = FileDialogFlag::OverwritePrompt | FileDialogFlag::HideReadOnly
    | FileDialogFlag::Explorer | FileDialogFlag::LongNames;

// The filter index counts from 0, so 1 means the second description and pattern pair.
FileDialogAnswer Chosen(std::vector<std::string> paths, int filterIndex = 0)
{
    return FileDialogAnswer{std::move(paths), filterIndex};
}
}

TEST(FileFilterText, SplitsIntoDescriptionAndPattern)
{
    const auto two = ParseFileFilter("Microsoft Excel 2000|*.XLS|BMP图形文件|*.BMP");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].description, "BMP图形文件");
    EXPECT_EQ(two[1].pattern, "*.BMP");
    // Without a bar the whole text is the description and the pattern stays empty.
    const auto bare = ParseFileFilter("只有说明");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].pattern, "");
}

TEST(SaveDialog, AddsTheChosenFiltersExtensionOnlyToANameWithoutOne)
{
    struct Case
    {
        std::string filter, typed, expected;
        int filterIndex;
    };
    // Any extension typed is kept, even one that differs from the filter's. A lone dot at the end
    // counts as none and is not doubled, and a leading dot is part of the name. A filter without a
    // pattern, or with *.*, has no extension to add.
    const Case cases[] = {
        {ExcelFilter, "/导出/月报", "/导出/月报.XLS", 0},
        {ExcelFilter, "/导出/月报.XLS", "/导出/月报.XLS", 0},
        {ExcelFilter, "/导出/月报.xls", "/导出/月报.xls", 0},
        {ExcelFilter, "/导出/月报.Xls", "/导出/月报.Xls", 0},
        {ExcelFilter, "/导出/月报.txt", "/导出/月报.txt", 0},
        {ExcelFilter, "/导出/月报.", "/导出/月报.XLS", 0},
        {ExcelFilter, "/导出.d/月报", "/导出.d/月报.XLS", 0}, // a dot in the folder is no extension
        {ExcelFilter, "/导出/.月报", "/导出/.月报.XLS", 0},
        {ExcelFilter, "/导出/四月帐目.xls", "/导出/四月帐目.xls", 0},
        {"只有说明", "/导出/月报", "/导出/月报", 0},
        {"全部|*.*", "/导出/月报", "/导出/月报", 0},
        {"Excel|*.XLS|位图|*.BMP", "/导出/图", "/导出/图.BMP", 1},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so no answer is left over from the one before.
        ScopedFileDialogRecorder dialogs;
        dialogs->answers.push_back(Chosen({c.typed}, c.filterIndex));
        std::string name;
        ASSERT_TRUE(ShowSaveDialog(nullptr, SaveFlags, c.filter, name)) << c.typed;
        EXPECT_EQ(name, c.expected) << c.typed;
    }
}

TEST(SaveDialog, StartsInTheFolderOfTheNamePassedWithItsNameWithoutExtension)
{
    ScopedFileDialogRecorder dialogs;
    std::string name = "/导出/帐目.XLS";
    // Nothing is queued, so this is a cancel; the request is recorded all the same.
    EXPECT_FALSE(ShowSaveDialog(nullptr, SaveFlags, ExcelFilter, name));
    EXPECT_EQ(name, "/导出/帐目.XLS") << "a cancel leaves the name as passed";
    ASSERT_EQ(dialogs->asked.size(), 1u);
    const FileDialogRequest& request = dialogs->asked[0];
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.folder, "/导出/");
    EXPECT_EQ(request.name, "帐目");
    EXPECT_EQ(request.flags, SaveFlags);
    EXPECT_EQ(request.filterIndex, 0);

    // A name of spaces alone counts as no name, so neither a folder nor a name is proposed.
    std::string blank = "   ";
    ShowSaveDialog(nullptr, 0, ExcelFilter, blank);
    EXPECT_EQ(dialogs->asked[1].folder, "");
    EXPECT_EQ(dialogs->asked[1].name, "");
    EXPECT_EQ(dialogs->asked[1].flags, FileDialogFlag::Default) << "flags 0 mean the default set";
}

TEST(OpenDialog, ReturnsTheFolderThenTheChosenNames)
{
    ScopedFileDialogRecorder dialogs;
    dialogs->answers.push_back(Chosen({"/a/b.xls"}));
    dialogs->answers.push_back(Chosen({"/书/一.KX8", "/书/二.KX8"}));
    // Element 0 supplies the start folder; the whole list, "stale" included, is replaced by the
    // answer.
    std::vector<std::string> files{"/书/旧.XLS", "stale"};
    ASSERT_TRUE(ShowOpenDialog(nullptr, 0, ExcelFilter, files));
    EXPECT_EQ(files, (std::vector<std::string>{"/a/", "b.xls"}));
    EXPECT_EQ(dialogs->asked[0].folder, "/书/");
    EXPECT_EQ(dialogs->asked[0].kind, FileDialogKind::Open);

    // The list now holds the first answer, which must not remain among the two new names.
    ASSERT_TRUE(ShowOpenDialog(nullptr, 0, ExcelFilter, files));
    EXPECT_EQ(files, (std::vector<std::string>{"/书/", "一.KX8", "二.KX8"}));
}

TEST(OpenDialog, CancelKeepsElementZeroOnlyAndStartsInTheProgramFolder)
{
    ScopedFileDialogRecorder dialogs;
    const std::string savedAppDir = AppDir;
    AppDir = "/opt/记簿/";
    // An empty element 0 makes the dialog start in the program folder, which is passed on without
    // its final slash.
    std::vector<std::string> files{"", "left over"};
    EXPECT_FALSE(ShowOpenDialog(nullptr, 0, ExcelFilter, files));
    EXPECT_EQ(files, std::vector<std::string>{""});
    EXPECT_EQ(dialogs->asked[0].folder, "/opt/记簿");
    AppDir = savedAppDir;
}

TEST(OpenDialog, StartsOnTheFilterLastChosen)
{
    ScopedFileDialogRecorder dialogs;
    const std::string filters = "Excel|*.XLS|位图|*.BMP";
    // The save call picks index 1, and the open call after it must start there although it is
    // itself cancelled.
    dialogs->answers.push_back(Chosen({"/x/图.BMP"}, 1));
    std::string name = "/x/图";
    ASSERT_TRUE(ShowSaveDialog(nullptr, 0, filters, name));
    std::vector<std::string> files{""};
    ShowOpenDialog(nullptr, 0, filters, files);
    EXPECT_EQ(dialogs->asked.back().filterIndex, 1);
    EXPECT_EQ(dialogs->asked.back().filters.size(), 2u);

    dialogs->answers.push_back(Chosen({"/x/表.XLS"}, 0));
    // This call takes the queued answer and so moves the remembered filter back to 0; only the
    // next one, which is cancelled, shows it in its request.
    ShowOpenDialog(nullptr, 0, filters, files);
    ShowOpenDialog(nullptr, 0, filters, files);
    EXPECT_EQ(dialogs->asked.back().filterIndex, 0);
}
