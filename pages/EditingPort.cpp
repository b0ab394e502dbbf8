#include "pages/EditingPort.h"

namespace {
EditingPort headlessEditPort;
EditingPort* installedEditPort = &headlessEditPort;
} // namespace

EditingPort& EditPort() { return *installedEditPort; }

EditingPort* SetEditPort(EditingPort* port)
{
    EditingPort* previous = installedEditPort == &headlessEditPort ? nullptr : installedEditPort;
    installedEditPort = port ? port : &headlessEditPort;
    SetPagePort(port);
    return previous;
}
