// Bindings of routines passed by their names to procedural parameters: the
// overload of the call that takes the routine (a static class method has no
// Self and is a plain routine, any other method a method pointer's value),
// and the overload of the routine that is passed (the one whose signature
// the parameter's procedural type gives, a generic one's arguments bound).

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Checks which declarations are chosen when a routine's name is itself an argument: in one table
// the markers sit on overloads of the called method, in the other on overloads of the routine
// handed over. Both tables go through this one fixture and one test body, and they are registered
// separately, so their rows appear under different prefixes. Rows that need a library unit take
// its source from a string constant paired with the file name that the uses clause of Main refers
// to. The fixture holds no state, so the rows are independent of one another and of their order.
class BindingProceduralArguments : public ::testing::TestWithParam<TBindCase> {};

// The same body serves both tables, because a triple does not say what role its name plays: Plain
// at u1 is the method being called, while GetInstance at u1 in the other table is the argument
// inside the call to Read. Only the name and the two markers decide what is compared. A use marker
// is read within its own row, so u1 can appear in several rows without conflict.
TEST_P(BindingProceduralArguments, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// Shared by both instantiations below. Titles need to differ only within one table, since the
// instantiation's prefix comes before them in the full test name, but they must keep to letters,
// digits and underscores, or GoogleTest refuses the name when it registers the tests. The title is
// returned by value, so the name does not depend on how long the parameter object lives.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Overloads told apart by their first argument, each taking a plain
// function as its second; a generic method's overloads take a generic
// procedural type's instance.
const char* const kChoices = R"(unit Choices;
interface
uses SysUtils;
type
  IEnc = interface
  end;
  IName = interface(IEnc)
  end;
  IObj = interface(IEnc)
  end;
  TPCtor = function(const AElement: IEnc): IName;
  TCtor<TInput, TResult> = function(const AElement: TInput): TResult;
  TUtil = class
    class function Plain(AObj: TObject; const C: TPCtor): Integer; overload; static; {d1}
    class function Plain(const AObj: IObj; const C: TPCtor): Integer; overload; static; {d2}
    class function Plain(const ABytes: TBytes; const C: TPCtor): Integer; overload; static; {d3}
    class function Choice<TChoice>(AObj: TObject; const C: TCtor<IEnc, TChoice>): TChoice; overload; static; {d4}
    class function Choice<TChoice>(const AObj: IObj; const C: TCtor<IEnc, TChoice>): TChoice; overload; static; {d5}
    class function Choice<TChoice>(const ABytes: TBytes; const C: TCtor<IEnc, TChoice>): TChoice; overload; static; {d6}
  end;
function GetPlain(const AElement: IEnc): IName;
implementation
class function TUtil.Plain(AObj: TObject; const C: TPCtor): Integer; begin Result := 0; end;
class function TUtil.Plain(const AObj: IObj; const C: TPCtor): Integer; begin Result := 1; end;
class function TUtil.Plain(const ABytes: TBytes; const C: TPCtor): Integer; begin Result := 2; end;
class function TUtil.Choice<TChoice>(AObj: TObject; const C: TCtor<IEnc, TChoice>): TChoice; begin Result := Default(TChoice); end;
class function TUtil.Choice<TChoice>(const AObj: IObj; const C: TCtor<IEnc, TChoice>): TChoice; begin Result := Default(TChoice); end;
class function TUtil.Choice<TChoice>(const ABytes: TBytes; const C: TCtor<IEnc, TChoice>): TChoice; begin Result := Default(TChoice); end;
function GetPlain(const AElement: IEnc): IName; begin Result := nil; end;
end.
)";

