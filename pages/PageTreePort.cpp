/*
 * One file-local slot backs both port lookup and replacement.
 */
#include "pages/PageTreePort.h"

#include "pages/InstalledPort.h"

namespace {
// Constant initialization makes this ready before any dynamic initializer.
constinit InstalledPort<PageTreePort> treePort;
} // namespace

PageTreePort& TreePort() { return treePort.get(); }

PageTreePort* SetTreePort(PageTreePort* port) { return treePort.install(port); }
