// A name that shadows another of its spelling links what it names where it
// stands: a local or a field named like a unit never links the unit (with
// fields not linked it links nothing), a generic parameter never links a
// unit of its name, and a method's heading links the method it implements,
// not the inherited one its one-line body calls. A generic parameter named
// like a class is not that class.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/ListedUnit.h"

namespace orl {
namespace {

using testing_docwriter::kDocwriterFixtures;
using testing_driver::TDriverRun;

const std::string kShadow = kDocwriterFixtures + "listing/shadow/Shadow.pas";

// "#Owner.Name@Line" for a member, "#Name@Line" else (generic names without
// their parameters), "#unit Name" for a module.
std::string LinkOf(const TAbsElement* E) {
    auto plain = [](const std::string& Name) { return Name.substr(0, Name.find('<')); };
    std::string name = plain(E->Name());
    if (E->IsExactlyModule()) return "<a href=\"#unit " + name + "\">" + name + "</a>";
    if (E->IsAbsBaseElement())
        if (const TAbsElement* owner = static_cast<const TAbsBaseElement*>(E)->Owner(); owner != nullptr && E->IsMember())
            name = plain(owner->Name()) + "." + name;
    name += "@" + std::to_string(E->DeclarationBeginsLoc().Line + 1);
    return "<a href=\"#" + name + "\">" + E->Name() + "</a>";
}

// The identifiers of listing line N in order ("no line" when it has none).
std::vector<std::string> Identifiers(const std::string& Html, int N) {
    const std::string line = testing_docwriter::ListingLine(Html, N);
    return line.empty() ? std::vector<std::string>{"no line"} : testing_docwriter::ListingIdentifiers(line);
}

class ListingShadow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Run = new TDriverRun(kShadow);
        ASSERT_TRUE(Run->Run()) << Run->Error;
        Run->Handler->ReleaseParseData();
    }
    static void TearDownTestSuite() {
        delete Run;
        Run = nullptr;
    }
    static std::string Listing(bool LinkFields) {
        TAbsElement* module = Run->Handler->Globals().AllIds().ModulesList->FindByNameKey(Run->Handler->Globals().StringTable(), "Shadow");
        if (module == nullptr) return {};
        TElementIds ids;
        TSourceExcerptOptions options;
        options.HyperlinkFields = LinkFields;
        TSiteSourceExcerpts excerpts(*Run->Handler, options, [](TAbsElement* E, TModIndex) { return LinkOf(E); }, &ids);
        return excerpts.GetSourceExcerpt(module, module->DeclarationBeginsLoc(), module->DeclarationBeginsLoc(), true,
                                         false);
    }
    static TDriverRun* Run;
};
TDriverRun* ListingShadow::Run = nullptr;

TEST_F(ListingShadow, EachNameLinksWhatItNamesNotANamesakeOfAnotherKind) {
    struct TCase {
        int Line;
        bool LinkFields;
        std::vector<std::string> Identifiers;
        const char* Why;
    };
    const TCase cases[] = {
        {6, true, {"unit Data:Data", "unit t:t"}, "the units used"},
        {50, true, {"unit Data:Data", "Answer@6:Answer"}, "a unit named where nothing else has the name"},
        {10, true, {"TRec.Data@10:Data", "-Integer"}, "a field named like a unit, declared"},
        {10, false, {"-Data", "-Integer"}, "the same, fields not linked"},
        {42, true, {"-Data", "-Integer"}, "a local named like a unit, declared"},
        {44, true, {"-Data", "-R", "TRec.Data@10:Data"}, "the local, then the field"},
        {44, false, {"-Data", "-R", "-Data"}, "the same, fields not linked"},
        {45, false, {"-R", "-Data", "-Data"}, "the field, then the local"},
        {13, true, {"TList@13:TList", "-T"}, "a generic parameter named like a unit"},
        {14, true, {"TList.FItem@14:FItem", "-T"}, "the same as a field's type"},
        {15, true, {"TList.First@15:First", "-T"}, "the same as a result type"},
        {35, true, {"-TList", "-T", "TList.First@15:First", "-T"}, "the same in a method heading"},
        {32, true, {"-TKid", "TKid.Go@24:Go", "TBase.Go@19:Go"}, "a one-line method calling the inherited one"},
        {33, true, {"-TKid", "TKid.Run@25:Run", "-N", "-Integer", "TBase.Run@20:Run", "-N"},
         "the same with a parameter"},
        {57, true, {"TQueue@57:TQueue", "-TEvent"}, "a generic parameter named like a class"},
        {58, true, {"TQueue.FItem@58:FItem", "-TEvent"}, "the parameter inside the generic"},
        {61, true, {"Queue@61:Queue", "-E", "TEvent@55:TEvent"}, "the class outside it"},
    };
    const std::string on = Listing(true), off = Listing(false);
    if (std::getenv("ORTOLANE_SHOW_LISTING")) std::cout << on << "\n";
    for (const TCase& c : cases)
        EXPECT_EQ(Identifiers(c.LinkFields ? on : off, c.Line), c.Identifiers) << c.Line << ": " << c.Why;
}

}  // namespace
}  // namespace orl
