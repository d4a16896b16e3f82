// The environment a test found, put back when it ends.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace orl::test {

// The variables named as they were when it was made, put back when it goes:
// a test that starts a program with a HOME or TMPDIR of its own leaves the
// next test of the process (shuffled, repeated) the environment it found,
// not a folder since removed.
class TKeptEnvironment {
public:
    explicit TKeptEnvironment(std::initializer_list<const char*> Names) {
        for (const char* Name : Names) {
            const char* Value = std::getenv(Name);
            FKept.push_back({Name, Value != nullptr, Value != nullptr ? Value : ""});
        }
    }
    ~TKeptEnvironment() {
        for (const TKept& K : FKept) {
            if (K.Set)
                setenv(K.Name, K.Value.c_str(), 1);
            else
                unsetenv(K.Name);
        }
    }
    TKeptEnvironment(const TKeptEnvironment&) = delete;
    TKeptEnvironment& operator=(const TKeptEnvironment&) = delete;

private:
    struct TKept {
        const char* Name;
        bool Set;
        std::string Value;
    };
    std::vector<TKept> FKept;
};

}  // namespace orl::test
