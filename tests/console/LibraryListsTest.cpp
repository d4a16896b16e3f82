// The lists of a library's site, made by the built program, read as a reader
// checks them against the source: each row of the indexes and of a unit's
// declarations reads the kind of what it opens, a unit that mixes comment
// styles shows each comment whole, operators are listed with the routines,
// the first page counts the routines its Routines index lists, and the
// search finds a generic's member by the generic's plain name.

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

void WriteLibrary(const std::string& Folder) {
    // Classes and interfaces beside their aliases, in one run of names: in
    // name order their rows follow each other, of one export kind and of
    // kinds that read apart.
    WriteText(Folder + "/Shapes.pas",
              "unit Shapes;\n\ninterface\n\ntype\n  IShape = interface\n    procedure Paint;\n  end;\n"
              "  IShapeAlias = IShape;\n  IShapeB = interface\n  end;\n\n"
              "  TBase = class\n  end;\n  TBaseAlias = TBase;\n  TBaseC = class(TBase)\n  end;\n"
              "  TBaseD = class(TBase)\n  end;\n\n"
              "  TVector = record\n    X: Integer;\n    class operator Add(const A, B: TVector): TVector;\n"
              "    class operator Equal(const A, B: TVector): Boolean;\n  end;\n\n"
              "  TMock<T> = class\n  public\n    function Setup: Integer;\n  end;\n\n"
              "function Area(X: Integer): Integer;\n\nimplementation\n\n"
              "class operator TVector.Add(const A, B: TVector): TVector;\nbegin\n  Result.X := A.X + B.X;\nend;\n\n"
              "class operator TVector.Equal(const A, B: TVector): Boolean;\nbegin\n  Result := A.X = B.X;\nend;\n\n"
              "function TMock<T>.Setup: Integer;\nbegin\n  Result := 0;\nend;\n\n"
              "function Area(X: Integer): Integer;\nbegin\n  Result := X;\nend;\n\n"
              "initialization\n  Area(1);\nend.\n");
    // One XML documentation comment in a unit whose other comments are
    // prose with inline markup.
    WriteText(Folder + "/Mixed.pas",
              "unit Mixed;\n\ninterface\n\n"
              "/// <summary>Sums two values.</summary>\n/// <param name=\"A\">The first value.</param>\n"
              "function Sum(A, B: Integer): Integer;\n\n"
              "{** Tells whether null plus a value is null: <code>true</code> for the\n"
              "  standard, <code>false</code> otherwise. }\nfunction NullPlusNonNullIsNull: Boolean;\n\n"
              "// The units it <b>names</b>, one a line.\nfunction Names: string;\n\n"
              "implementation\n\n"
              "function Sum(A, B: Integer): Integer;\nbegin\n  Result := A + B;\nend;\n\n"
              "function NullPlusNonNullIsNull: Boolean;\nbegin\n  Result := True;\nend;\n\n"
              "function Names: string;\nbegin\n  Result := '';\nend;\n\nend.\n");
}

std::string KindLine(const std::string& Page) {
    static const std::regex Kind("<p class=\"kind\">([^<]*)</p>");
    std::smatch M;
    return std::regex_search(Page, M, Kind) ? M[1].str() : std::string();
}

std::string Heading(const std::string& Page) {
    static const std::regex H1("<h1>([^<]*)</h1>");
    std::smatch M;
    return std::regex_search(Page, M, H1) ? HtmlDecode(M[1].str()) : std::string();
}

std::string TextOf(std::string Html) {
    static const std::regex Tag("<[^>]*>");
    return HtmlDecode(std::regex_replace(Html, Tag, ""));
}

struct TListRow {
    std::string Href, Name, Kind, Description;
};

