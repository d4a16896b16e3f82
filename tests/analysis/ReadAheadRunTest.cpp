// Runs whose unit files are read ahead of the parse: every module gets its
// own file's text, a file found otherwise than the read ahead guessed is
// read where it is, and a file that cannot be read fails the run naming it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

std::string Unit(const std::string& Name, const std::string& Uses) {
    return "unit " + Name + ";\ninterface\n" + (Uses.empty() ? "" : "uses " + Uses + ";\n") + "const " + Name +
           "Value = 1;\nimplementation\nend.\n";
}

TEST(ReadAheadRun, EveryModuleHasItsOwnFilesText) {
    TempFolder dir;
    // Depth first: Main, A, C, B, D, E (E from B's implementation).
    dir.Write("Main.dpr", "program Main;\nuses A, B;\nbegin\nend.\n");
    dir.Write("A.pas", Unit("A", "C"));
    dir.Write("B.pas", "unit B;\ninterface\nuses C, D;\nimplementation\nuses E;\nend.\n");
    dir.Write("C.pas", Unit("C", ""));
    dir.Write("D.pas", Unit("D", "C"));
    dir.Write("E.pas", Unit("E", "D"));
    TDriverRun run(dir / "Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    EXPECT_EQ(run.ModuleNames(), (std::vector<std::string>{"Main", "System", "A", "C", "B", "D", "E"}));
    for (const char* Name : {"A", "B", "C", "D", "E"}) {
        const TSourceModule* m = run.Module(Name);
        ASSERT_NE(m, nullptr) << Name;
        ASSERT_EQ(m->SourcePaths().size(), 1u) << Name;
        EXPECT_EQ(m->SourcePaths()[0], dir / (std::string(Name) + ".pas"));
        EXPECT_EQ(m->GetSourceLine(0), std::string("unit ") + Name + ";");
    }
}

TEST(ReadAheadRun, AUnitFoundByItsOwnPathIsReadFromThatPath) {
    TempFolder dir;
    // The main folder holds a unit of the same name that the program does
    // not use: it names its own file.
    dir.Write("Main.dpr", "program Main;\nuses A in 'sub\\A.pas';\nbegin\nend.\n");
    dir.Write("A.pas", Unit("A", "") + "{ the unused one }\n");
    dir.Write("sub/A.pas", Unit("A", ""));
    TDriverRun run(dir / "Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    const TSourceModule* a = run.Module("A");
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(a->SourcePaths().empty());
    EXPECT_EQ(a->SourcePaths()[0], dir / "sub/A.pas");
    EXPECT_EQ(a->CodeLines().Count(), 5);  // the unused one has a line more
}

TEST(ReadAheadRun, ANameThatAPipeAnswersToIsNotReadAhead) {
    TempFolder dir;
    dir.Write("Main.dpr", "program Main;\nuses A in 'sub\\A.pas';\nbegin\nend.\n");
    dir.Write("sub/A.pas", Unit("A", ""));
    ASSERT_EQ(::mkfifo((dir / "A.pas").c_str(), 0600), 0);
    // A reader of the pipe would wait for a writer to the end of the run:
    // if one waits, it is let go after a while, and the test fails.
    std::atomic<bool> done{false}, letGo{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (done) return;
        const int fd = ::open((dir / "A.pas").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            letGo = true;
            ::close(fd);
        }
    });
    TDriverRun run(dir / "Main.dpr");
    const bool ok = run.Run();
    done = true;
    watchdog.join();
    EXPECT_TRUE(ok) << run.Error;
    EXPECT_FALSE(letGo) << "the pipe was opened for reading";
}

TEST(ReadAheadRun, AUsedFileThatCannotBeDecodedFailsTheRunNamingIt) {
    TempFolder dir;
    dir.Write("Main.dpr", "program Main;\nuses Good, Bad;\nbegin\nend.\n");
    dir.Write("Good.pas", Unit("Good", ""));
    // Marked as UTF-8, and not.
    dir.Write("Bad.pas", "\xEF\xBB\xBFunit Bad;\ninterface\nconst S = '\xC3\x28';\nimplementation\nend.\n");
    TDriverRun run(dir / "Main.dpr");
    ASSERT_FALSE(run.Run());
    EXPECT_NE(run.Error.find("An encoding error occurred in " + (dir / "Bad.pas")), std::string::npos) << run.Error;
}

}  // namespace
}  // namespace orl
