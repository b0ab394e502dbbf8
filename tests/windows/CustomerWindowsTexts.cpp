// The customer manager (its list, with the second filter row and during a
// statistics run's panel) and the customer details form in both modes.
#include "WindowTextCases.h"

#include "customers/Form4.h"
#include "customers/Form5.h"

WINDOW_TEXT_CASE(CustomerManager)
{
    auto* window = new Form4;
    window->show();
    window->SetUp();
    return window;
}

WINDOW_TEXT_CASE(CustomerManagerMoreFilters)
{
    auto* window = new Form4;
    window->show();
    window->SetUp();
    window->MoreFiltersClicked();
    return window;
}

WINDOW_TEXT_CASE(CustomerDetailsNew)
{
    auto* window = new Form5(nullptr, "日常收支");
    window->show();
    window->SetUp();
    return window;
}

WINDOW_TEXT_CASE(CustomerDetailsChange)
{
    auto* window = new Form5(nullptr, "日常收支", 1, "张三公司");
    window->show();
    window->SetUp();
    return window;
}
