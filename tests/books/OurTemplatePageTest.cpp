// A book made from our template, shown by the page view offscreen: the header
// items stand apart and an entry's row is one line high.
#include "BooksTestSupport.h"
#include "books/CreateBook.h"
#include "core/DateText.h"
#include "core/RoleToken.h"
#include "core/SettingsFile.h"
#include "grid/GridGeometry.h"
#include "grid/PageView.h"
#include "grid/RowText.h"
#include "pages/ColumnReader.h"
#include "pages/EntryLoader.h"

#include <QLabel>
#include <QWidget>

#include <memory>

namespace {

// Makes a book from the template, adds one entry and lays the page out in a plain container
// widget, so the tests can measure real geometry. SetUp goes from the book to the current category
// and user, then the entry, then the view; the tests only read what it drew.
class OurTemplatePageTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        const std::string path = Folder() + "家庭.kx8";
        ASSERT_TRUE(CreateBook(JIBU_TEMPLATE_FILE, path, NewBookMode::Imitation, {"王经理", "", ""}));
        ASSERT_EQ(OpenBookDatabase(path, BookSchema::DefaultBookPassword), 0);
        Recordset category = TheBookDatabase().OpenRecordset("select ID from 类别 where 名称=?", {"日常收支"});
        // The IDs are looked up by name, and an empty result stops SetUp before a field is read.
        ASSERT_FALSE(category.Eof());
        CurrentCategoryId = static_cast<std::int32_t>(category.Field("ID").ToInteger());
        category.Close();
        Recordset user = TheBookDatabase().OpenRecordset("select ID from 用户 where 名称=?", {"王经理"});
        ASSERT_FALSE(user.Eof());
        CurrentUserId = static_cast<std::int32_t>(user.Field("ID").ToInteger());
        user.Close();
        CurrentCategoryName = "日常收支";
        CurrentUserName = "王经理";
        RoleToken = MakeRoleToken("总裁", "123456");
        CurrentFilter = "全部的帐目";
        // Each category's entries are in a table named by its ID, such as [1] for ID 1. A table
        // name cannot be a bound value, so it is joined into the text; the values are bound.
        TheBookDatabase().Execute("INSERT INTO [" + std::to_string(CurrentCategoryId) +
                                      "] ([状态],[日期],[摘要],[收入],[操作员],[修改时间]) VALUES (?,?,?,?,?,?)",
                                  {0, "2026-12-14 00:00:00", "工资", 5000, CurrentUserId, "2026-12-14 10:00:00"});
        // A title after the logo too, so that all four items are shown.
        IniWrite(SettingsFilePath(), "注册", "后追文本", "王家帐本");

        container.resize(700, 400);
        view = std::make_unique<PageView>(&container);
        // The host's sizes are fixed answers, so the layout does not depend on a real main window.
        view->host.clientSize = [] { return QSize(708, 400); };
        view->host.horizontalBarWidth = [] { return 645; };
        view->Place(700, 400);
        container.show();
        // Columns are read first, then entries; widths are set before the header, column heads and
        // rows are shown.
        ASSERT_TRUE(读取栏目属性());
        加载帐目();
        ASSERT_EQ(EntryCount(), 1);
        view->帐目总宽设置();
        view->显示帐头();
        view->显示栏目();
        view->显示();
    }
    void TearDown() override
    {
        view.reset();
        CurrentFilter.clear();
        // These globals outlive the fixture, so they are cleared lest a later test in the same
        // process start with this category or user role.
        CurrentCategoryId = 0;
        CurrentCategoryName.clear();
        RoleToken.clear();
        BooksTest::TearDown();
    }

    // As a member, the clock is already set when SetUp runs, so the book is made on the day its
    // entry is dated.
    ScopedClock clock{QDateTime(QDate(2026, 12, 14), QTime(12, 0))};
    QWidget container;
    std::unique_ptr<PageView> view;
};

TEST_F(OurTemplatePageTest, HeaderItemsStandApartInsideTheTitleArea)
{
    const std::pair<const char*, QWidget*> items[] = {
        {"logo", view->Image1}, {"title", view->Label2[0]}, {"filter", view->Label2[1]}, {"template", view->Label2[2]}};
    // A widget's geometry is relative to its parent, so the frame's area starts at (0, 0) and not
    // at the frame's own position.
    const QRect area(QPoint(0, 0), view->Frame3->size());
    for (const auto& [name, widget] : items) {
        EXPECT_TRUE(widget->isVisible()) << name;
        EXPECT_TRUE(area.contains(widget->geometry())) << name << " at " << widget->geometry().x() << ","
                                                       << widget->geometry().y() << " " << widget->width() << "x"
                                                       << widget->height();
    }
    // Starting b at a + 1 takes each of the six pairs once and never compares an item with itself,
    // which would always intersect.
    for (std::size_t a = 0; a < std::size(items); ++a)
        for (std::size_t b = a + 1; b < std::size(items); ++b)
            EXPECT_FALSE(items[a].second->geometry().intersects(items[b].second->geometry()))
                << items[a].first << " covers " << items[b].first;
    EXPECT_EQ(view->Label2[1]->text(), "全部的帐目");
}

TEST_F(OurTemplatePageTest, AnEntryWithItsTimeOfChangeIsOneLineHigh)
{
    // The full "yyyy-mm-dd hh:mm:ss" fits its column: no second line, and the
    // first row's rule under it where a one-line row has it.
    EXPECT_EQ(RowTextExtraLines(PageEntries.at(1).RowText), 0) << PageEntries.at(1).RowText;
    // The size is asserted first because the entry's bottom is read at index 1, the index it also
    // has in PageEntries.
    ASSERT_GE(view->RowBottoms.size(), 2u);
    EXPECT_EQ(view->RowBottoms[1], 21);
}

} // namespace
