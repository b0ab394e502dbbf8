// A customer or goods name that 日常收支 (category 1) and 销售记录 (category 2)
// both hold, typed on the page of 销售记录: the cell editor, the entry
// editor and 替换全部 each store 销售记录's row, never the other category's
// row of that name, which has the lower ID.
#include "EntryEditorFixture.h"
#include "WindowClicks.h"

#include "support/TypeText.h"

#include "controls/Command.h"
#include "core/AppGlobals.h"
#include "core/storage/BookDatabase.h"
#include "entryaids/EntryAidWindowsInstall.h"
#include "entryaids/EntryFieldBox.h"
#include "entryaids/Form19.h"
#include "entryaids/Form20.h"
#include "grid/PageEditing.h"
#include "grid/PageView.h"
#include "pages/PageState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace {

constexpr int SalesPage = 2;
// Columns of 销售记录.
constexpr int kCustomer = 3, kGoods = 4;
// The rows of each name: category 1's first, then 销售记录's.
constexpr int OtherZhang = 11, OwnZhang = 12, OtherScrew = 11, OwnScrew = 12;

class NameOfTwoCategoriesTest : public EntryEditorTest {
protected:
    void SetUp() override
    {
        EntryEditorTest::SetUp();
        BookDatabase& db = TheBookDatabase();
        db.Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (?,'张三',3001,1)", {OtherZhang});
        db.Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (?,'张三',3002,2)", {OwnZhang});
        db.Execute("INSERT INTO 物品 (ID,名称,编号,类别ID) VALUES (?,'螺丝',31,1)", {OtherScrew});
        db.Execute("INSERT INTO 物品 (ID,名称,编号,类别ID) VALUES (?,'螺丝',32,2)", {OwnScrew});
        OpenBook(SalesPage);
        SwitchOn();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The customer and goods IDs entry `row` of the page holds, in the page and in the book.
    std::vector<std::string> Stored(int row)
    {
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        return {entry.Cells[kCustomer], entry.Cells[kGoods], BookField("2", entry.ID, "客户"),
                BookField("2", entry.ID, "物品")};
    }
    static std::vector<std::string> OwnRows()
    {
        return {std::to_string(OwnZhang), std::to_string(OwnScrew), std::to_string(OwnZhang), std::to_string(OwnScrew)};
    }
};

TEST_F(NameOfTwoCategoriesTest, TheCellEditorStoresTheRowOfThePagesCategory)
{
    for (const auto& [column, name] : {std::pair{kCustomer, "张三"}, std::pair{kGoods, "螺丝"}}) {
        SCOPED_TRACE(name);
        ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, column, 1));
        ASSERT_TRUE(editing->Editor().IsOpen());
        TypeText(window->windowHandle(), QString::fromUtf8(name));
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        EXPECT_FALSE(EditorDirty);
    }
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(Stored(1), OwnRows());
}

TEST_F(NameOfTwoCategoriesTest, TheEntryEditorStoresTheRowOfThePagesCategory)
{
    OpenEditor(kCustomer, 2);
    ASSERT_TRUE(WithEditor([&](Form20& editor) {
        for (const auto& [column, name] : {std::pair{kCustomer, "张三"}, std::pair{kGoods, "螺丝"}}) {
            Field(editor, column)->selectAll();
            Type(editor, column, QString::fromUtf8(name));
        }
        ASSERT_TRUE(editor.Command3->Enabled());
        Click(editor.Command3);
    }));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(Stored(2), OwnRows());
}

TEST_F(NameOfTwoCategoriesTest, ReplaceAllStoresTheRowOfThePagesCategory)
{
    InstallEntryAidWindows(*window);
    Shortcut(Qt::Key_F);
    Form19* form = FindReplaceWindowOf(*window);
    ASSERT_NE(form, nullptr);
    form->Check1[0]->setChecked(true);
    for (const auto& [find, name] : {std::pair{"王五", "张三"}, std::pair{"面粉", "螺丝"}}) {
        SCOPED_TRACE(name);
        form->Combo1->setEditText(QString::fromUtf8(find));
        form->Combo2->setEditText(QString::fromUtf8(name));
        ForgetShown();
        ClickThroughWindow(form->Command3);
        EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"全部替换完成。找到3个，替换了3个"}));
    }
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Stored(row), OwnRows()) << row;
}

} // namespace
