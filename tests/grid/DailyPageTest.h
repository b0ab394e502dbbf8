#pragma once
// The fixture book as its president "老板" works in the category 日常收支,
// with the program's folder in the book's folder: the set-up both page
// fixtures share, undone after each test.
#include "core/AppGlobals.h"
#include "core/RoleToken.h"
#include "support/FixtureBook.h"

#include <string>

class DailyPageTest : public FixtureBookTest {
protected:
    void SetUp() override
    {
        FixtureBookTest::SetUp();
        savedAppDir_ = AppDir;
        AppDir = book.folder() + "/";
        CurrentUserId = Fixture::President;
        CurrentUserName = "老板";
        RoleToken = MakeRoleToken("总裁", "123456");
        CurrentCategoryId = Fixture::DailyCategory;
        CurrentCategoryName = "日常收支";
        CurrentCustomerId = 0;
        EditorDirty = false;
    }
    void TearDown() override
    {
        AppDir = savedAppDir_;
        RoleToken.clear();
        CurrentFilter.clear();
        FixtureBookTest::TearDown();
    }

private:
    std::string savedAppDir_;
};
