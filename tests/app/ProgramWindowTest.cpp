// The window the program starts: every menu item, toolbar button and shortcut
// of its command table has a handler, so none stays disabled for want of one.
#include "app/ProgramWindow.h"
#include "mainwindow/CommandTable.h"
#include "mainwindow/Form1.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ProgramWindow, EveryCommandHasItsHandler)
{
    std::unique_ptr<Form1> window(MakeProgramWindow());
    window->Timer1().stop();
    const CommandTable& commands = window->Commands();
    ASSERT_FALSE(commands.Names().empty());
    for (const std::string& name : commands.Names())
        EXPECT_TRUE(commands.HasHandler(name)) << name;
}

} // namespace
