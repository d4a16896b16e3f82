// How the console program is linked: position-independent, its relocated
// data read-only once started and its stack not executable.

#include <gtest/gtest.h>

#include <cstdio>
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

// The line of the segment of that type in readelf's program headers.
std::string SegmentLine(const std::string& Headers, const std::string& Type) {
    const std::size_t at = Headers.find("  " + Type + " ");
    if (at == std::string::npos) return {};
    return Headers.substr(at, Headers.find('\n', at) - at);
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
