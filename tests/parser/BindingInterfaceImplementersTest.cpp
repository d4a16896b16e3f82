// Which classes implement an interface, for a call through it: the classes
// that list the interface in their own declaration. A class that lists a
// derived interface, and a descendant that inherits the listing class's
// methods, do not count; a descendant listing the interface again does. With
// one such class the call is that class's method (found in it or its
// ancestors), with more it stays the interface's, whatever order the units
// are read in and wherever the token after the name stands.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingInterfaceImplementers : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingInterfaceImplementers, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// A parameter interface of a database layer with one implementing class per
// driver; the second driver's unit is read after the unit that calls.
constexpr const char* kParamIntf = R"(unit DbIntf;
interface
type
  IDbParam = interface
    ['{FFAD2670-423A-11D3-89F6-006008F62CFF}']
    procedure Clear; {d1}
    function GetName: string; {d2}
    property Name: string read GetName;
  end;
  IDbQuery = interface
    function ParamByName(const Value: string): IDbParam;
  end;
  TDbParameter = class(TInterfacedObject, IDbParam)
  private
    procedure Clear; {d3}
    function GetName: string; {d4}
  end;
procedure ClearBoth(const P: IDbParam; D: TDbParameter); {c2}
implementation
procedure TDbParameter.Clear; begin end;
function TDbParameter.GetName: string; begin Result := ''; end;
procedure ClearBoth(const P: IDbParam; D: TDbParameter);
begin
  D.Clear; {u7}
  P.Clear; {u8}
end;
end.
)";

// The interfaces alone: their one implementing class comes later.
constexpr const char* kParamIntfOnly = R"(unit DbIntf;
interface
type
  IDbParam = interface
    ['{FFAD2670-423A-11D3-89F6-006008F62CFF}']
    procedure Clear; {d1}
    function GetName: string; {d2}
    property Name: string read GetName;
  end;
  IDbQuery = interface
    function ParamByName(const Value: string): IDbParam;
  end;
implementation
end.
)";

constexpr const char* kParamUser = R"(unit BlobMapper;
interface
uses DbIntf;
procedure ClearParams(const Q: IDbQuery; Blob: Boolean); {c1}
implementation
procedure ClearParams(const Q: IDbQuery; Blob: Boolean);
var
  Param: IDbParam;
begin
  if Blob then
    Q.ParamByName('DATA').Clear {u1}
  else
  begin
    Param := Q.ParamByName('ID');
    Param.Clear {u2}
  end;
  repeat
    Param.Clear {u3}
  until Param = nil;
  try
    Param.Clear {u4}
  finally
    Param := nil;
  end;
  Param.Clear; {u5}
  if Param.Name = '' then Exit; {u6}
end;
end.
)";

constexpr const char* kAdoParam = R"(unit AdoIntf;
interface
uses DbIntf;
type
  TAdoParameter = class(TInterfacedObject, IDbParam)
  private
    procedure Clear; {d5}
    function GetName: string; {d6}
  end;
implementation
procedure TAdoParameter.Clear; begin end;
function TAdoParameter.GetName: string; begin Result := ''; end;
end.
)";

// View components: the base component lists the events interface, its
// descendants list interfaces derived from it and override its virtual
// method; another pair of classes lists one interface twice (the base and
// its descendant); a browser view lists only a derived interface.
constexpr const char* kViewIntf = R"(unit ViewIntf;
interface
uses Classes;
type
  IViewDelegateEvents = interface
    procedure doCreateCustomView; {d1}
    procedure doOnLayoutChanged; {d2}
  end;
  IPanelDelegateEvents = interface(IViewDelegateEvents)
    procedure doOnPanelShown; {d3}
  end;
  IButtonDelegateEvents = interface(IViewDelegateEvents)
    procedure doOnButtonPressed; {d4}
  end;
  IStateEvents = interface
    procedure doOnStateChanged; {d5}
  end;
  IBrowserEvents = interface
    procedure doOnBrowserCreated; {d6}
  end;
  IBrowserViewEvents = interface(IBrowserEvents)
    procedure doOnPopup; {d7}
  end;
implementation
end.
)";

