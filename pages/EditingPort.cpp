#include "pages/EditingPort.h"

#include "pages/InstalledPort.h"

namespace {
constinit InstalledPort<EditingPort> editPort;
} // namespace

EditingPort& EditPort() { return editPort.get(); }

EditingPort* SetEditPort(EditingPort* port)
{
    EditingPort* previous = editPort.install(port);
    SetPagePort(port);
    return previous;
}
