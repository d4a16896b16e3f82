// Names inside with statements of many objects (more than the run searches
// one by one: their types' members are then sought through an index): each
// name is the innermost object's member of that name, a field of a record
// or one a class inherits, a property or a method; an inner with statement
// hides the outer objects' names; a typecast, a dereferenced pointer and an
// object of a type of a unit not parsed stand among them; a name that is no
// object's member is the scope's. The harness also binds each case with the
// index for every with statement and without it, and compares the models.

#include <string>

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingWithObjects : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingWithObjects, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Records TR0 .. TR19 with a field of their own each, and X in every
// fifth one; variables V0 .. V19 of them, each on the line {vN}.
std::string Records() {
    std::string s = "type\n";
    for (int i = 0; i < 20; ++i) {
        const std::string n = std::to_string(i);
        s += "  TR" + n + " = record F" + n + ": Integer;" + (i % 5 == 0 ? " X: Integer;" : "") + " end;\n";
    }
    s += "var\n";
    for (int i = 0; i < 20; ++i) s += "  V" + std::to_string(i) + ": TR" + std::to_string(i) + "; {v" + std::to_string(i) + "}\n";
    return s;
}

std::string AllRecords() {
    std::string s = "V0";
    for (int i = 1; i < 20; ++i) s += ", V" + std::to_string(i);
    return s;
}

const std::string kRecordsMain = "unit Main;\ninterface\nimplementation\n" + Records() +
                                 "  Total: Integer; {t1}\n"
                                 "procedure Run;\nbegin\n  with " + AllRecords() +
                                 " do\n  begin\n"
                                 "    F3 := F17; {u1}\n"
                                 "    X := 1; {u2}\n"
                                 "    Total := F0; {u3}\n"
                                 "    with V10 do X := F10; {u4}\n"
                                 "  end;\nend;\nend.\n";

const std::string kClassesMain =
    "unit Main;\ninterface\ntype\n"
    "  TBase = class\n  private\n    FSize: Integer;\n  public\n"
    "    procedure Grow(N: Integer); {b1}\n    property Size: Integer read FSize; {b2}\n  end;\n"
    "  TKid = class(TBase)\n    Tag: Integer; {k1}\n  end;\n"
    "  PRec = ^TRec;\n  TRec = record Depth: Integer; end; {p1}\n"
    "implementation\n" + Records() +
    "  K: TKid;\n  Obj: TObject;\n  P: PRec;\n"
    "procedure TBase.Grow(N: Integer);\nbegin\nend;\n"
    "procedure Run;\nbegin\n  with " + AllRecords() +
    ", K, TKid(Obj), P^ do\n  begin\n"
    "    Grow(Size); {u1}\n"
    "    Tag := Depth + F19; {u2}\n"
    "  end;\nend;\nend.\n";

const std::string kOutsideMain = "unit Main;\ninterface\nuses Classes;\nimplementation\n" + Records() +
                                 "  W: TStringList;\n  Total: Integer; {t1}\n"
                                 "procedure Run;\nbegin\n  with " + AllRecords() +
                                 ", W do\n  begin\n"
                                 "    F4 := Total; {u1}\n"
                                 "    Total := F5; {u2}\n"
                                 "  end;\nend;\nend.\n";

const TBindCase kWithObjects[] = {
    {"RecordsInnermostFirst",
     {},
     kRecordsMain.c_str(),
     {{"V3.F3", "v3", "u1"}, {"V17.F17", "v17", "u1"}, {"V15.X", "v15", "u2"}, {"!V10.X", "v10", "u2"},
      {"Total", "t1", "u3"}, {"V0.F0", "v0", "u3"}, {"V10.X", "v10", "u4"}, {"!V15.X", "v15", "u4"},
      {"V10.F10", "v10", "u4"}}},
    {"InheritedMembersCastsAndPointers",
     {},
     kClassesMain.c_str(),
     {{"Grow", "b1", "u1"}, {"Size", "b2", "u1"}, {"Tag", "k1", "u2"}, {"Depth", "p1", "u2"},
      {"V19.F19", "v19", "u2"}}},
    {"AnObjectOfAnOutsideType",
     {},
     kOutsideMain.c_str(),
     {{"V4.F4", "v4", "u1"}, {"V5.F5", "v5", "u2"}}},
};
INSTANTIATE_TEST_SUITE_P(WithObjects, BindingWithObjects, ::testing::ValuesIn(kWithObjects), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
