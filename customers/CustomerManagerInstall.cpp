/*
 * Gives the page tree a chooser that opens the customer manager; without a tree nothing happens.
 */
#include "customers/CustomerManagerInstall.h"

#include "customers/Form4.h"
#include "mainwindow/Form1.h"
#include "mainwindow/PageTreeWindow.h"

void InstallCustomerManager(Form1& form)
{
    if (PageTreeWindow* tree = PageTreeWindowOf(form))
        tree->SetCustomerChooser([&form] { return Form4::InputBX(&form); });
}
