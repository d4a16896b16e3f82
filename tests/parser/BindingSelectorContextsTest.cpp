// Every selector form in every context that reads a value: whatever reads
// the expression, a member after a selector is looked up in the type of the
// value before it. Each form gives a TRec, whose field Kind follows it; a
// namesake field of another record (TOther.Kind) and a namesake constant of
// the unit (Kind) must not be taken for it. So each row checks the link of
// the form's own name and, through the field after it, the form's type.

#include <string>
#include <tuple>

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

struct TSelectorForm {
    const char* Title;
    const char* Text;  // a designator of a TRec
    const char* Head;  // the name the form begins with
    const char* HeadDecl;
};

// Each form's head is declared on a line of its own marker.
const TSelectorForm kForms[] = {
    {"Member", "GHolder.Rec", "GHolder", "d5"},
    {"Call", "MakeRec(1)", "MakeRec", "d6"},
    {"Index", "GRecs[1]", "GRecs", "d7"},
    {"Dereference", "GPRec^", "GPRec", "d8"},
    {"Parenthesis", "(GRec)", "GRec", "d9"},
    {"Cast", "TRec(GOther)", "GOther", "d10"},
    {"GenericArguments", "TGen<Byte>.Rec", "TGen", "d11"},
    {"ParenthesisedCall", "(MakeRec(1))", "MakeRec", "d6"},
    {"ParenthesisedCast", "(TRec(GOther))", "GOther", "d10"},
    {"DereferenceAfterAParenthesis", "(GPRec)^", "GPRec", "d8"},
    {"IndexAfterAParenthesis", "(GRecs)[1]", "GRecs", "d7"},
    {"IndexOfACallsResult", "MakeRecs(1)[1]", "MakeRecs", "d13"},
    {"DereferenceOfACallsResult", "MakePRec(1)^", "MakePRec", "d14"},
    // A value called: what its procedural type returns is what the member
    // after the call is selected from.
    {"CallOfAValue", "GMake(1)", "GMake", "d15"},
    {"CallOfACallsResult", "MakeMaker(1)(2)", "MakeMaker", "d16"},
    {"CallOfAValuesResult", "GMakeMaker(1)(2)", "GMakeMaker", "d20"},
};

struct TValueContext {
    const char* Title;
    const char* Interface;       // declarations after the types, {U} where the form goes
    const char* Implementation;  // the same, after "implementation"
    // Whether the form's method Reset is called (a call statement) in place
    // of its field Kind read.
    bool Calls = false;
};

// {F} stands for the form followed by ".Kind" (".Reset(1)" where the
// context calls); the line holding it carries {u1}.
const TValueContext kContexts[] = {
    {"Statement", "", "procedure Run;\nvar\n  N: Integer;\nbegin\n  N := {F}; {u1}\nend;\n"},
    {"AssignmentTarget", "", "procedure Run;\nbegin\n  {F} := 1; {u1}\nend;\n"},
    {"CallStatement", "", "procedure Run;\nbegin\n  {F}; {u1}\nend;\n", true},
    {"PlainConstant", "const\n  C = SizeOf({F}); {u1}\n", ""},
    {"TypedConstant", "const\n  C: Integer = SizeOf({F}); {u1}\n", ""},
    {"InitialisedVariable", "var\n  V: Integer = SizeOf({F}); {u1}\n", ""},
    {"DefaultParameter", "procedure Fill(N: Integer = SizeOf({F})); {u1}\n", "procedure Fill(N: Integer);\nbegin\nend;\n"},
    {"Bound", "type\n  TArr = array[0..SizeOf({F})] of Byte; {u1}\n", ""},
    {"CaseLabel", "",
     "procedure Run(N: Integer);\nbegin\n  case N of\n    SizeOf({F}): ; {u1}\n  end;\nend;\n"},
    // The form read by the reader of bounds and labels itself, no call's
    // argument around it.
    {"BoundItself", "type\n  TArr = array[0..{F}] of Byte; {u1}\n", ""},
    {"CaseLabelItself", "",
     "procedure Run(N: Integer);\nbegin\n  case N of\n    {F}: ; {u1}\n  end;\nend;\n"},
    {"AttributeArgument",
     "type\n  SizeAttribute = class(TCustomAttribute)\n    constructor Create(N: Integer);\n  end;\n"
     "  [Size(SizeOf({F}))] {u1}\n  TMarked = class\n  end;\n",
     "constructor SizeAttribute.Create(N: Integer);\nbegin\nend;\n"},
};

