// Pages of a library's site as a reader meets them, made by the built
// program: a routine without a body has no "Source" heading over nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "docwriter/base/GHtml.h"
#include "foundation/Virelan.FileUtils.h"
#include "tests/HeadlessBrowser.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

// A unit written as libraries bind system calls and keep a class's shared
// state: routines imported from libraries, a class constructor and
// destructor beside the ordinary ones, overloads that each declare a helper
// of one name.
void WriteLibrary(const std::string& Folder) {
    WriteText(Folder + "/Net.Api.pas",
              "unit Net.Api;\n\ninterface\n\ntype\n  ULONG = Cardinal;\n  TBytes = array of Byte;\n\n"
              "const\n  HTTPAPI_DLL = 'httpapi.dll';\n\n"
              "function HttpInitialize(Flags: ULONG; pReserved: Pointer): ULONG; stdcall; external HTTPAPI_DLL;\n"
              "function GetTickCount64: UInt64; stdcall; external 'kernel32.dll' name 'GetTickCount64';\n\n"
              "type\n  TMimeTypes = class\n  strict private\n  class var\n    FDefault: TMimeTypes;\n"
              "    class constructor Create;\n    class destructor Destroy;\n  public\n    constructor Create;\n"
              "    destructor Destroy; override;\n  end;\n\n"
              "  TCipher = class\n  public\n    function Encode(const Source: RawByteString): TBytes; overload;\n"
              "    function Encode(const Source: UnicodeString): TBytes; overload;\n  end;\n\n"
              "function Ticks: UInt64;\n\nimplementation\n\n"
              "procedure Sleep(Milliseconds: Cardinal); stdcall; external 'kernel32.dll';\n\n"
              "class constructor TMimeTypes.Create;\nbegin\n  FDefault := TMimeTypes.Create;\nend;\n\n"
              "class destructor TMimeTypes.Destroy;\nbegin\n  FDefault.Free;\nend;\n\n"
              "constructor TMimeTypes.Create;\nbegin\n  inherited Create;\nend;\n\n"
              "destructor TMimeTypes.Destroy;\nbegin\n  inherited Destroy;\nend;\n\n"
              "function TCipher.Encode(const Source: RawByteString): TBytes;\n\n"
              "  function Pad(const S: RawByteString): RawByteString;\n  begin\n    Result := S;\n  end;\n\n"
              "begin\n  SetLength(Result, Length(Pad(Source)));\nend;\n\n"
              "function TCipher.Encode(const Source: UnicodeString): TBytes;\n\n"
              "  function Pad(const S: UnicodeString): UnicodeString;\n  begin\n    Result := S;\n  end;\n\n"
              "begin\n  SetLength(Result, Length(Pad(Source)));\nend;\n\n"
              "function Ticks: UInt64;\nbegin\n  Sleep(0);\n  Result := GetTickCount64;\nend;\n\nend.\n");
}

// The pages of the site by their headings (several pages may share one).
std::multimap<std::string, std::string> PagesByHeading(const std::string& Site) {
    std::multimap<std::string, std::string> Pages;
    static const std::regex Heading("<h1>([^<]*)</h1>");
    for (const auto& e : fs::directory_iterator(Site)) {
        if (e.path().extension() != ".htm") continue;
        const std::string Text = ReadFileBytes(e.path().string());
        std::smatch M;
        if (std::regex_search(Text, M, Heading)) Pages.emplace(M[1].str(), Text);
    }
    return Pages;
}

class ReaderPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Home = new TConsoleHome;
        WriteLibrary(Home->Root + "/src/NetLib");
        const TProgramResult R = Home->Run({Home->Root + "/src/NetLib", "/Q"}, {}, kTimeLimitMs);
        ASSERT_EQ(R.ExitCode, 0) << R.Output;
        Site = Home->OutputRoot() + "/NetLib";
    }
    static void TearDownTestSuite() {
        delete Home;
        Home = nullptr;
    }
    static inline TConsoleHome* Home = nullptr;
    static inline std::string Site;
};

// A routine imported from a library has a declaration but no lines of code
// of its own: its page ends with what it has, while a routine with a body
// points at its lines.
TEST_F(ReaderPages, ARoutineWithoutABodyHasNoSourceHeading) {
    const std::multimap<std::string, std::string> Pages = PagesByHeading(Site);
    struct TCase {
        const char* Heading;
        bool HasBody;
    };
    for (const TCase& C : {TCase{"HttpInitialize", false}, TCase{"GetTickCount64", false}, TCase{"Sleep", false},
                           TCase{"Ticks", true}, TCase{"TMimeTypes.Create", true}}) {
        SCOPED_TRACE(C.Heading);
        const auto [First, Last] = Pages.equal_range(C.Heading);
        ASSERT_NE(First, Last);
        for (auto It = First; It != Last; ++It) {
            const std::string& Page = It->second;
            EXPECT_NE(Page.find("<h2>Declaration</h2>"), std::string::npos);
            const std::size_t At = Page.find("<h2>Source</h2>");
            if (!C.HasBody) {
                EXPECT_EQ(At, std::string::npos) << Page;
                continue;
            }
            ASSERT_NE(At, std::string::npos) << Page;
            EXPECT_EQ(Page.compare(At + 15, 11, "<p><a href="), 0) << Page.substr(At, 200);
        }
    }
}

}  // namespace
}  // namespace orl::test
