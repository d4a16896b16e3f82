// Pages of a library's site as a reader meets them, made by the built
// program: a routine without a body has no "Source" heading over nothing,
// an author's dated ruler above a routine is no description of it,
// the contents list a unit's constants and variables as its page does,
// and the search box lists elements of one name so that each row reads as
// the Routines index names its element.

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
    // A unit whose author signs and dates every routine in a ruler above
    // it, a description after the ruler or none.
    WriteText(Folder + "/Net.Frames.pas",
              "unit Net.Frames;\n\ninterface\n\ntype\n  TFrameList = class\n  public\n    procedure Clear;\n"
              "    function Count: Integer;\n  end;\n\nimplementation\n\n"
              "//-- BG ---------------------------------------------------------- 05.02.2011 --\n//\n"
              "// Drops every frame of the list.\nprocedure TFrameList.Clear;\nbegin\nend;\n\n"
              "//-- BG ---------------------------------------------------------- 17.12.2010 --\n"
              "function TFrameList.Count: Integer;\nbegin\n  Result := 0;\nend;\n\nend.\n");
    // A unit of constants and a variable alone, which have no pages of
    // their own with the default options.
    WriteText(Folder + "/Net.Consts.pas",
              "unit Net.Consts;\n\ninterface\n\nconst\n  DEFAULT_HOST = '0.0.0.0';\n  DEFAULT_PORT = 9000;\n\n"
              "resourcestring\n  SRunning = 'Server is running on %s:%d';\n\nvar\n  Verbose: Boolean;\n\n"
              "implementation\n\nend.\n");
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

