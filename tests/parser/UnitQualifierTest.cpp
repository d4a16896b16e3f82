// Which module a unit name used as qualifier stands for: the module itself,
// a unit of its uses lists (with or without its namespace), System.

#include <gtest/gtest.h>

#include <string>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "source/PNamspac.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

struct TQualifierCase {
    const char* Text;
    bool SystemIsNamespace;
    const char* Expected;  // module name, "self", "System" or "" for none
};

void PrintTo(const TQualifierCase& Case, std::ostream* Out) {
    *Out << Case.Text << (Case.SystemIsNamespace ? " (namespace System)" : "");
}

class UnitQualifier : public ::testing::TestWithParam<TQualifierCase> {};

TEST_P(UnitQualifier, NamesTheModule) {
    const TQualifierCase& c = GetParam();
    TParseRun run(TCompilerVersion::DXE2Win32);
    if (c.SystemIsNamespace) {
        auto* handler = new TNamespaceHandler(nullptr, &run.Globals());
        handler->DeclaredNamespaces().Add("System");
        run.Globals().NamespaceHandler.Reset(handler, [](TNamespaceHandler* h) { delete h; });
    }
    run.AddUnit("System.SysUtils.pas", "unit System.SysUtils;\ninterface\nimplementation\nend.\n");
    run.ParseMain("Foo.pas", "unit Foo;\ninterface\nuses System.SysUtils, Missing;\nimplementation\nend.\n");
    ASSERT_EQ(run.Error(), "");
    TCodeParser& parser = *run.Parser("Foo");
    const TModIndex found = parser.GetUnitModIndex(c.Text);
    const std::string expected = c.Expected;
    if (expected.empty()) {
        EXPECT_EQ(found, -1);
    } else if (expected == "self") {
        EXPECT_EQ(found, parser.ModIndex());
    } else if (expected == "System") {
        EXPECT_EQ(found, 1);
    } else {
        EXPECT_EQ(found, run.FindModuleIndex(expected));
        EXPECT_GT(found, 1);
    }
}

