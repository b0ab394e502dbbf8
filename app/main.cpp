#include "books/ReceiveDatePicker.h"
#include "core/ProgramStart.h"
#include "core/dialogs/ErrorReportWindow.h"
#include "legacy/BookConversionInstall.h"
#include "entryaids/DatePicker.h"
#include "mainwindow/Form1.h"
#include "mainwindow/MainWindowFactory.h"

int main(int argc, char** argv)
{
    ErrorReportWindow::Install();
    InstallBookConversion();
    // The message manager picks its receive dates with the entry aids' date picker.
    SetReceiveDatePicker([](float left, float top, const std::string& text) { return InRQ::InputRQ(left, top, text); });
    return ProgramStart(argc, argv, [] { return MakeMainWindow(); });
}
