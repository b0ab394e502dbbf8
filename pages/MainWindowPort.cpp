#include "pages/MainWindowPort.h"

namespace {
MainWindowPort headlessPort;
MainWindowPort* installedPort = &headlessPort;
} // namespace

MainWindowPort& PagePort() { return *installedPort; }

MainWindowPort* SetPagePort(MainWindowPort* port)
{
    MainWindowPort* previous = installedPort == &headlessPort ? nullptr : installedPort;
    installedPort = port ? port : &headlessPort;
    return previous;
}
