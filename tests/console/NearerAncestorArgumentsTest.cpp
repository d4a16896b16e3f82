// Objects and interfaces passed to a library's own overloads of classes or
// interfaces of one line, run end to end on a library folder, written as
// CryptoLib4Pascal writes them: the overload of the nearest ancestor's type
// is the call's, whichever order the overloads are declared in, whether
// they are routines or methods.
// - An IMore (IMore = interface(IDerived), IDerived = interface(IBase))
//   goes to Put(IDerived), not Put(IBase); an object of TMore to
//   PutObj(TDerived), not PutObj(TBase).
// - Of Pair(IBase; IBase) and Pair(IDerived; IBase), Pair(D, M) takes the
//   second: it takes D as it is, the first converts both.
// - AddExtension(AOid, ACritical, AValue.ToAsn1Object()) of overloads on
//   IAsn1Convertible, IAsn1Encodable and TBytes takes the IAsn1Encodable
//   one for the IAsn1Object the call returns, an interface declared
//   forward; so does an object cast to a descendant interface.
// - An object goes to the overload of the interface its class implements
//   before that of the interface's ancestor.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/console/RoutineCalls.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

const std::map<std::string, std::string> kUnits = {
    {"Lines.pas", R"(unit Lines;

interface

type
  TBytes = array of Byte;
  IBase = interface end;
  IDerived = interface(IBase) end;
  IMore = interface(IDerived) end;
  TBase = class end;
  TDerived = class(TBase) end;
  TMore = class(TDerived) end;
  TOther = class end;
  TImplDerived = class(TInterfacedObject, IDerived) end;
  TImplMore = class(TImplDerived, IMore) end;

  TOwner = class
    procedure Put(const A: IBase); overload;
    procedure Put(const A: IDerived); overload;
    procedure Tup(const A: IDerived); overload;
    procedure Tup(const A: IBase); overload;
    procedure PutObj(A: TBase); overload;
    procedure PutObj(A: TDerived); overload;
    procedure TupObj(A: TDerived); overload;
    procedure TupObj(A: TBase); overload;
  end;

procedure Put(const A: IBase); overload;
procedure Put(const A: IDerived); overload;
procedure Tup(const A: IDerived); overload;
procedure Tup(const A: IBase); overload;
procedure PutObj(A: TBase); overload;
procedure PutObj(A: TDerived); overload;
procedure PutObj(A: TOther); overload;
procedure TupObj(A: TDerived); overload;
procedure TupObj(A: TBase); overload;
procedure Pair(const A: IBase; const B: IBase); overload;
procedure Pair(const A: IDerived; const B: IBase); overload;
procedure Riap(const A: IDerived; const B: IBase); overload;
procedure Riap(const A: IBase; const B: IBase); overload;

procedure IntfToRoutine(M: IMore);
procedure IntfToRoutineBack(M: IMore);
procedure IntfToMethod(O: TOwner; M: IMore);
procedure IntfToMethodBack(O: TOwner; M: IMore);
procedure ObjToRoutine(M: TMore);
procedure ObjToRoutineBack(M: TMore);
procedure ObjToMethod(O: TOwner; M: TMore);
procedure ObjToMethodBack(O: TOwner; M: TMore);
procedure OneExact(D: IDerived; M: IMore);
procedure OneExactBack(D: IDerived; M: IMore);
procedure OwnType(D: IDerived);
procedure ImplToRoutine(C: TImplDerived);
procedure ImplToRoutineBack(C: TImplDerived);
procedure ImplMoreToRoutine(C: TImplMore);
procedure ImplMoreToRoutineBack(C: TImplMore);

implementation

procedure TOwner.Put(const A: IBase); begin end;
procedure TOwner.Put(const A: IDerived); begin end;
procedure TOwner.Tup(const A: IDerived); begin end;
procedure TOwner.Tup(const A: IBase); begin end;
procedure TOwner.PutObj(A: TBase); begin end;
procedure TOwner.PutObj(A: TDerived); begin end;
procedure TOwner.TupObj(A: TDerived); begin end;
procedure TOwner.TupObj(A: TBase); begin end;

procedure Put(const A: IBase); begin end;
procedure Put(const A: IDerived); begin end;
procedure Tup(const A: IDerived); begin end;
procedure Tup(const A: IBase); begin end;
procedure PutObj(A: TBase); begin end;
procedure PutObj(A: TDerived); begin end;
procedure PutObj(A: TOther); begin end;
procedure TupObj(A: TDerived); begin end;
procedure TupObj(A: TBase); begin end;
procedure Pair(const A: IBase; const B: IBase); begin end;
procedure Pair(const A: IDerived; const B: IBase); begin end;
procedure Riap(const A: IDerived; const B: IBase); begin end;
procedure Riap(const A: IBase; const B: IBase); begin end;

procedure IntfToRoutine(M: IMore); begin Put(M); end;
procedure IntfToRoutineBack(M: IMore); begin Tup(M); end;
procedure IntfToMethod(O: TOwner; M: IMore); begin O.Put(M); end;
procedure IntfToMethodBack(O: TOwner; M: IMore); begin O.Tup(M); end;
procedure ObjToRoutine(M: TMore); begin PutObj(M); end;
procedure ObjToRoutineBack(M: TMore); begin TupObj(M); end;
procedure ObjToMethod(O: TOwner; M: TMore); begin O.PutObj(M); end;
procedure ObjToMethodBack(O: TOwner; M: TMore); begin O.TupObj(M); end;
procedure OneExact(D: IDerived; M: IMore); begin Pair(D, M); end;
procedure OneExactBack(D: IDerived; M: IMore); begin Riap(D, M); end;
procedure OwnType(D: IDerived); begin Put(D); end;
procedure ImplToRoutine(C: TImplDerived); begin Put(C); end;
procedure ImplToRoutineBack(C: TImplDerived); begin Tup(C); end;
procedure ImplMoreToRoutine(C: TImplMore); begin Put(C); end;
procedure ImplMoreToRoutineBack(C: TImplMore); begin Tup(C); end;

end.
)"},
    {"Asn.pas", R"(unit Asn;

interface

type
  TBytes = array of Byte;
  IAsnObject = interface;
  IAsnConvertible = interface(IInterface)
    function ToAsnObject: IAsnObject;
  end;
  IAsnEncodable = interface(IAsnConvertible) end;
  IAsnObject = interface(IAsnEncodable) end;
  IConstraints = interface(IAsnEncodable) end;
  TConstraints = class(TInterfacedObject, IConstraints)
    function ToAsnObject: IAsnObject;
  end;

  TGenerator = class
    procedure AddExtension(const AOid: string; ACritical: Boolean; const AValue: IAsnConvertible); overload;
    procedure AddExtension(const AOid: string; ACritical: Boolean; const AValue: IAsnEncodable); overload;
    procedure AddExtension(const AOid: string; ACritical: Boolean; const AValue: TBytes); overload;
  end;

procedure Converted(G: TGenerator; const AOid: string; ACritical: Boolean; const AValue: IAsnConvertible);
procedure Cast(G: TGenerator; ACritical: Boolean);

implementation

function TConstraints.ToAsnObject: IAsnObject; begin Result := nil; end;
procedure TGenerator.AddExtension(const AOid: string; ACritical: Boolean; const AValue: IAsnConvertible); begin end;
procedure TGenerator.AddExtension(const AOid: string; ACritical: Boolean; const AValue: IAsnEncodable); begin end;
procedure TGenerator.AddExtension(const AOid: string; ACritical: Boolean; const AValue: TBytes); begin end;

procedure Converted(G: TGenerator; const AOid: string; ACritical: Boolean; const AValue: IAsnConvertible);
begin
  G.AddExtension(AOid, ACritical, AValue.ToAsnObject());
end;
procedure Cast(G: TGenerator; ACritical: Boolean);
begin
  G.AddExtension('2.5.29.19', ACritical, TConstraints.Create as IConstraints);
end;

end.
)"},
};

