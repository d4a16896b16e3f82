/*
 * Builds the model's typed declarations as layers: TAbsTypedElement adds a base type with its kind
 * and the element's own kind, TAbsPascalVariable adds instance lists and questions answered from
 * recorded references, and the concrete classes add what their sort of declaration needs. The
 * concrete constructors pass a TElementClass tag up to the base, which is how an element's sort is
 * known without a virtual call per class. Many yes/no properties are bits of the flag word kept in
 * the base, so they add no fields here. Links to other elements are plain pointers and own
 * nothing; the unique_ptr members own only the containers, not the elements listed in them.
 */
#pragma once
// Elements that have a type: variables, fields and properties with their
// instances, parameters and constants.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/Virelan.AutoStringList.h"
#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"
#include "model/PLocList.h"
#include "model/PRefList.h"
#include "model/PSrcLoc.h"
#include "source/PReportGlobals.h"
#include "model/PCodElem_Base.h"

namespace orl {

// ---------------------------------------------------------------------------
// Recorded expressions of a declaration (bounds of array dimensions, values);
// made on first use so that elements without them stay small.
struct TTypedExpressions {
    std::vector<TBaseExpression*> Expressions;
    // This list alone decides the number of dimensions (see NumArrayDims), so a bound recorded
    // only in HighArray adds none.
    std::vector<TBaseExpression*> LowArray;
    std::vector<TBaseExpression*> HighArray;
};

// The unique_ptr member rules out the implicit copy constructor and copy assignment, so a
// duplicate is made by creating a new element and calling Clone on it.
class TAbsTypedElement : public TAbsBaseElement {
public:
    void Clear() override;
    // An override runs the level above first and then copies its own state, as TPascalType::Clone
    // does. The context may be null: TPascalType::CloneMembers passes none. It also sets the
    // copy's owner after this call, so an owner taken over from the source does not last there.
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    TPascalType* GetBottomType() const override;
    TPascalType* GetSteeringType() const override;
    // Virtual because TPascalType does more than store the kind: for ktClass or ktInterface it
    // also makes the predefined root class or root interface the owner. Set the kind before the
    // real ancestor, or the root replaces that ancestor.
    virtual void SetPasTypeKind(TPascalKindOfType value) { FPasTypeKind = value; }

    TPascalKindOfType PasTypeKind() const { return FPasTypeKind; }
    TPascalType* BaseType() const { return FBaseType; }
    // The base type and PasType are separate links. TPascalType::ReplaceMemberType compares and
    // redirects each on its own, so code that swaps a type has to look at both.
    void SetBaseType(TPascalType* t);
    TPascalKindOfType BaseTypeKind() const { return FBaseTypeKind; }
    // Stores the kind alone; the base type pointer is left as it is, so whoever changes one has to
    // see to the other.
    void SetBaseTypeKind(TPascalKindOfType k) { FBaseTypeKind = k; }
    // Null for an element without a rare part. TPascalType::CloneMembers follows this link
    // outward, at most MaxOwnerChain steps, to learn whether a nested type lies inside a generic
    // one.
    TPascalType* NestedOuter() const { return FRare ? FRare->NestedOuter : nullptr; }
    void SetNestedOuter(TPascalType* value);
    TAbsSubprog* ProcTypeSub() const { return FRare ? FRare->ProcTypeSub : nullptr; }
    void SetProcTypeSub(TAbsSubprog* s) {
        // Clearing an element that has no rare part does nothing, so passing null does not
        // allocate one. With a part already there, null is stored and the part stays.
        if (s != nullptr || FRare) Rare().ProcTypeSub = s;
    }

    const std::vector<TBaseExpression*>& Expressions() const;
    const std::vector<TBaseExpression*>& LowArray() const;
    const std::vector<TBaseExpression*>& HighArray() const;
    TTypedExpressions& MutableExpressions();
    // For array[1..3, 0..9] with both dimensions recorded there are two low bounds, so the result
    // is 2; without recorded bounds it is 0.
    uint32_t NumArrayDims() const { return static_cast<uint32_t>(LowArray().size()); }
    int NumExpressions() const { return static_cast<int>(Expressions().size()); }

