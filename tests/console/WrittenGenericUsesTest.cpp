// What the pages say of generic uses in routine headings, run end to end on a
// project with every kind of name linked: a function's result names the
// instance its heading writes, however the heading is laid over its lines
// and whatever uses of the same generic its parameters write before it; and
// the signatures of overloads (link titles, the Routines index, the A-Z
// list, the search index) write each parameter's type with the arguments
// its declaration gives, not the generic's own parameters nor an instance's
// counted name.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

std::string Decoded(std::string Text) {
    for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                                        {"&quot;", "\""}, {"\\u003c", "<"}, {"\\u003e", ">"}, {"&amp;", "&"}})
        for (std::size_t at = Text.find(entity); at != std::string::npos; at = Text.find(entity, at + plain.size()))
            Text.replace(at, entity.size(), plain);
    return Text;
}

// The visible text of a page, tags as blanks, runs of blanks as one.
std::string Shown(const std::string& Html) {
    static const std::regex tag("<[^>]*>"), blanks("\\s+");
    return std::regex_replace(Decoded(std::regex_replace(Html, tag, " ")), blanks, " ");
}

const char* const kUnit = R"(unit Gen;

interface

type
  IEnumerable<T> = interface
    function Count: Integer;
  end;

  TFunc<T, TResult> = reference to function(const Arg: T): TResult;
  TPredicate<T> = reference to function(const Arg: T): Boolean;
  TMine<A, B> = class
  end;

  Enumerable<TSource> = class
  public
    class function Select<T, TResult>(const Source: IEnumerable<T>;
      const Selector: TFunc<T, TResult>): IEnumerable<TResult>; static;
    class function SelectOne<T, TResult>(const Source: IEnumerable<T>; const Selector: TFunc<T, TResult>): IEnumerable<TResult>; static;
    class function SelectLate<T, TResult>(const Source: IEnumerable<T>; const Selector: TFunc<T, TResult>;
      Count: Integer): IEnumerable<TResult>; static;
    class function SelectBroken<T, TResult>(const Source: IEnumerable<T>; const Selector: TFunc<T, TResult>)
      : IEnumerable<TResult>; static;
    class function Same<T, TResult>(const Source: IEnumerable<TResult>;
      Count: Integer): IEnumerable<T>; static;
    class function Strings(const Source: IEnumerable<string>;
      const Other: IEnumerable<UnicodeString>): IEnumerable<UnicodeString>; static;
    function Where(const Predicate: TPredicate<TSource>): IEnumerable<TSource>; overload;
    function Where(const Predicate: TFunc<TSource, Integer>): IEnumerable<TSource>; overload;
    class function Join<TOuter, TInner>(const Outer: IEnumerable<TOuter>;
      const Inner: IEnumerable<TInner>): IEnumerable<TOuter>; overload; static;
    class function Join: Integer; overload; static;
    class function Many<T, R>(const Source: IEnumerable<T>;
      const F: TFunc<T, IEnumerable<R>>): IEnumerable<R>; overload; static;
    class function Many: Integer; overload; static;
    class function Mine<T, R>(const M: TMine<T, IEnumerable<R>>): Integer; overload; static;
    class function Mine(const M: TMine<Integer, string>): Integer; overload; static;
  end;

implementation

class function Enumerable<TSource>.Select<T, TResult>(const Source: IEnumerable<T>;
  const Selector: TFunc<T, TResult>): IEnumerable<TResult>;
begin
  Result := nil;
end;

class function Enumerable<TSource>.SelectOne<T, TResult>(const Source: IEnumerable<T>; const Selector: TFunc<T, TResult>): IEnumerable<TResult>;
begin
  Result := nil;
end;

class function Enumerable<TSource>.SelectLate<T, TResult>(const Source: IEnumerable<T>; const Selector: TFunc<T, TResult>;
  Count: Integer): IEnumerable<TResult>;
begin
  Result := nil;
end;

class function Enumerable<TSource>.SelectBroken<T, TResult>(const Source: IEnumerable<T>; const Selector: TFunc<T, TResult>)
  : IEnumerable<TResult>;
begin
  Result := nil;
end;

class function Enumerable<TSource>.Same<T, TResult>(const Source: IEnumerable<TResult>;
  Count: Integer): IEnumerable<T>;
begin
  Result := nil;
end;

class function Enumerable<TSource>.Strings(const Source: IEnumerable<string>;
  const Other: IEnumerable<UnicodeString>): IEnumerable<UnicodeString>;
begin
  Result := nil;
end;

