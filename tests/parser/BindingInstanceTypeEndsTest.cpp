// A declaration's type that is an instance of a generic of the run
// (T: TTree<string>) ends with its closing chevron: the next declaration's
// type is the scope's, never a namesake nested in that generic.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Feeds small Pascal units to the shared harness, each declaring something of an instance of a
// generic and then naming a type or constant that also exists nested in that generic. One
// parameterised test runs two tables: the first mostly looks at what a later use in a body or
// default value binds to, the second also at the type name inside the heading itself. Labels in
// Pascal comments mark lines: d for declarations, u for uses, and a check joins a name, a d label
// and a u label.
class BindingInstanceTypeEnds : public ::testing::TestWithParam<TBindCase> {};

// Runs once for each row of both tables, so a new case needs only a new row. The whole verdict
// lies in the row's checks.
TEST_P(BindingInstanceTypeEnds, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// The title becomes the last part of the test's name. GoogleTest accepts only letters, digits and
// underscores there and no duplicates within one suite, so titles are written as one word.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// The unit declares TNode twice: at its top, and nested in TTree<T>. Each
// case declares something of TTree's instance, then R of the top TNode.
#define TREE_UNIT_HEAD \
    "unit Main;\n"     \
    "interface\n"      \
    "type\n"           \
    "  TNode = record\n" \
    "    Value: Integer; {d1}\n" \
    "  end;\n"         \
    "  TTree<T> = class\n" \
    "  public\n"       \
    "    type\n"       \
    "      TNode = class\n" \
    "        Value: T; {d2}\n" \
    "      end;\n"     \
    "  end;\n"

// Both types called TNode have a field Value, so the field reached shows which TNode the type of R
// was resolved to: d1 is the record at the top, d2 the class nested in TTree. The name with an
// exclamation mark is the opposite check, that the use does not bind to that declaration. This
// stands above the table because the rows read it while they are initialised, in order of
// definition.
const std::vector<TBindCheck> kTopNode = {{"Value", "d1", "u1"}, {"!Value", "d2", "u1"}};

// The head macro and the raw string after it are adjacent literals, joined into one unit text. In
// AfterAParameter, T has type TTree<string>; the lookup inside TTree must be over at the chevron,
// so TNode in the var section is the record and R.Value is d1. The Depth row does the same with a
// constant: 4 at the top, 8 in the generic. The last row guards the other side: N is declared
// through TTree<Integer>.TNode and must reach d2, so ignoring nested types altogether would fail
// it.
const TBindCase kInstanceTypeEnds[] = {
    {"AfterAParameter", {}, TREE_UNIT_HEAD R"(implementation
procedure Outside(T: TTree<string>);
var R: TNode;
begin
  R.Value := 1; {u1}
end;
end.
)", kTopNode},
    {"AfterAVariableOfTheSameSection", {}, TREE_UNIT_HEAD R"(implementation
procedure Outside;
var N: TTree<Integer>; R: TNode;
begin
  R.Value := 1; {u1}
end;
end.
)", kTopNode},
    {"AfterAVariableOfTheSectionBefore", {}, TREE_UNIT_HEAD R"(implementation
procedure Outside;
var N: TTree<Integer>;
var R: TNode;
begin
  R.Value := 1; {u1}
end;
end.
)", kTopNode},
    {"AfterAGlobalVariable", {}, TREE_UNIT_HEAD R"(var
  G: TTree<string>;
  R: TNode;
implementation
procedure Outside;
begin
  R.Value := 1; {u1}
end;
end.
)", kTopNode},
    {"AfterAResult", {}, TREE_UNIT_HEAD R"(implementation
function Outside: TTree<Integer>;
var R: TNode;
begin
  R.Value := 1; {u1}
  Result := nil;
end;
end.
)", kTopNode},
    {"AfterAnEarlierHeadingsResult", {}, TREE_UNIT_HEAD R"(function F: TTree<Integer>;
procedure G(R: TNode);
implementation
function F: TTree<Integer>; begin Result := nil; end;
procedure G(R: TNode);
begin
  R.Value := 1; {u1}
end;
end.
)", kTopNode},
    {"AfterAnEarlierMethodsResult", {}, TREE_UNIT_HEAD R"(type
  THolder = class
    function F: TTree<Integer>;
    procedure G(R: TNode);
  end;
implementation
function THolder.F: TTree<Integer>; begin Result := nil; end;
procedure THolder.G(R: TNode);
begin
  R.Value := 1; {u1}
end;
end.
)", kTopNode},
    {"AfterAFieldOfAClass", {}, TREE_UNIT_HEAD R"(type
  THolder = class
    FTree: TTree<Integer>;
    FNode: TNode;
    procedure Run;
  end;
implementation
procedure THolder.Run;
begin
  FNode.Value := 1; {u1}
end;
end.
)", kTopNode},
    // A default value after it names the scope's constant, not the
    // generic's nested namesake.
    {"AfterAParameterBeforeADefaultValue", {}, R"(unit Main;
interface
const
  Depth = 4; {d1}
type
  TTree<T> = class
  public
    const Depth = 8; {d2}
  end;
procedure Outside(T: TTree<string>; D: Integer = Depth); {u1}
implementation
procedure Outside(T: TTree<string>; D: Integer);
begin
end;
end.
)", {{"Depth", "d1", "u1"}, {"!Depth", "d2", "u1"}}},
    // A property's index names the scope's constants, whatever its type
    // (of a unit not parsed, an alias of an outside generic's instance).
    {"APropertysIndexAfterItsType", {}, R"(unit Main;
interface
uses Menus, Types;
type
  TCommand = (mcRecord, mcPlayback); {d1}
const
  itByline = 80; {d2}
type
  TStringArray = TStringDynArray;
  TRecorder = class
    function GetShortCut(Index: Integer): TShortCut;
    function GetStrings(Index: Integer): TStringArray;
    property RecordShortCut: TShortCut index Ord(mcRecord) read GetShortCut; {u1}
    property Bylines: TStringArray index itByline read GetStrings; {u2}
    property Pairs: TArray<string> index itByline read GetStrings; {u3}
  end;
implementation
function TRecorder.GetShortCut(Index: Integer): TShortCut; begin Result := 0; end;
function TRecorder.GetStrings(Index: Integer): TStringArray; begin Result := nil; end;
end.
)", {{"mcRecord", "d1", "u1"}, {"itByline", "d2", "u2"}, {"itByline", "d2", "u3"}}},
    // The instance's own nested type, named through it, is still its own.
    {"TheInstancesNestedTypeNamedThroughIt", {}, TREE_UNIT_HEAD R"(implementation
procedure Outside;
var N: TTree<Integer>.TNode; R: TNode;
begin
  N.Value := 1; {u2}
  R.Value := 1; {u1}
end;
end.
)", {{"Value", "d1", "u1"}, {"!Value", "d2", "u1"}, {"Value", "d2", "u2"}, {"!Value", "d1", "u2"}}},
};

#undef TREE_UNIT_HEAD

// Within one heading: a parameter's type after an instance's is the
// scope's too, in every kind of heading and parameter.
#define NODES_UNIT_HEAD \
    "unit Main;\n"     \
    "interface\n"      \
    "type\n"           \
    "  TNode = record {d3}\n" \
    "    Value: Integer; {d1}\n" \
    "  end;\n"         \
    "  TTree<T> = class\n" \
    "  public\n"       \
    "    type\n"       \
    "      TNode = class {d4}\n" \
    "        Value: T; {d2}\n" \
    "      end;\n"     \
    "  end;\n"

// Two lines are checked, so a failure tells where the type went wrong: u1 is the heading, where
// the name TNode must bind to the record at d3, and u2 the body, where Value must follow it to d1.
// The head above labels the lines of both TNode types for this purpose. In ConstVarOutParameters
// both lines hold the checked name twice, for B and for C.
const std::vector<TBindCheck> kHeadingNode = {
    {"TNode", "d3", "u1"}, {"!TNode", "d4", "u1"}, {"Value", "d1", "u2"}, {"!Value", "d2", "u2"}};

// The rows vary what stands between the instance and TNode: a semicolon, a modifier, array of, or
// the closing parenthesis before a result. TTree<TTree<Integer>> ends with two chevrons in a row,
// and both levels must be closed before the type of B is looked up. Procedural types have no body,
// so their row checks only TNode, on three headings. The method row checks the headings in the
// class (u1, u3) apart from those of the implementation (u4, u5), since each is written out in
// full.
const TBindCase kHeadingTypeEnds[] = {
    {"AParameterAfterAParameter", {}, NODES_UNIT_HEAD R"(implementation
procedure H(A: TTree<string>; B: TNode); {u1}
begin
  B.Value := 1; {u2}
end;
end.
)", kHeadingNode},
    {"ConstVarOutParameters", {}, NODES_UNIT_HEAD R"(implementation
procedure H(const A: TTree<string>; var B: TNode; out C: TNode); {u1}
begin
  B.Value := C.Value; {u2}
end;
end.
)", kHeadingNode},
    {"TwoNamesOfTheInstanceThenAVarParameter", {}, NODES_UNIT_HEAD R"(implementation
procedure H(A, A2: TTree<TTree<Integer>>; var B: TNode); {u1}
begin
  B.Value := 1; {u2}
end;
end.
)", kHeadingNode},
    {"AResultAfterAParameter", {}, NODES_UNIT_HEAD R"(implementation
function H(A: TTree<string>): TNode; {u1}
begin
  Result.Value := 1; {u2}
end;
end.
)", kHeadingNode},
    {"AnOpenArrayAfterTheInstance", {}, NODES_UNIT_HEAD R"(implementation
procedure H(A: TTree<string>; const B: array of TNode); {u1}
begin
  B[0].Value := 1; {u2}
end;
end.
)", kHeadingNode},
    {"AProceduralTypesHeading", {}, NODES_UNIT_HEAD R"(type
  TVisit = procedure(A: TTree<string>; B: TNode); {u1}
  TVisitOf = procedure(A: TTree<string>; B: TNode) of object; {u3}
  TVisitRef = reference to function(A: TTree<string>): TNode; {u4}
implementation
end.
)", {{"TNode", "d3", "u1"}, {"!TNode", "d4", "u1"}, {"TNode", "d3", "u3"}, {"!TNode", "d4", "u3"},
     {"TNode", "d3", "u4"}, {"!TNode", "d4", "u4"}}},
    {"AMethodOfAClass", {}, NODES_UNIT_HEAD R"(type
  THolder = class
    procedure G(A: TTree<Integer>; B: TNode); {u1}
    function F(A: TTree<Integer>): TNode; {u3}
  end;
implementation
procedure THolder.G(A: TTree<Integer>; B: TNode); {u4}
begin
  B.Value := 1; {u2}
end;
function THolder.F(A: TTree<Integer>): TNode; {u5}
begin
  Result.Value := 1; {u6}
end;
end.
)", {{"TNode", "d3", "u1"}, {"!TNode", "d4", "u1"}, {"TNode", "d3", "u3"}, {"!TNode", "d4", "u3"},
     {"TNode", "d3", "u4"}, {"!TNode", "d4", "u4"}, {"TNode", "d3", "u5"}, {"!TNode", "d4", "u5"},
     {"Value", "d1", "u2"}, {"!Value", "d2", "u2"}, {"Value", "d1", "u6"}, {"!Value", "d2", "u6"}}},
};

#undef NODES_UNIT_HEAD

// The prefix, the fixture and the title make up the full name, as in
// Binding/BindingInstanceTypeEnds.EachNameToItsDeclaration/AfterAParameter.
INSTANTIATE_TEST_SUITE_P(Binding, BindingInstanceTypeEnds, ::testing::ValuesIn(kInstanceTypeEnds), TitleOf);
// The same fixture is instantiated again, so this prefix must differ from the one above.
INSTANTIATE_TEST_SUITE_P(Heading, BindingInstanceTypeEnds, ::testing::ValuesIn(kHeadingTypeEnds), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