    TPascalType* DereferencedType();
    // A caller that wants the type itself to count as well compares its own NameKey first, as
    // TPascalType::IsClassWithFormRef does for TForm.
    bool IsDescendantByName(int32_t nameKey) const;
    bool IsClassOrDescendantByName(int32_t nameKey) const;
    bool AnyObjectFreed(const TIdentifierLists& allIds) const;

protected:
    explicit TAbsTypedElement(TElementClass c) : TAbsBaseElement(c) {}

private:
    // What few typed elements have, out of line: recorded expressions, the
    // type a nested declaration is declared in, the signature of a
    // procedural type. Made when one of them is first set.
    struct TRarePart {
        TTypedExpressions Exprs;
        TPascalType* NestedOuter = nullptr;
        TAbsSubprog* ProcTypeSub = nullptr;
    };
    // For writing only: a call makes the part when it is absent. The getters test FRare themselves
    // and answer null, which keeps them const and free of allocation.
    TRarePart& Rare() {
        if (!FRare) FRare = std::make_unique<TRarePart>();
        return *FRare;
    }

    TPascalType* FBaseType = nullptr;
    std::unique_ptr<TRarePart> FRare;
    TPascalKindOfType FBaseTypeKind = ktUnknown;
    TPascalKindOfType FPasTypeKind = ktUnknown;
};

// ---------------------------------------------------------------------------
class TAbsPascalVariable : public TAbsTypedElement {
public:
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    TPascalType* GetSteeringType() const override;
    bool GetUsedOutsideUnit() const override;
    // The kind set comes by value, so kinds added while the reference is registered do not reach
    // the caller's set.
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    bool AnyRefThruClassRef() const override;

    TAbsBaseElement* LastSetAs() const { return FLastSetAs; }
    void SetLastSetAs(TAbsBaseElement* e) { FLastSetAs = e; }
    // Null, not an empty list, until a list has been made, so test the pointer before iterating.
    // The entries are typed as the common base class.
    const std::vector<TAbsPascalVariable*>* FieldInstances() const { return FFieldInstances.get(); }
    const std::vector<TAbsPascalVariable*>* PropertyInstances() const { return FPropertyInstances.get(); }
    bool IsForLoopVar() const { return HasFlag(efIsForLoopVar); }
    void SetIsForLoopVar(bool v);
    bool IsInlineVar() const { return HasFlag(efIsInlineVar); }
    void SetIsInlineVar(bool v) { SetFlag(efIsInlineVar, v); }
    bool IsThreadVar() const { return HasFlag(efIsThreadVar); }
    void SetIsThreadVar(bool v) { SetFlag(efIsThreadVar, v); }
    // Gives the flags of one group and not a yes or no: compare the result with a flag of
    // ZeroInitGroup.
    TElementFlags ZeroInit() const { return Flags().GetGroup(ZeroInitGroup); }
    void SetZeroInit(TElementFlags f);

    bool IsCreated() const;
    bool IsSet() const;
    bool IsSetPure() const;
    bool IsSetWithoutCondition() const;
    bool IsReadOnce() const;
    bool IsUnkRefOnce() const;
    // Worked out from the recorded references by kind, so there is no separate flag to keep in
    // step when a reference is added.
    bool IsPassedAsOutParam() const { return CountRefs(kfOutParam) > 0; }
    bool IsPassedAsUnkParam() const { return CountRefs(kfUnkParam) > 0; }
    bool IsPassedAsVarParam() const;
    int NumRead() const { return NumReads(); }
    int NumSet() const;
    int NumOutParam() const { return CountRefs(kfOutParam); }
    int NumVarParam() const { return CountRefs(kfVarParam); }
    int NumUnkParam() const { return CountRefs(kfUnkParam); }
    int NumUnkParam_Loop() const;
    int NumUnkParam_NoLoop() const;

