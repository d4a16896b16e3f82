// What pages and search rows call the elements they lead to, made by the
// built program: a search row names an element's kind as its page does, a
// type nested in a type after the types it is nested in, a record written
// in an array type's declaration has its fields on that type's page, the
// fields of a variable's record are rows of the variable's page, and of the
// record's own where what holds it has no page.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "docwriter/base/GHtml.h"
#include "foundation/AsciiCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "tests/SearchScript.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/docwriter/XmlCheck.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

// A program over a unit whose file is spelt in lower case (as many are),
// with a kind of each sort, types written in declarations as libraries
// write them (a table of algorithms' parameters, a grid, a dynamic array,
// variables, a typed constant and fields of record, enumeration and set
// types, a field of one name in two classes, a variable's record holding a
// record, a record in a variant part), and a form's unit.
void WriteProject(const std::string& Folder) {
    WriteText(Folder + "/crcdefs.pas",
              "unit CrcDefs;\n\ninterface\n\ntype\n  TCRCType = (CRC_8, CRC_16, CRC_32);\n\n"
              "  /// <summary>Parameters of each algorithm.</summary>\n"
              "  TCRCTab = array[TCRCType] of packed record\n    Poly, Bits: UInt32;\n    Inverse: LongBool;\n  end;\n\n"
              "  TGrid = array[0..1] of array[0..1] of record\n    Cell: Integer;\n  end;\n\n"
              "  TCells = array of record\n    Value: Integer;\n  end;\n\n"
              "  TBase = class\n  public\n    procedure Run; virtual;\n  end;\n\n"
              "  TSame = TBase;\n  TDerived = class(TBase);\n\n"
              "  IThing = interface\n    procedure Go;\n  end;\n  IOther = IThing;\n\n"
              "  THolder = class\n  private\n    FPoint: record\n      X, Y: Integer;\n    end;\n"
              "    FMarks: array of record\n      Pos: Integer;\n    end;\n    FMode: (pmOn, pmOff);\n  end;\n\n"
              "  TOtherHolder = class\n  private\n    FPoint: record\n      X, Y: Integer;\n    end;\n  end;\n\n"
              "  TVector = record\n    X, Y: Integer;\n    class operator Add(const A, B: TVector): TVector;\n  end;\n\n"
              "  TShapeRec = record\n    case Integer of\n      0: (Size: Integer);\n      1: (Pt: record\n"
              "          PX, PY: Integer;\n        end);\n  end;\n\n"
              "  TCounter = class(TBase)\n  private\n    FCount: Integer;\n  public\n    constructor Create;\n"
              "    destructor Destroy; override;\n    function Next: Integer;\n    property Count: Integer read FCount;\n"
              "  end;\n\n"
              "const\n  CRC_BITS = 32;\n  DefaultType: TCRCType = CRC_32;\n"
              "  Limits: array[0..0] of record\n    Lo, Hi: Integer;\n  end = ((Lo: 0; Hi: 1));\n\nresourcestring\n  SBadType = 'Unknown CRC type';\n\n"
              "var\n  Spot: record\n    Left, Top: Integer;\n  end;\n"
              "  Slots: array[0..1] of record\n    Used: Boolean;\n  end;\n  Shade: (shLight, shDark);\n"
              "  Flags: set of (flA, flB);\n"
              "  Box: record\n    Width: Integer;\n    Inner: record\n      Depth: Integer;\n    end;\n  end;\n\n"
              "implementation\n\nprocedure TBase.Run;\nbegin\nend;\n\n"
              "class operator TVector.Add(const A, B: TVector): TVector;\nbegin\n  Result.X := A.X + B.X;\n"
              "  Result.Y := A.Y + B.Y;\nend;\n\n"
              "constructor TCounter.Create;\nbegin\n  inherited Create;\nend;\n\n"
              "destructor TCounter.Destroy;\nbegin\n  inherited Destroy;\nend;\n\n"
              "function TCounter.Next: Integer;\nbegin\n  Inc(FCount);\n  Result := FCount;\nend;\n\n"
              "initialization\n  Spot.Left := 0;\nfinalization\n  Spot.Top := 0;\nend.\n");
    WriteText(Folder + "/Forms.pas", "unit Forms;\n\ninterface\n\ntype\n  TForm = class\n  end;\n\nimplementation\n\nend.\n");
    WriteText(Folder + "/MainForm.pas",
              "unit MainForm;\n\ninterface\n\nuses\n  Forms, CrcDefs;\n\ntype\n  TMainForm = class(TForm)\n  public\n"
              "    Counter: TCounter;\n  end;\n\nvar\n  Main: TMainForm;\n\nimplementation\n\nend.\n");
    // A unit whose heading spells a word apart from its file and the uses
    // clause that finds it.
    WriteText(Folder + "/Shapes.DataSource.pas",
              "unit Shapes.Datasource;\n\ninterface\n\ntype\n  TShapeSource = class\n  public\n"
              "    function Count: Integer;\n  end;\n\nimplementation\n\nfunction TShapeSource.Count: Integer;\n"
              "begin\n  Result := 0;\nend;\n\nend.\n");
    // Types of one name nested in several types, as collections write their
    // enumerators: records in records, a class in a generic class.
    const std::string Enumerator = "    TEnumerator = record\n    private\n      FIndex: Integer;\n    public\n"
                                   "      function MoveNext: Boolean;\n      property Index: Integer read FIndex;\n"
                                   "    end;\n";
    WriteText(Folder + "/Json.Lists.pas",
              "unit Json.Lists;\n\ninterface\n\ntype\n  TJsonArray = record\n  public type\n" + Enumerator +
                  "  public\n    function GetEnumerator: TEnumerator;\n  end;\n\n"
                  "  TJsonDocument = record\n  public type\n" + Enumerator +
                  "  public\n    function GetEnumerator: TEnumerator;\n  end;\n\n"
                  "  TJsonList<T> = class\n  private type\n    TEnumerator = class\n    private\n      FIndex: Integer;\n"
                  "    end;\n  end;\n\nimplementation\n\n"
                  "function TJsonArray.TEnumerator.MoveNext: Boolean;\nbegin\n  Inc(FIndex);\n  Result := False;\nend;\n\n"
                  "function TJsonArray.GetEnumerator: TEnumerator;\nbegin\n  Result.FIndex := -1;\nend;\n\n"
                  "function TJsonDocument.TEnumerator.MoveNext: Boolean;\nbegin\n  Inc(FIndex);\n  Result := False;\nend;\n\n"
                  "function TJsonDocument.GetEnumerator: TEnumerator;\nbegin\n  Result.FIndex := -1;\nend;\n\nend.\n");
    // Types nested two levels deep with members of each kind, and a routine
    // declared in a method.
    WriteText(Folder + "/Trees.Nodes.pas",
              "unit Trees.Nodes;\n\ninterface\n\ntype\n  TTree = class\n  public type\n    TNode = class\n"
              "    public type\n      TLink = record\n      private\n        FTarget: Integer;\n      public\n"
              "        const NoTarget = -1;\n        class var Made: Integer;\n        procedure Reset;\n"
              "        property Target: Integer read FTarget write FTarget;\n"
              "        class operator Implicit(const L: TLink): Integer;\n      end;\n"
              "      TState = (nsFree, nsUsed);\n    public\n      procedure Clear;\n    end;\n  public\n"
              "    procedure Rebuild;\n  end;\n\nimplementation\n\nprocedure TTree.TNode.TLink.Reset;\nbegin\n"
              "  FTarget := NoTarget;\nend;\n\nclass operator TTree.TNode.TLink.Implicit(const L: TLink): Integer;\n"
              "begin\n  Result := L.FTarget;\nend;\n\nprocedure TTree.TNode.Clear;\nbegin\nend;\n\n"
              "procedure TTree.Rebuild;\n\n  procedure Visit;\n  begin\n  end;\n\nbegin\n  Visit;\nend;\n\nend.\n");
    WriteText(Folder + "/App.dpr", "program App;\n\nuses\n  CrcDefs,\n  MainForm,\n  Shapes.DataSource,\n  Json.Lists,\n  Trees.Nodes;\n\n"
                                   "begin\n  Main := TMainForm.Create;\nend.\n");
}