const TQualifierCase kCases[] = {
    {"Foo", false, "self"},
    {"foo", false, "self"},
    {"System.Foo", false, "self"},
    {"System.SysUtils", false, "System.SysUtils"},
    {"SysUtils", false, ""},
    {"SysUtils", true, "System.SysUtils"},
    {"System.SysUtils", true, "System.SysUtils"},
    {"Missing", false, ""},
    {"System", false, "System"},
    {"Classes", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnitQualifier, ::testing::ValuesIn(kCases));

// Names qualified by their unit find that unit's element however many such
// names the run looks up (after a few walks of the lists, their name indexes
// answer): two units declare the same names, and the main unit its own.
TEST(UnitQualifiedNames, FindTheNamedUnitsElementsAllAlong) {
    TParseRun run(TCompilerVersion::D7);
    for (const std::string unit : {"UnitA", "UnitB"})
        run.AddUnit(unit + ".pas", "unit " + unit + ";\ninterface\nconst Limit = 1;\nvar Count: Integer;\n"
                                   "implementation\nend.\n");
    constexpr int kRounds = 40;
    std::string body;
    for (int i = 0; i < kRounds; ++i)
        body += "  Count := UnitA.Limit;\n  UnitB.Count := 1;\n  UnitA.Count := UnitB.Count;\n";
    run.ParseMain("Main.pas", "unit Main;\ninterface\nuses UnitA, UnitB;\nvar Count: Integer;\nimplementation\n"
                              "procedure Run;\nbegin\n" + body + "end;\nend.\n");
    ASSERT_EQ(run.Error(), "");
    const TIdentifierLists& ids = run.Globals().AllIds();
    auto refsOf = [&](const TIdList& list, const char* name, const char* module) {
        const TModIndex index = std::string(module) == "Main" ? run.Parser("Main")->ModIndex()
                                                              : run.FindModuleIndex(module);
        for (TAbsElement* e : list.Items())
            if (e != nullptr && e->Name() == name && e->GetModuleIndex() == index) {
                const auto* base = e->IsAbsBaseElement() ? static_cast<const TAbsBaseElement*>(e) : nullptr;
                return base != nullptr ? base->NumRefs() : -1;
            }
        return -2;  // not declared there
    };
    EXPECT_EQ(refsOf(*ids.ConstsList, "Limit", "UnitA"), kRounds);
    EXPECT_EQ(refsOf(*ids.ConstsList, "Limit", "UnitB"), 0);
    EXPECT_EQ(refsOf(*ids.VarsList, "Count", "UnitA"), kRounds);
    EXPECT_EQ(refsOf(*ids.VarsList, "Count", "UnitB"), 2 * kRounds);
    EXPECT_EQ(refsOf(*ids.VarsList, "Count", "Main"), kRounds);
}

// Unit.Name names what the unit declares at its top, whatever the unit
// declares of that name before it elsewhere: a type's nested constant or
// type, a class variable, a method, a value of a scoped enumeration, a
// routine's local. Looked up by walking the lists and by their indexes.
TEST(UnitQualifiedNames, NameWhatTheUnitDeclaresAtItsTop) {
    for (const int rounds : {1, 40}) {
        TParseRun run(TCompilerVersion::D12Win32);
        run.AddUnit("UnitA.pas", R"(unit UnitA;
{$SCOPEDENUMS ON}
interface
type
  TBox = class
  public
    const Limit = 1;
    type TItem = Byte;
    class var Count: Integer;
    procedure Run;
  end;
  TKind = (Alpha, Beta);
const
  Limit = 2;
type
  TItem = Word;
var
  Count, Alpha, Beta: Integer;
procedure Run;
implementation
procedure TBox.Run; begin end;
procedure Run; begin end;
end.
)");
        std::string body;
        for (int i = 0; i < rounds; ++i)
            body += "  Item := UnitA.Limit;\n  UnitA.Count := UnitA.Alpha + UnitA.Beta;\n  UnitA.Run;\n"
                    "  Main.Local := 1;\n";
        run.ParseMain("Main.pas", "unit Main;\ninterface\nuses UnitA;\nimplementation\nprocedure Early;\nvar\n"
                                  "  Local: Integer;\nbegin\n  Local := 0;\nend;\nvar\n  Local: Integer;\n"
                                  "procedure Go;\nvar\n  Item: UnitA.TItem;\nbegin\n" + body + "end;\nend.\n");
        ASSERT_EQ(run.Error(), "") << rounds;
        const auto refsOf = [&](const char* Name, const char* Module, bool TopLevel) {
            const TModIndex index =
                std::string(Module) == "Main" ? run.Parser("Main")->ModIndex() : run.FindModuleIndex(Module);
            const TIdentifierLists& ids = run.Globals().AllIds();
            int found = -2;  // not declared there
            for (const TIdList* list : {ids.ConstsList.get(), ids.TypesList.get(), ids.VarsList.get(),
                                        ids.FieldsList.get(), ids.ProcsList.get(), ids.StrucProcsList.get()})
                for (TAbsElement* e : list->Items())
                    if (e != nullptr && e->Name() == Name && e->GetModuleIndex() == index && e->IsAbsBaseElement() &&
                        (e->IsLocal() || e->IsMethod() || e->IsNestedConstant() || e->IsNestedType() ||
                         e->IsClassVar() ||
                         (e->IsExactlyConstant() && static_cast<TPascalConstant*>(e)->IsEnumerated())) != TopLevel)
                        found = static_cast<const TAbsBaseElement*>(e)->NumRefs();
            return found;
        };
        for (const char* name : {"Limit", "TItem", "Count", "Alpha", "Beta", "Run"}) {
            EXPECT_EQ(refsOf(name, "UnitA", false), 0) << name << " " << rounds;
            EXPECT_EQ(refsOf(name, "UnitA", true), name == std::string("TItem") ? 1 : rounds) << name << " " << rounds;
        }
        EXPECT_EQ(refsOf("Local", "Main", false), 1) << rounds;
        EXPECT_EQ(refsOf("Local", "Main", true), rounds) << rounds;
    }
}

}  // namespace
}  // namespace orl::testing_parser