// The contents list each unit with what its page lists: a unit of
// constants and variables (rows of its page) is not an empty heading with
// a count of none, and each item opens its row.
TEST_F(ReaderPages, TheContentsListAUnitsConstantsAndVariablesAtTheirRows) {
    const std::string Contents = ReadFileBytes(Site + "/Contents.htm");
    const std::regex Module(R"re(<div class="module" id="M[0-9A-F]+"><h2><a href="([0-9A-F]+\.htm)">Net\.Consts</a>)re"
                            R"re(<span class="count">(\d+)</span></h2>((?:.|\n)*?)</div></div>)re");
    std::smatch M;
    ASSERT_TRUE(std::regex_search(Contents, M, Module)) << Contents;
    const std::string UnitPage = ReadFileBytes(Site + "/" + M[1].str());
    EXPECT_EQ(M[2].str(), "4");
    const std::string Items = M[3];
    std::set<std::string> Listed;
    const std::regex Item(R"re(<li><i>([^<]*)</i> <a href="?([0-9A-F]+\.htm)#([0-9A-F]+)"?>([^<]*)</a>)re");
    for (std::sregex_iterator It(Items.begin(), Items.end(), Item), End; It != End; ++It) {
        Listed.insert((*It)[1].str() + " " + (*It)[4].str());
        EXPECT_EQ((*It)[2].str(), M[1].str());
        // The unit's page holds the row, which names the element.
        const std::string Row = "<tr id=" + (*It)[3].str() + "><td><a href=" + M[1].str() + "#" + (*It)[3].str() + ">" +
                                (*It)[4].str() + "</a>";
        EXPECT_NE(UnitPage.find(Row), std::string::npos) << Row;
    }
    EXPECT_EQ(Listed, (std::set<std::string>{"Constant DEFAULT_HOST", "Constant DEFAULT_PORT",
                                             "Resourcestring SRunning", "Variable Verbose"}))
        << Items;
}

// A ruler that carries its author's initials and a date describes nothing:
// a routine's page and its row of the Routines index show the sentence
// after it, or no description where there is none.
TEST_F(ReaderPages, AnAuthorsDatedRulerIsNoDescription) {
    const std::multimap<std::string, std::string> Pages = PagesByHeading(Site);
    const std::string Index = ReadFileBytes(Site + "/SubprogIndex.htm");
    const struct {
        const char* Heading;
        const char* Description;  // empty: none
    } Cases[] = {
        {"TFrameList.Clear", "Drops every frame of the list."},
        {"TFrameList.Count", ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Heading);
        const auto It = Pages.find(C.Heading);
        ASSERT_NE(It, Pages.end());
        const std::string& Page = It->second;
        EXPECT_EQ(Page.find("-- BG"), std::string::npos) << Page;
        const std::size_t Comment = Page.find("<div class=\"comment\">");
        if (*C.Description == 0) {
            EXPECT_EQ(Comment, std::string::npos) << Page;
        } else {
            ASSERT_NE(Comment, std::string::npos) << Page;
            EXPECT_NE(Page.find(C.Description, Comment), std::string::npos) << Page.substr(Comment, 200);
        }
    }
    EXPECT_EQ(Index.find("-- BG"), std::string::npos);
    EXPECT_NE(Index.find("Drops every frame of the list."), std::string::npos);
}

struct TResult {
    std::string Page, Name, Shown, Kind;
};

// What the search box lists for Text, typed on the first page.
std::vector<TResult> Searched(const std::string& Chromium, const std::string& Site, const std::string& Text,
                              const std::string& Work) {
    std::string Html = ReadFileBytes(Site + "/Index.htm");
    Html += "<script>var w_=setInterval(function(){var b=document.querySelector('.search input');if(!b)return;"
            "clearInterval(w_);b.focus();b.value='" + Text + "';b.dispatchEvent(new Event('input'));},10);</script>";
    WriteText(Site + "/Typed.htm", Html);
    const TRendered R = Render(Chromium, Site + "/Typed.htm", Work, "--virtual-time-budget=5000");
    EXPECT_EQ(R.Status, 0) << R.Log;
    std::vector<TResult> Found;
    const std::regex Item(R"re(<li role="option"><a href="([^"]*)"><b>([^<]*)</b>(?:<span class="q">([^<]*)</span>)?)re"
                          R"re(<i>([^<]*)</i>)re");
    for (std::sregex_iterator It(R.Dom.begin(), R.Dom.end(), Item), End; It != End; ++It)
        Found.push_back({(*It)[1], (*It)[2], (*It)[3].matched ? (*It)[3].str() : (*It)[2].str(), (*It)[4]});
    return Found;
}

// Elements of one name in one type (a class constructor and the ordinary
// one) or in one routine's overloads (a helper each declares) get rows that
// read apart, each as the Routines index writes the element its row opens.
TEST_F(ReaderPages, SearchRowsOfOneNameReadApartAsTheRoutinesIndexNamesThem) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    const std::string Work = Home->Root + "/render";
    fs::create_directories(Work);
    // The Routines index's text for each page it links.
    std::map<std::string, std::string> Indexed;
    {
        std::string Index = ReadFileBytes(Site + "/SubprogIndex.htm");
        for (std::size_t At; (At = Index.find("<wbr>")) != std::string::npos;) Index.erase(At, 5);
        const std::regex Link(R"re(<td><a href="?([0-9A-F]+\.htm)"?>([^<]*)</a>)re");
        for (std::sregex_iterator It(Index.begin(), Index.end(), Link), End; It != End; ++It)
            Indexed[(*It)[1]] = HtmlDecode((*It)[2].str());
    }
    struct TCase {
        const char* Typed;
        std::set<std::string> Shown;  // the rows named Typed
    };
    const TCase Cases[] = {
        {"Create", {"TMimeTypes.Create (class constructor)", "TMimeTypes.Create"}},
        {"Destroy", {"TMimeTypes.Destroy (class destructor)", "TMimeTypes.Destroy"}},
        {"Pad", {"TCipher.Encode(const RawByteString).Pad", "TCipher.Encode(const UnicodeString).Pad"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        std::set<std::string> Shown, Pages;
        for (const TResult& R : Searched(Chromium, Site, C.Typed, Work)) {
            if (R.Name != C.Typed) continue;
            Shown.insert(R.Shown);
            Pages.insert(R.Page);
            ASSERT_TRUE(Indexed.count(R.Page)) << R.Page;
            EXPECT_EQ(R.Shown, Indexed[R.Page]);
        }
        EXPECT_EQ(Shown, C.Shown);
        EXPECT_EQ(Pages.size(), C.Shown.size());
    }
}

}  // namespace
}  // namespace orl::test
