/*
 * Binds the command's handler to the form by reference, so the form must outlive it.
 */
#include "customers/GoodsManagerInstall.h"

#include "customers/Form9.h"
#include "mainwindow/Form1.h"

void InstallGoodsManager(Form1& form)
{
    form.Commands().SetHandler("物品管理", [&form] { Form9::ShowGoodsManager(&form); });
}
