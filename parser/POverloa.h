#pragma once
// What is collected for a call of an overloaded routine until its argument
// list ends and the overload can be chosen: one pending call per call, with
// one parameter per argument (its literal kind and value, or the elements it
// names with their reference indexes and its type), on a stack because calls
// nest (F(G(1), 2)).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NumberLiteral.h"
#include "model/PGlobals_Model.h"
#include "model/PSrcLoc.h"
#include "parser/PRefRegistrator.h"

namespace orl {

class TAbsBaseElement;
class TAbsSubprog;
class TPascalType;

// The literals from tpInteger on; nil is one of them.
enum TOverloadParamDataType : std::uint8_t {
    tpUnknown, tpSet, tpIdentifier, tpInteger, tpFloat, tpAnsiString, tpUnicodeString, tpNil
};

class TOverloadCallParam {
public:
    explicit TOverloadCallParam(const TLoc& Location) : FLocation(Location) {}

    TOverloadParamDataType DataType() const { return FDataType; }
    void SetDataType(TOverloadParamDataType Value) { FDataType = Value; }
    long double FloatValue() const { return FFloatValue; }
    std::int64_t IntValue() const { return FIntValue; }
    // The integer is beyond Int64's range, IntValue's bits a UInt64's
    // (9223372036854775808 and up, written in decimal).
    bool UnsignedValue() const { return FUnsignedValue; }
    const TLoc& Location() const { return FLocation; }
    const std::vector<TAbsBaseElement*>& Objs() const { return FObjs; }
    const std::vector<int>& ObjsRefIndex() const { return FObjsRefIndex; }
    TPascalType* ResultingType() const { return FResultingType; }
    void SetResultingType(TPascalType* Value) { FResultingType = Value; }
    // A text literal of one character alone ('x', #13): it may be a Char;
    // a longer one, or one an operator joins to more, is a string.
    bool SingleChar() const { return FSingleChar; }
    void SetSingleChar(bool Value) { FSingleChar = Value; }
    // The argument is a typecast (Byte(...)): its type is the one cast to,
    // whatever a call inside it returns.
    bool CastTo() const { return FCastTo; }
    void SetCastTo(bool Value) { FCastTo = Value; }
    // An operator gave the argument its type (N / M an Extended, P - Q an
    // integer): the operands named after it do not change it.
    bool OperatorTyped() const { return FOperatorTyped; }
    void SetOperatorTyped(bool Value) { FOperatorTyped = Value; }
    // The kind of a value whose type the run does not hold (X.Create with X
    // of a unit not parsed: an object); ktUnknown when nothing is known.
    TPascalKindOfType KnownKind() const { return FKnownKind; }
    void SetKnownKind(TPascalKindOfType Value) { FKnownKind = Value; }
    // A name of the argument was not found: what it gives is not known.
    bool Unresolved() const { return FUnresolved; }
    void SetUnresolved(bool Value) { FUnresolved = Value; }
    // The argument begins with a name not found where it stands, of no
    // member: a constant of a unit not parsed, or a method passed on by
    // its name that the lookup missed.
    bool BareNameUnresolved() const { return FBareNameUnresolved; }
    void SetBareNameUnresolved(bool Value) { FBareNameUnresolved = Value; }

    // The operand read last is a name of a unit or class not in the run
    // whose type the table of their types gave (MB_OK in MB_OK or MB_ICONSTOP).
    bool OutsideTyped() const { return FOutsideTyped; }
    void SetOutsideTyped(bool Value) { FOutsideTyped = Value; }

    // The argument indexes an object of a class not in the run: its kind
    // is not the object's.
    bool IndexedUnknown() const { return FIndexedUnknown; }
    void SetIndexedUnknown(bool Value) { FIndexedUnknown = Value; }

    // The anonymous method the argument is (its signature decides among
    // procedural parameters).
    const TAbsSubprog* AnonymousMethod() const { return FAnonymousMethod; }
    void SetAnonymousMethod(const TAbsSubprog* Value) { FAnonymousMethod = Value; }

    // The class of the run the argument names by itself (RegisterClass(T,
    // TAddExpr)): a class reference, no object; nil for any other argument.
    const TPascalType* NamedClass() const { return FNamedClass; }
    void SetNamedClass(const TPascalType* Value) { FNamedClass = Value; }

    // The argument is what an untyped pointer points to (P^ of a Pointer):
    // a variable of no type, for an untyped parameter only.
    bool UntypedValue() const { return FUntypedValue; }
    void SetUntypedValue(bool Value) { FUntypedValue = Value; }

