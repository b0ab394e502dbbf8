#pragma once
// Runs a piece of a test as a program of its own: a fork whose answer comes
// back through a pipe, so a kill or a crash in it ends only that program.
#include <functional>
#include <string>

// Runs `work` in a process of its own; its answer, "killed" when it was
// killed, "failed" when it ended otherwise.
std::string InProcess(const std::function<std::string()>& work);

// What comes through the read end of a pipe until the writers close it;
// the end is closed then.
std::string ReadToEnd(int fd);
