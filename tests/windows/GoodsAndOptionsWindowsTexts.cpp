// The goods manager (browsing, with a category chosen in its filter and with
// its panel open) and the options window.
#include "WindowTextCases.h"

#include "customers/Form9.h"
#include "filters/Form13.h"
#include "mainwindow/Form1.h"

#include <QComboBox>
#include <QTimer>

namespace {

// The options window stands over a main window; one serves every case.
Form1& OwnerWindow()
{
    static Form1* window = new Form1;
    window->Timer1().stop();
    return *window;
}

} // namespace

WINDOW_TEXT_CASE(GoodsManager)
{
    auto* window = new Form9;
    window->show();
    window->SetUp();
    return window;
}

WINDOW_TEXT_CASE(GoodsManagerCategoryChosen)
{
    auto* window = new Form9;
    window->show();
    window->SetUp();
    window->Combo1(3)->setCurrentIndex(1); // "日常收支" in the category filter
    return window;
}

WINDOW_TEXT_CASE(GoodsManagerPanel)
{
    auto* window = new Form9;
    window->show();
    window->SetUp();
    window->AddClicked();
    return window;
}

WINDOW_TEXT_CASE(Options)
{
    auto* window = new Form13(OwnerWindow());
    window->show();
    window->SetUp();
    return window;
}
