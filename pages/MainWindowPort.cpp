/*
 * Keeps the one port that both functions below share.
 */
#include "pages/MainWindowPort.h"

#include "pages/InstalledPort.h"

namespace {
// Initialized at compile time, so other files' static constructors can already use it.
constinit InstalledPort<MainWindowPort> pagePort;
} // namespace

MainWindowPort& PagePort() { return pagePort.get(); }

MainWindowPort* SetPagePort(MainWindowPort* port) { return pagePort.install(port); }
