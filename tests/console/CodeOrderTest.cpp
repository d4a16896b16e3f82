// The console program's code is linked in the order of cmake/ORLCMD.order:
// the functions an empty program's run executes lie together at the start of
// its code, so that a small run maps little more of the program than them,
// and the list still names the program's functions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TFunction {
    std::uint64_t Address = 0;
    std::uint64_t Size = 0;
};

// The names of the list, by tier (the first tier first), and each tier's
// heading in Labels.
std::vector<std::vector<std::string>> ListedTiers(std::vector<std::string>* Labels = nullptr) {
    std::ifstream in(std::string(ORTOLANE_SOURCE_DIR) + "/cmake/ORLCMD.order");
    std::vector<std::vector<std::string>> tiers;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# tier", 0) == 0) {
            tiers.emplace_back();
            if (Labels != nullptr) Labels->push_back(line);
        } else if (!line.empty() && line[0] != '#' && !tiers.empty()) {
            tiers.back().push_back(line);
        }
    }
    return tiers;
}

// The program's functions by name, as nm gives them.
std::map<std::string, TFunction> ProgramFunctions() {
    std::map<std::string, TFunction> functions;
    FILE* nm = ::popen("nm -S --defined-only '" ORTOLANE_ORLCMD "' 2>/dev/null", "r");
    if (nm == nullptr) return functions;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, nm) != nullptr) {
        std::istringstream row(buffer);
        std::string address, size, type, name;
        if (!(row >> address >> size >> type >> name)) continue;
        if (type != "t" && type != "T" && type != "w" && type != "W") continue;
        const TFunction f{std::stoull(address, nullptr, 16), std::stoull(size, nullptr, 16)};
        if (f.Size > 0) functions.emplace(name, f);
    }
    ::pclose(nm);
    return functions;
}

}  // namespace

TEST(CodeOrder, FunctionsAnEmptyProgramsRunExecutesLieTogetherAtTheStartOfTheCode) {
    if (!ORTOLANE_CODE_ORDERED) GTEST_SKIP() << "the program is linked in no order of its own (no lld linker)";
    const auto tiers = ListedTiers();
    ASSERT_GE(tiers.size(), 2u) << "the list has no tiers";
    const auto functions = ProgramFunctions();
    ASSERT_FALSE(functions.empty()) << "nm read no functions of " << ORTOLANE_ORLCMD;
    std::uint64_t start = UINT64_MAX;
    for (const auto& [name, f] : functions) start = std::min(start, f.Address);
    std::uint64_t bytes = 0;
    std::vector<TFunction> first;
    for (const std::string& name : tiers[0]) {
        const auto it = functions.find(name);
        if (it == functions.end()) continue;
        first.push_back(it->second);
        bytes += it->second.Size;
    }
    ASSERT_GT(bytes, 0u);
    // Unordered, they spread over the whole code (55 to 65 % of their bytes
    // lay within the span they take together); a few that the linker places
    // itself may lie elsewhere, and the span gets a page-mapping's slack.
    const std::uint64_t end = start + bytes + bytes / 20 + 64 * 1024;
    std::uint64_t inside = 0;
    for (const TFunction& f : first)
        if (f.Address + f.Size <= end) inside += f.Size;
    EXPECT_GE(inside * 100, bytes * 95) << inside << " of " << bytes
                                        << " bytes of the first tier's functions lie at the start of the code";
}