constexpr const char* kViewClasses = R"(unit ViewComponents;
interface
uses Classes, ViewIntf;
type
  TViewComponent = class(TComponent, IViewDelegateEvents)
  protected
    procedure doCreateCustomView; virtual; {d8}
    procedure doOnLayoutChanged; {d9}
    procedure doOnButtonPressed; {d17}
  end;
  TStateBase = class(TInterfacedObject, IStateEvents)
  protected
    procedure doOnStateChanged; virtual; {d10}
  end;
  TBrowserView = class(TInterfacedObject, IBrowserViewEvents)
  protected
    procedure doOnBrowserCreated; {d11}
    procedure doOnPopup; {d12}
  end;
implementation
procedure TViewComponent.doCreateCustomView; begin end;
procedure TViewComponent.doOnLayoutChanged; begin end;
procedure TViewComponent.doOnButtonPressed; begin end;
procedure TStateBase.doOnStateChanged; begin end;
procedure TBrowserView.doOnBrowserCreated; begin end;
procedure TBrowserView.doOnPopup; begin end;
end.
)";

constexpr const char* kViewTask = R"(unit ViewTask;
interface
uses ViewIntf;
type
  TViewTask = class
    FEvents: Pointer;
    FPanel: IPanelDelegateEvents;
    FButton: IButtonDelegateEvents;
    FState: IStateEvents;
    FBrowser: IBrowserViewEvents;
    procedure Execute;
  end;
implementation
procedure TViewTask.Execute;
begin
  IViewDelegateEvents(FEvents).doCreateCustomView; {u1}
  FPanel.doCreateCustomView; {u2}
  FPanel.doOnPanelShown; {u3}
  FPanel.doOnLayoutChanged; {u4}
  FButton.doOnButtonPressed; {u5}
  FState.doOnStateChanged; {u6}
  FBrowser.doOnBrowserCreated; {u7}
  FBrowser.doOnPopup; {u8}
end;
end.
)";

// Read after the task: the descendants.
constexpr const char* kViewDescendants = R"(unit PanelComponents;
interface
uses ViewIntf, ViewComponents;
type
  TPanelComponent = class(TViewComponent, IPanelDelegateEvents)
  protected
    procedure doCreateCustomView; override; {d13}
    procedure doOnPanelShown; {d14}
  end;
  TButtonComponent = class(TViewComponent, IButtonDelegateEvents)
  protected
    procedure doCreateCustomView; override; {d15}
  end;
  TStateLeaf = class(TStateBase, IStateEvents)
  protected
    procedure doOnStateChanged; override; {d16}
  end;
implementation
procedure TPanelComponent.doCreateCustomView; begin end;
procedure TPanelComponent.doOnPanelShown; begin end;
procedure TButtonComponent.doCreateCustomView; begin end;
procedure TStateLeaf.doOnStateChanged; begin end;
end.
)";

// A predefined interface (IInterface) that one class of the run lists, as a
// persistent object counting its own references does: a call through a
// parameter or field of the interface is that class's method, and the
// routine calling it calls that method.
constexpr const char* kRefCounted = R"(unit GpStuff;
interface
uses Classes;
type
  TGpInterfacedPersistent = class(TPersistent, IInterface)
  protected
    FRefCount: Integer;
    function QueryInterface(const IID: TGUID; out Obj): HResult; stdcall;
    function _AddRef: Integer; stdcall; {d1}
    function _Release: Integer; stdcall; {d2}
  end;
function GetRefCount(const intf: IInterface): Integer; {c1}
implementation
function TGpInterfacedPersistent.QueryInterface(const IID: TGUID; out Obj): HResult;
begin
  if GetInterface(IID, Obj) then Result := 0 else Result := E_NOINTERFACE;
end;
function TGpInterfacedPersistent._AddRef: Integer;
begin
  Result := InterlockedIncrement(FRefCount);
end;
function TGpInterfacedPersistent._Release: Integer;
begin
  Result := InterlockedDecrement(FRefCount);
end;
function GetRefCount(const intf: IInterface): Integer;
begin
  Result := intf._AddRef - 1; {u1}
  intf._Release; {u2}
end;
end.
)";

