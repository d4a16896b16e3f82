// Bindings of a member after an index (A[I].M, A.B[I].M, F(I)[J].M): it is a
// member of the element the index selects, inside a with of the object that
// holds A as outside one, never a member of the with's object or of the
// method's class that happens to share the name.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingIndexedElements : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingIndexedElements, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// A frame set holds its frames four ways: a list of its own with a default
// property, an array, a function, and a list descending from a generic
// collection of a unit the run does not parse. The with's object and the
// method's class declare a LoadFiles of their own.
const char* const kFrames = R"(unit Frames;
interface
uses Classes, Contnrs, Generics.Collections;
type
  TFrameBase = class
  public
    procedure LoadFiles(); virtual; abstract; {d1}
  end;
  TFrameBaseList = class(TObjectList<TFrameBase>);
  TFrameOldList = class(TObjectList)
  private
    function Get(Index: Integer): TFrameBase;
  public
    property Items[Index: Integer]: TFrameBase read Get; default;
  end;
  TSubFrameSet = class(TFrameBase)
  public
    List: TFrameBaseList;
    Old: TFrameOldList;
    Frames: array[0..3] of TFrameBase;
    Named: TDictionary<string, TFrameBase>;
    Lists: TObjectList<TFrameBaseList>;
    function Nth(I: Integer): TFrameBase;
    function Listed: TFrameBaseList;
    function OldListed: TFrameOldList;
    procedure LoadFiles(); override; {d2}
  end;
  TViewerFrame = class(TFrameBase)
  protected
    FFrameSet: TSubFrameSet;
  public
    property FrameSet: TSubFrameSet read FFrameSet;
  end;
  TfvFrame = class(TViewerFrame)
  public
    procedure LoadFiles(P: Pointer); reintroduce; overload; {d3}
    procedure LoadFiles(); overload; override;
  end;
implementation
function TFrameOldList.Get(Index: Integer): TFrameBase;
begin
  Result := TFrameBase(inherited Items[Index]);
end;
function TSubFrameSet.Nth(I: Integer): TFrameBase;
begin
  Result := Frames[I];
end;
function TSubFrameSet.Listed: TFrameBaseList;
begin
  Result := List;
end;
function TSubFrameSet.OldListed: TFrameOldList;
begin
  Result := Old;
end;
procedure TSubFrameSet.LoadFiles();
begin
end;
procedure TfvFrame.LoadFiles();
begin
  LoadFiles(nil);
end;
procedure TfvFrame.LoadFiles(P: Pointer);
var
  I: Integer;
  Lone: TObjectList<TFrameBase>;
begin
  with FrameSet do
  begin
    for I := 0 to List.Count - 1 do
      List[I].LoadFiles(); {u1}
    List[I].LoadFiles; {u2}
    Old[I].LoadFiles(); {u3}
    Frames[I].LoadFiles(); {u4}
    Nth(I).LoadFiles; {u5}
    Named['top'].LoadFiles; {u6}
    Listed[I].LoadFiles; {u7}
    Lists[0][I].LoadFiles; {u8}
    OldListed[I].LoadFiles; {u12}
  end;
  with Self do FrameSet.List[I].LoadFiles(); {u9}
  FrameSet.List[I].LoadFiles(); {u10}
  Lone[I].LoadFiles; {u11}
end;
end.
)";

