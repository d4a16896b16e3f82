// Declaration forms of real libraries and what a reader sees of them: an
// override made abstract again, a helper of the string type, type arguments
// that are generic instances themselves, hexadecimal literals wider than 32
// bits.

#include <string>

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// A method that overrides and is abstract again (override; abstract) is an
// abstract method, as one declared virtual; abstract is.
TEST(DeclarationForms, OverrideMadeAbstractAgainIsAbstract) {
    const char* const text = R"(unit Main;
interface
type
  TShape = class
  public
    procedure Draw; virtual; abstract;
    function Area: Double; dynamic; abstract;
  end;
  TPolygon = class(TShape)
  public
    procedure Draw; override; abstract;
    function Area: Double; override; abstract;
  end;
implementation
end.
)";
    TParseRun run(TCompilerVersion::D13Win32);
    run.ParseMain("Main.pas", text);
    ASSERT_EQ(run.Error(), "");
    int abstractMethods = 0;
    const TIdentifierLists& ids = run.Globals().AllIds();
    for (int i = 0; i < TIdentifierLists::Count; ++i)
        for (TAbsElement* e : ids.List(i)->Items())
            if (e != nullptr && e->IsSubprog() && e->HasDirective(pdAbstractMethod) && e->IsAbsBaseElement() &&
                static_cast<TAbsBaseElement*>(e)->Owner() != nullptr &&
                static_cast<TAbsBaseElement*>(e)->Owner()->Name() == "TPolygon")
                ++abstractMethods;
    EXPECT_EQ(abstractMethods, 2);
}

class DeclarationFormBindings : public ::testing::TestWithParam<TBindCase> {};

TEST_P(DeclarationFormBindings, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kForms[] = {
    // A helper for string helps every string: its methods are members of a
    // string variable, parameter and function result.
    {"HelperForString",
     {},
     R"(unit Main;
interface
type
  TTextHelper = record helper for string
  public
    function Shout: string; {d1}
    function IsBlank: Boolean; {d2}
  end;
function Title: string;
implementation
function TTextHelper.Shout: string;
begin
  Result := Self + '!';
end;
function TTextHelper.IsBlank: Boolean;
begin
  Result := Self = '';
end;
function Title: string;
begin
  Result := 'Title';
end;
procedure Run(const S: string);
var
  T: string;
begin
  T := S.Shout; {u1}
  if T.IsBlank then {u2}
    T := Title.Shout; {u3}
end;
end.
)",
     {{"Shout", "d1", "u1"}, {"IsBlank", "d2", "u2"}, {"Shout", "d1", "u3"}}},
    // A type argument that is itself an instance (TPair<Integer, string>)
    // is one argument: its commas are not the outer type's.
    {"InstanceAsTypeArgument",
     {},
     R"(unit Main;
interface
type
  TPair<A, B> = record
    First: A;
    Second: B;
  end;
  TBox<T> = class
  public
    Value: T; {d1}
  end;
  TBox<T1, T2> = class
  public
    Left: T1; {d2}
    Right: T2;
  end;
implementation
procedure Run;
var
  One: TBox<TPair<Integer, string>>;
  Two: TBox<TPair<Integer, string>, Byte>;
begin
  One.Value.First := 1; {u1}
  Two.Left.Second := 'x'; {u2}
end;
end.
)",
     {{"Value", "d1", "u1"}, {"Left", "d2", "u2"}, {"!Left", "d2", "u1"}, {"!Value", "d1", "u2"}}},
    // A hexadecimal literal of more than eight digits is read whole: its
    // value decides the overload.
    {"WideHexadecimalLiterals",
     {},
     R"(unit Main;
interface
procedure Store(V: Integer); overload; {d1}
procedure Store(V: Int64); overload; {d2}
implementation
const
  cWideMask = $1FFFFFFFF;
procedure Store(V: Integer);
begin
end;
procedure Store(V: Int64);
begin
end;
procedure Run;
begin
  Store($1FFFFFFFF); {u1}
  Store($0000000001); {u2}
end;
end.
)",
     {{"Store", "d2", "u1"}, {"!Store", "d1", "u1"}, {"Store", "d1", "u2"}, {"!Store", "d2", "u2"}}},
    // So is one in a constant, a constant expression or a sum of literals:
    // each is an Int64 for the overloads.
    {"WideHexadecimalConstantsAndSums",
     {},
     R"(unit Main;
interface
const
  cMaxInt64 = $7FFFFFFFFFFFFFFF;
  cHighWord = $100000000 + 1;
  cLowMask = $00000000FF shl 4;
  cTwoWords = $00000000FFFFFFFF * 2;
procedure Store(V: Integer); overload; {d1}
procedure Store(V: Int64); overload; {d2}
implementation
procedure Store(V: Integer);
begin
end;
procedure Store(V: Int64);
begin
end;
procedure Run;
begin
  Store(cMaxInt64); {u1}
  Store(cHighWord); {u2}
  Store(cTwoWords); {u3}
  Store($100000000 + 1); {u4}
  Store($0000000100000000 + 1); {u5}
  Store(cLowMask); {u6}
end;
end.
)",
     {{"Store", "d2", "u1"}, {"!Store", "d1", "u1"}, {"Store", "d2", "u2"}, {"!Store", "d1", "u2"},
      {"Store", "d2", "u3"}, {"!Store", "d1", "u3"}, {"Store", "d2", "u4"}, {"!Store", "d1", "u4"},
      {"Store", "d2", "u5"}, {"!Store", "d1", "u5"}, {"Store", "d1", "u6"}, {"!Store", "d2", "u6"}}},
};
INSTANTIATE_TEST_SUITE_P(Forms, DeclarationFormBindings, ::testing::ValuesIn(kForms), TitleOf);

}  // namespace
}  // namespace orl::testing_parser

