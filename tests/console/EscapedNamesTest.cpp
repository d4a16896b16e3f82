// A word written after "&" is a name, whatever it spells: every reserved
// word and directive word the keyword tables hold, and the words the parser
// reads by their text in a clause, escaped, declared and used as a name in
// each place one stands (a constant, field, class variable, method,
// property, parameter, local and global variable, enumeration value and
// nested type; of classes, records, interfaces and helpers; used as a
// member, bare, as a property's accessor and qualified by its unit), run end to end: the run
// documents the units, each use is bound to its declaration as the listings
// show, and an escaped visibility word leaves the section's visibility as
// it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/SiteFolders.h"
#include "source/PKeyword.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/ModuleListing.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 300000;

// Words the parser knows by their text in one clause or another, beside
// those of the keyword tables (a helper's "helper", a record's "align",
// "raise ... at", "constref", the event accessors).
const char* const kClauseWords[] = {"helper", "reference", "align", "at", "constref", "add", "remove"};

// A place a name stands in, as text with "{W}" for the escaped word and
// "{i}" for its number; "@D" ends the line that declares the name, "@U" one
// that uses it, "@P" a parameter that declares it. Each part goes where its name says: the interface's types
// and variables, the constants of the unit Kept, the routines of the unit
// Routines and their bodies, the implementation, and the parameters and
// statements of the routine Use{i} of each word.
struct TPlace {
    const char* Name;
    const char* Types = "";
    const char* Globals = "";
    const char* Kept = "";
    const char* Routines = "";
    const char* RoutineBodies = "";
    const char* Bodies = "";
    const char* Params = "";
    const char* Uses = "";
};

