// Classes and interfaces declared forward (TA = class;): the full
// declaration completes the one type, and every type of the unit declared
// as it in between takes the kind it has in full, in whatever order the
// full declarations come, at the unit's level and inside a class.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/PCodElem.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

std::vector<TPascalType*> TypesNamed(TParseRun& Run, const std::string& Name) {
    std::vector<TPascalType*> found;
    for (TAbsElement* e : Run.Globals().AllIds().TypesList->Items())
        if (e != nullptr && e->Name() == Name) found.push_back(static_cast<TPascalType*>(e));
    return found;
}

const char* const kForwards = R"(unit Fwd;
interface
type
  TC1 = class;
  TC2 = class;
  TC3 = class;
  IB = interface;
  TG<T> = class;
  TAlias1 = TC1;
  TAlias3 = TC3;
  TRef2 = class of TC2;
  TAliasB = IB;
  TC3 = class F3: Integer; end;
  TC2 = class(TC3) F2: Integer; end;
  IB = interface procedure M; end;
  TAlias1Again = TAlias1;
  TC1 = class F1: TC2; end;
  TOuter = class
  type
    TIn = class;
    TInAlias = TIn;
    TIn = class G: Integer; end;
  end;
  TG<T> = class V: T; end;
  TLate = TC1;
implementation
end.
)";

TEST(ForwardDeclarations, EachFullDeclarationCompletesItsTypeAndTheTypesDeclaredAsIt) {
    TParseRun run(TCompilerVersion::D13Win32);
    run.AddUnit("Fwd.pas", kForwards);
    run.ParseMain("Main.dpr", "program Main;\nuses Fwd;\nbegin\nend.\n");
    ASSERT_EQ(run.Error(), "");
    // One type of each name: the forward declaration is the full one.
    for (const char* name : {"TC1", "TC2", "TC3", "IB", "TIn", "TG<1>"}) {
        const std::vector<TPascalType*> types = TypesNamed(run, name);
        ASSERT_EQ(types.size(), 1u) << name;
        EXPECT_TRUE(types[0]->Declared()) << name;
    }
    EXPECT_EQ(TypesNamed(run, "TC1")[0]->PasTypeKind(), ktClass);
    EXPECT_EQ(TypesNamed(run, "IB")[0]->PasTypeKind(), ktInterface);
    EXPECT_EQ(TypesNamed(run, "TG<1>")[0]->PasTypeKind(), ktClass);
    EXPECT_EQ(TypesNamed(run, "TC2")[0]->Owner(), TypesNamed(run, "TC3")[0]);  // its ancestor
    // A type declared as a waiting one, before or after it is complete.
    const struct {
        const char* Alias;
        const char* Of;
        TPascalKindOfType Kind;
    } aliases[] = {{"TAlias1", "TC1", ktClass},  {"TAlias3", "TC3", ktClass}, {"TAliasB", "IB", ktInterface},
                   {"TInAlias", "TIn", ktClass}, {"TLate", "TC1", ktClass}};
    for (const auto& a : aliases) {
        const std::vector<TPascalType*> types = TypesNamed(run, a.Alias);
        ASSERT_EQ(types.size(), 1u) << a.Alias;
        EXPECT_EQ(types[0]->PasType(), TypesNamed(run, a.Of)[0]) << a.Alias;
        EXPECT_EQ(types[0]->PasTypeKind(), a.Kind) << a.Alias;
    }
    const std::vector<TPascalType*> ref = TypesNamed(run, "TRef2");
    ASSERT_EQ(ref.size(), 1u);
    EXPECT_TRUE(ref[0]->IsClassRef());
}

}  // namespace
}  // namespace orl::testing_parser