// The rows of a page's lists that have a Kind column, each with the kind it
// shows: its own cell or one spanning it from a row above (rowspan). The
// head of a long list stands in a table of its own before its blocks.
std::vector<TListRow> ListRows(const std::string& Html) {
    std::vector<TListRow> Rows;
    std::vector<std::string> Heads;
    static const std::regex Table(R"re(<table class="list[^"]*"[^>]*>([\s\S]*?)</table>)re");
    static const std::regex Head(R"(<th(?:\s[^>]*)?>([^<]*))");
    static const std::regex Row(R"(<tr(?:\s[^>]*)?>)");
    static const std::regex Cell(R"(<td(\s[^>]*)?>)");
    static const std::regex Span(R"re(rowspan="?(\d+))re");
    static const std::regex Link(R"re(<a href="?([^"\s>]+)"?[^>]*>([\s\S]*?)</a>)re");
    for (std::sregex_iterator T(Html.begin(), Html.end(), Table), End; T != End; ++T) {
        const std::string Body = (*T)[1];
        if (Body.find("<thead") != std::string::npos) {
            Heads.clear();
            for (std::sregex_iterator H(Body.begin(), Body.end(), Head); H != End; ++H) Heads.push_back((*H)[1]);
        }
        std::size_t KindAt = Heads.size(), DescAt = Heads.size();
        for (std::size_t I = 0; I < Heads.size(); ++I) {
            if (Heads[I] == "Kind") KindAt = I;
            if (Heads[I] == "Description") DescAt = I;
        }
        if (KindAt == Heads.size()) continue;
        std::map<std::size_t, std::pair<int, std::string>> Carried;  // column -> rows left, cell
        std::vector<std::string> Texts;
        std::sregex_token_iterator Part(Body.begin(), Body.end(), Row, -1), PartEnd;
        for (++Part; Part != PartEnd; ++Part) {
            const std::string R = *Part;
            if (R.find("<th") != std::string::npos) continue;
            std::vector<std::pair<int, std::string>> Cells;
            std::vector<std::smatch> Opens;
            for (std::sregex_iterator C(R.begin(), R.end(), Cell); C != End; ++C) Opens.push_back(*C);
            for (std::size_t I = 0; I < Opens.size(); ++I) {
                const std::size_t From = Opens[I].position(0) + Opens[I].length(0);
                const std::size_t To = I + 1 < Opens.size() ? Opens[I + 1].position(0) : R.size();
                std::smatch S;
                const std::string Attributes = Opens[I][1];
                const int Rows = std::regex_search(Attributes, S, Span) ? std::stoi(S[1]) : 1;
                Cells.emplace_back(Rows, R.substr(From, To - From));
            }
            std::map<std::size_t, std::string> Columns;
            std::size_t Column = 0;
            for (const auto& [Rows, Text] : Cells) {
                while (Carried.count(Column) && Carried[Column].first > 0) ++Column;
                Columns[Column] = Text;
                if (Rows > 1) Carried[Column] = {Rows, Text};
                ++Column;
            }
            for (auto It = Carried.begin(); It != Carried.end();) {
                Columns.emplace(It->first, It->second.second);
                if (--It->second.first <= 0) It = Carried.erase(It);
                else ++It;
            }
            std::smatch L;
            const std::string Name = Columns[0];
            if (!std::regex_search(Name, L, Link)) continue;
            Rows.push_back({L[1], TextOf(L[2]), TextOf(Columns[KindAt]),
                            DescAt < Heads.size() ? TextOf(Columns[DescAt]) : std::string()});
        }
    }
    return Rows;
}

class LibraryLists : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Home = new TConsoleHome;
        WriteLibrary(Home->Root + "/src/ListLib");
        const TProgramResult R = Home->Run({Home->Root + "/src/ListLib", "/Q"}, {}, kTimeLimitMs);
        ASSERT_EQ(R.ExitCode, 0) << R.Output;
        Site = Home->OutputRoot() + "/ListLib";
    }
    static void TearDownTestSuite() {
        delete Home;
        Home = nullptr;
    }
    static std::string Page(const std::string& Name) { return ReadFileBytes(Site + "/" + Name); }
    // The page of that heading (the first, in name order).
    static std::string PageHeaded(const std::string& Text, std::string* File = nullptr) {
        std::set<std::string> Names;
        for (const auto& E : fs::directory_iterator(Site))
            if (E.path().extension() == ".htm") Names.insert(E.path().filename().string());
        for (const std::string& N : Names) {
            const std::string P = Page(N);
            if (Heading(P) == Text) {
                if (File) *File = N;
                return P;
            }
        }
        return {};
    }
    static inline TConsoleHome* Home = nullptr;
    static inline std::string Site;
};

// A run of rows whose export kind is one (a class and its alias are both
// classes there) shares a Kind cell only where the rows read one kind: each
// row, whether it opens a page or its row on its owner's, reads the kind
// that page or row gives it.
TEST_F(LibraryLists, EveryRowReadsTheKindOfWhatItOpens) {
    std::string ModuleFile;
    ASSERT_FALSE(PageHeaded("Shapes", &ModuleFile).empty());
    std::set<std::string> Seen;
    for (const std::string& List : {std::string("IdentifierIndex.htm"), std::string("SubprogIndex.htm"), ModuleFile}) {
        SCOPED_TRACE(List);
        const std::vector<TListRow> Rows = ListRows(Page(List));
        ASSERT_FALSE(Rows.empty());
        for (const TListRow& R : Rows) {
            SCOPED_TRACE(R.Name);
            const std::size_t Hash = R.Href.find('#');
            if (Hash == std::string::npos) {
                EXPECT_EQ(R.Kind, KindLine(Page(R.Href)));
            } else {
                // A row on the owner's page reads its kind in its own row there.
                EXPECT_TRUE(R.Kind == "Operator" || R.Kind == "Field") << R.Kind;
            }
            Seen.insert(R.Kind);
        }
    }
    for (const char* Kind : {"Class", "Class alias", "Interface", "Interface alias", "Operator"})
        EXPECT_TRUE(Seen.count(Kind)) << Kind;
}

// A unit that holds one XML documentation comment reads that one as XML and
// its other comments as they are written: prose whose inline markup is part
// of the text, nothing of it lost.
TEST_F(LibraryLists, ACommentIsReadInTheStyleItIsWrittenIn) {
    const std::string Prose = PageHeaded("NullPlusNonNullIsNull");
    ASSERT_FALSE(Prose.empty());
    EXPECT_NE(TextOf(Prose).find("Tells whether null plus a value is null: <code>true</code> for the"),
              std::string::npos)
        << Prose;
    EXPECT_NE(TextOf(Prose).find("standard, <code>false</code> otherwise."), std::string::npos);
    const std::string Line = PageHeaded("Names");
    EXPECT_NE(TextOf(Line).find("The units it <b>names</b>, one a line."), std::string::npos) << Line;
    const std::string Xml = PageHeaded("Sum");
    ASSERT_FALSE(Xml.empty());
    EXPECT_NE(TextOf(Xml).find("Sums two values."), std::string::npos);
    EXPECT_NE(TextOf(Xml).find("The first value."), std::string::npos);
    EXPECT_EQ(Xml.find("&lt;summary"), std::string::npos);
    EXPECT_EQ(Xml.find("&lt;param"), std::string::npos);
    // The lists' short descriptions read the same.
    std::map<std::string, std::string> Described;
    for (const TListRow& R : ListRows(Page("SubprogIndex.htm"))) Described[R.Name] = R.Description;
    EXPECT_EQ(Described["Sum"], "Sums two values.");
    EXPECT_EQ(Described["NullPlusNonNullIsNull"],
              "Tells whether null plus a value is null: <code>true</code> for the standard, <code>false</code> "
              "otherwise.");
    EXPECT_EQ(Described["Names"], "The units it <b>names</b>, one a line.");
}

// Operators have no pages with the default options: the Routines index and
// the A-Z list lead to their rows on their owner's page, as the search does.
TEST_F(LibraryLists, OperatorsAreListedWithTheRoutines) {
    std::string OwnerFile;
    const std::string Owner = PageHeaded("TVector", &OwnerFile);
    ASSERT_FALSE(Owner.empty());
    std::map<std::string, std::string> Listed;  // name -> href
    for (const TListRow& R : ListRows(Page("SubprogIndex.htm")))
        if (R.Kind == "Operator") Listed[R.Name] = R.Href;
    ASSERT_EQ(Listed.size(), 2u);
    const std::string AZ = Page("Home.htm");
    for (const char* Name : {"TVector.Add", "TVector.Equal"}) {
        SCOPED_TRACE(Name);
        ASSERT_TRUE(Listed.count(Name));
        const std::string& Href = Listed[Name];
        const std::size_t Hash = Href.find('#');
        ASSERT_NE(Hash, std::string::npos) << Href;
        EXPECT_EQ(Href.substr(0, Hash), OwnerFile);
        const std::string Id = Href.substr(Hash + 1);
        EXPECT_TRUE(Owner.find("<tr id=" + Id + ">") != std::string::npos ||
                    Owner.find("<tr id=\"" + Id + "\">") != std::string::npos)
            << Id;
        const std::regex Item("<li><a href=\"?" + Href + "\"?>([^<]|<wbr>)*</a><i>Operator</i><b>Shapes</b>");
        EXPECT_TRUE(std::regex_search(AZ, Item)) << Href;
    }
    // Not among the identifiers: they are routines.
    for (const TListRow& R : ListRows(Page("IdentifierIndex.htm"))) EXPECT_NE(R.Kind, "Operator") << R.Name;
}

// The first page's Routines figure is the number of routines the Routines
// index lists: those that call nothing too (operators among them), its
// module blocks (a unit's initialization, which calls Area) not.
TEST_F(LibraryLists, TheFirstPageCountsTheRoutinesTheIndexLists) {
    std::size_t Routines = 0, Blocks = 0;
    for (const TListRow& R : ListRows(Page("SubprogIndex.htm"))) {
        if (R.Kind == "Initialization" || R.Kind == "Finalization" || R.Kind == "Main Block") ++Blocks;
        else ++Routines;
    }
    EXPECT_EQ(Blocks, 1u);
    // Area, Paint, Setup, Sum, NullPlusNonNullIsNull, Names and two operators.
    EXPECT_EQ(Routines, 8u);
    const std::regex Figure("<dt>Routines</dt><dd>(\\d+)</dd>");
    std::smatch M;
    const std::string First = Page("Index.htm");
    ASSERT_TRUE(std::regex_search(First, M, Figure));
    EXPECT_EQ(M[1].str(), std::to_string(Routines));
}

struct TResult {
    std::string Name, Shown, Kind;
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
    const std::regex Item(R"re(<li role="option"><a href="[^"]*"><b>([^<]*)</b>(?:<span class="q">([^<]*)</span>)?)re"
                          R"re(<i>([^<]*)</i>)re");
    for (std::sregex_iterator It(R.Dom.begin(), R.Dom.end(), Item), End; It != End; ++It)
        Found.push_back({HtmlDecode((*It)[1].str()), HtmlDecode((*It)[2].matched ? (*It)[2].str() : (*It)[1].str()),
                         (*It)[3]});
    return Found;
}

// A reader names a generic without its parameters: "TMock.Setup" finds
// TMock<T>.Setup first, as "TMock<T>.Setup" does, with its module's name
// before it too, or a start of it.
TEST_F(LibraryLists, TheSearchFindsAGenericsMemberByTheGenericsPlainName) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    const std::string Work = Home->Root + "/render";
    fs::create_directories(Work);
    struct TCase {
        const char* Typed;
        TResult First;
    };
    const TCase Cases[] = {
        {"TMock.Setup", {"Setup", "TMock<T>.Setup", "Function"}},
        {"tmock.set", {"Setup", "TMock<T>.Setup", "Function"}},
        {"Shapes.TMock.Setup", {"Setup", "TMock<T>.Setup", "Function"}},
        {"TMock<T>.Setup", {"Setup", "TMock<T>.Setup", "Function"}},
        {"TMock", {"TMock<T>", "TMock<T>", "Class"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        const std::vector<TResult> Found = Searched(Chromium, Site, C.Typed, Work);
        ASSERT_FALSE(Found.empty());
        EXPECT_EQ(Found[0].Name, C.First.Name);
        EXPECT_EQ(Found[0].Shown, C.First.Shown);
        EXPECT_EQ(Found[0].Kind, C.First.Kind);
    }
    // The plain name finds no more than the generic's members.
    for (const TResult& R : Searched(Chromium, Site, "TMock.", Work)) EXPECT_EQ(R.Shown.rfind("TMock<T>.", 0), 0u) << R.Shown;
}

}  // namespace
}  // namespace orl::test