// The C runtime's functions every run executes at its start (frame_dummy,
// register_tm_clones) have no size of their own: the list names them all the
// same, and they lie with the first tier rather than in the unordered rest,
// where each mapped 64 KB of code no small run executes.
TEST(CodeOrder, TheCRuntimesStartFunctionsLieWithTheFirstTier) {
    if (!ORTOLANE_CODE_ORDERED) GTEST_SKIP() << "the program is linked in no order of its own (no lld linker)";
    const auto tiers = ListedTiers();
    ASSERT_FALSE(tiers.empty());
    if (std::find(tiers[0].begin(), tiers[0].end(), "frame_dummy") == tiers[0].end())
        GTEST_SKIP() << "the list was written by a C runtime without frame_dummy";
    const auto functions = ProgramFunctions();
    ASSERT_FALSE(functions.empty()) << "nm read no functions of " << ORTOLANE_ORLCMD;
    std::uint64_t start = UINT64_MAX, bytes = 0;
    for (const auto& [name, f] : functions) start = std::min(start, f.Address);
    for (const std::string& name : tiers[0])
        if (const auto it = functions.find(name); it != functions.end()) bytes += it->second.Size;
    FILE* nm = ::popen("nm --defined-only '" ORTOLANE_ORLCMD "' 2>/dev/null", "r");
    ASSERT_NE(nm, nullptr);
    std::uint64_t frameDummy = 0;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, nm) != nullptr) {
        std::istringstream row(buffer);
        std::string address, type, name;
        if (row >> address >> type >> name && name == "frame_dummy") frameDummy = std::stoull(address, nullptr, 16);
    }
    ::pclose(nm);
    ASSERT_NE(frameDummy, 0u) << "the program has no frame_dummy";
    EXPECT_LT(frameDummy, start + bytes + bytes / 20 + 64 * 1024);
}

TEST(CodeOrder, TheListNamesTheProgramsFunctions) {
    if (!ORTOLANE_CODE_ORDERED) GTEST_SKIP() << "the program is linked in no order of its own (no lld linker)";
#ifndef __OPTIMIZE__
    GTEST_SKIP() << "the list names the functions of an optimised build";
#endif
    const auto functions = ProgramFunctions();
    ASSERT_FALSE(functions.empty()) << "nm read no functions of " << ORTOLANE_ORLCMD;
    std::size_t listed = 0, found = 0;
    for (const auto& tier : ListedTiers())
        for (const std::string& name : tier) {
            ++listed;
            found += functions.count(name);
        }
    ASSERT_GT(listed, 0u);
    // A list older than the code (functions renamed, merged or inlined since)
    // lays out less of what runs execute: tools/codeorder/make_order.sh
    // writes it anew from a Release build.
    EXPECT_GE(found * 100, listed * 90) << found << " of the " << listed
                                        << " functions the list names are the program's";
}

// The C++ library's functions are the program's own, ordered with it: bound
// to the shared library, each one a run executes mapped 64 KB of that
// library's code around it, wherever the list placed its callers. The
// allocation functions every run executes lie with the ordered code, not
// in the unordered rest.
TEST(CodeOrder, TheCxxLibrarysFunctionsAreTheProgramsAndLieInTheOrder) {
    if (!ORTOLANE_CODE_ORDERED) GTEST_SKIP() << "the program is linked in no order of its own (no lld linker)";
    if (!ORTOLANE_CXX_LIBRARY_LINKED_IN) GTEST_SKIP() << "no static C++ library to link into the program";
    FILE* nm = ::popen("nm -D --undefined-only '" ORTOLANE_ORLCMD "' 2>/dev/null", "r");
    ASSERT_NE(nm, nullptr);
    std::vector<std::string> bound, imports;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, nm) != nullptr) {
        std::istringstream row(buffer);
        std::string type, name;
        if (!(row >> type >> name)) continue;
        imports.push_back(name);
        for (const char* version : {"@GLIBCXX_", "@CXXABI_", "@GCC_"})
            if (name.find(version) != std::string::npos) bound.push_back(name);
    }
    ::pclose(nm);
    ASSERT_FALSE(imports.empty()) << "nm read no imports of " << ORTOLANE_ORLCMD;
    EXPECT_TRUE(bound.empty()) << bound.size() << " functions bound to the shared C++ library or its runtime, the first "
                               << bound.front();

    const auto functions = ProgramFunctions();
    ASSERT_FALSE(functions.empty()) << "nm read no functions of " << ORTOLANE_ORLCMD;
    // Where the listed functions end: the unordered rest follows.
    std::uint64_t orderedEnd = 0;
    std::set<std::string> listed;
    for (const auto& tier : ListedTiers())
        for (const std::string& name : tier) {
            listed.insert(name);
            if (const auto it = functions.find(name); it != functions.end())
                orderedEnd = std::max(orderedEnd, it->second.Address + it->second.Size);
        }
    for (const char* name : {"_Znwm", "_ZdlPvm", "_ZNSt6locale5facet18_S_initialize_onceEv"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(listed.count(name), 1u) << "the list does not name it";
        const auto it = functions.find(name);
        ASSERT_NE(it, functions.end()) << "the program has no function of that name";
        EXPECT_LT(it->second.Address, orderedEnd) << "it lies in the unordered rest";
    }
}