constexpr const char* kRefHolder = R"(unit GpStringHash;
interface
type
  TGpInterfaceHolder = class
  private
    FValue: IInterface;
  public
    procedure Add(const value: IInterface); {c2}
    procedure Clear; {c3}
  end;
implementation
procedure TGpInterfaceHolder.Add(const value: IInterface);
begin
  FValue := value;
  value._AddRef; {u3}
end;
procedure TGpInterfaceHolder.Clear;
begin
  if assigned(FValue) then
    FValue._Release; {u4}
end;
end.
)";

// A database layer's descriptor areas: the parameters' interface derives
// from the base one and adds nothing; its class lists it after an ancestor
// that implements the base. The statement gives its field of that interface
// a new object inside a with statement over its connection (an interface)
// or over a plain object, and a local variable one too: the field and the
// variable keep to their interface, whose one listing class is the base's.
constexpr const char* kSqlDaIntf = R"(unit ZDbcSqlDa;
interface
type
  PXSQLDA = ^TXSQLDA;
  TXSQLDA = record
    sqln: SmallInt;
  end;
  IZSQLDA = interface(IInterface)
    ['{2D0D6029-B31C-4E39-89DC-D86D20437C35}']
    function AllocateSQLDA: PXSQLDA; {d1}
    function GetData: PXSQLDA; {d2}
  end;
  TZSQLDA = class(TInterfacedObject, IZSQLDA)
  public
    function AllocateSQLDA: PXSQLDA; {d3}
    function GetData: PXSQLDA; {d4}
  end;
  IZParamsSQLDA = interface(IZSQLDA)
    ['{D2C3D5E1-F3A6-4223-9A6E-3048B99A06C4}']
  end;
  TZParamsSQLDA = class(TZSQLDA, IZParamsSQLDA);
  IZIbConnection = interface(IInterface)
    function GetDialect: Word;
  end;
  TZIbOptions = class
    Dialect: Word;
  end;
implementation
function TZSQLDA.AllocateSQLDA: PXSQLDA; begin Result := nil; end;
function TZSQLDA.GetData: PXSQLDA; begin Result := nil; end;
end.
)";

constexpr const char* kSqlDaUser = R"(unit ZDbcIbStatement;
interface
uses ZDbcSqlDa;
type
  TZIbStatement = class
  private
    FIBConnection: IZIbConnection;
    FOptions: TZIbOptions;
    FParamSQLData: IZParamsSQLDA;
    FParamXSQLDA: PXSQLDA;
    procedure PrepareInParameters;
  end;
procedure DescribeBind(const Connection: IZIbConnection);
implementation
procedure TZIbStatement.PrepareInParameters;
begin
  FParamXSQLDA := FParamSQLData.GetData; {u1}
  With FIBConnection do begin
    FParamSQLData := TZParamsSQLDA.Create;
    FParamXSQLDA := FParamSQLData.GetData; {u2}
    if FParamXSQLDA.sqln < GetDialect then
      FParamXSQLDA := FParamSQLData.AllocateSQLDA; {u3}
  end;
  with FOptions do begin
    FParamSQLData := TZParamsSQLDA.Create;
    if Dialect > 1 then FParamXSQLDA := FParamSQLData.GetData; {u4}
  end;
end;

procedure DescribeBind(const Connection: IZIbConnection);
var
  Params: IZParamsSQLDA;
begin
  with Connection do begin
    Params := TZParamsSQLDA.Create;
    if GetDialect > 1 then Params.AllocateSQLDA; {u5}
  end;
end;
end.
)";