function Enumerable<TSource>.Where(const Predicate: TPredicate<TSource>): IEnumerable<TSource>;
begin
  Result := nil;
end;

function Enumerable<TSource>.Where(const Predicate: TFunc<TSource, Integer>): IEnumerable<TSource>;
begin
  Result := nil;
end;

class function Enumerable<TSource>.Join<TOuter, TInner>(const Outer: IEnumerable<TOuter>;
  const Inner: IEnumerable<TInner>): IEnumerable<TOuter>;
begin
  Result := nil;
end;

class function Enumerable<TSource>.Join: Integer;
begin
  Result := 0;
end;

class function Enumerable<TSource>.Many<T, R>(const Source: IEnumerable<T>;
  const F: TFunc<T, IEnumerable<R>>): IEnumerable<R>;
begin
  Result := nil;
end;

class function Enumerable<TSource>.Many: Integer;
begin
  Result := 0;
end;

class function Enumerable<TSource>.Mine<T, R>(const M: TMine<T, IEnumerable<R>>): Integer;
begin
  Result := 0;
end;

class function Enumerable<TSource>.Mine(const M: TMine<Integer, string>): Integer;
begin
  Result := 0;
end;

end.
)";

class WrittenGenericUses : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Home = new TConsoleHome;
        const std::string dir = Home->Root + "/GenUses";
        WriteText(dir + "/Gen.pas", kUnit);
        WriteText(dir + "/GenUses.dpr", "program GenUses;\n\nuses\n  Gen;\n\nbegin\nend.\n");
        const std::string project = dir + "/GenUses.orp";
        WriteText(project, "[General]\nOutputRootDir=" + Home->Root + "/out\nKeepXML=1\nEraseExistingFiles=1\n"
                           "AskBeforeErase=0\nHyperlinkConstants=1\nHyperlinkFields=1\nHyperlinkOperators=1\n"
                           "HyperlinkProperties=1\nHyperlinkSubprogs=1\nHyperlinkTypes=1\nHyperlinkVariables=1\n"
                           "[Project]\nPath=" + dir + "/GenUses.dpr\nSearchDirs=" + dir + "\n"
                           "[Parser]\nCompiler=118\n");
        Result = new TProgramResult(Home->Run({project, "/Q"}, {}, kTimeLimitMs));
        Files = new std::map<std::string, std::string>(Snapshot(Home->Root + "/out/GenUses"));
        static const std::regex heading("<h1>(.*?)</h1>");
        for (const auto& [file, content] : *Files) {
            std::smatch m;
            if (file.ends_with(".htm") && std::regex_search(content, m, heading))
                (*Headed)[Decoded(m[1].str())] = content;
        }
    }
    static void TearDownTestSuite() {
        delete Files;
        delete Result;
        delete Home;
        Headed->clear();
    }
    static std::string File(const std::string& Name) {
        const auto it = Files->find(Name);
        return it == Files->end() ? std::string() : it->second;
    }
    // The link titles of a page, decoded.
    static std::set<std::string> Titles(const std::string& Page) {
        std::set<std::string> titles;
        static const std::regex title("title=\"([^\"]*)\"");
        for (std::sregex_iterator it(Page.begin(), Page.end(), title), end; it != end; ++it)
            titles.insert(Decoded((*it)[1].str()));
        return titles;
    }
    static inline TConsoleHome* Home = nullptr;
    static inline TProgramResult* Result = nullptr;
    static inline std::map<std::string, std::string>* Files = nullptr;
    static inline std::map<std::string, std::string>* Headed = new std::map<std::string, std::string>;
};