// The argument before the routine decides; the routine never rules an
// overload out where its kind fits the procedural type.
const TBindCase kRoutineKinds[] = {
    {"StaticClassMethodsArePlainRoutines",
     {{"Choices.pas", kChoices}},
     R"(unit Main;
interface
uses SysUtils, Choices;
type
  TName = class(TInterfacedObject, IName)
    class function GetOptional(const AElement: IEnc): IName; static;
    class function Get(AObj: TObject): IName; overload; static;
    class function Get(const AObj: IObj): IName; overload; static;
    class function Get(const B: TBytes): IName; overload; static;
  end;
procedure Outside(AObj: TObject; I: IObj; B: TBytes);
implementation
class function TName.GetOptional(const AElement: IEnc): IName; begin Result := nil; end;
class function TName.Get(AObj: TObject): IName;
begin
  TUtil.Plain(AObj, GetOptional); {u1}
  Result := TUtil.Choice<IName>(AObj, GetOptional); {u2}
  TUtil.Plain(AObj, nil); {u3}
end;
class function TName.Get(const AObj: IObj): IName;
begin
  TUtil.Plain(AObj, GetOptional); {u4}
  Result := TUtil.Choice<IName>(AObj, GetOptional); {u5}
end;
class function TName.Get(const B: TBytes): IName;
begin
  TUtil.Plain(B, GetOptional); {u6}
  Result := TUtil.Choice<IName>(B, GetOptional); {u7}
end;
procedure Outside(AObj: TObject; I: IObj; B: TBytes);
begin
  TUtil.Plain(AObj, TName.GetOptional); {u8}
  TUtil.Plain(I, TName.GetOptional); {u9}
  TUtil.Plain(B, GetPlain); {u10}
  TUtil.Choice<IName>(I, TName.GetOptional); {u11}
end;
end.
)",
     {{"Plain", "d1", "u1"}, {"!Plain", "d3", "u1"}, {"Choice", "d4", "u2"}, {"!Choice", "d6", "u2"},
      {"Plain", "d1", "u3"}, {"Plain", "d2", "u4"}, {"!Plain", "d3", "u4"}, {"Choice", "d5", "u5"},
      {"!Choice", "d6", "u5"}, {"Plain", "d3", "u6"}, {"Choice", "d6", "u7"}, {"Plain", "d1", "u8"},
      {"!Plain", "d3", "u8"}, {"Plain", "d2", "u9"}, {"!Plain", "d3", "u9"}, {"Plain", "d3", "u10"},
      {"Choice", "d5", "u11"}, {"!Choice", "d6", "u11"}}},
    // Overloads told apart by the routine alone: a plain function type
    // takes a routine of its own or a static class method, a method
    // pointer any other method, class methods too.
    {"PlainOrMethodPointer",
     {},
     R"(unit Main;
interface
type
  PObj = ^TObj;
  TObj = record
    Refs: Integer;
  end;
  TPlainFunc = function(PSelf, Args: PObj): PObj; cdecl;
  TMethodFunc = function(PSelf, Args: PObj): PObj of object; cdecl;
  TWrapper = class
    function RegisterFunction(AName: PAnsiChar; AFunc: TPlainFunc): Integer; overload; {d1}
    function RegisterFunction(AName: PAnsiChar; AFunc: TMethodFunc): Integer; overload; {d2}
    class function StaticOne(PSelf, Args: PObj): PObj; cdecl; static;
    class function ClassOne(PSelf, Args: PObj): PObj; cdecl;
    function InstanceOne(PSelf, Args: PObj): PObj; cdecl;
    procedure Define;
  end;
function PlainOne(PSelf, Args: PObj): PObj; cdecl;
implementation
function TWrapper.RegisterFunction(AName: PAnsiChar; AFunc: TPlainFunc): Integer; begin Result := 0; end;
function TWrapper.RegisterFunction(AName: PAnsiChar; AFunc: TMethodFunc): Integer; begin Result := 1; end;
class function TWrapper.StaticOne(PSelf, Args: PObj): PObj; begin Result := nil; end;
class function TWrapper.ClassOne(PSelf, Args: PObj): PObj; begin Result := nil; end;
function TWrapper.InstanceOne(PSelf, Args: PObj): PObj; begin Result := nil; end;
function PlainOne(PSelf, Args: PObj): PObj; begin Result := nil; end;
procedure TWrapper.Define;
begin
  RegisterFunction(PAnsiChar('Static'), StaticOne); {u1}
  RegisterFunction(PAnsiChar('Static'), TWrapper.StaticOne); {u2}
  RegisterFunction(PAnsiChar('Class'), ClassOne); {u3}
  RegisterFunction(PAnsiChar('Instance'), InstanceOne); {u4}
  RegisterFunction(PAnsiChar('Plain'), PlainOne); {u5}
  Self.RegisterFunction('Static', StaticOne); {u6}
end;
end.
)",
     {{"RegisterFunction", "d1", "u1"}, {"!RegisterFunction", "d2", "u1"}, {"RegisterFunction", "d1", "u2"},
      {"!RegisterFunction", "d2", "u2"}, {"RegisterFunction", "d2", "u3"}, {"!RegisterFunction", "d1", "u3"},
      {"RegisterFunction", "d2", "u4"}, {"!RegisterFunction", "d1", "u4"}, {"RegisterFunction", "d1", "u5"},
      {"!RegisterFunction", "d2", "u5"}, {"RegisterFunction", "d1", "u6"}, {"!RegisterFunction", "d2", "u6"}}},
};
// Registers the rows about choosing the called overload. In the first row,
// TUtil.Choice<IName>(AObj, GetOptional) binds TChoice to IName, so the second parameter becomes a
// function from IEnc to IName, just the signature of GetOptional; that holds for d4, d5 and d6
// alike, and AObj being a TObject leaves d4. In the second row the first argument is a PAnsiChar
// in both overloads and cannot help: StaticOne and PlainOne lead to d1, ClassOne and InstanceOne
// to d2. ClassOne is the telling case, as it is a class method but, without static, still receives
// a hidden Self.
INSTANTIATE_TEST_SUITE_P(RoutineKinds, BindingProceduralArguments, ::testing::ValuesIn(kRoutineKinds), TitleOf);

