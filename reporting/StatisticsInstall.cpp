/*
 * Binds 统计 to a handler holding the window by reference, so the handler must not outlive it.
 */
#include "reporting/StatisticsInstall.h"

#include "mainwindow/Form1.h"
#include "reporting/Form21.h"

void InstallStatistics(Form1& form)
{
    form.Commands().SetHandler("统计", [&form] { Form21::ShowStatistics(&form); });
}