struct TEntry {
    std::string Name, Kind, Module, Page;  // Page: "<id>" or "<id>#<row id>"
    std::string Qualified;                 // as the row shows it beside the name
};

// The entries of a site's "_search.js" as the search box shows them: name,
// kind, module and the page opened.
std::vector<TEntry> SearchEntries(const std::string& Script) {
    const TSearchScript S = ReadSearchScript(Script);
    std::vector<TEntry> Entries;
    for (std::size_t I = 0; I < S.Names.size() && I * 3 + 2 < S.Numbers.size(); ++I) {
        const std::string& M = S.Numbers[I * 3 + 1];
        Entries.push_back({S.Names[I], S.Kinds.at(std::stoul(S.Numbers[I * 3], nullptr, 36)),
                           M.empty() ? std::string() : S.Modules.at(std::stoul(M, nullptr, 36)), S.Pages.at(I), {}});
    }
    // A row's qualified name: its owner row's and its name, or its own text.
    for (std::size_t I = 0; I < Entries.size(); ++I) {
        std::string Qualified = Entries[I].Name;
        std::size_t At = I;
        for (int Depth = 0; Depth < 16; ++Depth) {
            const std::string& Owner = S.Numbers[At * 3 + 2];
            const std::size_t Up = Owner.empty() ? 0 : std::stoul(Owner, nullptr, 36);
            if (Up == 0) {
                if (const auto It = S.Texts.find(At); It != S.Texts.end())
                    Qualified = It->second + Qualified.substr(Entries[At].Name.size());
                break;
            }
            At = Up - 1;
            Qualified = Entries[At].Name + "." + Qualified;
        }
        Entries[I].Qualified = Qualified;
    }
    return Entries;
}