    void AddObj(TAbsBaseElement* Obj, int RefIndex);
    // The value of the integer literal the argument is, negated after a
    // minus (F(-1)). A hexadecimal or binary one may spell the full 64-bit
    // pattern ($FFFFFFFFFFFFFFFF is -1); a decimal one beyond Int64's range
    // is a UInt64, and none but those of UInt64's range has a value.
    void SetIntegerValue(const TIntegerLiteral& Literal, bool Negative);
    void SetRealValue(long double Value) { FFloatValue = Value; }

private:
    TOverloadParamDataType FDataType = tpUnknown;
    long double FFloatValue = 0;
    std::int64_t FIntValue = 0;
    bool FUnsignedValue = false;
    TLoc FLocation;
    std::vector<TAbsBaseElement*> FObjs;
    std::vector<int> FObjsRefIndex;
    TPascalType* FResultingType = nullptr;
    bool FSingleChar = false;
    bool FCastTo = false;
    bool FOperatorTyped = false;
    TPascalKindOfType FKnownKind = ktUnknown;
    bool FUnresolved = false;
    bool FBareNameUnresolved = false;
    bool FOutsideTyped = false;
    bool FIndexedUnknown = false;
    bool FUntypedValue = false;
    const TAbsSubprog* FAnonymousMethod = nullptr;
    const TPascalType* FNamedClass = nullptr;
};

class TOverloadCall {
public:
    TOverloadCall(TAbsSubprog* ACalledSub, TAbsSubprog* ACalledBySub, const TLoc& ALocation = TLoc{},
                  std::uint16_t AColumn = 0)
        : FCalledBySub(ACalledBySub), FCalledSub(ACalledSub), FLocation(ALocation), FColumn(AColumn) {}

    TAbsSubprog* CalledBySub() const { return FCalledBySub; }
    TAbsSubprog* CalledSub() const { return FCalledSub; }
    void SetCalledSub(TAbsSubprog* Sub) { FCalledSub = Sub; }
    // The line of the routine's name (none when not known).
    const TLoc& Location() const { return FLocation; }
    // The column of the routine's name on that line (0 when not known).
    std::uint16_t Column() const { return FColumn; }
    std::vector<std::unique_ptr<TOverloadCallParam>>& Params() { return FParams; }
    const std::vector<std::unique_ptr<TOverloadCallParam>>& Params() const { return FParams; }
    TOverloadCallParam* AddParam(const TLoc& Location);
    TAbsBaseElement* Qualifier() const { return FQualifier; }
    int QualifierRefIndex() const { return FQualifierRefIndex; }
    void SetQualifier(TAbsBaseElement* Qualifier, int RefIndex) {
        FQualifier = Qualifier;
        FQualifierRefIndex = RefIndex;
    }
    // The routine was named after its unit's name: only that unit's
    // overloads are candidates.
    bool UnitQualified() const { return FUnitQualified; }
    void SetUnitQualified() { FUnitQualified = true; }

private:
    bool FUnitQualified = false;
    TAbsBaseElement* FQualifier = nullptr;
    int FQualifierRefIndex = -1;
    TAbsSubprog* FCalledBySub;
    TAbsSubprog* FCalledSub;
    TLoc FLocation;
    std::uint16_t FColumn;
    std::vector<std::unique_ptr<TOverloadCallParam>> FParams;
};

class TOverloadCallsStack : public IOverloadCalls {
public:
    void Push(std::unique_ptr<TOverloadCall> Call) { FCalls.push_back(std::move(Call)); }
    // The innermost call, taken off the stack; nullptr when empty.
    std::unique_ptr<TOverloadCall> Pop();
    TOverloadCall* Peek() const { return FCalls.empty() ? nullptr : FCalls.back().get(); }
    int Count() const { return static_cast<int>(FCalls.size()); }
    bool Empty() const { return FCalls.empty(); }

    // IOverloadCalls (the reference registrator opens the calls).
    bool ExistsCall(const TAbsSubprog* Sub, const TAbsSubprog* Caller) const override;
    // A call of Sub by Caller pushed for the name at that place (a nested
    // call of the same routine stands elsewhere).
    bool ExistsCallAt(const TAbsSubprog* Sub, const TAbsSubprog* Caller, const TLoc& Loc,
                      std::uint16_t Column) const override;
    void PushCall(TAbsSubprog* Sub, TAbsSubprog* Caller, const TLoc& Loc, std::uint16_t Column) override;
    void NoteQualifier(TAbsBaseElement* Qualifier, int RefIndex) override;
    void NoteUnitQualified() override;

private:
    std::vector<std::unique_ptr<TOverloadCall>> FCalls;
};

}  // namespace orl