const TBindCase kIndexedInsideWith[] = {
    {"FramesOfAFrameSet",
     {{"Frames.pas", kFrames}},
     R"(program Main;
uses Frames;
begin
end.
)",
     {{"LoadFiles", "d1", "u1"}, {"!LoadFiles", "d2", "u1"}, {"!LoadFiles", "d3", "u1"},
      {"LoadFiles", "d1", "u2"}, {"!LoadFiles", "d2", "u2"},
      {"LoadFiles", "d1", "u3"}, {"!LoadFiles", "d2", "u3"},
      {"LoadFiles", "d1", "u4"}, {"!LoadFiles", "d2", "u4"},
      {"LoadFiles", "d1", "u5"}, {"!LoadFiles", "d2", "u5"},
      {"LoadFiles", "d1", "u6"}, {"!LoadFiles", "d2", "u6"},
      {"LoadFiles", "d1", "u7"}, {"!LoadFiles", "d2", "u7"},
      {"LoadFiles", "d1", "u8"}, {"!LoadFiles", "d2", "u8"},
      {"LoadFiles", "d1", "u9"}, {"!LoadFiles", "d3", "u9"},
      {"LoadFiles", "d1", "u10"}, {"LoadFiles", "d1", "u11"},
      {"LoadFiles", "d1", "u12"}, {"!LoadFiles", "d2", "u12"}}},
};
INSTANTIATE_TEST_SUITE_P(IndexedInsideWith, BindingIndexedElements, ::testing::ValuesIn(kIndexedInsideWith),
                         TitleOf);

// A list of tag attributes descending from a generic list of a unit the run
// does not parse, named through its indexed property Items, through Self and
// through First and Last, which the generic list gives its element by; the
// list and its holder declare a Which of their own.
const char* const kAttributes = R"(unit Attrs;
interface
uses Classes, Generics.Collections;
type
  TAttribute = class
  public
    Which: Integer; {d1}
    WhichName: string; {d2}
    function Draw(X: Integer): Integer; {d3}
  end;
  TAttributeList = class(TObjectList<TAttribute>)
  public
    Which: Integer; {d4}
    function Find(Sy: Integer): TAttribute;
    function FindName(const Name: string): TAttribute;
    function Ends: Integer;
  end;
  TSection = class
  public
    Which: Integer; {d5}
    Attributes: TAttributeList;
    Lone: TObjectList<TAttribute>;
    procedure Run;
  end;
implementation
function TAttribute.Draw(X: Integer): Integer;
begin
  Result := X;
end;
function TAttributeList.Find(Sy: Integer): TAttribute;
var
  I: Integer;
begin
  for I := 0 to Count - 1 do
    if Items[I].Which = Sy then {u1}
      Exit(Items[I]);
  Result := nil;
end;
function TAttributeList.FindName(const Name: string): TAttribute;
var
  I: Integer;
begin
  Result := nil;
  for I := 0 to Count - 1 do
    if Self.Items[I].WhichName = Name then {u2}
      Exit(Self[I]);
  if Self[0].Which = 0 then {u3}
    Exit;
end;
function TAttributeList.Ends: Integer;
  function Nested: Integer;
  begin
    Result := Items[0].Draw(Which); {u4}
  end;
begin
  Result := First.Which + Last.Draw(Nested); {u5}
end;
procedure TSection.Run;
begin
  Which := Attributes.Items[0].Which + Attributes.First.Which; {u6}
  Which := Lone.Items[0].Which + Lone.Last.Which; {u7}
  with Attributes do
    Which := Items[0].Which + First.Draw(0); {u8}
end;
end.
)";

const TBindCase kNamedElementMembers[] = {
    {"AttributesOfAList",
     {{"Attrs.pas", kAttributes}},
     R"(program Main;
uses Attrs;
begin
end.
)",
     {{"Which", "d1", "u1"}, {"!Which", "d4", "u1"},
      {"WhichName", "d2", "u2"},
      {"Which", "d1", "u3"}, {"!Which", "d4", "u3"},
      {"Draw", "d3", "u4"}, {"Which", "d4", "u4"},
      {"Which", "d1", "u5"}, {"!Which", "d4", "u5"}, {"Draw", "d3", "u5"},
      {"Which", "d1", "u6"}, {"Which", "d5", "u6"},
      {"Which", "d1", "u7"}, {"Which", "d5", "u7"},
      {"Which", "d1", "u8"}, {"Draw", "d3", "u8"}, {"Which", "d4", "u8"}, {"!Which", "d5", "u8"}}},
};
INSTANTIATE_TEST_SUITE_P(NamedElementMembers, BindingIndexedElements, ::testing::ValuesIn(kNamedElementMembers),
                         TitleOf);

