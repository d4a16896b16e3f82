// The pages of an interface declared in a class's or a record's type
// section, run end to end on a project with every kind of name linked: it is
// a member of the type it is declared in, as a nested class or record
// beside it is (its heading, crumbs, its methods' names, the Classes index,
// the owner's Members table, the unit's Declarations and the Contents),
// and it still inherits from its ancestor; an interface of the unit keeps
// its ancestor as before.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

std::string Decoded(std::string Text) {
    for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                                        {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at = Text.find(entity); at != std::string::npos; at = Text.find(entity, at + plain.size()))
            Text.replace(at, entity.size(), plain);
    return Text;
}

// The visible text of a page, tags as blanks, runs of blanks as one.
std::string Shown(const std::string& Html) {
    static const std::regex tag("<[^>]*>"), blanks("\\s+");
    return std::regex_replace(Decoded(std::regex_replace(Html, tag, " ")), blanks, " ");
}

const char* const kUnit = R"(unit Nest;

interface

type
  IBase = interface
    procedure Base;
  end;

  TSession = class
  private type
    IRowReader = interface
      procedure Go;
    end;
    IRowWriter = interface(IBase)
      procedure Put;
    end;
    TRowClass = class
      procedure Go;
    end;
  public type
    IDisp = dispinterface
      ['{6F1B2C40-5A1E-4C5B-9D2E-0A1B2C3D4E5F}']
      procedure Call; dispid 1;
    end;
    TMid = class
    public type
      IDeep = interface
        procedure Dig;
      end;
    end;
  public
    procedure Run;
  end;

  TRec = record
  type
    INull = interface
    end;
    TInner = record
      X: Integer;
    end;
  var
    Y: Integer;
  end;

  ITop = interface(IBase)
    procedure Top;
  end;

implementation

procedure TSession.TRowClass.Go;
begin
end;

procedure TSession.Run;
begin
end;

end.
)";

class NestedInterfaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Home = new TConsoleHome;
        const std::string dir = Home->Root + "/Nested";
        WriteText(dir + "/Nest.pas", kUnit);
        WriteText(dir + "/Nested.dpr", "program Nested;\n\nuses\n  Nest;\n\nbegin\nend.\n");
        const std::string project = dir + "/Nested.orp";
        WriteText(project, "[General]\nOutputRootDir=" + Home->Root + "/out\nKeepXML=1\nEraseExistingFiles=1\n"
                           "AskBeforeErase=0\nHyperlinkConstants=1\nHyperlinkFields=1\nHyperlinkOperators=1\n"
                           "HyperlinkProperties=1\nHyperlinkSubprogs=1\nHyperlinkTypes=1\nHyperlinkVariables=1\n"
                           "[Project]\nPath=" + dir + "/Nested.dpr\nSearchDirs=" + dir + "\n"
                           "[Parser]\nCompiler=118\n");
        Result = new TProgramResult(Home->Run({project, "/Q"}, {}, kTimeLimitMs));
        Files = new std::map<std::string, std::string>(Snapshot(Home->Root + "/out/Nested"));
        static const std::regex heading("<h1>(.*?)</h1>");
        for (const auto& [file, content] : *Files) {
            std::smatch m;
            if (file.ends_with(".htm") && std::regex_search(content, m, heading)) {
                (*Headed)[Decoded(m[1].str())] = content;
                (*Ids)[Decoded(m[1].str())] = file;
            }
        }
    }
    static void TearDownTestSuite() {
        delete Files;
        delete Result;
        delete Home;
        Headed->clear();
        Ids->clear();
    }
    static std::string File(const std::string& Name) {
        const auto it = Files->find(Name);
        return it == Files->end() ? std::string() : it->second;
    }
    static std::string Page(const std::string& Heading) {
        const auto it = Headed->find(Heading);
        return it == Headed->end() ? std::string() : it->second;
    }
    static inline TConsoleHome* Home = nullptr;
    static inline TProgramResult* Result = nullptr;
    static inline std::map<std::string, std::string>* Files = nullptr;
    static inline std::map<std::string, std::string>* Headed = new std::map<std::string, std::string>;
    static inline std::map<std::string, std::string>* Ids = new std::map<std::string, std::string>;
};