const TPlace kPlaces[] = {
    {.Name = "class constant",
     .Types = "  TConst{i} = class\n  private\n    FX: Integer;\n  public\n    const\n      {W} = {i}; @D\n    var\n"
              "      After{i}: Integer;\n  end;\n",
     .Uses = "  Result := TConst{i}.{W}; @U\n"},
    {.Name = "field right after class", .Types = "  TFirst{i} = class {W}: Integer; end; @D\n",
     .Uses = "  Result := TFirst{i}(nil).{W}; @U\n"},
    {.Name = "field",
     .Types = "  TField{i} = class\n  public\n    {W}: Integer; @D\n    Next{i}: Integer;\n  end;\n",
     .Uses = "  Result := TField{i}(nil).{W}; @U\n"},
    {.Name = "class variable", .Types = "  TClassVar{i} = class\n  public\n    class var {W}: Integer; @D\n  end;\n",
     .Uses = "  Result := TClassVar{i}.{W}; @U\n"},
    {.Name = "method",
     .Types = "  TMethod{i} = class\n  public\n    procedure {W}; @D\n    function Sibling: Integer;\n  end;\n",
     .Bodies = "procedure TMethod{i}.{W}; @U\nbegin\nend;\n\nfunction TMethod{i}.Sibling: Integer;\nbegin\n"
               "  {W}; @U\n  Result := 0;\nend;\n\n",
     .Uses = "  TMethod{i}(nil).{W}; @U\n"},
    {.Name = "property",
     .Types = "  TProp{i} = class\n  private\n    FX: Integer;\n  public\n    property {W}: Integer read FX write FX; @D\n"
              "  end;\n",
     .Uses = "  Result := TProp{i}(nil).{W}; @U\n"},
    {.Name = "property's accessor",
     .Types = "  TAccess{i} = class\n  private\n    {W}: Integer; @D\n  public\n    property Value: Integer read {W}; @U\n"
              "  end;\n"},
    {.Name = "record field", .Types = "  TRec{i} = record\n    {W}: Integer; @D\n  end;\n",
     .Params = "const Rec: TRec{i}; ", .Uses = "  Result := Rec.{W}; @U\n"},
    {.Name = "record constant", .Types = "  TRecConst{i} = record\n  const\n    {W} = {i}; @D\n  end;\n",
     .Uses = "  Result := TRecConst{i}.{W}; @U\n"},
    {.Name = "record method", .Types = "  TRecMethod{i} = record\n    procedure {W}; @D\n  end;\n",
     .Bodies = "procedure TRecMethod{i}.{W}; @U\nbegin\nend;\n\n", .Params = "const RecM: TRecMethod{i}; ",
     .Uses = "  RecM.{W}; @U\n"},
    {.Name = "record property",
     .Types = "  TRecProp{i} = record\n  private\n    FX: Integer;\n  public\n    property {W}: Integer read FX; @D\n"
              "  end;\n",
     .Params = "const RecP: TRecProp{i}; ", .Uses = "  Result := RecP.{W}; @U\n"},
    {.Name = "interface method", .Types = "  IIntf{i} = interface\n    procedure {W}; @D\n  end;\n",
     .Params = "const Intf: IIntf{i}; ", .Uses = "  Intf.{W}; @U\n"},
    {.Name = "interface property",
     .Types = "  IProp{i} = interface\n    function GetX: Integer;\n    property {W}: Integer read GetX; @D\n  end;\n",
     .Params = "const IntfP: IProp{i}; ", .Uses = "  Result := IntfP.{W}; @U\n"},
    {.Name = "helper method",
     .Types = "  THelped{i} = class\n  end;\n  THelp{i} = class helper for THelped{i}\n    procedure {W}; @D\n  end;\n",
     .Bodies = "procedure THelp{i}.{W}; @U\nbegin\nend;\n\n", .Params = "Helped: THelped{i}; ",
     .Uses = "  Helped.{W}; @U\n"},
    {.Name = "enumeration value", .Types = "  TEnum{i} = (Other{i}, {W}); @D\n",
     .Uses = "  Result := Ord(TEnum{i}.{W}); @U\n"},
    {.Name = "nested type", .Types = "  TTypes{i} = class\n  public\n    type\n      {W} = Integer; @D\n  end;\n",
     .Uses = "  Result := TTypes{i}.{W}(0); @U\n"},
    {.Name = "parameter", .Params = "{W}: Integer; @P", .Uses = "  Result := {W}; @U\n"},
    {.Name = "local variable",
     .Bodies = "procedure Local{i};\nvar\n  {W}: Integer; @D\nbegin\n  {W} := {i}; @U\nend;\n\n"},
    {.Name = "global variable, qualified by its unit", .Globals = "  {W}: Integer; @D\n",
     .Uses = "  Result := Escaped.{W}; @U\n"},
    {.Name = "constant of another unit, qualified by it", .Kept = "  {W} = {i}; @D\n",
     .Uses = "  Result := Kept.{W}; @U\n"},
    {.Name = "routine of another unit, qualified by it", .Routines = "procedure {W}(N: Integer); @D\n",
     .RoutineBodies = "procedure {W}(N: Integer); @U\nbegin\nend;\n\n", .Uses = "  Routines.{W}(1); @U\n"},
};

// Where a place's declaring and using lines are: module and line, per
// place and word.
struct TMarked {
    std::string Module;
    int Line = 0;
    bool Declares = false;
};

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
    for (std::size_t at = 0; (at = Text.find(From, at)) != std::string::npos; at += To.size())
        Text.replace(at, From.size(), To);
    return Text;
}

class TEscapedUnits {
public:
    TEscapedUnits() {
        for (const std::string_view w : KeywordTableWords()) FWords.emplace_back(w);
        for (const char* w : kClauseWords) FWords.emplace_back(w);
        std::string types, globals, kept, routines, routineBodies, bodies, uses;
        for (std::size_t i = 0; i < FWords.size(); ++i) {
            std::string params, statements;
            for (const TPlace& p : kPlaces) {
                types += Fill(p.Types, i, p);
                globals += Fill(p.Globals, i, p);
                kept += Fill(p.Kept, i, p);
                routines += Fill(p.Routines, i, p);
                routineBodies += Fill(p.RoutineBodies, i, p);
                bodies += Fill(p.Bodies, i, p);
                params += Fill(p.Params, i, p);
                statements += Fill(p.Uses, i, p);
            }
            // The parameters' list ends with a name of no place.
            uses += "function Use" + std::to_string(i) + "(" + params + "Last: Integer): Integer;\nbegin\n" +
                    statements + "end;\n\n";
        }
        Escaped = "unit Escaped;\n\n{$SCOPEDENUMS ON}\n\ninterface\n\nuses\n  Kept, Routines;\n\ntype\n" + types + "\nvar\n" +
                  globals + "\nimplementation\n\n" + bodies + uses + "end.\n";
        KeptUnit = "unit Kept;\n\ninterface\n\nconst\n" + kept + "\nimplementation\n\nend.\n";
        RoutinesUnit = "unit Routines;\n\ninterface\n\n" + routines + "\nimplementation\n\n" + routineBodies + "end.\n";
        Note("Escaped", Escaped);
        Note("Kept", KeptUnit);
        Note("Routines", RoutinesUnit);
    }