// Stacks and queues of a unit the run does not parse give their element
// through Peek, Pop, Dequeue and Extract, as a syntax tree builder and an
// undo list use them: the member after such a call is the element's, and the
// element decides the overload it is passed to.
const char* const kStacks = R"(unit Nodes;
interface
uses Classes, Generics.Collections;
type
  TNode = class
  public
    Typ: Integer; {d1}
    function AddChild(Node: TNode): TNode; overload; {d2}
    function AddChild(Typ: Integer): TNode; overload; {d3}
  end;
  TBuilder = class
  private
    FStack: TStack<TNode>;
    FQueue: TQueue<TNode>;
    FOwned: TObjectStack<TNode>;
    FWaiting: TObjectQueue<TNode>;
  public
    procedure Run;
  end;
implementation
function TNode.AddChild(Node: TNode): TNode;
begin
  Result := Node;
end;
function TNode.AddChild(Typ: Integer): TNode;
begin
  Result := nil;
end;
procedure TBuilder.Run;
var
  Root: TNode;
begin
  Root := FStack.Peek;
  if FStack.Peek.Typ = 0 then {u1}
    Root.AddChild(FStack.Pop); {u2}
  FStack.Peek.AddChild(FQueue.Dequeue); {u3}
  if FQueue.Peek.Typ <> FOwned.Peek.Typ then {u4}
    FOwned.Peek.AddChild(FWaiting.Extract); {u5}
  Root := FWaiting.Dequeue.AddChild(FOwned.Pop.Typ); {u6}
end;
end.
)";

const TBindCase kStacksAndQueues[] = {
    {"StacksAndQueuesGiveTheirElement",
     {{"Nodes.pas", kStacks}},
     R"(program Main;
uses Nodes;
begin
end.
)",
     {{"Typ", "d1", "u1"},
      {"AddChild", "d2", "u2"}, {"!AddChild", "d3", "u2"},
      {"AddChild", "d2", "u3"}, {"!AddChild", "d3", "u3"},
      {"Typ", "d1", "u4"},
      {"AddChild", "d2", "u5"}, {"!AddChild", "d3", "u5"},
      {"AddChild", "d3", "u6"}, {"!AddChild", "d2", "u6"}, {"Typ", "d1", "u6"}}},
};
INSTANTIATE_TEST_SUITE_P(StacksAndQueues, BindingIndexedElements, ::testing::ValuesIn(kStacksAndQueues), TitleOf);

// A list's members that give an element back (Extract, ExtractItem) are of
// that element.
const char* const kListMembers = R"(unit Nodes;
interface
uses Generics.Collections, Generics.Defaults, Types;
type
  TNode = class
  public
    Typ: Integer; {d1}
  end;
  TOwner = class
  private
    FList: TList<TNode>;
    FObjects: TObjectList<TNode>;
  public
    procedure Run(N: TNode);
  end;
implementation
procedure TOwner.Run(N: TNode);
begin
  if FList.Extract(N).Typ = 0 then {u1}
    FObjects.Extract(N).Typ := 1; {u2}
  FList.ExtractItem(N, TDirection.FromEnd).Typ := 2; {u3}
  FObjects.ExtractItem(N, TDirection.FromBeginning).Typ := 3; {u4}
end;
end.
)";

const TBindCase kListMembersCases[] = {
    {"ListMembersGiveTheirElement",
     {{"Nodes.pas", kListMembers}},
     R"(program Main;
uses Nodes;
begin
end.
)",
     {{"Typ", "d1", "u1"}, {"Typ", "d1", "u2"}, {"Typ", "d1", "u3"}, {"Typ", "d1", "u4"}}},
};
INSTANTIATE_TEST_SUITE_P(ListMembers, BindingIndexedElements, ::testing::ValuesIn(kListMembersCases), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