TEST_F(NestedInterfaces, AnInterfaceNestedInATypeIsItsMember) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output;
    const struct {
        const char* Heading;   // the page's heading: the qualified name
        const char* Crumbs;    // as shown, from the unit on
        const char* Owner;     // the heading of the owner's page, whose Members list it
        const char* Row;       // its row there
        const char* Ancestor;  // "Inherits from" as shown; null: no such fact
        const char* Method;    // the heading of its method's page; null: none
    } Cases[] = {
        {"TSession.IRowReader", " Nest › TSession › IRowReader ", "TSession", " IRowReader Interface Private ",
         " Inherits from IInterface ", "TSession.IRowReader.Go"},
        {"TSession.IRowWriter", " Nest › TSession › IRowWriter ", "TSession", " IRowWriter Interface Private ",
         " Inherits from IBase ", "TSession.IRowWriter.Put"},
        {"TSession.TMid.IDeep", " Nest › TSession › TMid › IDeep ", "TSession.TMid", " IDeep Interface Public ",
         " Inherits from IInterface ", "TSession.TMid.IDeep.Dig"},
        {"TRec.INull", " Nest › TRec › INull ", "TRec", " INull Interface Public ", " Inherits from IInterface ",
         nullptr},
        // A dispinterface, which has no ancestor.
        {"TSession.IDisp", " Nest › TSession › IDisp ", "TSession", " IDisp Dispinterface Public ", nullptr,
         "TSession.IDisp.Call"},
        // Beside them, as before.
        {"TSession.TRowClass", " Nest › TSession › TRowClass ", "TSession", " TRowClass Class Private ",
         " Inherits from TObject ", "TSession.TRowClass.Go"},
        {"TRec.TInner", " Nest › TRec › TInner ", "TRec", " TInner Type Public ", nullptr, nullptr},
    };
    const std::string classes = Shown(File("ClassIndex.htm"));
    const std::string unit = Shown(Page("Nest"));
    const std::string declarations = unit.substr(0, unit.find(" Source "));
    const std::string contents = Shown(File("Contents.htm"));
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Heading);
        const std::string page = Page(C.Heading);
        ASSERT_FALSE(page.empty());
        const std::string text = Shown(page);
        EXPECT_NE(text.find(C.Crumbs), std::string::npos) << text;
        if (C.Ancestor) {
            EXPECT_NE(text.find(C.Ancestor), std::string::npos) << text;
        }
        const std::string owner = Shown(Page(C.Owner));
        EXPECT_NE(owner.find(C.Row), std::string::npos) << owner;
        if (C.Method) {
            EXPECT_FALSE(Page(C.Method).empty()) << C.Method;
        }
        // Qualified in the Classes index as a nested class is ("TSession. TRowClass").
        const std::string name = C.Heading;
        const std::string own = name.substr(name.rfind('.') + 1);
        if (own[0] == 'I') {
            EXPECT_NE(classes.find(" " + std::regex_replace(name, std::regex("\\."), ". ") + " "), std::string::npos)
                << classes;
        }
        // Not a declaration of the unit.
        EXPECT_EQ(declarations.find(" " + own + " "), std::string::npos) << declarations;
        EXPECT_EQ(contents.find(" " + own + " "), std::string::npos) << contents;
    }
    // No page is headed by the nested interface's own name alone.
    for (const char* Alone : {"IRowReader", "IRowWriter", "IDeep", "INull", "IRowReader.Go", "IDisp", "IDisp.Call"})
        EXPECT_TRUE(Page(Alone).empty()) << Alone;
    // The export names the owner and the ancestor apart.
    const std::string xml = File("Nested.xml");
    const std::string record = ExportRecordOf(xml, "IRowWriter");
    EXPECT_NE(record.find("<InheritsID>" + (*Ids)["IBase"].substr(0, (*Ids)["IBase"].find('.')) + "</InheritsID>"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("<OwnerTypeID>" + (*Ids)["TSession"].substr(0, (*Ids)["TSession"].find('.')) +
                          "</OwnerTypeID>"),
              std::string::npos)
        << record;
}

// An interface of the unit is its declaration, and inherits as before.
TEST_F(NestedInterfaces, AnInterfaceOfTheUnitKeepsItsAncestor) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output;
    const std::string text = Shown(Page("ITop"));
    EXPECT_NE(text.find(" Nest › ITop "), std::string::npos) << text;
    EXPECT_NE(text.find(" Inherits from IBase "), std::string::npos) << text;
    EXPECT_FALSE(Page("ITop.Top").empty());
    const std::string unit = Shown(Page("Nest"));
    EXPECT_NE(unit.substr(0, unit.find(" Source ")).find(" ITop "), std::string::npos) << unit;
    EXPECT_NE(Shown(Page("IBase")).find(" Members Name Kind Visibility Description Base Procedure "),
              std::string::npos);
}

// A dispinterface declared in a class names no ancestor of its own: the
// class it is declared in is none either.
TEST_F(NestedInterfaces, ANestedDispinterfaceInheritsFromNoTypeItIsDeclaredIn) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output;
    std::string page;
    for (const auto& [heading, content] : *Headed)
        if (heading.ends_with("IDisp")) page = content;
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(Shown(page).find(" Inherits from TSession "), std::string::npos) << Shown(page);
}

}  // namespace
}  // namespace orl::test