std::string Replaced(std::string Text, const std::string& What, const std::string& With) {
    for (std::size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + With.size()))
        Text.replace(at, What.size(), With);
    return Text;
}

std::string UnitOf(const TSelectorForm& Form, const TValueContext& Context) {
    const std::string use = std::string(Form.Text) + (Context.Calls ? ".Reset(1)" : ".Kind");
    return "unit Main;\n"
           "interface\n"
           "type\n"
           "  TRec = record\n"
           "    Kind: Integer; {d1}\n"
           "    procedure Reset(N: Integer); {d17}\n"
           "  end;\n"
           "  PRec = ^TRec;\n"
           "  TRecs = array[0..3] of TRec;\n"
           "  TMake = function(N: Integer): TRec;\n"
           "  TMakeMaker = function(N: Integer): TMake;\n"
           "  TOther = record\n"
           "    Kind: Integer; {d2}\n"
           "    procedure Reset(N: Integer); {d18}\n"
           "  end;\n"
           "  THolder = record\n"
           "    Rec: TRec; {d3}\n"
           "  end;\n"
           "  TGen<T> = class {d11}\n"
           "  public\n"
           "    class var Rec: TRec; {d4}\n"
           "  end;\n"
           "const\n"
           "  Kind = 4; {d12}\n"
           "var\n"
           "  GHolder: THolder; {d5}\n"
           "  GRecs: array[0..3] of TRec; {d7}\n"
           "  GPRec: PRec; {d8}\n"
           "  GRec: TRec; {d9}\n"
           "  GOther: TOther; {d10}\n"
           "  GMake: TMake; {d15}\n"
           "  GMakeMaker: TMakeMaker; {d20}\n"
           "function MakeRec(N: Integer): TRec; {d6}\n"
           "function MakeRecs(N: Integer): TRecs; {d13}\n"
           "function MakePRec(N: Integer): PRec; {d14}\n"
           "function MakeMaker(N: Integer): TMake; {d16}\n"
           "procedure Reset(N: Integer); {d19}\n" +
           Replaced(Context.Interface, "{F}", use) +
           "implementation\n"
           "procedure TRec.Reset(N: Integer);\n"
           "begin\n"
           "end;\n"
           "procedure TOther.Reset(N: Integer);\n"
           "begin\n"
           "end;\n"
           "procedure Reset(N: Integer);\n"
           "begin\n"
           "end;\n"
           "function MakeRec(N: Integer): TRec;\n"
           "begin\n"
           "end;\n"
           "function MakeRecs(N: Integer): TRecs;\n"
           "begin\n"
           "end;\n"
           "function MakePRec(N: Integer): PRec;\n"
           "begin\n"
           "end;\n"
           "function MakeMaker(N: Integer): TMake;\n"
           "begin\n"
           "end;\n" +
           Replaced(Context.Implementation, "{F}", use) + "end.\n";
}

using TRow = std::tuple<int, int>;  // form, context

class SelectorContexts : public ::testing::TestWithParam<TRow> {};