// The pages of a site by file name.
std::map<std::string, std::string> SitePages(const std::string& Site) {
    std::map<std::string, std::string> Pages;
    for (const auto& e : fs::directory_iterator(Site))
        if (e.path().extension() == ".htm") Pages[e.path().filename().string()] = ReadFileBytes(e.path().string());
    return Pages;
}

// A page's kind line and heading, as the reader reads them.
std::string Captured(const std::string& Page, const std::regex& Pattern) {
    std::smatch M;
    return std::regex_search(Page, M, Pattern) ? HtmlDecode(M[1].str()) : std::string();
}
std::string KindLine(const std::string& Page) {
    static const std::regex Kind(R"re(<p class="kind">([^<]*)</p>)re");
    return Captured(Page, Kind);
}
std::string Heading(const std::string& Page) {
    static const std::regex H1("<h1>([^<]*)</h1>");
    std::string Text = Page;
    for (std::size_t At; (At = Text.find("<wbr>")) != std::string::npos;) Text.erase(At, 5);
    return Captured(Text, H1);
}

class PageNames : public ::testing::Test {
protected:
    // A site of the project with the default options (types and routines
    // have pages), and one where every kind has pages.
    static void SetUpTestSuite() {
        Home = new TConsoleHome;
        WriteProject(Home->Root + "/Src");
        DefaultSite = new std::string(Make("Default", ""));
        LinkedSite = new std::string(Make("Linked", "HyperlinkConstants=1\nHyperlinkFields=1\nHyperlinkProperties=1\n"
                                                    "HyperlinkVariables=1\nHyperlinkOperators=1\n"));
        VariablesSite = new std::string(Make("Variables", "HyperlinkVariables=1\n"));
        FieldsSite = new std::string(Make("Fields", "HyperlinkFields=1\n"));
    }
    static void TearDownTestSuite() {
        delete DefaultSite;
        delete LinkedSite;
        delete VariablesSite;
        delete FieldsSite;
        delete Home;
        Home = nullptr;
    }
    static std::string Make(const std::string& Name, const std::string& Options) {
        WriteText(Home->Root + "/" + Name + ".orp", "[General]\nOutputRootDir=" + Home->Root + "/Out\nKeepXML=1\n" +
                                                        Options + "[Project]\nPath=" + Home->Root + "/Src/App.dpr\n");
        const TProgramResult R = Home->Run({Home->Root + "/" + Name + ".orp", "/Q"}, {}, kTimeLimitMs);
        EXPECT_EQ(R.ExitCode, 0) << R.Output;
        return Home->Root + "/Out/" + Name + "/";
    }
    static inline TConsoleHome* Home = nullptr;
    static inline std::string* DefaultSite = nullptr;
    static inline std::string* LinkedSite = nullptr;
    static inline std::string* VariablesSite = nullptr;  // variables' pages, fields' rows
    static inline std::string* FieldsSite = nullptr;     // fields' pages, variables' rows
};

// Every row of the search box that opens a page of its own names the kind
// that page names over its heading: a class alias, an interface alias and
// a form class as much as a class or an operator.
TEST_F(PageNames, EverySearchRowNamesTheKindItsPageNames) {
    for (const std::string* Site : {DefaultSite, LinkedSite}) {
        SCOPED_TRACE(*Site);
        const std::map<std::string, std::string> Pages = SitePages(*Site);
        std::set<std::string> Kinds;
        for (const TEntry& E : SearchEntries(ReadFileBytes(*Site + "_search.js"))) {
            if (E.Page.find('#') != std::string::npos) continue;  // a row of its owner's page
            SCOPED_TRACE(E.Name + " -> " + E.Page);
            const auto It = Pages.find(E.Page + ".htm");
            ASSERT_NE(It, Pages.end());
            EXPECT_EQ(E.Kind, KindLine(It->second));
            Kinds.insert(E.Kind);
        }
        // The project has them all.
        for (const char* Kind : {"Class alias", "Interface alias", "Form class", "Class", "Interface", "Type",
                                 "Procedure", "Function", "Constructor", "Destructor", "Module", "Initialization",
                                 "Finalization", "Main Block"})
            EXPECT_TRUE(Kinds.count(Kind)) << Kind;
        if (Site == LinkedSite) {
            for (const char* Kind : {"Operator", "Constant", "Typed Constant", "Resourcestring", "Variable", "Field",
                                     "Property"})
                EXPECT_TRUE(Kinds.count(Kind)) << Kind;
        }
    }
}

