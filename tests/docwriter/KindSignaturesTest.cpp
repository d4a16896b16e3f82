// The kind word a member's title adds where its type declares another member
// of its name of another sort (a function and an operator Add, a method and
// a property IsLive), in types of many members, whose sorts by name the site
// finds once: the same words as a walk of the type's members gives, on the
// pages' links and for every member.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "docwriter/site/NSignature.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/docwriter/SiteTestSupport.h"

namespace orl {
namespace {

using namespace testing_site;

// A record and an interface, each of more members than a type whose
// members are walked for each question.
std::string BigTypes() {
    std::string Text = "unit Big;\n\ninterface\n\ntype\n  TBig = record\n";
    for (int I = 0; I < 40; ++I) Text += "    F" + std::to_string(I) + ": Integer;\n";
    Text += "    function Add(Value: Integer): Integer;\n"
            "    class operator Add(const A: TBig; Value: Integer): Integer;\n  end;\n\n"
            "  IWide = interface\n";
    for (int I = 0; I < 40; ++I) Text += "    procedure M" + std::to_string(I) + ";\n";
    Text += "    function _GetIsLive: Boolean;\n    function IsLive: Boolean;\n"
            "    property IsLive: Boolean read _GetIsLive;\n  end;\n\nimplementation\n\n"
            "function TBig.Add(Value: Integer): Integer;\nbegin\n  Result := F0 + Value;\nend;\n\n"
            "class operator TBig.Add(const A: TBig; Value: Integer): Integer;\nbegin\n  Result := A.F0 + Value;\nend;\n\n"
            "end.\n";
    return Text;
}

TEST(KindSignatures, ATypeOfManyMembersNamesTheKindsOfItsMembersOfOneName) {
    const std::string Folder = FreshFolder("kind_signatures_src");
    std::ofstream(Folder + "Big.pas", std::ios::binary) << BigTypes();
    std::ofstream(Folder + "Main.dpr", std::ios::binary) << "program Main;\nuses Big;\nbegin\nend.\n";
    TSiteRun S("kind_signatures", Folder + "Main.dpr");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    const TAnalysisGlobals& Run = S.Export.Driver.Handler->Globals();
    const TKindSignatures Signatures;
    int Words = 0;
    for (const char* Name : {"TBig", "IWide"}) {
        const auto* Type = static_cast<const TPascalType*>(Run.AllIds().TypesList->FindByNameKey(Run.StringTable(), Name));
        ASSERT_NE(Type, nullptr) << Name;
        ASSERT_GE(Type->Members().Count(), 40) << Name;
        for (const TMembers* Members : {&Type->Members(), &Type->ClassMembers()})
            for (const TAbsBaseElement* M : Members->Items()) {
                SCOPED_TRACE(M->Name());
                // Asked twice: the second answer is the one found before.
                for (int Time = 0; Time < 2; ++Time) {
                    EXPECT_EQ(Signatures.Kind(M), KindSignature(M));
                    EXPECT_EQ(Signatures.Title(M), TitleSignature(M));
                }
                Words += !Signatures.Kind(M).empty();
            }
    }
    // Add twice, IsLive twice; no field or other method.
    EXPECT_EQ(Words, 4);

    // On the record's page, the two members of one name read apart.
    S.Build();
    const std::string Page = ReadFileBytes(
        S.Site + S.Export.Ids.FindId(Run.AllIds().TypesList->FindByNameKey(Run.StringTable(), "TBig")) + ".htm");
    for (const char* Title : {"Big.TBig.Add (function)", "Big.TBig.Add (operator)"})
        EXPECT_NE(Page.find(std::string("title=\"") + Title + "\""), std::string::npos) << Title << Page;
    EXPECT_EQ(Page.find("Big.TBig.F1 ("), std::string::npos);
}

}  // namespace
}  // namespace orl