class NearerAncestorArguments : public TOverloadCallSuite<NearerAncestorArguments> {
public:
    static TLibraryCalls* MakeRun() { return new TLibraryCalls("Lines", kUnits, kTimeLimitMs); }
};

TEST_P(NearerAncestorArguments, TheCallGoesToTheNearestAncestorsOverload) { ExpectCallsItsOverload(*Run, GetParam()); }

const TOverloadCall kCases[] = {
    // An interface or an object of a descendant, to routines and methods,
    // of overloads declared either way round.
    {"IntfToRoutine", "Lines.Put(const IDerived)", "Lines.Put(const IBase)"},
    {"IntfToRoutineBack", "Lines.Tup(const IDerived)", "Lines.Tup(const IBase)"},
    {"IntfToMethod", "Lines.TOwner.Put(const IDerived)", "Lines.TOwner.Put(const IBase)"},
    {"IntfToMethodBack", "Lines.TOwner.Tup(const IDerived)", "Lines.TOwner.Tup(const IBase)"},
    {"ObjToRoutine", "Lines.PutObj(TDerived)", "Lines.PutObj(TBase)"},
    {"ObjToRoutineBack", "Lines.TupObj(TDerived)", "Lines.TupObj(TBase)"},
    {"ObjToMethod", "Lines.TOwner.PutObj(TDerived)", "Lines.TOwner.PutObj(TBase)"},
    {"ObjToMethodBack", "Lines.TOwner.TupObj(TDerived)", "Lines.TOwner.TupObj(TBase)"},
    // One argument taken as it is, the other converted alike.
    {"OneExact", "Lines.Pair(const IDerived; const IBase)", "Lines.Pair(const IBase; const IBase)"},
    {"OneExactBack", "Lines.Riap(const IDerived; const IBase)", "Lines.Riap(const IBase; const IBase)"},
    {"OwnType", "Lines.Put(const IDerived)", "Lines.Put(const IBase)"},
    // An object to the interface its class, or its ancestor, implements
    // before that interface's ancestor.
    {"ImplToRoutine", "Lines.Put(const IDerived)", "Lines.Put(const IBase)"},
    {"ImplToRoutineBack", "Lines.Tup(const IDerived)", "Lines.Tup(const IBase)"},
    {"ImplMoreToRoutine", "Lines.Put(const IDerived)", "Lines.Put(const IBase)"},
    {"ImplMoreToRoutineBack", "Lines.Tup(const IDerived)", "Lines.Tup(const IBase)"},
    // A function's result of an interface declared forward, and a cast.
    {"Converted", "Asn.TGenerator.AddExtension(const UnicodeString; Boolean; const IAsnEncodable)",
     "Asn.TGenerator.AddExtension(const UnicodeString; Boolean; const IAsnConvertible)"},
    {"Cast", "Asn.TGenerator.AddExtension(const UnicodeString; Boolean; const IAsnEncodable)",
     "Asn.TGenerator.AddExtension(const UnicodeString; Boolean; const IAsnConvertible)"},
};

INSTANTIATE_TEST_SUITE_P(Lines, NearerAncestorArguments, ::testing::ValuesIn(kCases), OverloadCallName);

}  // namespace
}  // namespace orl::test
