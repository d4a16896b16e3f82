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
        TDocumentPaths list;
        for (const std::string& p : paths) list.Add([&p](std::string& out) { out += p; });
        TDocumentFilesAhead files(std::move(list));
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

TEST(DocumentPaths, EachPathReadsBackWholeAndEndedForTheSystem) {
    TDocumentPaths list;
    const std::vector<std::string> paths = {"/site/1.htm", "", "/site/Home.htm", "/site/ABCDEF.htm"};
    list.Reserve(1, 4);  // too small: the text grows past it
    for (const std::string& p : paths) list.Add([&p](std::string& out) { out += p; });
    ASSERT_EQ(list.Count(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(list.View(i), paths[i]);
        EXPECT_EQ(std::string(list.CStr(i)), paths[i]);
    }
}

TEST(DocumentFilesAhead, OnlyTheFilesMadeHereAndNeverWrittenAreRemoved) {
    const fs::path dir = fs::temp_directory_path() / ("orl-files-ahead-rm-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string there = (dir / "1.htm").string(), written = (dir / "2.htm").string(),
                      unwritten = (dir / "3.htm").string();
    WriteDocument(there, "old");  // not made ahead: stays
    TDocumentPaths list;
    for (const std::string* p : {&there, &written, &unwritten}) list.Add([p](std::string& out) { out += *p; });
    TDocumentFilesAhead files(std::move(list));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(fs::exists(written) && fs::exists(unwritten)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    files.Finish();
    files.RemoveUnwritten({written});
    EXPECT_TRUE(fs::exists(there));
    EXPECT_TRUE(fs::exists(written));
    EXPECT_FALSE(fs::exists(unwritten));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orl::test