    void AddFieldInstance(TAbsPascalVariable* obj);
    void AddPropertyInstance(TAbsPascalVariable* obj);
    TPascalFieldInstance* GetFieldInstance(int32_t nameKey) const;
    TPascalPropertyInstance* GetPropertyInstance(int32_t nameKey) const;
    bool HasAnyFields() const;
    void AddToLatestSet(TKindType kind);
    void RegisterCreated(TPascalConstructor* theConstructor, TPascalType* theType);
    void RegisterFreed();

protected:
    explicit TAbsPascalVariable(TElementClass c) : TAbsTypedElement(c) {}
    // The variable registration body (Kind completed in place).
    void RegisterVariableRef(const TLoc& loc, TKindSet& kind, IParserContext* context);

private:
    int CountRefs(TKindType k) const;
    void CopyOwnerSetRefs(const TLoc& loc);

    TAbsBaseElement* FLastSetAs = nullptr;
    // Held by pointer so that a variable without instances carries one null pointer per list in
    // place of a whole vector. Deleting the list leaves the instances themselves alone.
    std::unique_ptr<std::vector<TAbsPascalVariable*>> FFieldInstances;
    std::unique_ptr<std::vector<TAbsPascalVariable*>> FPropertyInstances;
};

class TPascalVariable : public TAbsPascalVariable {
public:
    TPascalVariable() : TAbsPascalVariable(TElementClass::PascalVariable) {}

protected:
    // Lets the instance classes below derive from a plain variable and still carry a class tag of
    // their own.
    explicit TPascalVariable(TElementClass c) : TAbsPascalVariable(c) {}
};

// ---------------------------------------------------------------------------
class TPascalField : public TAbsPascalVariable {
public:
    TPascalField() : TAbsPascalVariable(TElementClass::PascalField) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    bool GetUsedOutsideUnit() const override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    bool GetUsedInInterface() const override;

    // Zero is also the starting value of a field that was given no branch, so the index says
    // nothing by itself; IsVariantField tells whether the field belongs to a variant part.
    int16_t CaseBranchIndex() const { return FCaseBranchIndex; }
    void SetCaseBranchIndex(int16_t i) { FCaseBranchIndex = i; }
    bool ClassData() const { return HasFlag(efClassVar); }
    void SetClassData(bool v) { SetFlag(efClassVar, v); }
    bool IsVariantField() const { return HasFlag(efIsVariantField); }
    void SetIsVariantField(bool v) { SetFlag(efIsVariantField, v); }

    TPascalFieldInstance* CreateFieldInstance(TAbsPascalVariable* strucVar);

protected:
    explicit TPascalField(TElementClass c) : TAbsPascalVariable(c) {}
    void FieldAddRef(const TLoc& loc, TKindSet kind, IParserContext* context);

private:
    int16_t FCaseBranchIndex = 0;
};

// As a subclass of TPascalField, a property fits wherever a field pointer is held. Check
// IsExactlyProperty before casting down to TPascalProperty, as TPascalType::ReplaceMemberType
// does.
class TPascalProperty : public TPascalField {
public:
    TPascalProperty() : TPascalField(TElementClass::PascalProperty) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;

    TPascalProperty* ImplInterfaceProperty() const { return FImplInterfaceProperty; }
    void SetImplInterfaceProperty(TPascalProperty* p) { FImplInterfaceProperty = p; }
    // Typed as the common base because Pascal lets an accessor be a field or a method: read FCount
    // and read GetCount are both valid.
    TAbsBaseElement* ReadObj() const { return FReadObj; }
    void SetReadObj(TAbsBaseElement* e) { FReadObj = e; }
    TAbsBaseElement* WriteObj() const { return FWriteObj; }
    void SetWriteObj(TAbsBaseElement* e) { FWriteObj = e; }
    bool UsedFromOtherUnit() const { return FUsedFromOtherUnit; }
    void SetUsedFromOtherUnit(bool v) { FUsedFromOtherUnit = v; }
    bool ClassProperty() const { return HasFlag(efClassProperty); }
    void SetClassProperty(bool v) { SetFlag(efClassProperty, v); }
    // False means only that this declaration has no read accessor recorded. Pascal allows a
    // property to be redeclared in a descendant without repeating its accessors, so false does not
    // prove it unreadable.
    bool HasReadObj() const { return FReadObj != nullptr; }
    bool HasWriteObj() const { return FWriteObj != nullptr; }

