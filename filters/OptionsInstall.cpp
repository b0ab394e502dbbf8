/*
 * Registers the options command's handler, which captures the form by reference.
 */
#include "filters/OptionsInstall.h"

#include "filters/Form13.h"
#include "mainwindow/Form1.h"

void InstallOptionsWindow(Form1& form)
{
    form.Commands().SetHandler("工具选项", [&form] { Form13::ShowOptions(form); });
}
