// The goods manager (browsing and with its panel open) and the options window.
#include "WindowTextCases.h"

#include "customers/Form9.h"
#include "filters/Form13.h"
#include "mainwindow/Form1.h"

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