    // The kinds and types of an array property's index parameters,
    // "[const string; Integer]"; empty for any other.
    const std::string& IndexSignature() const { return FIndexSignature; }
    // Takes the string by value and moves it in, so a temporary is stored without a second copy of
    // its text.
    void SetIndexSignature(std::string s) { FIndexSignature = std::move(s); }
    // One of array properties of one name in one type (Items[Integer] and
    // Items[string]): their index parameters tell them apart.
    bool IndexOverloaded() const { return FIndexOverloaded; }
    void SetIndexOverloaded(bool v) { FIndexOverloaded = v; }

    TPascalPropertyInstance* CreatePropertyInstance(TAbsPascalVariable* strucVar);
    TAbsBaseElement* FindOverriddenProperty() const;
    void AddAccessorRefs(const TLoc& loc, TKindSet kind, IParserContext* context);

private:
    TPascalProperty* FImplInterfaceProperty = nullptr;
    TAbsBaseElement* FReadObj = nullptr;
    TAbsBaseElement* FWriteObj = nullptr;
    std::string FIndexSignature;
    bool FUsedFromOtherUnit = false;
    bool FIndexOverloaded = false;
};

// A field as reached through one variable, apart from the declared field that StrucField points
// to. With R1 and R2 of one record type, R1.X and R2.X can thus gather references separately while
// sharing the declaration X.
class TPascalFieldInstance : public TPascalVariable {
public:
    TPascalFieldInstance() : TPascalVariable(TElementClass::PascalFieldInstance) {}
    std::string GetQualifiedName() const override;
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    bool GetUsed() const override;

    bool HasPropInOwnerChain() const { return FHasPropInOwnerChain; }
    void SetHasPropInOwnerChain(bool v) { FHasPropInOwnerChain = v; }
    TPascalField* StrucField() const { return FStrucField; }
    void SetStrucField(TPascalField* f) { FStrucField = f; }
    bool AnyOwnerUsed() const;

    // What the last copy of the owner's set references saw (see
    // CopyOwnerSetRefs): which lists, at which edit counts, up to which of
    // the owner's references, for which module and line; SkippedLine is the
    // first line after Line of a set reference then left out.
    struct TOwnerSetCopy {
        uint32_t OwnerList = 0;
        uint32_t OwnList = 0;
        uint16_t OwnerEdits = 0;
        uint16_t OwnEdits = 0;
        int OwnerCount = 0;
        TModIndex Module = -1;
        TExpandedLine Line = -1;
        // The three -1 values mean that nothing has been copied yet, or, for this one, that no
        // line was left out.
        TExpandedLine SkippedLine = -1;
    };
    // Returns a changeable reference because CopyOwnerSetRefs belongs to the base class
    // TAbsPascalVariable and cannot reach this private field. Keeping the record here spares other
    // variables its size.
    TOwnerSetCopy& OwnerSetCopy() { return FOwnerSetCopy; }

private:
    TPascalField* FStrucField = nullptr;
    bool FHasPropInOwnerChain = false;
    TOwnerSetCopy FOwnerSetCopy;
};

class TPascalPropertyInstance : public TPascalVariable {
public:
    TPascalPropertyInstance() : TPascalVariable(TElementClass::PascalPropertyInstance) {}
    void Clear() override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;

    TPascalProperty* Prop() const { return FProp; }
    void SetProp(TPascalProperty* p) { FProp = p; }
    // The instance stores no accessors of its own; they are found through Prop, in the declared
    // property's ReadObj and WriteObj.
    void AddAccessorRefs(const TLoc& loc, TKindSet kind, IParserContext* context);

private:
    TPascalProperty* FProp = nullptr;
};

// ---------------------------------------------------------------------------
class TPascalParameter : public TAbsPascalVariable {
public:
    TPascalParameter() : TAbsPascalVariable(TElementClass::PascalParameter) {}
    std::string GetExtendedName() const override;
    // Where it is declared or referenced, and anywhere in its routine's heading.
    bool IsAtLocation(const TLoc& loc) const override;
    bool InRoutineHeading(const TLoc& loc) const;

