// The program may start itself again to set up its heap; the programs it
// starts in turn (the help compiler) see the environment the user gave it,
// whatever the user's own C library tunables are.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// Restores a variable of this process's environment as it was.
class TEnvironmentValue {
public:
    TEnvironmentValue(const char* Name, std::optional<std::string> Value) : FName(Name) {
        if (const char* Old = std::getenv(Name)) FOld = Old;
        if (Value) ::setenv(Name, Value->c_str(), 1);
        else ::unsetenv(Name);
    }
    ~TEnvironmentValue() {
        if (FOld) ::setenv(FName, FOld->c_str(), 1);
        else ::unsetenv(FName);
    }
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(ChildEnvironment, TheHelpCompilerSeesTheUsersOwnTunables) {
    struct TCase {
        const char* Name;
        std::optional<std::string> Tunables;
    };
    for (const TCase& C : {TCase{"none", std::nullopt}, TCase{"others", std::string("glibc.malloc.tcache_count=5")},
                           TCase{"empty", std::string()},
                           TCase{"the user's own heap choice", std::string("glibc.malloc.hugetlb=0")}}) {
        SCOPED_TRACE(C.Name);
        TConsoleHome Home;
        const TEnvironmentValue Tunables("GLIBC_TUNABLES", C.Tunables);
        const std::string compiler = Home.Root + "/hhc.sh";
        const std::string seen = Home.Root + "/seen.txt";
        // Each variable as "name=value", or "name unset".
        WriteText(compiler, "#!/bin/sh\nfor v in GLIBC_TUNABLES ORTOLANE_HEAP_STARTED_AGAIN; do\n"
                            "  if eval \"[ -n \\\"\\${$v+x}\\\" ]\"; then eval \"echo $v=\\$$v\"; else echo \"$v unset\"; fi\n"
                            "done > " + seen + "\necho compiled > Run.chm\n");
        fs::permissions(compiler, fs::perms::owner_all);
        WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + compiler + "\n");
        WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + Home.Root + "/Out\n"
                                          "CreateChmProjectFiles=1\nCompileChmProject=1\n[Project]\nPath=" +
                                              kSampleDir + "/SampleApp.dpr\nSearchDirs=" + kSampleDir + "/Lib\n");
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        const std::string expected =
            (C.Tunables ? "GLIBC_TUNABLES=" + *C.Tunables : std::string("GLIBC_TUNABLES unset")) +
            "\nORTOLANE_HEAP_STARTED_AGAIN unset\n";
        EXPECT_EQ(ReadFileBytes(seen), expected);
    }
}

}  // namespace
}  // namespace orl::test
