// The thread that makes the documents' files ahead runs while the worker
// processes are forked: a process forked at any moment of it must find the
// heap usable.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "docwriter/NDocFiles.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// Allocates blocks of every small size, enough of each that the heap's
// shared stock is reached, not only what this thread keeps at hand.
void AllocateOfEverySize() {
    std::vector<void*> blocks;
    for (std::size_t size = 8; size <= 1024; size += 8)
        for (int i = 0; i < 300; ++i) blocks.push_back(std::malloc(size));
    for (void* b : blocks) std::free(b);
}

// True when the child ended by itself within the time; else it is killed.
bool EndsWithin(pid_t child, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

TEST(DocumentFilesAhead, AProcessForkedAtAnyMomentOfTheThreadCanAllocate) {
    const fs::path dir = fs::temp_directory_path() / ("orl-files-ahead-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Few files: the thread is done with them at about the moment of the fork.
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> paths;
        for (int i = 0; i < round % 4; ++i) paths.push_back((dir / ("D" + std::to_string(i) + ".htm")).string());
        TDocumentFilesAhead files(paths);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AllocateOfEverySize();
            ::_exit(0);
        }
        const bool ended = EndsWithin(child, std::chrono::seconds(20));
        // Finish stops the thread where it is: on a busy machine it may not
        // have reached the last files yet.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::all_of(paths.begin(), paths.end(), [](const std::string& p) { return fs::exists(p); }) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        files.Finish();
        ASSERT_TRUE(ended) << "a process forked in round " << round << " hung in the heap";
        for (const std::string& p : paths) EXPECT_TRUE(fs::exists(p)) << p;
        files.RemoveUnwritten({});
        for (const std::string& p : paths) EXPECT_FALSE(fs::exists(p)) << p;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orl::test