    // As with ZeroInit, this is a group of flags: compare it with a flag of ParamKindGroup.
    TElementFlags ParamType() const { return Flags().GetGroup(ParamKindGroup); }
    void SetParamType(TElementFlags f);
    bool IsDefaultParam() const { return HasFlag(efDefault_Param); }
    void SetIsDefaultParam(bool v) { SetFlag(efDefault_Param, v); }
    // No index is stored in the parameter, so there is none to renumber when a parameter list
    // changes.
    int ParamIndex() const;
    bool IsUntyped() const;
    bool AnyVarOrOut() const;
    // Compares only how the parameters are passed, not their declared types: const S: string and
    // const N: Integer count as the same here.
    bool SameParamType(const TPascalParameter& param) const { return ParamType() == param.ParamType(); }
    bool SameOverloadParam(const TPascalParameter& param) const;
    bool SubprogBelongsToInterface() const;
};

class TPascalConstant : public TAbsPascalVariable {
public:
    TPascalConstant() : TAbsPascalVariable(TElementClass::PascalConstant) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    bool GetUsedInInterface() const override;

    // Zero is both the starting value and the ordinal of an enumeration's first value, so ask
    // IsEnumerated before using it.
    uint16_t EnumOrdinal() const { return FEnumOrdinal; }
    void SetEnumOrdinal(uint16_t o) { FEnumOrdinal = o; }
    int32_t ValueKey() const { return FValueKey; }
    void SetValueKey(int32_t k) { FValueKey = k; }
    bool IsEnumerated() const { return HasFlag(efIsEnumerated); }
    void SetIsEnumerated(bool v) { SetFlag(efIsEnumerated, v); }
    bool IsInlineConst() const { return HasFlag(efIsInlineConst); }
    void SetIsInlineConst(bool v) { SetFlag(efIsInlineConst, v); }
    bool IsResourceString() const { return HasFlag(efIsResourceString); }
    void SetIsResourceString(bool v) { SetFlag(efIsResourceString, v); }
    bool NestedConstant() const { return HasFlag(efNestedConstant); }
    // TPascalType::AddMember reads this flag to choose between the class members and the ordinary
    // ones. Set it before adding the constant, since a later change does not move it to the other
    // list.
    void SetNestedConstant(bool v) { SetFlag(efNestedConstant, v); }
    // In Delphi a typed constant, such as const Max: Integer = 8, cannot be named in another
    // constant expression, unlike the true constants that the integer value below serves.
    bool TypedConstant() const { return HasFlag(efTypedConstant); }
    void SetTypedConstant(bool v) { SetFlag(efTypedConstant, v); }
    // The integer a true constant's value computes to, where its reading
    // could tell (Count = 8, MaxLen = Count * 4 - 1): what a later constant
    // naming it computes with. Unsigned for a value beyond Int64's.
    enum class TIntValue : uint8_t { None, Signed, Unsigned };
    TIntValue IntValueKind() const { return FIntValueKind; }
    // Read it together with IntValueKind. Under None the initial 0 is not a known zero, and under
    // Unsigned the bits must be cast to uint64_t: $FFFFFFFFFFFFFFFF is held as -1 and casts back
    // to 18446744073709551615.
    int64_t IntValue() const { return FIntValue; }
    // Kind and value are set in one call so that the bits are not read under the signedness of an
    // earlier value.
    void SetIntValue(TIntValue Kind, int64_t Value) {
        FIntValueKind = Kind;
        FIntValue = Value;
    }
    // A value of an enumeration declared under {$SCOPEDENUMS ON}: named
    // only after its type (TEnum.Value), never alone nor after its unit.
    bool ScopedEnumValue() const { return FScopedEnumValue; }
    void SetScopedEnumValue(bool v) { FScopedEnumValue = v; }

private:
    // The order leaves no gaps: 2 + 1 + 1 + 4 bytes fill the eight before the int64_t. A field put
    // in between would add padding to each constant.
    uint16_t FEnumOrdinal = 0;
    TIntValue FIntValueKind = TIntValue::None;
    bool FScopedEnumValue = false;
    // Starts at -1 and not 0, so a constant without a value key differs from one whose key is 0.
    int32_t FValueKey = -1;
    int64_t FIntValue = 0;
};

}  // namespace orl