// The result's Type row names the instance the heading writes, linked to
// the generic's page whatever its parameters write before it: the export
// gives the generic's id and the instance's text beside it.
TEST_F(WrittenGenericUses, AResultNamesTheInstanceItsHeadingWrites) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output;
    const struct {
        const char* Function;
        const char* Type;      // the Type row as shown
        const char* Instance;  // the export's TypeInstance beside the generic's TypeID; "": none, the use
                               // written as the generic's own name
    } Cases[] = {
        {"Enumerable<TSource>.Select<T,TResult>", "IEnumerable<TResult>", "IEnumerable<TResult>"},
        {"Enumerable<TSource>.SelectOne<T,TResult>", "IEnumerable<TResult>", "IEnumerable<TResult>"},
        {"Enumerable<TSource>.SelectLate<T,TResult>", "IEnumerable<TResult>", "IEnumerable<TResult>"},
        {"Enumerable<TSource>.SelectBroken<T,TResult>", "IEnumerable<TResult>", "IEnumerable<TResult>"},
        {"Enumerable<TSource>.Many<T,R>", "IEnumerable<R>", "IEnumerable<R>"},
        {"Enumerable<TSource>.Join<TOuter,TInner>", "IEnumerable<TOuter>", "IEnumerable<TOuter>"},
        {"Enumerable<TSource>.Same<T,TResult>", "IEnumerable<T>", ""},
        // One instance, written two ways on the heading's lines.
        {"Enumerable<TSource>.Strings", "IEnumerable<UnicodeString>", "IEnumerable<UnicodeString>"},
    };
    const std::string xml = File("GenUses.xml");
    ASSERT_FALSE(xml.empty());
    std::string generic;
    static const std::regex id("<Item kind=\"Interface\" id=\"([0-9A-F]+)\"[^>]*>\\s*<Name>IEnumerable&lt;1&gt;</Name>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, id));
    generic = m[1].str();
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Function);
        const auto page = Headed->find(C.Function);
        ASSERT_NE(page, Headed->end());
        const std::string text = Shown(page->second);
        EXPECT_NE(text.find(std::string(" Type ") + C.Type + " "), std::string::npos) << text;
        // The record named as the export names a generic method (Select<2>).
        std::string name = C.Function;
        name = name.substr(std::string("Enumerable<TSource>.").size());
        if (const std::size_t open = name.find('<'); open != std::string::npos)
            name = name.substr(0, open) + "&lt;" +
                   std::to_string(1 + std::count(name.begin(), name.end(), ',')) + "&gt;";
        const std::string record = ExportRecordOf(xml, name);
        ASSERT_FALSE(record.empty());
        EXPECT_NE(record.find("<TypeID>" + generic + "</TypeID>"), std::string::npos) << record;
        if (*C.Instance)
            EXPECT_NE(Decoded(record).find(std::string("<TypeInstance>") + C.Instance + "</TypeInstance>"),
                      std::string::npos)
                << record;
        else
            EXPECT_EQ(record.find("<TypeInstance>"), std::string::npos) << record;
    }
}

// Each overload's signature names its parameters' types as declared, with
// the instance's own arguments, on every list that tells overloads apart.
TEST_F(WrittenGenericUses, SignaturesWriteEachParameterTypeAsDeclared) {
    ASSERT_EQ(Result->ExitCode, 0) << Result->Output;
    const char* const Signatures[] = {
        "Enumerable<TSource>.Where(const TPredicate<TSource>)",
        "Enumerable<TSource>.Where(const TFunc<TSource,Integer>)",
        "Enumerable<TSource>.Join<TOuter,TInner>(const IEnumerable<TOuter>; const IEnumerable<TInner>)",
        "Enumerable<TSource>.Many<T,R>(const IEnumerable<T>; const TFunc<T,IEnumerable<R>>)",
        "Enumerable<TSource>.Mine<T,R>(const TMine<T,IEnumerable<R>>)",
        "Enumerable<TSource>.Mine(const TMine<Integer,string>)",
    };
    // The indexes show the signatures as their links' text, the owner's
    // Members table as their titles.
    static const std::regex tag("<[^>]*>");
    const std::string routines = Decoded(std::regex_replace(File("SubprogIndex.htm"), tag, ""));
    const std::string home = Decoded(std::regex_replace(File("Home.htm"), tag, ""));
    const std::set<std::string> type = Titles((*Headed)["Enumerable<TSource>"]);
    const std::string search = Decoded(File("_search.js"));
    for (const char* Signature : Signatures) {
        SCOPED_TRACE(Signature);
        EXPECT_NE(routines.find(Signature), std::string::npos) << routines;
        const std::string own = std::string(Signature).substr(std::string("Enumerable<TSource>.").size());
        EXPECT_NE(home.find(own), std::string::npos) << home;
        EXPECT_EQ(type.count(std::string("Gen.") + Signature), 1u);
        const std::string params = own.substr(own.find('('));
        EXPECT_NE(search.find("\"" + params + "\""), std::string::npos);
    }
    // No signature names a generic's parameters for the instance's arguments
    // (TPredicate<T> for TPredicate<TSource>), nor an argument by its count.
    for (const std::string& text : {routines, home, search, std::string()}) {
        EXPECT_EQ(text.find("TPredicate<T>)"), std::string::npos) << text;
        EXPECT_EQ(text.find("<1>"), std::string::npos) << text;
        EXPECT_EQ(text.find("TFunc<T,TResult>)"), std::string::npos) << text;
    }
    for (const std::string& title : type) EXPECT_EQ(title.find("<1>"), std::string::npos) << title;
}

}  // namespace
}  // namespace orl::test