TEST_P(SelectorContexts, TheMemberIsOfTheFormsType) {
    const TSelectorForm& form = kForms[std::get<0>(GetParam())];
    const TValueContext& context = kContexts[std::get<1>(GetParam())];
    const std::string text = UnitOf(form, context);
    std::vector<TBindCheck> checks = {{"Kind", "d1", "u1"}, {"!Kind", "d2", "u1"}, {"!Kind", "d12", "u1"},
                                      {form.Head, form.HeadDecl, "u1"}};
    if (context.Calls)
        checks = {{"Reset", "d17", "u1"}, {"!Reset", "d18", "u1"}, {"!Reset", "d19", "u1"},
                  {form.Head, form.HeadDecl, "u1"}};
    if (std::string(form.Head) == "GHolder") checks.push_back({"Rec", "d3", "u1"});
    if (std::string(form.Head) == "TGen") checks.push_back({"Rec", "d4", "u1"});
    const TBindCase bindCase{form.Title, {}, text.c_str(), checks};
    ExpectBindings(bindCase);
}

std::string RowTitle(const ::testing::TestParamInfo<TRow>& Info) {
    return std::string(kForms[std::get<0>(Info.param)].Title) + "In" + kContexts[std::get<1>(Info.param)].Title;
}

INSTANTIATE_TEST_SUITE_P(Every, SelectorContexts,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kForms))),
                                            ::testing::Range(0, static_cast<int>(std::size(kContexts)))),
                         RowTitle);

