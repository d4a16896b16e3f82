// A value with a declared type (a typed constant, an initialised variable):
// a member after a parenthesised operand is looked up in the type of that
// operand, as in a plain constant; the declared type is what the value is
// given, never where its names are sought.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class DeclaredValues : public ::testing::TestWithParam<TBindCase> {};
TEST_P(DeclaredValues, MemberAfterParenthesisBindsInItsOperandsType) { ExpectBindings(GetParam()); }

// Three forms, each written on a line of its own in one context:
// SizeOf((GRec).Kind), (TOuter).First and SizeOf((TOuter.TInner).Count).
#define DECLARED_VALUE_TYPES                                                                                 \
    "unit Main;\n"                                                                                           \
    "interface\n"                                                                                            \
    "type\n"                                                                                                 \
    "  GRec = record {d4}\n"                                                                                \
    "    Kind: Integer; {d1}\n"                                                                              \
    "  end;\n"                                                                                               \
    "  TOuter = class {d5}\n"                                                                               \
    "  public const\n"                                                                                       \
    "    First = 1; {d2}\n"                                                                                  \
    "  public type\n"                                                                                        \
    "    TInner = record {d6}\n"                                                                            \
    "      Count: Byte; {d3}\n"                                                                              \
    "    end;\n"                                                                                             \
    "  end;\n"

const std::vector<TBindCheck> kThreeForms = {
    {"Kind", "d1", "u1"}, {"GRec", "d4", "u1"}, {"First", "d2", "u2"}, {"TOuter", "d5", "u2"},
    {"Count", "d3", "u3"}, {"TInner", "d6", "u3"}};

const TBindCase kDeclaredValues[] = {
    {"UnitTypedConstant", {}, DECLARED_VALUE_TYPES R"(const
  T1: Integer = SizeOf((GRec).Kind); {u1}
  T2: Integer = (TOuter).First; {u2}
  T3: Integer = SizeOf((TOuter.TInner).Count); {u3}
implementation
end.
)",
     kThreeForms},
    {"ClassTypedConstant", {}, DECLARED_VALUE_TYPES R"(  TUser = class
  public const
    T1: Integer = SizeOf((GRec).Kind); {u1}
    T2: Integer = (TOuter).First; {u2}
    T3: Integer = SizeOf((TOuter.TInner).Count); {u3}
  end;
implementation
end.
)",
     kThreeForms},
    {"LocalTypedConstant", {}, DECLARED_VALUE_TYPES R"(implementation
procedure Run;
const
  T1: Integer = SizeOf((GRec).Kind); {u1}
  T2: Integer = (TOuter).First; {u2}
  T3: Integer = SizeOf((TOuter.TInner).Count); {u3}
begin
end;
end.
)",
     kThreeForms},
    {"InlineTypedConstant", {}, DECLARED_VALUE_TYPES R"(implementation
procedure Run;
begin
  const T1: Integer = SizeOf((GRec).Kind); {u1}
  const T2: Integer = (TOuter).First; {u2}
  const T3: Integer = SizeOf((TOuter.TInner).Count); {u3}
end;
end.
)",
     kThreeForms},
    {"InitialisedVariable", {}, DECLARED_VALUE_TYPES R"(var
  V1: Integer = SizeOf((GRec).Kind); {u1}
  V2: Integer = (TOuter).First; {u2}
  V3: Integer = SizeOf((TOuter.TInner).Count); {u3}
implementation
end.
)",
     kThreeForms},
    // The same values where no type is declared bound already: the mend
    // must keep them.
    {"PlainConstant", {}, DECLARED_VALUE_TYPES R"(const
  T1 = SizeOf((GRec).Kind); {u1}
  T2 = (TOuter).First; {u2}
  T3 = SizeOf((TOuter.TInner).Count); {u3}
implementation
end.
)",
     kThreeForms},
};

INSTANTIATE_TEST_SUITE_P(Contexts, DeclaredValues, ::testing::ValuesIn(kDeclaredValues),
                         [](const auto& info) { return std::string(info.param.Title); });

// A member after a selector is glued to it in the value's text.
TEST(DeclaredValueText, AMemberAfterASelectorIsGluedToIt) {
    TParseRun run(TCompilerVersion::D13Win32);
    run.ParseMain("Main.pas", DECLARED_VALUE_TYPES R"(function MakeRec(N: Integer): GRec;
const
  T1: Integer = (TOuter).First;
  T2 = SizeOf(MakeRec(1).Kind);
implementation
function MakeRec(N: Integer): GRec;
begin
end;
end.
)");
    ASSERT_EQ(run.Error(), "");
    const std::string dump = run.Dump();
    for (const char* value : {"'(TOuter).First'", "'SizeOf(MakeRec(1).Kind)'"})
        EXPECT_NE(dump.find(value), std::string::npos) << value << "\n" << dump;
}

// A record constant's fields are written with one blank after each ":"
// and ";", as a sign after them stays glued to its operand.
TEST(DeclaredValueText, ARecordsFieldsTakeOneBlank) {
    TParseRun run(TCompilerVersion::D13Win32);
    run.ParseMain("Main.pas", R"(unit Main;
interface
type
  PRec = ^TRec;
  TRec = record
    Kind: Integer;
    Next: PRec;
  end;
  TPair = record
    A, B: TRec;
  end;
const
  R1: TRec = (Kind: 1; Next: nil);
  R2: TRec = (Kind: -1; Next: nil);
  R3: TPair = (A: (Kind: 1; Next: nil); B: (Kind: 2 + 3; Next: nil));
  R4: TRec = (Kind:1;Next:nil);
implementation
end.
)");
    ASSERT_EQ(run.Error(), "");
    const std::string dump = run.Dump();
    for (const char* value : {"'(Kind: 1; Next: nil)'", "'(Kind: -1; Next: nil)'",
                              "'(A: (Kind: 1; Next: nil); B: (Kind: 2 + 3; Next: nil))'"})
        EXPECT_NE(dump.find(value), std::string::npos) << value << "\n" << dump;
    EXPECT_EQ(dump.find("  1"), std::string::npos) << dump;
}

#undef DECLARED_VALUE_TYPES

}  // namespace
}  // namespace orl::testing_parser
