// Calls in a listing that the model notes only in what stands before them:
// an abstract method reached through an array element (A[I].Run), whose
// own references the analysis drops, and an overloaded function whose
// result is assigned through (F(P)^ := 0). Each links the method called.

#include <gtest/gtest.h>

#include <string>

#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/docwriter/DocwriterTestSupport.h"

namespace orl {
namespace {

using testing_docwriter::kDocwriterFixtures;
using testing_driver::TDriverRun;

// "#Owner.Name@Line": the element and the line it is declared on.
std::string LinkOf(const TAbsElement* E) {
    std::string name = E->Name();
    if (E->IsAbsBaseElement())
        if (const TAbsElement* owner = static_cast<const TAbsBaseElement*>(E)->Owner(); owner != nullptr && E->IsMember())
            name = owner->Name() + "." + name;
    return "<a href=\"#" + name + "@" + std::to_string(E->DeclarationBeginsLoc().Line + 1) + "\">" + E->Name() +
           "</a>";
}

// The whole listing of the module, its links written by LinkOf.
std::string ModuleListing(TDriverRun& Run, const std::string& Module) {
    const TAnalysisGlobals& globals = Run.Handler->Globals();
    TAbsElement* module = globals.AllIds().ModulesList->FindByNameKey(globals.StringTable(), Module);
    if (module == nullptr) return {};
    TElementIds ids;
    TSourceExcerptOptions options;
    TSiteSourceExcerpts excerpts(*Run.Handler, options, [](TAbsElement* E, TModIndex) { return LinkOf(E); }, &ids);
    return excerpts.GetSourceExcerpt(module, module->DeclarationBeginsLoc(), module->DeclarationBeginsLoc(), true,
                                     false);
}

// Line N of a listing, empty when it has none.
std::string ListingLine(const std::string& Html, int N) {
    const std::size_t at = Html.find("<span id=\"L" + std::to_string(N) + "\">");
    if (at == std::string::npos) return std::string();
    const std::size_t end = Html.find("\r\n<span id=\"L", at);
    return Html.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(ListingElementCalls, EachCallLinksTheMethodCalled) {
    TDriverRun run(kDocwriterFixtures + "listing/links/ElementCalls.pas");
    ASSERT_TRUE(run.Run()) << run.Error;
    run.Handler->ReleaseParseData();
    const std::string html = ModuleListing(run, "ElementCalls");
    ASSERT_FALSE(html.empty());
    const auto line = [&html](int N) { return ListingLine(html, N); };
    struct TCase {
        int Line;
        const char* Link;
        int Count;
        const char* Why;
    };
    const TCase cases[] = {
        {53, "TResolver.TryResolve@8", 1, "an abstract function through an element of an anonymous array"},
        {54, "TResolver.Reset@9", 1, "an abstract procedure through an element"},
        {55, "TResolver.Reset@9", 1, "through an element of an element"},
        {56, "TResolver.Reset@9", 1, "through an element of two indexes"},
        {57, "TResolver.TryResolve@8", 1, "through an element of a static array"},
        {58, "TResolver.Find@11", 1, "the overload of an Integer through an element"},
        {58, "TResolver.Find@10", 1, "the overload of a string through an element"},
        {59, "TResolver.TryResolve@8", 1, "through an element indexed by a call, as an argument"},
        {60, "UpperCopy@26", 1, "an overload whose result is assigned through"},
        {61, "UpperCopy@27", 1, "the other overload whose result is assigned through"},
    };
    for (const TCase& c : cases) {
        const std::string text = line(c.Line);
        const std::string link = std::string("<a href=\"#") + c.Link + "\">";
        int count = 0;
        for (std::size_t at = text.find(link); at != std::string::npos; at = text.find(link, at + 1)) ++count;
        EXPECT_EQ(count, c.Count) << c.Line << ": " << c.Why << "\n" << text;
    }
}

// A call through a predefined interface (IInterface._AddRef) that two
// classes of the run list, the second read after the call: the call is the
// interface's, in the listing as in the caller's calls, where the listing
// linked the first class's method as the parse had found it.
TEST(ListingElementCalls, ACallThroughAnInterfaceTwoClassesListLinksNoClassMethod) {
    TDriverRun run(kDocwriterFixtures + "listing/links/SharedInterface/Holders.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    run.Handler->ReleaseParseData();
    const TAnalysisGlobals& globals = run.Handler->Globals();
    const std::string html = ModuleListing(run, "RefHolder");
    ASSERT_FALSE(html.empty());
    const auto line = [&html](int N) { return ListingLine(html, N); };
    for (const int n : {19, 25}) {
        const std::string text = line(n);
        ASSERT_FALSE(text.empty()) << n;
        EXPECT_EQ(text.find("TRefCountedPersistent."), std::string::npos) << n << "\n" << text;
        EXPECT_EQ(text.find("TSynchroObject."), std::string::npos) << n << "\n" << text;
    }
    // And no routine of the holder calls either class's methods.
    for (TAbsElement* e : globals.AllIds().StrucProcsList->Items()) {
        const auto* caller = ElemCast<TAbsSubprog>(e);
        if (caller == nullptr || caller->Owner() == nullptr || caller->Owner()->Name() != "TInterfaceHolder") continue;
        if (const std::vector<TAbsSubprog*>* calls = caller->CallsOrNull()) {
            for (const TAbsSubprog* callee : *calls) {
                EXPECT_TRUE(callee->Owner() == nullptr || (callee->Owner()->Name() != "TRefCountedPersistent" &&
                                                           callee->Owner()->Name() != "TSynchroObject"))
                    << caller->Name() << " calls " << callee->Owner()->Name() << "." << callee->Name();
            }
        }
    }
}

// A member of a generic instance selected from a call's result, on the
// call's line or on a line of its own after it (Range(0, 9).Run,
// ForEach(0, 9)<newline>.NumTasks(2)): the model notes the member in the
// call's reference, the instance's copy having no page; each links the
// generic type's member.
TEST(ListingElementCalls, MembersOfAGenericInstanceACallReturnsLinkTheGenericsMembers) {
    TDriverRun run(kDocwriterFixtures + "listing/links/GenericResults.pas");
    ASSERT_TRUE(run.Run()) << run.Error;
    run.Handler->ReleaseParseData();
    const std::string html = ModuleListing(run, "GenericResults");
    ASSERT_FALSE(html.empty());
    const auto line = [&html](int N) { return ListingLine(html, N); };
    struct TCase {
        int Line;
        const char* Member;
        const char* Why;
    };
    const TCase cases[] = {
        {30, "NumTasks", "after a class function's arguments"},
        {30, "Execute", "after the member's own result"},
        {32, "NumTasks", "on the line after an overload's arguments"},
        {33, "Into", "two lines after them"},
        {34, "Execute", "three lines after them"},
        {35, "NumTasks", "after a function named without brackets"},
        {36, "Into", "after empty brackets"},
    };
    // The link of the generic type's member (its declared name shown as
    // written: ILoop<T>).
    const auto linksGenericMember = [](const std::string& Text, const std::string& Member) {
        const std::size_t end = Text.find(Member + "</a>");
        if (end == std::string::npos) return false;
        const std::size_t open = Text.rfind("<a ", end);
        return open != std::string::npos && Text.compare(open, 15, "<a href=\"#ILoop") == 0;
    };
    for (const TCase& c : cases) {
        const std::string text = line(c.Line);
        EXPECT_TRUE(linksGenericMember(text, c.Member)) << c.Line << ": " << c.Why << "\n" << text;
    }
}

// A call the model leaves unresolved (an argument of a unit the run does
// not have, among overloads that take different types) links nothing, even
// where the same qualifier reached an overload of its name on the line
// before: only a member on a line of its own continues the call above.
TEST(ListingElementCalls, AnUnresolvedCallAfterAResolvedOneLinksNothing) {
    TDriverRun run(kDocwriterFixtures + "listing/links/UntypedArguments.pas");
    ASSERT_TRUE(run.Run()) << run.Error;
    run.Handler->ReleaseParseData();
    const std::string html = ModuleListing(run, "UntypedArguments");
    ASSERT_FALSE(html.empty());
    const auto line = [&html](int N) { return ListingLine(html, N); };
    EXPECT_NE(line(25).find("<a href=\"#TWrapper.DefineVar@9\">DefineVar</a>"), std::string::npos) << line(25);
    for (const int n : {26, 27, 34}) EXPECT_EQ(line(n).find("DefineVar</a>"), std::string::npos) << n << ": " << line(n);
    EXPECT_NE(line(29).find("<a href=\"#TWrapper.Chain@11\">Chain</a>"), std::string::npos) << line(29);
}

}  // namespace
}  // namespace orl
