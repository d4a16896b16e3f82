// The thread that makes the documents' files ahead runs while the worker
// processes are forked: a process forked at any moment of it must find the
// heap usable.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "docwriter/site/NDocFiles.h"
#include "docwriter/base/NElementIds.h"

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

// Forks a process that allocates; true when it ended by itself in time.
bool AForkedProcessAllocates() {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        AllocateOfEverySize();
        ::_exit(0);
    }
    return EndsWithin(child, std::chrono::seconds(20));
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
        const bool ended = AForkedProcessAllocates();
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

// Stand-ins for elements: the ids only tell them apart by address.
const TAbsElement* Element(int I) {
    static long long Storage[64];
    return reinterpret_cast<const TAbsElement*>(&Storage[I]);
}

bool AppearsWithin(const std::vector<fs::path>& Paths, std::chrono::seconds Limit) {
    const auto Until = std::chrono::steady_clock::now() + Limit;
    while (!std::all_of(Paths.begin(), Paths.end(), [](const fs::path& P) { return fs::exists(P); }))
        if (std::chrono::steady_clock::now() > Until) return false;
        else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

std::string Text(const fs::path& P) {
    std::ifstream In(P);
    return std::string(std::istreambuf_iterator<char>(In), {});
}

TEST(DocumentFilesAhead, TheIdsFilesAreMadeAsTheyAreGivenAndTheQueueMakesOnlyTheRest) {
    const fs::path dir = fs::temp_directory_path() / ("orl-files-by-id-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteDocument((dir / "1.htm").string(), "old");  // an earlier run's: never this run's
    TElementIds ids;
    {
        TDocumentFilesAhead files(dir.string(), "htm", ids);
        for (int i = 0; i < 3; ++i) ids.IdOf(Element(i));
        ASSERT_TRUE(AppearsWithin({dir / "2.htm", dir / "3.htm"}, std::chrono::seconds(20)));
        // The ids of elements only linked to get none.
        files.StopTakingIds();
        ids.IdOf(Element(3));
        ids.IdOf(Element(4));
        // A template's file copied into the site over one made by id.
        WriteDocument((dir / "3.htm").string(), "copied");
        TDocumentPaths queue;
        std::vector<std::uint32_t> numbers;
        for (auto [name, number] : {std::pair<const char*, std::uint32_t>{"Home.htm", 0}, {"2.htm", 2}, {"4.htm", 4}}) {
            queue.Add([&](std::string& out) { out += (dir / name).string(); });
            numbers.push_back(number);
        }
        files.MakeJobFiles(std::move(queue), std::move(numbers));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!files.Passed(2) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(files.Passed(2));
        EXPECT_TRUE(fs::exists(dir / "Home.htm"));
        EXPECT_TRUE(fs::exists(dir / "4.htm"));
        EXPECT_FALSE(fs::exists(dir / "5.htm")) << "an id given after the records got a file";
        WriteDocument((dir / "2.htm").string(), "two");
        WriteDocument((dir / "Home.htm").string(), "home");
        files.Finish();
        files.RemoveUnwritten({(dir / "2.htm").string(), (dir / "Home.htm").string()});
    }
    EXPECT_EQ(Text(dir / "1.htm"), "old");
    EXPECT_EQ(Text(dir / "2.htm"), "two");
    EXPECT_EQ(Text(dir / "3.htm"), "copied");
    EXPECT_EQ(Text(dir / "Home.htm"), "home");
    EXPECT_FALSE(fs::exists(dir / "4.htm")) << "a queued document never made left its file";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"1.htm", "2.htm", "3.htm", "Home.htm"}));
    fs::remove_all(dir);
}

// A step that ended well: only the files of ids that got no document go,
// found without looking up every file made.
TEST(DocumentFilesAhead, AfterAStepThatEndedWellOnlyTheIdsWithoutADocumentLoseTheirFiles) {
    const fs::path dir = fs::temp_directory_path() / ("orl-files-untaken-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    TElementIds ids;
    {
        TDocumentFilesAhead files(dir.string(), "htm", ids);
        for (int i = 0; i < 5; ++i) ids.IdOf(Element(i));
        ASSERT_TRUE(AppearsWithin({dir / "1.htm", dir / "2.htm", dir / "3.htm", dir / "4.htm", dir / "5.htm"},
                                  std::chrono::seconds(20)));
        TDocumentPaths queue;
        queue.Add([&](std::string& out) { out += (dir / "Home.htm").string(); });
        queue.Add([&](std::string& out) { out += (dir / "2.htm").string(); });
        files.MakeJobFiles(std::move(queue), {0, 2});
        WriteDocument((dir / "Home.htm").string(), "home");
        WriteDocument((dir / "2.htm").string(), "two");
        // Documents queued later by links: one with text, one empty.
        WriteDocument((dir / "3.htm").string(), "three");
        WriteDocument((dir / "4.htm").string(), "");
        files.Finish();
        std::vector<std::string> written;
        for (const char* name : {"2.htm", "3.htm", "4.htm", "Home.htm"}) written.push_back((dir / name).string());
        std::sort(written.begin(), written.end());
        files.RemoveUntaken({written.begin(), written.end()});
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"2.htm", "3.htm", "4.htm", "Home.htm"}));
    EXPECT_EQ(Text(dir / "3.htm"), "three");
    fs::remove_all(dir);
}

