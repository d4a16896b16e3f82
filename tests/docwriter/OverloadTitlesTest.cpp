#include <gtest/gtest.h>

#include <fstream>

#include "docwriter/site/NSignature.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/docwriter/SiteTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using namespace testing_site;

// Two overloads of Add, called by Run, and both writing Total: where a call
// tree or the "In" column of Total's references names them, the links' titles
// tell them apart by their parameters; a routine without overloads keeps its
// plain title.
constexpr const char* kOverloads = R"(program Over;

var
  Total: Integer;

procedure Add(Value: Integer); overload;
begin
  Total := Total + Value;
end;

procedure Add(const Text: string; var Count: Integer); overload;
begin
  Total := Total + Count;
end;

procedure Run;
begin
  Add(1);
  Add('x', Total);
end;

begin
  Run;
end.
)";

TAbsElement* Named(const std::unique_ptr<TIdList>& List, const std::string& Name) {
    for (TAbsElement* E : List->Items())
        if (E && E->Name() == Name) return E;
    return nullptr;
}

TEST(OverloadTitles, CallTreesAndReferencesNameOverloadsByTheirParameters) {
    const std::string Folder = FreshFolder("overload_titles_src");
    const std::string Main = Folder + "Over.dpr";
    std::ofstream(Main, std::ios::binary) << kOverloads;
    TSiteRun S("overload_titles", Main);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    TIdentifierLists& Ids = TestRun->AllIds();
    TAbsElement* Run = Named(Ids.ProcsList, "Run");
    TAbsElement* Total = Named(Ids.VarsList, "Total");
    ASSERT_TRUE(Run && Total);

    const std::string One = "title=\"Over.Add(Integer)\"";
    const std::string Two = "title=\"Over.Add(const UnicodeString; var Integer)\"";
    const std::string Calls = S.Builder->GetCallsHier(Run);
    EXPECT_NE(Calls.find(One), std::string::npos) << Calls;
    EXPECT_NE(Calls.find(Two), std::string::npos) << Calls;
    TAbsElement* Add = Named(Ids.ProcsList, "Add");
    ASSERT_NE(Add, nullptr);
    const std::string Callers = S.Builder->GetCalledByHier(Add);
    // A routine without overloads: its module and its name.
    EXPECT_NE(Callers.find("<a href=\"" + S.Export.Ids.FindId(Run) + ".htm\" title=\"Over.Run\">Run</a>"),
              std::string::npos)
        << Callers;

    const std::string Page = ReadFileBytes(S.Site + S.Export.Ids.FindId(Total) + ".htm");
    EXPECT_EQ(HtmlErrors(Page), "");
    EXPECT_NE(Page.find(One), std::string::npos) << Page;
    EXPECT_NE(Page.find(Two), std::string::npos) << Page;
    // Run has no overloads: its row carries no title.
    EXPECT_EQ(Page.find("title=\"Over.Run"), std::string::npos) << Page;

    EXPECT_EQ(OverloadSignature(Run), "");
    EXPECT_FALSE(MeetsOverloads(nullptr));
}

}  // namespace
}  // namespace orl
