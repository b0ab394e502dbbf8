#include "mainwindow/BooksCommands.h"

#include "books/Form22.h"
#include "books/Form7.h"
#include "books/ProgramStop.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/Form1.h"

#include <QPointer>
#include <QTimer>

namespace {

// Closes the main window as the 退出 command does (commit, save, close the
// book, backups), once the dialog that counted the miss has closed. The main
// window is the program's last window, so the program then ends as after 退出.
class MainWindowStop : public ProgramStopPort {
public:
    explicit MainWindowStop(Form1& form) : form_(&form) {}
    void StopProgram() override
    {
        QPointer<Form1> form = form_;
        QTimer::singleShot(0, [form] {
            if (form)
                form->close();
        });
    }

private:
    QPointer<Form1> form_;
};

} // namespace

void InstallBooksCommands(Form1& form)
{
    CommandTable& commands = form.Commands();
    commands.SetHandler("用户修改", [&form] { Form7::Change(&form); });
    commands.SetHandler("工具日志", [&form] { Form22::ShowLog(&form); });

    auto* stop = new MainWindowStop(form);
    SetProgramStopPort(stop);
    QObject::connect(&form, &QObject::destroyed, [stop] {
        if (&StopPort() == stop)
            SetProgramStopPort(nullptr);
        delete stop;
    });
}