const TBindCase kCases[] = {
    {"TwoClassesListTheInterfaceTheSecondReadAfterTheCalls",
     {{"DbIntf.pas", kParamIntf}, {"BlobMapper.pas", kParamUser}, {"AdoIntf.pas", kAdoParam}},
     "unit Main;\ninterface\nuses DbIntf, BlobMapper, AdoIntf;\nimplementation\nend.\n",
     {// The token after the name (else, end, until, finally) on the next line.
      {"Clear", "d1", "u1"}, {"!Clear", "d3", "u1"}, {"Clear", "d1", "u2"}, {"!Clear", "d3", "u2"},
      {"Clear", "d1", "u3"}, {"!Clear", "d3", "u3"}, {"Clear", "d1", "u4"}, {"!Clear", "d3", "u4"},
      {"Clear", "d1", "u5"}, {"!Clear", "d3", "u5"}, {"!Clear", "d5", "u5"}, {">Clear", "d1", "c1"},
      // A routine calling the class's method itself as well still calls it.
      {"Clear", "d3", "u7"}, {"Clear", "d1", "u8"}, {"!Clear", "d3", "u8"}, {">Clear", "d3", "c2"},
      {">Clear", "d1", "c2"},
      // A property of the interface reads through no class's getter.
      {"!GetName", "d4", "u6"}, {"!GetName", "d6", "u6"}}},
    {"TwoClassesListTheInterfaceBothReadBeforeTheCalls",
     {{"DbIntf.pas", kParamIntf}, {"AdoIntf.pas", kAdoParam}, {"BlobMapper.pas", kParamUser}},
     "unit Main;\ninterface\nuses DbIntf, AdoIntf, BlobMapper;\nimplementation\nend.\n",
     {{"Clear", "d1", "u1"}, {"!Clear", "d3", "u1"}, {"Clear", "d1", "u2"}, {"!Clear", "d3", "u2"},
      {"Clear", "d1", "u5"}, {"!Clear", "d5", "u5"}, {"!GetName", "d4", "u6"}, {"!GetName", "d6", "u6"}}},
    {"OneClassListsTheInterface",
     {{"DbIntf.pas", kParamIntf}, {"BlobMapper.pas", kParamUser}},
     "unit Main;\ninterface\nuses DbIntf, BlobMapper;\nimplementation\nend.\n",
     {{"Clear", "d3", "u1"}, {"!Clear", "d1", "u1"}, {"Clear", "d3", "u2"}, {"Clear", "d3", "u4"},
      {"Clear", "d3", "u5"}, {">Clear", "d3", "c1"}, {"GetName", "d4", "u6"}, {">GetName", "d4", "c1"}}},
    {"OneClassListsTheInterfaceReadAfterTheCalls",
     {{"DbIntf.pas", kParamIntfOnly}, {"BlobMapper.pas", kParamUser}, {"AdoIntf.pas", kAdoParam}},
     "unit Main;\ninterface\nuses DbIntf, BlobMapper, AdoIntf;\nimplementation\nend.\n",
     {{"Clear", "d5", "u1"}, {"!Clear", "d1", "u1"}, {"Clear", "d5", "u2"}, {"Clear", "d5", "u5"},
      {">Clear", "d5", "c1"}, {"GetName", "d6", "u6"}, {"!GetName", "d2", "u6"}, {">GetName", "d6", "c1"}}},
    {"ListingClassesDerivedInterfacesAndDescendants",
     {{"ViewIntf.pas", kViewIntf},
      {"ViewComponents.pas", kViewClasses},
      {"ViewTask.pas", kViewTask},
      {"PanelComponents.pas", kViewDescendants}},
     "unit Main;\ninterface\nuses ViewIntf, ViewComponents, ViewTask, PanelComponents;\nimplementation\nend.\n",
     {// One class lists the interface; its descendants list derived ones
      // and override its method: the listing class's method.
      {"doCreateCustomView", "d8", "u1"}, {"!doCreateCustomView", "d1", "u1"},
      {"!doCreateCustomView", "d13", "u1"}, {"doCreateCustomView", "d8", "u2"},
      {"!doCreateCustomView", "d13", "u2"}, {"doOnLayoutChanged", "d9", "u4"},
      // A method of the derived interface, listed by one descendant.
      {"doOnPanelShown", "d14", "u3"}, {"!doOnPanelShown", "d3", "u3"},
      // Listed by one class whose ancestor (listing another interface)
      // declares the method: the ancestor's method is the class's.
      {"doOnButtonPressed", "d17", "u5"}, {"!doOnButtonPressed", "d4", "u5"},
      // A descendant lists the interface again: two classes list it.
      {"doOnStateChanged", "d5", "u6"}, {"!doOnStateChanged", "d10", "u6"}, {"!doOnStateChanged", "d16", "u6"},
      // Only a derived interface is listed: no class lists the base one.
      {"doOnBrowserCreated", "d6", "u7"}, {"!doOnBrowserCreated", "d11", "u7"},
      {"doOnPopup", "d12", "u8"}, {"!doOnPopup", "d7", "u8"}}},
    {"OnePredefinedInterfaceListedByOneClass",
     {{"GpStuff.pas", kRefCounted}, {"GpStringHash.pas", kRefHolder}},
     "unit Main;\ninterface\nuses GpStuff, GpStringHash;\nimplementation\nend.\n",
     {{"_AddRef", "d1", "u1"}, {">_AddRef", "d1", "c1"}, {"<_AddRef", "d1", "c1"},
      {"_Release", "d2", "u2"}, {">_Release", "d2", "c1"}, {"<_Release", "d2", "c1"},
      {"_AddRef", "d1", "u3"}, {">_AddRef", "d1", "c2"}, {"<_AddRef", "d1", "c2"},
      {"_Release", "d2", "u4"}, {">_Release", "d2", "c3"}, {"<_Release", "d2", "c3"}}},
    {"AnInterfaceVariableGivenAnObjectInsideAWith",
     {{"ZDbcSqlDa.pas", kSqlDaIntf}, {"ZDbcIbStatement.pas", kSqlDaUser}},
     "unit Main;\ninterface\nuses ZDbcSqlDa, ZDbcIbStatement;\nimplementation\nend.\n",
     {{"GetData", "d4", "u1"}, {"GetData", "d4", "u2"}, {"AllocateSQLDA", "d3", "u3"}, {"GetData", "d4", "u4"},
      {"AllocateSQLDA", "d3", "u5"}}},
};