    // The escaped word as the unit writes it, and as a page shows it.
    std::string Written(std::size_t I) const {
        std::string w = FWords[I];
        w[0] = static_cast<char>(w[0] - 'a' + 'A');
        return "&" + w;
    }
    std::string Shown(std::size_t I) const { return "&amp;" + Written(I).substr(1); }

    const std::vector<std::string>& Words() const { return FWords; }
    // The marked lines of a place and word.
    const std::vector<TMarked>& Marked(const std::string& Place, std::size_t I) {
        return FMarked[Place + ":" + std::to_string(I)];
    }

    std::string Escaped, KeptUnit, RoutinesUnit;

private:
    std::string Fill(const char* Template, std::size_t I, const TPlace& Place) const {
        std::string text = Replaced(Replaced(Template, "{W}", Written(I)), "{i}", std::to_string(I));
        const std::string tag = std::string(Place.Name) + ":" + std::to_string(I);
        // A marked parameter ends its line of the heading, which the list
        // of parameters goes on after.
        text = Replaced(text, " @P", " {D:" + tag + "}\n  ");
        text = Replaced(text, " @D", " // D:" + tag);
        return Replaced(text, " @U", " // U:" + tag);
    }
    void Note(const std::string& Module, const std::string& Text) {
        std::istringstream in(Text);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            for (const char* kind : {"D:", "U:"}) {
                const std::size_t at = line.find(kind);
                if (at == std::string::npos || at == 0 || (line[at - 1] != ' ' && line[at - 1] != '{')) continue;
                std::string tag = line.substr(at + 2);
                if (!tag.empty() && tag.back() == '}') tag.pop_back();
                FMarked[tag].push_back({Module, n, kind[0] == 'D'});
            }
    }

    std::vector<std::string> FWords;
    std::map<std::string, std::vector<TMarked>> FMarked;
};

class EscapedNames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Units = new TEscapedUnits;
        Home = new TConsoleHome;
        const std::string dir = Home->Root + "/src";
        WriteText(dir + "/Escaped.pas", Units->Escaped);
        WriteText(dir + "/Kept.pas", Units->KeptUnit);
        WriteText(dir + "/Routines.pas", Units->RoutinesUnit);
        WriteText(Home->Root + "/Escaped.orp", "[General]\nOutputRootDir=" + Home->Root + "/Out\nKeepXML=1\n"
                                               "[Project]\nPath=" + dir + "/Escaped.pas\n");
        Result = new TProgramResult(Home->Run({Home->Root + "/Escaped.orp", "/Q"}, {}, kTimeLimitMs));
        const std::string site = Home->Root + "/Out/Escaped";
        Listings = new std::map<std::string, TModuleListing>{{"Escaped", TModuleListing(site, "Escaped")},
                                                              {"Kept", TModuleListing(site, "Kept")},
                                                              {"Routines", TModuleListing(site, "Routines")}};
        Xml = new std::string(std::filesystem::exists(site + "/Escaped.xml") ? ReadFileBytes(site + "/Escaped.xml")
                                                                               : std::string());
    }
    static void TearDownTestSuite() {
        delete Xml;
        delete Listings;
        delete Result;
        delete Home;
        delete Units;
    }
    static TEscapedUnits* Units;
    static TConsoleHome* Home;
    static TProgramResult* Result;
    static std::map<std::string, TModuleListing>* Listings;
    static std::string* Xml;
};
TEscapedUnits* EscapedNames::Units = nullptr;
TConsoleHome* EscapedNames::Home = nullptr;
TProgramResult* EscapedNames::Result = nullptr;
std::map<std::string, TModuleListing>* EscapedNames::Listings = nullptr;
std::string* EscapedNames::Xml = nullptr;

