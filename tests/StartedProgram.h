#pragma once
// A built program started by a test and not waited for: the test acts while
// it runs (sends it a signal, starts another beside it), then waits itself.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace orl::test {

// Starts Program with Args, its standard input /dev/null, its standard
// output to OutFile and its standard error to ErrFile (to OutFile when
// empty). With OwnGroup, it leads a process group of its own, as a shell
// starts a job, so that a signal can reach it and all it started.
inline pid_t StartProgram(const std::string& Program, const std::vector<std::string>& Args,
                          const std::string& OutFile, const std::string& ErrFile = {}, bool OwnGroup = false) {
    std::vector<char*> argv{const_cast<char*>(Program.c_str())};
    for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (OwnGroup) ::setpgid(0, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ErrFile.empty() ? out : ::open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(Program.c_str(), argv.data());
        ::_exit(127);
    }
    if (OwnGroup && pid > 0) ::setpgid(pid, pid);
    return pid;
}

// Waits for Pid; its wait status (WIFEXITED and its kin tell it).
inline int WaitForProgram(pid_t Pid) {
    int status = 0;
    while (::waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace orl::test