INSTANTIATE_TEST_SUITE_P(Listing, BindingInterfaceImplementers, ::testing::ValuesIn(kCases),
                         [](const auto& Info) { return std::string(Info.param.Title); });

// The one class listing an interface implements its function Create
// through a method resolution clause (function IDataContextPool.Create =
// CreateData): a call through the interface stays the interface's Create,
// the method its name names, never a constructor Create the class has from
// TObject; its other methods are still the class's.
constexpr const char* kDataContextUnit = R"(unit dwsDataContext;
interface
type
  TData = array of Variant;
  TDataContext = class end;
  IDataContextPool = interface
    function Create(const aData : TData; anAddr : NativeInt) : TDataContext; {d1}
    procedure Cleanup; {d2}
  end;
  TDataContextPool = class (TInterfacedObject, IDataContextPool)
  protected
    procedure Cleanup; {d3}
    function CreateData(const aData : TData; anAddr : NativeInt) : TDataContext; {d4}
    function IDataContextPool.Create = CreateData;
  end;
implementation
procedure TDataContextPool.Cleanup; begin end;
function TDataContextPool.CreateData(const aData : TData; anAddr : NativeInt) : TDataContext; begin Result := nil; end;
end.
)";
const TBindCase kResolutionClauses[] = {
    {"MethodResolutionClauseOfTheOneClass",
     {{"dwsDataContext.pas", kDataContextUnit}},
     R"(unit Main;
interface
uses dwsDataContext;
type
  TStackMixIn = record
    FDataPtrPool : IDataContextPool;
    FData : TData;
    FBasePointer : Integer;
    property Data : TData read FData;
    property BasePointer : Integer read FBasePointer;
    procedure InitBaseDataPtr(var dataPtr : TDataContext; addr : Integer);
    procedure Clear;
  end;
implementation
procedure TStackMixIn.InitBaseDataPtr(var dataPtr : TDataContext; addr : Integer);
begin
   dataPtr:=FDataPtrPool.Create(Data, BasePointer+addr); {u1}
end;
procedure TStackMixIn.Clear;
begin
  FDataPtrPool.Cleanup; {u2}
end;
end.
)",
     {{"Create", "d1", "u1"}, {"!CreateData", "d4", "u1"}, {"Cleanup", "d3", "u2"}}},
};
INSTANTIATE_TEST_SUITE_P(ResolutionClauses, BindingInterfaceImplementers, ::testing::ValuesIn(kResolutionClauses),
                         [](const auto& Info) { return std::string(Info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