// A main process maps none of the code the document workers alone run: the
// list's tiers of those come after every function a main process runs, and
// the program lies so.
TEST(CodeOrder, TheFunctionsTheWorkersAloneRunLieAfterAllAMainProcessRuns) {
    if (!ORTOLANE_CODE_ORDERED) GTEST_SKIP() << "the program is linked in no order of its own (no lld linker)";
    std::vector<std::string> labels;
    const auto tiers = ListedTiers(&labels);
    const auto functions = ProgramFunctions();
    ASSERT_FALSE(functions.empty()) << "nm read no functions of " << ORTOLANE_ORLCMD;
    std::vector<TFunction> mainRuns, workersAlone;
    bool aloneMet = false;
    for (std::size_t t = 0; t < tiers.size(); ++t) {
        const bool alone = labels[t].find("workers alone") != std::string::npos;
        EXPECT_TRUE(alone || !aloneMet) << labels[t] << " follows a tier of the workers alone";
        aloneMet = aloneMet || alone;
        for (const std::string& name : tiers[t])
            if (const auto it = functions.find(name); it != functions.end())
                (alone ? workersAlone : mainRuns).push_back(it->second);
    }
    ASSERT_TRUE(aloneMet) << "the list has no tier of the workers alone";
    ASSERT_FALSE(mainRuns.empty());
    ASSERT_FALSE(workersAlone.empty());
    // Where 95 % of the bytes a main process runs end, in address order (a
    // few the linker places itself may lie elsewhere).
    std::sort(mainRuns.begin(), mainRuns.end(), [](const TFunction& a, const TFunction& b) { return a.Address < b.Address; });
    std::uint64_t bytes = 0, counted = 0, end = 0;
    for (const TFunction& f : mainRuns) bytes += f.Size;
    for (const TFunction& f : mainRuns) {
        counted += f.Size;
        end = f.Address + f.Size;
        if (counted * 100 >= bytes * 95) break;
    }
    std::uint64_t alone = 0, after = 0;
    for (const TFunction& f : workersAlone) {
        alone += f.Size;
        if (f.Address >= end) after += f.Size;
    }
    EXPECT_GE(after * 100, alone * 95) << after << " of " << alone
                                       << " bytes the workers alone run lie after what a main process runs";
}

// The embedded tables lie in a section of their own, after the read-only
// data of the program's code: mixed into it, the small tables every run
// reads (character classes, code pages) lay after them, and an empty
// program's run mapped the pages of the old targets' tables around those.
TEST(CodeOrder, TheEmbeddedTablesLieAfterTheProgramsOtherReadOnlyData) {
    FILE* nm = ::popen("nm -n --defined-only '" ORTOLANE_ORLCMD "' 2>/dev/null", "r");
    ASSERT_NE(nm, nullptr);
    std::uint64_t firstEmbedded = UINT64_MAX;
    std::vector<std::pair<std::uint64_t, std::string>> others;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, nm) != nullptr) {
        std::istringstream row(buffer);
        std::string address, type, name;
        if (!(row >> address >> type >> name) || (type != "r" && type != "R")) continue;
        const std::uint64_t at = std::stoull(address, nullptr, 16);
        if (name.rfind("ortolane_embedded_", 0) == 0)
            firstEmbedded = std::min(firstEmbedded, at);
        else if (name.rfind("__", 0) != 0 || name.find("FRAME") == std::string::npos)
            others.emplace_back(at, name);  // not the linker's marks of the unwind tables, which follow
    }
    ::pclose(nm);
    ASSERT_NE(firstEmbedded, UINT64_MAX) << "nm found no embedded table in " << ORTOLANE_ORLCMD;
    ASSERT_FALSE(others.empty());
    for (const auto& [at, name] : others) EXPECT_LT(at, firstEmbedded) << name;
}