TEST(DocumentFilesAhead, AnExportThatFailsLeavesNoneOfTheFilesMadeById) {
    const fs::path dir = fs::temp_directory_path() / ("orl-files-by-id-fail-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteDocument((dir / "2.htm").string(), "old");
    TElementIds ids;
    {
        TDocumentFilesAhead files(dir.string(), "htm", ids);
        for (int i = 0; i < 3; ++i) ids.IdOf(Element(i));
        ASSERT_TRUE(AppearsWithin({dir / "1.htm", dir / "3.htm"}, std::chrono::seconds(20)));
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"2.htm"});
    EXPECT_EQ(Text(dir / "2.htm"), "old");
    fs::remove_all(dir);
}

std::vector<std::string> Names(const fs::path& Dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A rerun: the files of the old site's numbers are made before any id is
// given (short gaps included, nothing past a long one), the ids then go on
// from there, and what no document took goes at the end.
TEST(DocumentFilesAhead, ARerunsFilesFollowTheOldSiteUntilTheIdsComeAndTheUntakenGo) {
    const fs::path base = fs::temp_directory_path() / ("orl-files-guessed-" + std::to_string(::getpid()));
    const fs::path old = base / "old", dir = base / "new";
    fs::remove_all(base);
    fs::create_directories(old);
    fs::create_directories(dir);
    for (const char* name : {"1.htm", "2.htm", "3.htm", "4.htm", "5.htm", "8.htm", "C0.htm", "Home.htm"})
        WriteDocument((old / name).string(), "old site");
    // Not a file, or not the name a number's file has: no number of the old
    // site's (each would carry the guess on past 8).
    fs::create_directory(old / "9.htm");
    fs::create_symlink("1.htm", old / "40.htm");
    for (const char* name : {"041.htm", "4a.htm", "42.html", ".htm"}) WriteDocument((old / name).string(), "other");
    WriteDocument((dir / "3.htm").string(), "not the run's");
    const int oldFd = ::open(old.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(oldFd, 0);
    TElementIds ids;
    {
        TDocumentFilesAhead files(dir.string(), "htm", oldFd);
        std::vector<fs::path> guessed;
        for (int n = 1; n <= 8; ++n) guessed.push_back(dir / (std::to_string(n) + ".htm"));
        ASSERT_TRUE(AppearsWithin(guessed, std::chrono::seconds(20)));
        // Once the thread has gone past the guess, it makes no file before
        // the ids come.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!files.GuessDone() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(files.GuessDone());
        EXPECT_EQ(Names(dir).size(), 8u) << "made past the old site's last number before a long gap";
        files.TakeIds(ids);
        for (int i = 0; i < 10; ++i) ids.IdOf(Element(i));
        ASSERT_TRUE(AppearsWithin({dir / "9.htm", dir / "A.htm"}, std::chrono::seconds(20)));
        files.StopTakingIds();
        TDocumentPaths queue;
        std::vector<std::uint32_t> numbers;
        for (auto [name, number] : {std::pair<const char*, std::uint32_t>{"Home.htm", 0}, {"1.htm", 1}, {"2.htm", 2},
                                    {"3.htm", 3}, {"9.htm", 9}}) {
            queue.Add([&](std::string& out) { out += (dir / name).string(); });
            numbers.push_back(number);
        }
        files.MakeJobFiles(std::move(queue), std::move(numbers));
        std::vector<std::string> written;
        for (const char* name : {"1.htm", "2.htm", "9.htm", "Home.htm"}) {
            WriteDocument((dir / name).string(), name);
            written.push_back((dir / name).string());
        }
        std::sort(written.begin(), written.end());
        files.Finish();
        files.RemoveUntaken({written.begin(), written.end()});
    }
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"1.htm", "2.htm", "3.htm", "9.htm", "Home.htm"}));
    EXPECT_EQ(Text(dir / "3.htm"), "not the run's");
    EXPECT_EQ(Text(dir / "9.htm"), "9.htm");

    // A run that fails before its export: the thread, waiting for ids,
    // ends, and only what was there before is left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteDocument((dir / "3.htm").string(), "not the run's");
    {
        TDocumentFilesAhead files(dir.string(), "htm", oldFd);
        ASSERT_TRUE(AppearsWithin({dir / "8.htm"}, std::chrono::seconds(20)));
    }
    EXPECT_EQ(Names(dir), std::vector<std::string>{"3.htm"});
    ::close(oldFd);
    fs::remove_all(base);
}

TEST(DocumentFilesAhead, AProcessForkedOnceTheQueueIsHandedOverCanAllocate) {
    const fs::path dir = fs::temp_directory_path() / ("orl-files-by-id-fork-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (int round = 0; round < 100; ++round) {
        TElementIds ids;
        TDocumentFilesAhead files(dir.string(), "htm", ids);
        // Ids given while the queue is handed over: the thread may be making
        // one by id (and growing its record of them) at that moment.
        for (int i = 0; i < 1 + round % 40; ++i) ids.IdOf(Element(i));
        TDocumentPaths queue;
        queue.Add([&](std::string& out) { out += (dir / "Home.htm").string(); });
        files.MakeJobFiles(std::move(queue), {0});
        const bool ended = AForkedProcessAllocates();
        files.Finish();
        files.RemoveUnwritten({});
        ASSERT_TRUE(ended) << "a process forked in round " << round << " hung in the heap";
    }
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orl::test