// Every word of the tables is among the words escaped, and the tables hold
// the visibility words that once ended the run.
TEST_F(EscapedNames, TheWordsAreThoseOfTheKeywordTables) {
    const std::vector<std::string>& words = Units->Words();
    EXPECT_EQ(words.size(), KeywordTableWords().size() + std::size(kClauseWords));
    for (const char* w : {"private", "protected", "public", "published", "strict", "automated", "begin", "end",
                          "type", "external", "read", "default", "deprecated", "absolute", "abstract", "sealed"})
        EXPECT_NE(std::find(words.begin(), words.end(), w), words.end()) << w;
}

TEST_F(EscapedNames, TheRunDocumentsTheUnits) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output.substr(0, 2000);
    EXPECT_FALSE(Listings->at("Escaped").Empty());
    EXPECT_FALSE(Listings->at("Kept").Empty());
    EXPECT_FALSE(Listings->at("Routines").Empty());
}

// In each place, each word's uses are bound to what its declaration is:
// the same element, or the same page.
TEST_F(EscapedNames, EachUseIsBoundToItsDeclaration) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output.substr(0, 2000);
    for (const TPlace& place : kPlaces) {
        std::string failed;
        int checked = 0;
        for (std::size_t i = 0; i < Units->Words().size(); ++i) {
            std::string declared, said;
            bool good = true;
            const std::vector<TMarked>& marked = Units->Marked(place.Name, i);
            for (const TMarked& m : marked) {
                const std::vector<std::string> bound = Listings->at(m.Module).Bindings(m.Line, Units->Shown(i));
                const std::string binding = bound.size() == 1 ? bound.front() : "?";
                said += (m.Declares ? " D" : " U") + std::to_string(m.Line) + "=" + binding;
                if (binding.empty() || binding == "?") good = false;
                if (m.Declares) declared = binding;
            }
            for (const TMarked& m : marked) {
                const std::vector<std::string> bound = Listings->at(m.Module).Bindings(m.Line, Units->Shown(i));
                if (bound.size() != 1 || bound.front() != declared) good = false;
            }
            if (marked.size() < 2) good = false;
            ++checked;
            if (!good) failed += " " + Units->Written(i) + "(" + said + " )";
        }
        EXPECT_EQ(failed, "") << place.Name << ", " << checked << " words";
    }
}

// An escaped visibility word is a member's name: the members after it keep
// the section's visibility.
TEST_F(EscapedNames, TheSectionsVisibilityStaysAsItWas) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output.substr(0, 2000);
    std::string failed;
    for (std::size_t i = 0; i < Units->Words().size(); ++i)
        for (const std::string member : {"After" + std::to_string(i), "Next" + std::to_string(i)}) {
            const std::string record = ExportRecordOf(*Xml, member);
            if (record.find("<ClaScope>Public</ClaScope>") == std::string::npos)
                failed += " " + Units->Written(i) + "/" + member;
        }
    EXPECT_EQ(failed, "");
}

// The pages show the name as written in the declaration and the name
// itself in titles: TMethod0's method &And is "And", declared "&And".
TEST_F(EscapedNames, PagesShowTheNameAndTheDeclarationAsWritten) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output.substr(0, 2000);
    std::map<std::string, std::string> byTitle;
    for (auto& [file, page] : Snapshot(Home->Root + "/Out/Escaped")) {
        const std::size_t at = page.find("<title>");
        if (at != std::string::npos) byTitle[page.substr(at + 7, page.find(" - ", at) - at - 7)] = std::move(page);
    }
    std::string failed;
    for (std::size_t i = 0; i < Units->Words().size(); ++i) {
        const auto page = byTitle.find("TMethod" + std::to_string(i) + "." + Units->Written(i).substr(1));
        const bool found = page != byTitle.end() && std::regex_replace(page->second, std::regex("<[^>]*>"), "")
                                                            .find("procedure " + Units->Shown(i) + ";") != std::string::npos;
        if (!found) failed += " " + Units->Written(i);
    }
    EXPECT_EQ(failed, "");
}

}  // namespace
}  // namespace orl::test