// A conditional value's condition is of a type of its own: what it selects
// from (TOther) steers no name of a branch after it. An escaped word is a
// member's name in a for header as anywhere. A default value names the
// routines it calls though their bodies come later.
class SelectorRows : public ::testing::TestWithParam<TBindCase> {};
TEST_P(SelectorRows, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

#define SELECTOR_ROW_TYPES                                                                                   \
    "unit Main;\n"                                                                                           \
    "interface\n"                                                                                            \
    "type\n"                                                                                                 \
    "  TRec = record\n"                                                                                      \
    "    Kind: Integer; {d1}\n"                                                                              \
    "    &Do: Integer; {d3}\n"                                                                               \
    "  end;\n"                                                                                               \
    "  TOther = record\n"                                                                                    \
    "    Kind: Integer; {d2}\n"                                                                              \
    "    Ready: Boolean; {d4}\n"                                                                             \
    "  end;\n"                                                                                               \
    "const\n"                                                                                                \
    "  Kind = 4; {d12}\n"                                                                                    \
    "var\n"                                                                                                  \
    "  GRec: TRec;\n"                                                                                        \
    "  GOther: TOther;\n"                                                                                    \
    "  GRecs: array[0..3] of TRec;\n"                                                                        \
    "  GOthers: array[0..3] of TOther;\n"                                                                    \
    "  GPOther: ^TOther;\n"

const TBindCase kRows[] = {
    {"ConditionOfAnotherTypeInAStatement", {}, SELECTOR_ROW_TYPES R"(implementation
procedure Run;
var
  N: Integer;
begin
  N := if GOther.Kind > 0 {u1}
    then Kind {u2}
    else GRec.Kind; {u3}
end;
end.
)",
     {{"Kind", "d2", "u1"}, {"Kind", "d12", "u2"}, {"!Kind", "d2", "u2"}, {"Kind", "d1", "u3"}}},
    {"ConditionOfAnotherTypeInAConstant", {}, SELECTOR_ROW_TYPES R"(const
  C = if SizeOf(GOther.Kind) > 0 {u1}
    then Kind {u2}
    else SizeOf(GRec.Kind); {u3}
implementation
end.
)",
     {{"Kind", "d2", "u1"}, {"Kind", "d12", "u2"}, {"!Kind", "d2", "u2"}, {"Kind", "d1", "u3"}}},
    {"ConditionEndingInAMemberInAStatement", {}, SELECTOR_ROW_TYPES R"(implementation
procedure Run;
var
  N: Integer;
begin
  N := if GOther.Ready then Kind {u1}
    else GRec.Kind; {u2}
end;
end.
)",
     {{"Ready", "d4", "u1"}, {"Kind", "d12", "u1"}, {"!Kind", "d2", "u1"}, {"Kind", "d1", "u2"}}},
    {"ParenthesisedConditionalInAStatement", {}, SELECTOR_ROW_TYPES R"(implementation
procedure Run;
var
  N: Integer;
begin
  N := (if GOther.Ready then GOther else GOther).Kind; {u1}
end;
end.
)",
     {{"Ready", "d4", "u1"}, {"!Kind", "d2", "u1"}, {"!Kind", "d12", "u1"}}},
    {"ParenthesisedConditionalInAConstant", {}, SELECTOR_ROW_TYPES R"(const
  C = SizeOf((if SizeOf(GOther.Ready) > 0 then GOther else GOther).Kind); {u1}
implementation
end.
)",
     {{"Ready", "d4", "u1"}, {"!Kind", "d2", "u1"}, {"!Kind", "d12", "u1"}}},
    {"ParenthesisedConditionalOfElementsInAStatement", {}, SELECTOR_ROW_TYPES R"(implementation
procedure Run;
var
  N: Integer;
begin
  N := (if GOther.Ready then GRecs[0] else GRecs[1]).Kind; {u1}
end;
end.
)",
     {{"Ready", "d4", "u1"}, {"Kind", "d1", "u1"}, {"!Kind", "d12", "u1"}}},
    {"WhatAConditionLeavesInAStatement", {}, SELECTOR_ROW_TYPES R"(implementation
procedure Run;
var
  N: Integer;
begin
  N := if TOther(GRec).Ready then Kind else 0; {u1}
  N := if GOthers[1] then Kind else 0; {u2}
  N := if GPOther^ then Kind else 0; {u3}
end;
end.
)",
     {{"Ready", "d4", "u1"}, {"Kind", "d12", "u1"}, {"!Kind", "d2", "u1"}, {"Kind", "d12", "u2"}, {"!Kind", "d2", "u2"}, {"Kind", "d12", "u3"}, {"!Kind", "d2", "u3"}}},
    {"WhatAConditionLeavesInAConstant", {}, SELECTOR_ROW_TYPES R"(const
  C = if GOthers[1] then Kind else 0; {u2}
  D = if GPOther^ then Kind else 0; {u3}
implementation
end.
)",
     {{"Kind", "d12", "u2"}, {"!Kind", "d2", "u2"}, {"Kind", "d12", "u3"}, {"!Kind", "d2", "u3"}}},
    // What an operator makes is no operand's value: the type its last
    // operand left (a cast's) steers no member after the parenthesis.
    {"JoinedOperandsInParenthesesInAStatement", {}, SELECTOR_ROW_TYPES R"(implementation
procedure Run;
var
  N: Integer;
begin
  N := (Kind + TOther(GRec)).Kind; {u1}
  N := (Kind + GRecs[1]).Kind; {u2}
end;
end.
)",
     {{"!Kind", "d2", "u1"}, {"!Kind", "d1", "u2"}}},
    {"JoinedOperandsInParenthesesInAConstant", {}, SELECTOR_ROW_TYPES R"(const
  C = SizeOf((Kind + TOther(GRec)).Kind); {u1}
  D = SizeOf((Kind + GRecs[1]).Kind); {u2}
implementation
end.
)",
     {{"!Kind", "d2", "u1"}, {"!Kind", "d1", "u2"}}},
    {"EscapedWordInAForHeader", {}, SELECTOR_ROW_TYPES R"(implementation
procedure Run;
var
  I: Integer;
begin
  for I := GRec.&Do to GRec.Kind do {u1}
    ;
  for I := 0 to GRec.&Do - 1 do {u2}
    ;
end;
end.
)",
     {{"Do", "d3", "u1"}, {"Kind", "d1", "u1"}, {"Do", "d3", "u2"}}},
    {"DefaultValuesNameRoutinesNotImplementedYet", {}, SELECTOR_ROW_TYPES R"(function GetN: Integer; {d7}
function MakeRec(N: Integer): TRec; {d8}
procedure Fill(N: Integer = GetN); {u1}
procedure Fill2(N: Integer = SizeOf(MakeRec(GetN).Kind)); {u2}
implementation
function Later: Integer; forward; {d9}
procedure Early(N: Integer = Later); forward; {u3}
procedure Early(N: Integer);
begin
end;
function Later: Integer;
begin
end;
function GetN: Integer;
begin
end;
function MakeRec(N: Integer): TRec;
begin
end;
procedure Fill(N: Integer);
begin
end;
procedure Fill2(N: Integer);
begin
end;
end.
)",
     {{"GetN", "d7", "u1"}, {"MakeRec", "d8", "u2"}, {"GetN", "d7", "u2"}, {"Kind", "d1", "u2"}, {"Later", "d9", "u3"}}},
    // A parenthesis around a call gives what the call returns, not what
    // its last argument names.
    {"ParenthesisedCallOfAnArgumentOfAnotherType", {}, SELECTOR_ROW_TYPES R"(function Wrap(const R: TOther): TRec;
const
  C = SizeOf((Wrap(GOther)).Kind); {u1}
implementation
function Wrap(const R: TOther): TRec;
begin
end;
procedure Run(N: Integer);
begin
  case N of
    (Wrap(GOther)).Kind: ; {u2}
  end;
end;
end.
)",
     {{"Kind", "d1", "u1"}, {"!Kind", "d2", "u1"}, {"Kind", "d1", "u2"}, {"!Kind", "d2", "u2"}}},
    // What a procedural value returns, selected from at a statement's
    // start: an index of its array, a dereference of its pointer, a call of
    // the procedural value it returns.
    {"SelectorsAfterACallOfAValueAtAStatementsStart", {}, R"(unit Main;
interface
type
  TRec = record
    Kind: Integer; {d1}
    procedure Reset(N: Integer); {d2}
  end;
  PRec = ^TRec;
  TRecs = array[0..3] of TRec;
  TOther = record
    Kind: Integer; {d3}
    procedure Reset(N: Integer); {d4}
  end;
  TMake = function(N: Integer): TRec;
  TMakeRecs = function(N: Integer): TRecs;
  TMakePRec = function(N: Integer): PRec;
  TMakeMaker = function(N: Integer): TMake;
const
  Kind = 4; {d5}
var
  GOther: TOther;
  GMakeRecs: TMakeRecs;
  GMakePRec: TMakePRec;
  GMakeMaker: TMakeMaker;
implementation
procedure TRec.Reset(N: Integer);
begin
end;
procedure TOther.Reset(N: Integer);
begin
end;
procedure Run;
begin
  GMakeRecs(1)[1].Kind := 1; {u1}
  GMakePRec(1)^.Kind := 1; {u2}
  GMakeMaker(1)(2).Kind := 1; {u3}
  GMakeRecs(1)[1].Reset(1); {u4}
  GMakePRec(1)^.Reset(1); {u5}
  GMakeMaker(1)(2).Reset(1); {u6}
end;
end.
)",
     {{"Kind", "d1", "u1"}, {"!Kind", "d3", "u1"}, {"!Kind", "d5", "u1"},
      {"Kind", "d1", "u2"}, {"!Kind", "d3", "u2"}, {"!Kind", "d5", "u2"},
      {"Kind", "d1", "u3"}, {"!Kind", "d3", "u3"}, {"!Kind", "d5", "u3"},
      {"Reset", "d2", "u4"}, {"!Reset", "d4", "u4"},
      {"Reset", "d2", "u5"}, {"!Reset", "d4", "u5"},
      {"Reset", "d2", "u6"}, {"!Reset", "d4", "u6"}}},
};

#undef SELECTOR_ROW_TYPES

INSTANTIATE_TEST_SUITE_P(Rows, SelectorRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