namespace orl::testing_parser {
namespace {

// The members of a generic type's instance are the generic's: overloaded
// array properties keep the index parameters that tell them apart
// (Items[Integer], Items[const string]) in TValues<Integer> as in TValues<T>.
TEST(DeclarationForms, InstanceKeepsTheIndexParametersOfItsArrayProperties) {
    const char* const text = R"(unit Main;
interface
type
  TValues<T> = class
  private
    function GetItem(Index: Integer): T; overload;
    function GetItem(const Name: string): T; overload;
  public
    property Items[Index: Integer]: T read GetItem; default;
    property Items[const Name: string]: T read GetItem; default;
  end;
implementation
function TValues<T>.GetItem(Index: Integer): T;
begin
  Result := Default(T);
end;
function TValues<T>.GetItem(const Name: string): T;
begin
  Result := Default(T);
end;
procedure Run(Values: TValues<Integer>);
var
  I: Integer;
begin
  I := Values.Items[0] + Values.Items['x'];
end;
end.
)";
    TParseRun run(TCompilerVersion::D13Win32);
    run.ParseMain("Main.pas", text);
    ASSERT_EQ(run.Error(), "");
    std::vector<std::string> generic, instance;
    for (TAbsElement* e : run.Globals().AllIds().PropsList->Items()) {
        const auto* prop = ElemCast<TPascalProperty>(e);
        if (prop == nullptr || prop->Owner() == nullptr || prop->Name() != "Items") continue;
        const std::string owner = prop->Owner()->Name();
        const std::string seen = prop->IndexSignature() + (prop->IndexOverloaded() ? " overloaded" : "");
        if (owner == "TValues<Integer>") instance.push_back(seen);
        else if (owner.rfind("TValues", 0) == 0) generic.push_back(seen);
    }
    const std::vector<std::string> expected = {"[Integer] overloaded", "[const UnicodeString] overloaded"};
    EXPECT_EQ(generic, expected);
    EXPECT_EQ(instance, expected);
}

}  // namespace
}  // namespace orl::testing_parser
