// A customer or goods name that 日常收支 (category 1) and 销售记录 (category 2)
// both hold, typed on the page of 销售记录: the cell editor, the entry
// editor and 替换全部 each store 销售记录's row, never the other category's
// row of that name, which has the lower ID. A candidate with its number
// stores the row the list showed, even beside a namesake of the own category.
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
#include <QListWidget>
#include <QScopeGuard>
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

TEST_F(NameOfTwoCategoriesTest, ACandidateWithItsNumberStoresTheRowTheListShowed)
{
    // 销售记录 holds a 通用客户 of its own beside the one kept for every category (ID 4).
    constexpr int OwnCommon = 30, EveryCategoryCommon = 4;
    TheBookDatabase().Execute("INSERT INTO 客户 (ID,名称,编号,类别ID) VALUES (?,'通用客户',3030,2)", {OwnCommon});
    const bool saved = ShowCustomerNumbers;
    const auto restore = qScopeGuard([saved] { ShowCustomerNumbers = saved; });
    ShowCustomerNumbers = true;
    const QListWidget* list = editing->Editor().List1;
    for (const auto& [row, item, stored] : {std::tuple{1, 0, EveryCategoryCommon}, std::tuple{2, 1, OwnCommon}}) {
        ClickThroughWindow(window->PageView1().Picture6, CellPoint(*window, kCustomer, row));
        ASSERT_TRUE(editing->Editor().IsOpen());
        TypeText(window->windowHandle(), QStringLiteral("通用"));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("09001_通用客户"));
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("03030_通用客户"));
        for (int down = 0; down <= item; ++down)
            QTest::keyClick(window->windowHandle(), Qt::Key_Down);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return); // takes the candidate
        EXPECT_EQ(editing->CellEditorText(), list->item(item)->text().toStdString());
        QTest::keyClick(window->windowHandle(), Qt::Key_Return); // commits it
        EXPECT_FALSE(EditorDirty);
        const EntryRecord& entry = PageEntries[static_cast<std::size_t>(row)];
        EXPECT_EQ(entry.Cells[kCustomer], std::to_string(stored));
        EXPECT_EQ(BookField("2", entry.ID, "客户"), std::to_string(stored));
    }
    EXPECT_TRUE(messages->shown.empty());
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
