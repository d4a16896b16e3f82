#pragma once
// What the programs a run starts find in their environment: a help compiler
// that writes down the variables the programs may set for themselves, and a
// variable of this process's environment set for a test's while.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace orl::test {

// The C library's tunables, which a program could change for the programs
// it starts.
inline constexpr const char* kProbedVariables = "GLIBC_TUNABLES";

// A help compiler at Path that writes into Seen each probed variable as
// "name=value", or "name unset", a line each; then makes the help file.
inline void WriteEnvironmentProbe(const std::string& Path, const std::string& Seen) {
    std::ofstream(Path, std::ios::binary)
        << "#!/bin/sh\nfor v in " << kProbedVariables << "; do\n"
        << "  if eval \"[ -n \\\"\\${$v+x}\\\" ]\"; then eval \"echo $v=\\$$v\"; else echo \"$v unset\"; fi\n"
        << "done > '" << Seen << "'\necho compiled > Run.chm\n";
    ::chmod(Path.c_str(), 0700);
}

// What the probe writes where GLIBC_TUNABLES is Tunables (none: unset) and
// nothing else was left behind.
inline std::string ProbedAsTheUsers(const std::optional<std::string>& Tunables) {
    return (Tunables ? "GLIBC_TUNABLES=" + *Tunables : std::string("GLIBC_TUNABLES unset")) + "\n";
}

// Sets (or, with no value, unsets) a variable of this process's environment,
// and puts it back as it was.
class TEnvironmentValue {
public:
    TEnvironmentValue(const char* Name, const std::optional<std::string>& Value) : FName(Name) {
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

// The user's tunables of the cases: none, others, empty, and a choice of
// the heap's pages.
inline const std::optional<std::string> kUsersTunables[] = {
    std::nullopt, std::string("glibc.malloc.tcache_count=5"), std::string(), std::string("glibc.malloc.hugetlb=0")};

}  // namespace orl::test
