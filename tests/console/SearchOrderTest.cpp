// The site's search index lists names in their order with letter case set
// aside, every letter of the alphabet lowered alike: Z and z sort after y
// and its kin, A and a before b, and the underscore (between the upper- and
// lower-case letters in code order) before every letter. Run end to end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

// The names of the index's "n" list, in its order.
std::vector<std::string> IndexNames(const std::string& Script) {
    std::vector<std::string> names;
    const std::size_t at = Script.find("\nn:\"");
    if (at == std::string::npos) return names;
    const std::size_t end = Script.find("\",\n", at);
    const std::string list = Script.substr(at + 4, end - at - 4);
    std::size_t start = 0;
    for (;;) {
        const std::size_t sep = list.find("\\n", start);
        names.push_back(list.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) break;
        start = sep + 2;
    }
    return names;
}

TEST(SearchOrder, NamesSortWithLetterCaseAsideFromAToZ) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src";
    // Declared in no order of theirs.
    const std::vector<std::string> expected = {"_under", "ab", "Apple", "Azure", "yak", "Z", "Zebra", "zeta", "zZ"};
    std::string program = "program Main;\n\n";
    for (const char* name : {"zeta", "Zebra", "zZ", "Azure", "_under", "Apple", "yak", "Z", "ab"})
        program += std::string("procedure ") + name + "; begin end;\n";
    program += "\nbegin\nend.\n";
    WriteText(dir + "/Main.dpr", program);
    const TProgramResult r = home.Run({dir + "/Main.dpr", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    std::vector<std::string> listed;
    for (const std::string& name : IndexNames(ReadFileBytes(home.OutputRoot() + "/Main/_search.js")))
        for (const std::string& e : expected)
            if (name == e) listed.push_back(name);
    EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace orl::test
