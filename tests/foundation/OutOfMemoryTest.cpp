// A process that std::terminate ends for want of memory says so and exits
// with the program's code; any other termination is left as it was.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "foundation/OutOfMemory.h"

namespace orl {
namespace {

struct TEnded {
    int Status = 0;
    std::string Said;
};

// Runs Ending in a child whose standard error is kept.
template <class TEnding>
TEnded InChild(TEnding Ending) {
    int Pipe[2];
    if (::pipe(Pipe) != 0) return {};
    const pid_t Child = ::fork();
    if (Child == 0) {
        ::dup2(Pipe[1], STDERR_FILENO);
        ::close(Pipe[0]);
        SayOutOfMemoryAtTermination(7);
        Ending();
        ::_exit(0);
    }
    ::close(Pipe[1]);
    TEnded R;
    char Buffer[512];
    for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;) R.Said.append(Buffer, static_cast<std::size_t>(N));
    ::close(Pipe[0]);
    ::waitpid(Child, &R.Status, 0);
    return R;
}

// std::terminate with that exception as the one being handled.
template <class TException>
void ThrownUncaught() {
    try {
        throw TException("");
    } catch (...) {
        std::terminate();
    }
}

TEST(OutOfMemoryAtTermination, AnUncaughtBadAllocSaysMemoryRanOut) {
    const TEnded R = InChild([] {
        struct EBadAlloc : std::bad_alloc {
            explicit EBadAlloc(const char*) {}
        };
        ThrownUncaught<EBadAlloc>();
    });
    ASSERT_TRUE(WIFEXITED(R.Status)) << "signal " << WTERMSIG(R.Status) << ": " << R.Said;
    EXPECT_EQ(WEXITSTATUS(R.Status), 7);
    EXPECT_EQ(R.Said.rfind("Out of memory: the run ran out of memory", 0), 0u) << R.Said;
    EXPECT_EQ(R.Said.find('\n'), R.Said.size() - 1) << R.Said;
}

TEST(OutOfMemoryAtTermination, AnyOtherTerminationAbortsAsBefore) {
    const TEnded R = InChild([] { ThrownUncaught<std::runtime_error>(); });
    ASSERT_TRUE(WIFSIGNALED(R.Status)) << R.Said;
    EXPECT_EQ(WTERMSIG(R.Status), SIGABRT);
    EXPECT_EQ(R.Said.find("Out of memory"), std::string::npos) << R.Said;
}

}  // namespace
}  // namespace orl