// An overloaded routine passed to a parameter of a generic procedural type:
// the overload whose signature the instance has, the type's arguments bound
// where the parameter's type is written (TCtor<IConv, TResult>) and the
// generic method's own by the call (Read<IOid>).
const char* const kReaders = R"(unit Readers;
interface
uses SysUtils;
type
  IConv = interface
  end;
  IEnc = interface(IConv)
  end;
  IOid = interface(IEnc)
  end;
  ISeq = interface(IEnc)
  end;
  TCtor<TInput, TResult> = function(const AElement: TInput): TResult;
  TUtil = class
    class function Read<TResult>(const ASeq: ISeq; const AConstructor: TCtor<IConv, TResult>): TResult; static;
    class function ReadOpt<TResult>(const ASeq: ISeq; const AConstructor: TCtor<IEnc, TResult>): TResult; static;
    class function ReadFixed(const ASeq: ISeq; const AConstructor: TCtor<IConv, IOid>): IOid; static;
  end;
implementation
class function TUtil.Read<TResult>(const ASeq: ISeq; const AConstructor: TCtor<IConv, TResult>): TResult;
begin
  Result := AConstructor(ASeq);
end;
class function TUtil.ReadOpt<TResult>(const ASeq: ISeq; const AConstructor: TCtor<IEnc, TResult>): TResult;
begin
  Result := AConstructor(ASeq);
end;
class function TUtil.ReadFixed(const ASeq: ISeq; const AConstructor: TCtor<IConv, IOid>): IOid;
begin
  Result := AConstructor(ASeq);
end;
end.
)";

// Here the markers d1 to d4 sit on the routine that is passed, and the result type IOid is common
// to all four, so only the parameter type can separate them. At u1, Read<IOid> binds TResult to
// IOid and the parameter becomes TCtor<IConv, IOid>, a function taking an IConv, which is d2. IEnc
// descends from IConv, yet d3 is excluded, because the parameter types have to be the same and not
// merely related. At u2, ReadOpt writes IEnc in that place and the answer turns to d3. S is an
// ISeq in these calls and has no part in the choice.
const TBindCase kGenericSignatures[] = {
    {"OverloadOfTheInstancesSignature",
     {{"Readers.pas", kReaders}},
     R"(unit Main;
interface
uses SysUtils, Readers;
type
  TOid = class(TInterfacedObject, IOid)
    class function GetInstance(const AObj: TObject): IOid; overload; static; {d1}
    class function GetInstance(const AObj: IConv): IOid; overload; static; {d2}
    class function GetInstance(const AObj: IEnc): IOid; overload; static; {d3}
    class function GetInstance(const ABytes: TBytes): IOid; overload; static; {d4}
    class function FromSeq(const S: ISeq): IOid; static;
  end;
procedure Run(const S: ISeq);
implementation
class function TOid.GetInstance(const AObj: TObject): IOid; begin Result := nil; end;
class function TOid.GetInstance(const AObj: IConv): IOid; begin Result := nil; end;
class function TOid.GetInstance(const AObj: IEnc): IOid; begin Result := nil; end;
class function TOid.GetInstance(const ABytes: TBytes): IOid; begin Result := nil; end;
class function TOid.FromSeq(const S: ISeq): IOid;
begin
  Result := TUtil.Read<IOid>(S, GetInstance); {u5}
end;
procedure Run(const S: ISeq);
var
  O: IOid;
begin
  O := TUtil.Read<IOid>(S, TOid.GetInstance); {u1}
  O := TUtil.ReadOpt<IOid>(S, TOid.GetInstance); {u2}
  O := TUtil.ReadFixed(S, TOid.GetInstance); {u3}
  if TUtil.Read<IOid>(S, TOid.GetInstance) <> nil then {u4}
    Exit;
end;
end.
)",
     {{"GetInstance", "d2", "u1"}, {"!GetInstance", "d1", "u1"}, {"!GetInstance", "d3", "u1"},
      {"!GetInstance", "d4", "u1"}, {"GetInstance", "d3", "u2"}, {"!GetInstance", "d2", "u2"},
      {"GetInstance", "d2", "u3"}, {"!GetInstance", "d3", "u3"}, {"GetInstance", "d2", "u4"},
      {"GetInstance", "d2", "u5"}, {"!GetInstance", "d4", "u5"}}},
};
// A second instantiation of the same suite, told apart from the first by its prefix,
// GenericSignatures, which therefore must not be reused. Its row covers the ways the expected
// signature can arise: at u3 ReadFixed is not generic and has both type arguments written out,
// giving d2 with nothing bound by the call; at u4 the call stands inside a comparison with nil, so
// the result is not assigned to a variable that could hint at a type; at u5 the routine is named
// without its class, from inside a method of TOid. Further rows in the table are registered
// without touching this line.
INSTANTIATE_TEST_SUITE_P(GenericSignatures, BindingProceduralArguments, ::testing::ValuesIn(kGenericSignatures),
                         TitleOf);

}  // namespace
}  // namespace orl::testing_parser
