// How the console program is linked: position-independent, its relocated
// data read-only once started and its stack not executable; where the build
// packs them, its relative relocations packed (as plain entries they were
// some 190 KB that every process read and kept resident at its start); and,
// where its code is ordered, its exception tables after its unwind tables,
// away from the read-only data every run reads.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

// What readelf prints with Options about the program, or nothing.
std::string Readelf(const std::string& Options) {
    std::string text;
    FILE* out = ::popen(("readelf " + Options + " '" ORTOLANE_ORLCMD "' 2>/dev/null").c_str(), "r");
    if (out == nullptr) return text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    ::pclose(out);
    return text;
}

std::size_t CountOf(const std::string& Text, const std::string& What) {
    std::size_t n = 0;
    for (std::size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + What.size())) ++n;
    return n;
}

// The line of the segment of that type in readelf's program headers.
std::string SegmentLine(const std::string& Headers, const std::string& Type) {
    const std::size_t at = Headers.find("  " + Type + " ");
    if (at == std::string::npos) return {};
    return Headers.substr(at, Headers.find('\n', at) - at);
}

// The program's sections by name: their addresses, as readelf gives them.
std::map<std::string, std::uint64_t> SectionAddresses() {
    std::map<std::string, std::uint64_t> sections;
    std::istringstream lines(Readelf("-SW"));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t close = line.find(']');
        if (line.find('[') == std::string::npos || close == std::string::npos) continue;
        std::istringstream row(line.substr(close + 1));
        std::string name, type, address;
        if (row >> name >> type >> address && address.find_first_not_of("0123456789abcdef") == std::string::npos)
            sections[name] = std::stoull(address, nullptr, 16);
    }
    return sections;
}

}  // namespace

TEST(ProgramLink, TheProgramIsPositionIndependentWithReadOnlyRelocatedDataAndNoExecutableStack) {
    const std::string headers = Readelf("-lW");
    if (headers.empty()) GTEST_SKIP() << "no readelf";
    EXPECT_NE(headers.find("Position-Independent Executable"), std::string::npos) << headers.substr(0, 200);
    EXPECT_FALSE(SegmentLine(headers, "GNU_RELRO").empty()) << "no segment made read-only after relocation";
    const std::string stack = SegmentLine(headers, "GNU_STACK");
    ASSERT_FALSE(stack.empty()) << "no stack segment";
    EXPECT_EQ(stack.find(" RWE "), std::string::npos) << stack;
}

TEST(ProgramLink, TheRelativeRelocationsArePackedWhereTheBuildPacksThem) {
    if (!ORTOLANE_RELATIVE_RELOCS_PACKED) GTEST_SKIP() << "no linker here packs relative relocations";
    const std::string dynamic = Readelf("-dW");
    if (dynamic.empty()) GTEST_SKIP() << "no readelf";
    EXPECT_NE(dynamic.find("(RELR)"), std::string::npos) << "the program has no packed relocations";
    // Unpacked, the program had some 8,000; a few the packed form cannot
    // hold (those not at an aligned place) may stay.
    const std::size_t plain = CountOf(Readelf("-rW"), "_RELATIVE ");
    EXPECT_LT(plain, 100u) << plain << " relative relocations left as plain entries";
}

TEST(ProgramLink, TheExceptionTablesLieAfterTheUnwindTablesNotBesideTheReadOnlyData) {
    if (!ORTOLANE_CODE_ORDERED) GTEST_SKIP() << "the program is linked in no order of its own (no lld linker)";
    const auto sections = SectionAddresses();
    if (sections.empty()) GTEST_SKIP() << "no readelf";
    for (const char* name : {".rodata", ".eh_frame", ".gcc_except_table"})
        ASSERT_EQ(sections.count(name), 1u) << "the program has no " << name;
    EXPECT_GT(sections.at(".gcc_except_table"), sections.at(".eh_frame"));
    // Nothing but the unwind tables lies between them and the code.
    const std::uint64_t text = sections.count(".text") != 0 ? sections.at(".text") : UINT64_MAX;
    for (const auto& [name, at] : sections)
        if (at > sections.at(".gcc_except_table") && at < text)
            ADD_FAILURE() << name << " lies between the exception tables and the code";
}
