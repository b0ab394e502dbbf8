/*
 * Forks a child that runs the work and writes its answer into a pipe, while the parent reads that
 * pipe to its end and then turns the child's exit status into the result.
 */
#include "books/ProcessOfItsOwn.h"

#include <csignal>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

std::string ReadToEnd(int fd)
{
    std::string text;
    char buffer[512];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

std::string InProcess(const std::function<std::string()>& work)
{
    int answer[2];
    if (::pipe(answer) != 0)
        return "failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        const std::string text = work();
        if (::write(answer[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            ::_exit(1);
        ::_exit(0);
    }
    ::close(answer[1]);
    // Reading comes before waiting: a child whose answer is larger than the pipe holds would
    // otherwise block in its write and never exit.
    const std::string text = ReadToEnd(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return "killed";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "failed";
}
