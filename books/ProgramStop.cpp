#include "books/ProgramStop.h"

#include "core/storage/BookDatabaseOps.h"
#include "pages/InstalledPort.h"

#include <QCoreApplication>

namespace {
InstalledPort<ProgramStopPort>& Installed()
{
    static InstalledPort<ProgramStopPort> port;
    return port;
}
} // namespace

void ProgramStopPort::StopProgram()
{
    // No main window holds a book: close the database and let every running
    // event loop end, so the program leaves through its normal return path.
    CloseBookDatabase();
    QCoreApplication::exit(0);
}

ProgramStopPort& StopPort() { return Installed().get(); }

ProgramStopPort* SetProgramStopPort(ProgramStopPort* port) { return Installed().install(port); }
