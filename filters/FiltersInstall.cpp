/*
 * Connects the filters to the main window: two hooks let them reset its scroll bar and press a
 * cell, and two handlers open the filter windows. The lambdas hold the window by reference, so it
 * must outlive every call to them.
 */
#include "filters/FiltersInstall.h"

#include "controls/VScroll.h"
#include "filters/DetailedFilterWindow.h"
#include "filters/FilteredPage.h"
#include "filters/QuickFilterWindow.h"
#include "grid/PageEditing.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageEditingInstall.h"

void InstallFilters(Form1& window)
{
    SetFilterMainWindow({
        [&window] {
            VScroll* bar = window.VScroll1();
            bar->SetEnabled(false);
            bar->SetValue(0);
            bar->SetEnabled(true);
        },
        [&window](int column, int row) {
            if (PageEditing* editing = PageEditingOf(window))
                editing->模拟按下(column, row);
        },
    });
    window.Commands().SetHandler("工具筛选", [&window] { Form12::ShowOver(&window); });
    window.PageView1().host.openQuickFilter = [&window](const std::string& tag) { Form17::Open(&window, tag); };
}
