#pragma once
// Another program on the books of a test (another computer on a shared
// folder): a child process that uses only the book layer.
#include "support/FixtureBook.h"

#include "core/BookPresence.h"
#include "core/storage/BookDatabase.h"

#include <functional>
#include <string>
#include <utility>

#include <sys/wait.h>
#include <unistd.h>

class OtherProgram {
public:
    // The child holds the book open (as a program that opened it does) until Stop().
    static OtherProgram HoldingOpen(const std::string& book)
    {
        int ready[2], stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0)
            return OtherProgram(-1, -1);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            BookPresence presence;
            const char held = presence.HoldShared(book) ? '1' : '0';
            (void)::write(ready[1], &held, 1);
            char ignored;
            (void)::read(stop[0], &ignored, 1); // returns once the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        char held = '0';
        (void)::read(ready[0], &held, 1);
        ::close(ready[0]);
        return OtherProgram(pid, held == '1' ? stop[1] : -1);
    }
    // The child writes the whole table `载荷` in `rounds` separate commits.
    static OtherProgram Writing(const std::string& book, int rounds)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                BookDatabase db;
                db.Open(book, FixtureBook::password());
                for (int round = 1; round <= rounds; ++round)
                    db.RunSql("UPDATE 载荷 SET 轮 = " + std::to_string(round));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        return OtherProgram(pid, -1);
    }
    // The child answers each command the test sends (Ask) with the one-line
    // text `answer` gives, in the child, until Stop().
    static OtherProgram Answering(std::function<std::string(char)> answer)
    {
        int commands[2], answers[2];
        if (::pipe(commands) != 0 || ::pipe(answers) != 0)
            return OtherProgram(-1, -1);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(commands[1]);
            ::close(answers[0]);
            for (char command; ::read(commands[0], &command, 1) == 1;) {
                const std::string line = answer(command) + "\n";
                if (::write(answers[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                    ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(commands[0]);
        ::close(answers[1]);
        OtherProgram other(pid, commands[1]);
        other.answers_ = answers[0];
        return other;
    }
    OtherProgram(OtherProgram&& other) noexcept
        : pid_(std::exchange(other.pid_, -1)), stop_(std::exchange(other.stop_, -1)),
          answers_(std::exchange(other.answers_, -1))
    {
    }
    ~OtherProgram() { Stop(); }

    bool holding() const { return stop_ >= 0; }
    // The child's answer to `command` (Answering), without its line end.
    std::string Ask(char command)
    {
        if (stop_ < 0 || ::write(stop_, &command, 1) != 1)
            return "no child";
        std::string line;
        for (char c; ::read(answers_, &c, 1) == 1 && c != '\n';)
            line += c;
        return line;
    }
    // Ends the hold (if any) and waits for the child; its exit code.
    int Stop()
    {
        if (stop_ >= 0)
            ::close(std::exchange(stop_, -1));
        if (answers_ >= 0)
            ::close(std::exchange(answers_, -1));
        if (pid_ <= 0)
            return -1;
        int status = 0;
        ::waitpid(std::exchange(pid_, -1), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    OtherProgram(pid_t pid, int stop) : pid_(pid), stop_(stop) {}
    pid_t pid_;
    int stop_;        // the child's command pipe; closing it ends the child
    int answers_ = -1; // the child's answers (Answering)
};