// The A-Z list and the contents name each element's kind as its page does,
// a class alias, an interface alias and a form class as much as the rest
// (they read "Class" and "Interface" there).
TEST_F(PageNames, TheIndexesNameTheKindTheirPagesName) {
    const std::map<std::string, std::string> Pages = SitePages(*DefaultSite);
    const struct {
        const char* Page;
        std::regex Item;  // the page linked and the kind shown
        bool KindFirst;
    } Lists[] = {
        {"Home.htm", std::regex(R"re(<li><a href="?([0-9A-F]+\.htm)(#[^"\s>]*)?"?[^>]*>[^\n]*?</a><i>([^<]*)</i>)re"),
         false},
        {"Contents.htm", std::regex(R"re(<li><i>([^<]*)</i> <a href="?([0-9A-F]+\.htm)"?>)re"), true},
    };
    for (const auto& L : Lists) {
        SCOPED_TRACE(L.Page);
        const std::string List = ReadFileBytes(*DefaultSite + L.Page);
        std::set<std::string> Kinds;
        for (std::sregex_iterator It(List.begin(), List.end(), L.Item), End; It != End; ++It) {
            const std::string File = (*It)[L.KindFirst ? 2 : 1], Kind = (*It)[L.KindFirst ? 1 : 3];
            const auto Page = Pages.find(File);
            ASSERT_NE(Page, Pages.end()) << File;
            // An operator without a page of its own opens its row on its
            // owner's page.
            if (const std::string Row = L.KindFirst ? std::string() : (*It)[2].str(); !Row.empty()) {
                EXPECT_EQ(Kind, "Operator") << File << Row;
                EXPECT_TRUE(Page->second.find("<tr id=" + Row.substr(1) + ">") != std::string::npos ||
                            Page->second.find("<tr id=\"" + Row.substr(1) + "\">") != std::string::npos)
                    << File << Row;
                continue;
            }
            EXPECT_EQ(Kind, KindLine(Page->second)) << File << " " << Heading(Page->second);
            Kinds.insert(Kind);
        }
        for (const char* Kind : {"Class alias", "Interface alias", "Form class", "Class", "Interface"})
            EXPECT_TRUE(Kinds.count(Kind)) << Kind;
    }
}

// Types of one name nested in several types, and their members, get search
// rows that read apart: each is named after the types it is nested in, as
// a nested type's page is headed and as its routines' rows were named.
TEST_F(PageNames, SearchRowsOfNestedTypesNameTheTypesTheyAreNestedIn) {
    const struct {
        const std::string* Site;
        const char* Name;
        std::set<std::string> Shown;
    } Cases[] = {
        {DefaultSite, "TEnumerator", {"TJsonArray.TEnumerator", "TJsonDocument.TEnumerator", "TJsonList<T>.TEnumerator"}},
        {DefaultSite, "FIndex",
         {"TJsonArray.TEnumerator.FIndex", "TJsonDocument.TEnumerator.FIndex", "TJsonList<T>.TEnumerator.FIndex"}},
        {DefaultSite, "Index", {"TJsonArray.TEnumerator.Index", "TJsonDocument.TEnumerator.Index"}},
        {DefaultSite, "MoveNext", {"TJsonArray.TEnumerator.MoveNext", "TJsonDocument.TEnumerator.MoveNext"}},
        {LinkedSite, "FIndex",
         {"TJsonArray.TEnumerator.FIndex", "TJsonDocument.TEnumerator.FIndex", "TJsonList<T>.TEnumerator.FIndex"}},
        {LinkedSite, "Index", {"TJsonArray.TEnumerator.Index", "TJsonDocument.TEnumerator.Index"}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(*C.Site + " " + C.Name);
        const std::map<std::string, std::string> Pages = SitePages(*C.Site);
        std::set<std::string> Shown;
        for (const TEntry& E : SearchEntries(ReadFileBytes(*C.Site + "_search.js"))) {
            if (E.Name != C.Name || E.Module != "Json.Lists") continue;
            SCOPED_TRACE(E.Qualified + " -> " + E.Page);
            EXPECT_TRUE(Shown.insert(E.Qualified).second) << "two rows read " << E.Qualified;
            // The page opened: the element's own, or its owner's with its row.
            const std::size_t Hash = E.Page.find('#');
            const auto It = Pages.find(E.Page.substr(0, Hash) + ".htm");
            ASSERT_NE(It, Pages.end());
            const std::string Headed = Hash == std::string::npos ? Heading(It->second) : Heading(It->second) + "." + E.Name;
            // A member's own page is headed by the types that hold it and its own name.
            EXPECT_EQ(Headed, E.Qualified);
        }
        EXPECT_EQ(Shown, C.Shown);
    }
}

// A member of a type nested two levels deep, and a routine declared in a
// method, are named after everything that holds them (TTree.TNode.TLink.Reset,
// TTree.Rebuild.Visit) wherever they are named: their pages' headings and
// titles, the search, the indexes and the contents all read alike.
TEST_F(PageNames, WhatNestedTypesAndRoutinesHoldIsNamedAfterAllThatHoldsIt) {
    const struct {
        const std::string* Site;
        const char* Title;  // the site's name, after each page's title
        std::set<std::string> Headed;
    } Cases[] = {
        {DefaultSite, "Default",
         {"TTree", "TTree.TNode", "TTree.TNode.TLink", "TTree.TNode.TState", "TTree.TNode.TLink.Reset",
          "TTree.TNode.Clear", "TTree.Rebuild", "TTree.Rebuild.Visit"}},
        {LinkedSite, "Linked",
         {"TTree", "TTree.TNode", "TTree.TNode.TLink", "TTree.TNode.TState", "TTree.TNode.TLink.Reset",
          "TTree.TNode.TLink.Implicit", "TTree.TNode.Clear", "TTree.Rebuild", "TTree.Rebuild.Visit",
          "TTree.TNode.TLink.FTarget", "TTree.TNode.TLink.NoTarget", "TTree.TNode.TLink.Made",
          "TTree.TNode.TLink.Target", "TTree.TNode.TState.nsFree", "TTree.TNode.TState.nsUsed"}},
    };
    static const std::regex Title("<title>([^<]*)</title>");
    // A link to a page of its own (a row of a page, "#id", aside).
    static const std::regex Link(R"re(<a href="?([0-9A-F]+\.htm)(?=["> ])"?[^>]*>([^<]*)</a>)re");
    for (const auto& C : Cases) {
        SCOPED_TRACE(*C.Site);
        const std::map<std::string, std::string> Pages = SitePages(*C.Site);
        // The pages of the unit's elements by the search rows that open them,
        // each headed and titled as its row names it.
        std::map<std::string, std::string> Headings;  // file -> heading
        for (const TEntry& E : SearchEntries(ReadFileBytes(*C.Site + "_search.js"))) {
            if (E.Module != "Trees.Nodes" || E.Page.find('#') != std::string::npos) continue;
            SCOPED_TRACE(E.Qualified + " -> " + E.Page);
            const auto It = Pages.find(E.Page + ".htm");
            ASSERT_NE(It, Pages.end());
            EXPECT_EQ(Heading(It->second), E.Qualified);
            EXPECT_EQ(Captured(It->second, Title), E.Qualified + " - " + C.Title);
            Headings[It->first] = Heading(It->second);
        }
        std::set<std::string> Headed;
        for (const auto& [File, Text] : Headings) Headed.insert(Text);
        EXPECT_EQ(Headed, C.Headed);
        // Every link of the indexes, the contents and the unit's list of
        // declarations to one of them reads as its heading.
        std::string Unit;
        for (const auto& [File, Page] : Pages)
            if (Heading(Page) == "Trees.Nodes" && KindLine(Page) == "Module") Unit = File;
        ASSERT_FALSE(Unit.empty());
        const std::string& UnitPage = Pages.at(Unit);
        const std::size_t From = UnitPage.find("<h2>Declarations</h2>");
        ASSERT_NE(From, std::string::npos);
        const std::map<std::string, std::string> Lists = {
            {"Home.htm", Pages.at("Home.htm")},
            {"SubprogIndex.htm", Pages.at("SubprogIndex.htm")},
            {"IdentifierIndex.htm", Pages.at("IdentifierIndex.htm")},
            {"Contents.htm", Pages.at("Contents.htm")},
            {"Declarations", UnitPage.substr(From, UnitPage.find("<h2>", From + 1) - From)}};
        for (const auto& [Index, Text] : Lists) {
            SCOPED_TRACE(Index);
            std::string List = Text;
            for (std::size_t At; (At = List.find("<wbr>")) != std::string::npos;) List.erase(At, 5);
            std::set<std::string> Listed;
            for (std::sregex_iterator It(List.begin(), List.end(), Link), End; It != End; ++It) {
                const auto Page = Headings.find((*It)[1]);
                if (Page == Headings.end()) continue;
                EXPECT_EQ(HtmlDecode((*It)[2].str()), Page->second) << (*It)[1];
                Listed.insert(Page->second);
            }
            if (Index == "Contents.htm" || Index == "Declarations") {
                EXPECT_EQ(Listed, (std::set<std::string>{"TTree", "TTree.Rebuild.Visit"}));
            } else if (Index != "IdentifierIndex.htm") {
                EXPECT_TRUE(Listed.count("TTree.TNode.TLink.Reset") && Listed.count("TTree.Rebuild.Visit"));
            }
        }
    }
}

// A record written in an array type's declaration (TCRCTab = array[TCRCType]
// of packed record ... end), also in an array of arrays, has its fields on
// the array type's page, and the export keeps the record with the link the
// hyperlink options give it, as every type's.
TEST_F(PageNames, ARecordWrittenInAnArrayTypeHasItsFieldsOnThatTypesPage) {
    struct TCase {
        const std::string* Site;
        const char* Name;
        std::set<std::string> Fields;
    };
    const TCase Cases[] = {
        {DefaultSite, "TCRCTab", {"Poly", "Bits", "Inverse"}},
        {DefaultSite, "TGrid", {"Cell"}},
        {LinkedSite, "TCRCTab", {"Poly", "Bits", "Inverse"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(*C.Site + " " + C.Name);
        const std::map<std::string, std::string> Pages = SitePages(*C.Site);
        std::size_t WithFields = 0;
        for (const auto& [File, Page] : Pages) {
            if (Heading(Page) != C.Name || KindLine(Page) != "Type") continue;
            // A field's row: its name (linked where it has a page), its kind.
            bool All = true;
            for (const std::string& Field : C.Fields)
                All = All && std::regex_search(
                                 Page, std::regex("<td>(<a href=[0-9A-F]+\\.htm>)?" + Field + "(</a>)?<td>Field"));
            WithFields += All;
        }
        EXPECT_GE(WithFields, 1u);
    }
    const std::string Xml = ReadFileBytes(*DefaultSite + "Default.xml");
    EXPECT_EQ(testing_xml::XmlErrors(Xml), "");
    // Each record named after what holds it ("TCRCTab's element record").
    static const std::regex Record(
        R"re(<Item kind="Type" id="[0-9A-F]+" modid="[0-9A-F]+" link="(\d)">\s*<Name>@T\d+</Name>\s*<DisplayName>([\w.]+)&apos;s (?:element )?record</DisplayName>)re");
    std::map<std::string, std::string> Links;
    for (std::sregex_iterator It(Xml.begin(), Xml.end(), Record), End; It != End; ++It) Links[(*It)[2]] = (*It)[1];
    EXPECT_EQ(Links, (std::map<std::string, std::string>{{"TCRCTab", "1"},
                                                         {"TGrid", "1"},
                                                         {"TCells", "1"},
                                                         {"Spot", "1"},
                                                         {"Slots", "1"},
                                                         {"Limits", "1"},
                                                         {"THolder.FPoint", "1"},
                                                         {"THolder.FMarks", "1"},
                                                         {"TOtherHolder.FPoint", "1"},
                                                         {"TShapeRec.Pt", "1"},
                                                         {"Box", "1"},
                                                         {"Box.Inner", "1"}}));
}

// A type written in a declaration (the record of an array type's elements,
// of a variable's, a field's or a constant's; a variable's enumeration or
// set) is no declaration of its holder's name: its page is headed by what
// it is after what holds it, and so is its search row. Under the holder's
// name and the kind "Type", "TCRCTab" found two rows of one name and kind
// opening two pages, and a variable a row of a type.
TEST_F(PageNames, ATypeWrittenInADeclarationIsNamedAsWhatItIs) {
    const struct {
        const char* Holder;        // the rows of that name
        std::set<std::string> Kinds;  // the kinds of those rows
        std::set<std::string> Titles; // the types' pages and rows
    } Cases[] = {
        {"TCRCTab", {"Type"}, {"TCRCTab's element record"}},
        {"TGrid", {"Type"}, {"TGrid's element record"}},
        {"TCells", {"Type"}, {"TCells's element record"}},
        {"Spot", {"Variable"}, {"Spot's record"}},
        {"Slots", {"Variable"}, {"Slots's element record"}},
        {"Shade", {"Variable"}, {"Shade's enumeration"}},
        {"Flags", {"Variable"}, {"Flags's set"}},
        {"Limits", {"Typed Constant"}, {"Limits's element record"}},
        {"FPoint", {"Field"}, {"THolder.FPoint's record", "TOtherHolder.FPoint's record"}},
        {"FMarks", {"Field"}, {"THolder.FMarks's element record"}},
        {"FMode", {"Field"}, {"THolder.FMode's enumeration"}},
        {"Pt", {"Field"}, {"TShapeRec.Pt's record"}},
        {"Box", {"Variable"}, {"Box's record"}},
        {"Inner", {"Field"}, {"Box.Inner's record"}},
    };
    static const std::regex Title("<title>([^<]*)</title>");
    for (const auto& [Site, Name] : {std::pair{DefaultSite, "Default"}, std::pair{LinkedSite, "Linked"}}) {
        SCOPED_TRACE(*Site);
        const std::map<std::string, std::string> Pages = SitePages(*Site);
        const std::vector<TEntry> Entries = SearchEntries(ReadFileBytes(*Site + "_search.js"));
        // No two rows of one name, kind and module open different pages.
        std::map<std::string, std::set<std::string>> Opened;
        for (const TEntry& E : Entries) Opened[E.Qualified + " " + E.Kind + " " + E.Module].insert(E.Page);
        for (const auto& [Row, Targets] : Opened) EXPECT_EQ(Targets.size(), 1u) << Row;
        // The unit's list of declarations links each type's page by its heading.
        std::string Unit;
        for (const auto& [File, Page] : Pages)
            if (Heading(Page) == "CrcDefs" && KindLine(Page) == "Module") Unit = File;
        ASSERT_FALSE(Unit.empty());
        std::string Declarations = Pages.at(Unit);
        for (std::size_t At; (At = Declarations.find("<wbr>")) != std::string::npos;) Declarations.erase(At, 5);
        for (const auto& C : Cases) {
            SCOPED_TRACE(C.Holder);
            std::set<std::string> Kinds, Titles;
            for (const TEntry& E : Entries) {
                if (E.Module != "CrcDefs") continue;  // as the heading spells it, not the file
                if (E.Name == C.Holder) Kinds.insert(E.Kind);
                if (!C.Titles.count(E.Name)) continue;
                SCOPED_TRACE(E.Name + " -> " + E.Page);
                Titles.insert(E.Name);
                EXPECT_EQ(E.Kind, "Type");
                EXPECT_EQ(E.Qualified, E.Name);
                ASSERT_EQ(E.Page.find('#'), std::string::npos);
                const auto It = Pages.find(E.Page + ".htm");
                ASSERT_NE(It, Pages.end());
                EXPECT_EQ(Heading(It->second), E.Name);
                EXPECT_EQ(KindLine(It->second), "Type");
                EXPECT_EQ(Captured(It->second, Title), E.Name + " - " + Name);
                EXPECT_NE(Declarations.find("<a href=" + E.Page + ".htm>" + HtmlEncode(E.Name) + "</a>"),
                          std::string::npos)
                    << E.Name;
            }
            EXPECT_EQ(Kinds, C.Kinds);
            EXPECT_EQ(Titles, C.Titles);
        }
        // The values of such an enumeration are rows of its page, which lists
        // them (they were found nowhere where their holder had no page).
        for (const auto& [Value, Type] : {std::pair{"shLight", "Shade's enumeration"},
                                          std::pair{"pmOn", "THolder.FMode's enumeration"},
                                          std::pair{"flA", "Flags's set"}}) {
            SCOPED_TRACE(Value);
            std::string TypePage;
            std::vector<std::string> Found;
            for (const TEntry& E : Entries) {
                if (E.Name == Type) TypePage = E.Page;
                if (E.Name == Value) Found.push_back(E.Page);
            }
            ASSERT_EQ(Found.size(), 1u);
            if (Site == DefaultSite) {
                EXPECT_EQ(Found[0].substr(0, Found[0].find('#')), TypePage) << Found[0];
            }
        }
    }
}

// A unit whose file's name differs from its heading in letter case only
// (crcdefs.pas, Shapes.DataSource.pas) is named as its heading spells it by
// the search's modules and the titles of the links to its elements, as its
// page is headed: they followed the file.
TEST_F(PageNames, AUnitIsNamedAsItsHeadingSpellsIt) {
    static const std::regex Title(R"re(title="([^"]*)")re");
    for (const std::string* Site : {DefaultSite, LinkedSite}) {
        SCOPED_TRACE(*Site);
        const TSearchScript S = ReadSearchScript(ReadFileBytes(*Site + "_search.js"));
        const std::set<std::string> Modules(S.Modules.begin(), S.Modules.end());
        for (const char* Name : {"CrcDefs", "Shapes.Datasource"}) EXPECT_TRUE(Modules.count(Name)) << Name;
        for (const char* Name : {"crcdefs", "Shapes.DataSource"}) EXPECT_FALSE(Modules.count(Name)) << Name;
        std::set<std::string> Spelled;  // the titles' module names
        for (const auto& [File, Page] : SitePages(*Site))
            for (std::sregex_iterator It(Page.begin(), Page.end(), Title), End; It != End; ++It) {
                const std::string Text = HtmlDecode((*It)[1].str());
                for (const std::string Unit : {"CrcDefs.", "Shapes.Datasource."})
                    if (Text.size() > Unit.size() && SameTextAscii(Text.substr(0, Unit.size()), Unit))
                        Spelled.insert(Text.substr(0, Unit.size() - 1));
            }
        EXPECT_EQ(Spelled, (std::set<std::string>{"CrcDefs", "Shapes.Datasource"}));
    }
}

// Where a variable of a record written in its declaration has a page of its
// own and the record's fields have none, the fields are rows of the
// variable's page, which their search rows open.
TEST_F(PageNames, TheFieldsOfAVariablesRecordAreRowsOfItsPage) {
    const std::map<std::string, std::string> Pages = SitePages(*VariablesSite);
    std::set<std::string> Found;
    for (const TEntry& E : SearchEntries(ReadFileBytes(*VariablesSite + "_search.js"))) {
        if (E.Name != "Left" && E.Name != "Top") continue;
        SCOPED_TRACE(E.Name + " -> " + E.Page);
        const std::size_t Hash = E.Page.find('#');
        ASSERT_NE(Hash, std::string::npos);
        const std::string& Page = Pages.at(E.Page.substr(0, Hash) + ".htm");
        EXPECT_EQ(Heading(Page), "Spot");
        EXPECT_EQ(KindLine(Page), "Variable");
        EXPECT_NE(Page.find("<tr id=" + E.Page.substr(Hash + 1) + "><td>" + E.Name + "<td>Field"), std::string::npos)
            << Page;
        Found.insert(E.Name);
    }
    EXPECT_EQ(Found, (std::set<std::string>{"Left", "Top"}));
}

// The fields of a record written in a declaration are listed on one page,
// which their search rows and their rows of the Identifiers index open: the
// page of what holds the record where that has one (an array type's, a
// variable's where variables have pages), else the record's own ("Spot's
// record"). With the holder's page missing (a variable's, a typed
// constant's, a field's by default) they were listed nowhere, without a
// search row, plain text in the index. A field with a page of its own is a
// linked row of the page that lists it.
TEST_F(PageNames, TheFieldsOfARecordWrittenInADeclarationAreListedWhereTheyAreFound) {
    const struct {
        const std::string* Site;
        const char* Field;   // as its row names it
        const char* Lister;  // the heading of the page that lists it
    } Cases[] = {
        {DefaultSite, "TCRCTab.Poly", "TCRCTab"},
        {DefaultSite, "TCells.Value", "TCells"},
        {DefaultSite, "Spot.Left", "Spot's record"},
        {DefaultSite, "Slots.Used", "Slots's element record"},
        {DefaultSite, "Limits.Hi", "Limits's element record"},
        {DefaultSite, "THolder.FPoint.X", "THolder.FPoint's record"},
        {DefaultSite, "TOtherHolder.FPoint.Y", "TOtherHolder.FPoint's record"},
        {DefaultSite, "THolder.FMarks.Pos", "THolder.FMarks's element record"},
        {DefaultSite, "TShapeRec.Pt.PX", "TShapeRec.Pt's record"},
        {DefaultSite, "Box.Width", "Box's record"},
        {DefaultSite, "Box.Inner", "Box's record"},
        {DefaultSite, "Box.Inner.Depth", "Box.Inner's record"},
        {VariablesSite, "Spot.Left", "Spot"},
        {VariablesSite, "Box.Inner", "Box"},
        {VariablesSite, "Box.Inner.Depth", "Box.Inner's record"},
        {VariablesSite, "Limits.Lo", "Limits's element record"},
        {VariablesSite, "THolder.FPoint.X", "THolder.FPoint's record"},
        {FieldsSite, "Spot.Top", "Spot's record"},
        {FieldsSite, "Box.Inner", "Box's record"},
        {FieldsSite, "Box.Inner.Depth", "Box.Inner"},
        {FieldsSite, "THolder.FPoint.X", "THolder.FPoint"},
        {FieldsSite, "TShapeRec.Pt.PY", "TShapeRec.Pt"},
        {LinkedSite, "Spot.Left", "Spot"},
        {LinkedSite, "Limits.Lo", "Limits"},
        {LinkedSite, "Box.Inner.Depth", "Box.Inner"},
        {LinkedSite, "THolder.FMarks.Pos", "THolder.FMarks"},
    };
    // A row of the Identifiers index: the page it opens, the name it shows.
    static const std::regex IndexRow(R"re(<td><a href=([0-9A-F]+\.htm(?:#[0-9A-F]+)?)>([^<]*)</a><td)re");
    for (const auto& C : Cases) {
        SCOPED_TRACE(*C.Site + " " + C.Field);
        const std::map<std::string, std::string> Pages = SitePages(*C.Site);
        std::vector<TEntry> Rows;
        for (const TEntry& E : SearchEntries(ReadFileBytes(*C.Site + "_search.js")))
            if (E.Qualified == C.Field && E.Module == "CrcDefs") Rows.push_back(E);
        ASSERT_EQ(Rows.size(), 1u);
        const TEntry& E = Rows.front();
        EXPECT_EQ(E.Kind, "Field");
        const std::string Name = E.Name;
        const std::size_t Hash = E.Page.find('#');
        // The page that lists it: the one its row opens, or the one of that
        // heading linking its own page.
        std::string Listing;
        for (const auto& [File, Page] : Pages)
            if (Heading(Page) == C.Lister && KindLine(Page) != "Module") Listing = Page;
        ASSERT_FALSE(Listing.empty()) << "no page headed " << C.Lister;
        if (Hash != std::string::npos) {
            EXPECT_EQ(Heading(Pages.at(E.Page.substr(0, Hash) + ".htm")), C.Lister);
            EXPECT_NE(Listing.find("<tr id=" + E.Page.substr(Hash + 1) + "><td>" + Name + "<td>Field"),
                      std::string::npos)
                << Listing;
        } else {
            EXPECT_EQ(Heading(Pages.at(E.Page + ".htm")), C.Field);
            EXPECT_NE(Listing.find("<td><a href=" + E.Page + ".htm>" + Name + "</a><td>Field"), std::string::npos)
                << Listing;
        }
        // The index's row opens what the search row opens.
        std::string Index = Pages.at("IdentifierIndex.htm");
        for (std::size_t At; (At = Index.find("<wbr>")) != std::string::npos;) Index.erase(At, 5);
        std::set<std::string> Opened;
        for (std::sregex_iterator It(Index.begin(), Index.end(), IndexRow), End; It != End; ++It)
            if (HtmlDecode((*It)[2].str()) == C.Field) Opened.insert((*It)[1]);
        const std::string Target = Hash == std::string::npos ? E.Page + ".htm" : E.Page.substr(0, Hash) + ".htm" +
                                                                                   E.Page.substr(Hash);
        EXPECT_EQ(Opened, (std::set<std::string>{Target}));
    }
}

}  // namespace
}  // namespace orl::test
