#pragma once
// The element classes of the code model: every declaration the system models
// is an object of this class tree. Elements live in the object pools (stable
// addresses, cleared and handed out again per run); every link between
// elements is non-owning. An element owns only its reference lists, generic
// lists, instance lists, member lists, parameter and call lists and, for a
// function, its result variable.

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

namespace orl {

class IParserContext;
class IObjectHandler;
class TBaseExpression;
class TIdList;
struct TIdentifierLists;

class TAbsElement;
class TDfmObject;
class TModule;
class TAbsBaseElement;
class TJumpLabel;
class TAbsTypedElement;
class TPascalType;
class TAbsPascalVariable;
class TPascalVariable;
class TPascalFieldInstance;
class TPascalPropertyInstance;
class TPascalField;
class TPascalProperty;
class TPascalParameter;
class TPascalConstant;
class TAbsSubprog;
class TModuleBlock;
class TPascalProcedure;
class TPascalStrucProcedure;
class TPascalFunction;
class TPascalStrucFunction;
class TPascalOperator;
class TPascalConstructor;
class TPascalDestructor;

// Exact class of an element, numbered in pre-order of the class tree so that a
// family (a class and its descendants) is one contiguous range.
enum class TElementClass : uint8_t {
    AbsElement,
    DfmObject,
    Module,
    AbsBaseElement,
    JumpLabel,
    AbsTypedElement,
    PascalType,
    AbsPascalVariable,
    PascalVariable,
    PascalFieldInstance,
    PascalPropertyInstance,
    PascalField,
    PascalProperty,
    PascalParameter,
    PascalConstant,
    AbsSubprog,
    ModuleBlock,
    PascalProcedure,
    PascalStrucProcedure,
    PascalFunction,
    PascalStrucFunction,
    PascalOperator,
    PascalConstructor,
    PascalDestructor,
};

// The last class of the family rooted at c (pre-order numbering). Inline:
// every ElemCast asks it, mostly for a constant class, which then folds.
inline constexpr std::array<TElementClass, 24> kFamilyEnds = {
    TElementClass::PascalDestructor,        // AbsElement
    TElementClass::DfmObject,               // DfmObject
    TElementClass::Module,                  // Module
    TElementClass::PascalDestructor,        // AbsBaseElement
    TElementClass::JumpLabel,               // JumpLabel
    TElementClass::PascalConstant,          // AbsTypedElement
    TElementClass::PascalType,              // PascalType
    TElementClass::PascalConstant,          // AbsPascalVariable
    TElementClass::PascalPropertyInstance,  // PascalVariable
    TElementClass::PascalFieldInstance,     // PascalFieldInstance
    TElementClass::PascalPropertyInstance,  // PascalPropertyInstance
    TElementClass::PascalProperty,          // PascalField
    TElementClass::PascalProperty,          // PascalProperty
    TElementClass::PascalParameter,         // PascalParameter
    TElementClass::PascalConstant,          // PascalConstant
    TElementClass::PascalDestructor,        // AbsSubprog
    TElementClass::ModuleBlock,             // ModuleBlock
    TElementClass::PascalStrucProcedure,    // PascalProcedure
    TElementClass::PascalStrucProcedure,    // PascalStrucProcedure
    TElementClass::PascalConstructor,       // PascalFunction
    TElementClass::PascalOperator,          // PascalStrucFunction
    TElementClass::PascalOperator,          // PascalOperator
    TElementClass::PascalConstructor,       // PascalConstructor
    TElementClass::PascalDestructor,        // PascalDestructor
};
constexpr TElementClass LastOfFamily(TElementClass c) { return kFamilyEnds[static_cast<std::size_t>(c)]; }
const char* ElementClassName(TElementClass c);

// Conversion of an element to a class it does not belong to.
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception("Invalid class typecast") {}
};

// ---------------------------------------------------------------------------
class TAbsElement {
public:
    virtual ~TAbsElement() = default;
    TAbsElement(const TAbsElement&) = delete;
    TAbsElement& operator=(const TAbsElement&) = delete;

    TElementClass ElemClass() const { return FClass; }
    // True when the element is of class c or one of its descendants.
    bool IsOfFamily(TElementClass c) const { return FClass >= c && FClass <= LastOfFamily(c); }

    // Virtual slots.
    virtual std::string GetExtendedName() const { return Name(); }
    virtual TModIndex GetModuleIndex() const;
    virtual std::string GetQualifiedName() const { return Name(); }
    virtual TLoc GetSourceStart() const { return FDeclarationBeginsLoc; }
    virtual TLoc GetSourceStop() const { return DeclarationEndsLoc(); }
    virtual bool IsAtLocation(const TLoc& loc) const { return IsDeclaredAtLocation(loc); }
    // Returns the element to the state of a newly made empty element.
    virtual void Clear();
    virtual void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context);
    virtual bool LocWithin(const TLoc& loc) const;

    // Name: interned key plus a mask of the upper-case ASCII letters.
    std::string Name() const;
    // Name()'s text, without a copy once the name is cached; scratch holds it otherwise.
    std::string_view NameView(std::string& scratch) const;
    void SetName(std::string_view name);
    int32_t NameKey() const { return FNameKey; }
    void SetNameKey(int32_t key);
    uint64_t UpperCasing() const { return FUpperCasing; }
    std::string ExtendedName() const { return GetExtendedName(); }
    std::string QualifiedName() const { return GetQualifiedName(); }

    const TLoc& DeclarationBeginsLoc() const { return FDeclarationBeginsLoc; }
    void SetDeclarationBeginsLoc(const TLoc& loc);
    TExpandedLine DeclarationBeginsLine() const { return FDeclarationBeginsLoc.Line; }
    TExpandedLine DeclarationEndsLine() const { return FDeclarationEndsLine; }
    void SetDeclarationEndsLine(TExpandedLine line) { FDeclarationEndsLine = line; }
    TLoc DeclarationEndsLoc() const { return TLoc{FDeclarationBeginsLoc.Module, FDeclarationEndsLine}; }
    TLoc SourceStart() const { return GetSourceStart(); }
    TLoc SourceStop() const { return GetSourceStop(); }
    TModIndex ModuleIndex() const { return GetModuleIndex(); }

    TDirectiveSet Directives() const { return FDirectives; }
    void SetDirectives(TDirectiveSet d) { FDirectives = d; }
    void IncludeDirective(TDirective d) { FDirectives.Include(d); }
    bool HasDirective(TDirective d) const { return FDirectives.Has(d); }
    const TElementFlagsSet& Flags() const { return FFlags; }
    void SetFlags(const TElementFlagsSet& f) { FFlags = f; }
    bool HasFlag(TElementFlags f) const { return FFlags.Has(f); }
    void SetFlag(TElementFlags f, bool on) { FFlags.Set(f, on); }
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t t) { FTag = t; }

    bool Declared() const { return HasFlag(efDeclared); }
    void SetDeclared(bool v);
    bool PreDefined() const { return HasFlag(efPredefined); }
    void SetPreDefined(bool v) { SetFlag(efPredefined, v); }
    bool Intrinsic() const { return HasFlag(efIntrinsic); }
    void SetIntrinsic(bool v);
    bool MustKeep() const { return HasFlag(efMustKeep); }
    void SetMustKeep(bool v) { SetFlag(efMustKeep, v); }
    bool PossiblyUsed() const { return HasFlag(efPossiblyUsed); }
    void SetPossiblyUsed(bool v) { SetFlag(efPossiblyUsed, v); }
    bool AbsoluteSource() const { return HasFlag(efAbsoluteSource); }
    void SetAbsoluteSource(bool v) { SetFlag(efAbsoluteSource, v); }
    bool ClassInstantiated() const { return HasFlag(efClassInstantiated); }
    void SetClassInstantiated(bool v) { SetFlag(efClassInstantiated, v); }
    bool ExceptionVar() const { return HasFlag(efExceptionVar); }
    void SetExceptionVar(bool v) { SetFlag(efExceptionVar, v); }
    bool HasUnprotectedCode() const { return HasFlag(efHasUnprotectedCode); }
    void SetHasUnprotectedCode(bool v) { SetFlag(efHasUnprotectedCode, v); }
    // The nine general-purpose flags of the analysis passes, n = 1..9.
    bool Flag(int n) const { return HasFlag(static_cast<TElementFlags>(efFlag1 + n - 1)); }
    void SetFlagN(int n, bool v) { SetFlag(static_cast<TElementFlags>(efFlag1 + n - 1), v); }
#define ORL_FLAG_N(n)                                  \
    bool Flag##n() const { return Flag(n); }           \
    void SetFlag##n(bool v) { SetFlagN(n, v); }
    ORL_FLAG_N(1) ORL_FLAG_N(2) ORL_FLAG_N(3) ORL_FLAG_N(4) ORL_FLAG_N(5)
    ORL_FLAG_N(6) ORL_FLAG_N(7) ORL_FLAG_N(8) ORL_FLAG_N(9)
#undef ORL_FLAG_N

    TPascalIdKind PascalIdKind() const;

    bool IsDeclaredAtLocation(const TLoc& loc) const { return Declared() && FDeclarationBeginsLoc == loc; }
    std::string ModuleName() const;
    std::string ModuleNameWithoutUnitScope() const;
    uint64_t Address() const { return reinterpret_cast<uint64_t>(this); }
    TPascalKindOfType TypeKind() const;
    bool HasOwner() const;
    bool HasSubprogOwner() const;
    bool SameOwner(const TAbsElement* obj) const;
    TElementFlags GetTheClassScope() const;
    bool AnyRefs() const;
    bool WarnIsBadNameCase(std::string_view checkedName) const;

    // Exact-class tests.
    bool IsExactlyConstant() const { return FClass == TElementClass::PascalConstant; }
    bool IsExactlyConstructor() const { return FClass == TElementClass::PascalConstructor; }
    bool IsExactlyDestructor() const { return FClass == TElementClass::PascalDestructor; }
    bool IsExactlyField() const { return FClass == TElementClass::PascalField; }
    bool IsExactlyFieldInstance() const { return FClass == TElementClass::PascalFieldInstance; }
    bool IsExactlyFunction() const { return FClass == TElementClass::PascalFunction; }
    bool IsExactlyLabel() const { return FClass == TElementClass::JumpLabel; }
    bool IsExactlyModule() const { return FClass == TElementClass::Module; }
    bool IsExactlyModuleBlock() const { return FClass == TElementClass::ModuleBlock; }
    bool IsExactlyOperator() const { return FClass == TElementClass::PascalOperator; }
    bool IsExactlyParameter() const { return FClass == TElementClass::PascalParameter; }
    bool IsExactlyProcedure() const { return FClass == TElementClass::PascalProcedure; }
    bool IsExactlyProperty() const { return FClass == TElementClass::PascalProperty; }
    bool IsExactlyPropertyInstance() const { return FClass == TElementClass::PascalPropertyInstance; }
    bool IsExactlyStrucFunction() const { return FClass == TElementClass::PascalStrucFunction; }
    bool IsExactlyStrucProcedure() const { return FClass == TElementClass::PascalStrucProcedure; }
    bool IsExactlyType() const { return FClass == TElementClass::PascalType; }
    bool IsExactlyVariable() const { return FClass == TElementClass::PascalVariable; }

    // Class-family tests.
    bool IsAbsBaseElement() const { return IsOfFamily(TElementClass::AbsBaseElement); }
    bool IsTyped() const { return IsOfFamily(TElementClass::AbsTypedElement); }
    bool IsAnyVariableKind() const { return IsOfFamily(TElementClass::AbsPascalVariable); }
    bool IsSubprog() const { return IsOfFamily(TElementClass::AbsSubprog); }

    // Flag tests.
    bool IsAbsoluteSource() const { return HasFlag(efAbsoluteSource); }
    bool IsAbstractClass() const { return HasFlag(efAbstractClass); }
    bool IsClassMethod() const { return HasFlag(efClassMethod); }
    bool IsClassProp() const { return HasFlag(efClassProperty); }
    bool IsClassVar() const { return HasFlag(efClassVar); }
    bool IsImplemented() const { return HasFlag(efImplemented); }
    bool IsInterfaced() const { return HasFlag(efInterfaced_Scope); }
    bool IsLocal() const { return HasFlag(efLocal_Scope); }
    bool IsNestedConstant() const { return HasFlag(efNestedConstant); }
    bool IsNestedType() const { return HasFlag(efNestedType); }
    bool IsProcTypeSub() const { return HasFlag(efIsProcTypeSub); }
    bool IsProtectedMember() const { return HasFlag(efProtected_Member); }
    bool IsTypedConst() const { return HasFlag(efTypedConstant); }
    bool HasSource() const { return HasFlag(efDeclared) || HasFlag(efPredefined); }
    bool IsPublicOrPublishedMember() const {
        return HasFlag(efPublic_Member) || HasFlag(efPublished_Member) || HasFlag(efPubOrPub_Member);
    }
    bool IsFormRef() const { return IsAbsBaseElement() && HasFlag(efFormRef); }

    // Directive tests.
    bool IsAbsoluteTarget() const { return HasDirective(pdAbsolute); }
    bool IsAbstractMethod() const { return HasDirective(pdAbstractMethod); }
    bool IsAsmCode() const { return HasDirective(pdAsmCode); }
    bool IsAsmMacro() const { return HasDirective(pdAsmMacro); }
    bool IsAssembler() const { return HasDirective(pdAssembler); }
    bool IsAutomated() const { return HasDirective(pdAutomated); }
    bool IsExternal() const { return HasDirective(pdExternal); }
    bool IsMessage() const { return HasDirective(pdMessage); }
    bool IsOverloaded() const { return HasDirective(pdOverload); }
    bool IsVirtual() const { return HasDirective(pdVirtual) || HasDirective(pdDynamic); }

    // Type-kind tests.
    bool IsArray() const { return TypedKindIn(ktArrayDyn, ktArrayStat); }
    bool IsStaticArray() const { return TypedKindIn(ktArrayStat); }
    bool IsManagedDynamicArray() const { return TypedKindIn(ktArrayDyn); }
    bool IsClass() const { return TypedKindIn(ktClass); }
    bool IsObjectOfTObject() const { return TypedKindIn(ktClass); }
    bool IsClassOrObject() const { return TypedKindIn(ktClass, ktOldObject); }
    bool IsClassRef() const { return TypedKindIn(ktClassRef); }
    bool IsDispInterface() const { return TypedKindIn(ktDispInterface); }
    bool IsInterface() const { return TypedKindIn(ktInterface); }
    bool IsOldObject() const { return TypedKindIn(ktOldObject); }
    bool IsRecord() const { return TypedKindIn(ktRecord); }
    bool IsVariantVar() const { return TypedKindIn(ktVariant); }
    bool IsManagedString() const { return IsTyped() && IsManagedStringKind(TypeKind()); }
    bool IsPointerTyp() const { return IsTyped() && IsPointerKind(TypeKind()); }
    bool IsStructure() const { return IsTyped() && IsStructureKind(TypeKind()); }
    bool IsClassObjectVar() const { return VariableKindIn(ktClass, ktOldObject); }
    bool IsClassRefVar() const { return VariableKindIn(ktClassRef); }
    bool IsIntegerVariable() const { return IsAnyVariableKind() && IsIntegerKind(TypeKind()); }
    bool IsPointerVar() const { return IsAnyVariableKind() && IsPointerKind(TypeKind()); }
    bool IsProceduralTypeVar() const { return VariableKindIn(ktProceduralType); }
    bool IsClassType() const { return IsExactlyType() && TypeKind() == ktClass; }
    bool IsClassOrObjectType() const {
        return IsExactlyType() && (TypeKind() == ktClass || TypeKind() == ktOldObject);
    }
    bool IsEnumType() const { return IsExactlyType() && TypeKind() == ktEnum; }
    bool IsIntfOrDIntfType() const {
        return IsExactlyType() && (TypeKind() == ktDispInterface || TypeKind() == ktInterface);
    }

    // Class groups (asked at every reference, so defined here).
    bool IsAnyFunction() const {
        return FClass == TElementClass::PascalFunction || FClass == TElementClass::PascalStrucFunction ||
               FClass == TElementClass::PascalOperator;
    }
    bool IsMethod() const {
        switch (FClass) {
            case TElementClass::PascalStrucProcedure: case TElementClass::PascalStrucFunction:
            case TElementClass::PascalConstructor: case TElementClass::PascalDestructor:
            case TElementClass::PascalOperator: return true;
            default: return false;
        }
    }
    bool IsStrucMember() const {
        switch (FClass) {
            case TElementClass::PascalField: case TElementClass::PascalFieldInstance:
            case TElementClass::PascalStrucProcedure: case TElementClass::PascalStrucFunction:
            case TElementClass::PascalConstructor: case TElementClass::PascalDestructor:
            case TElementClass::PascalOperator: case TElementClass::PascalProperty: return true;
            default: return false;
        }
    }
    bool IsMember() const {
        return IsExactlyField() || IsExactlyFieldInstance() || IsExactlyProperty() || IsExactlyPropertyInstance() ||
               IsMethod();
    }

    // Owner and member tests.
    bool IsClassField() const;
    bool IsMemberOfClass() const { return OwnerKindIs(ktClass); }
    bool IsMemberOfDispInterface() const { return OwnerKindIs(ktDispInterface); }
    bool IsMemberOfInterface() const { return OwnerKindIs(ktInterface); }
    bool IsMemberOfRecord() const;
    bool IsClassMember() const;
    bool IsFieldInstanceNonLevel1() const;
    bool IsMappedToInterfaceProp() const;
    bool HasGenericArgs() const;
    bool HasGenericParams() const;

    // Other predicates.
    bool IsOutParam() const;
    bool IsResultVar() const { return HasFlag(efIsResultVar) && !FDeclarationBeginsLoc.IsUndefined(); }
    bool IsExceptionVar() const;
    bool IsEmptySub() const;
    bool IsManagedRecord() const;
    bool IsManaged() const;
    bool IsAutoInitialized() const { return IsManaged(); }
    bool IsResultVarOrNonManaged() const { return IsResultVar() || !IsManaged(); }
    bool IsInitCustomManagedRecord() const;
    bool IsOverriding() const;
    bool IsOverriddenOverloaded(const TIdentifierLists& allIds) const;

    // Identifier-list bookkeeping: set once the element has been appended to a
    // global identifier list, so that a later rename invalidates their name index.
    bool InIdList() const { return FInIdList; }
    void MarkInIdList() { FInIdList = true; }
    // Set once the element has been put in a type's member list, whose name
    // keys are copied beside its pointers: a later rename makes such copies stale.
    bool InMembers() const { return FInMembers; }
    void MarkInMembers() { FInMembers = true; }

protected:
    explicit TAbsElement(TElementClass c) : FClass(c) {}

private:
    bool TypedKindIn(TPascalKindOfType a) const { return IsTyped() && TypeKind() == a; }
    bool TypedKindIn(TPascalKindOfType a, TPascalKindOfType b) const {
        return IsTyped() && (TypeKind() == a || TypeKind() == b);
    }
    bool VariableKindIn(TPascalKindOfType a) const { return IsAnyVariableKind() && TypeKind() == a; }
    bool VariableKindIn(TPascalKindOfType a, TPascalKindOfType b) const {
        return IsAnyVariableKind() && (TypeKind() == a || TypeKind() == b);
    }
    bool OwnerKindIs(TPascalKindOfType k) const;
    // Name()'s text into Out; true when it may be cached.
    bool BuildName(std::string& Out) const;

    TLoc FDeclarationBeginsLoc = UndefinedLoc;
    TExpandedLine FDeclarationEndsLine = -1;
    TDirectiveSet FDirectives;
    TElementFlagsSet FFlags;
    int32_t FNameKey = 0;
    int32_t FTag = 0;
    uint64_t FUpperCasing = 0;
    mutable std::string FCachedName;
    TElementClass FClass;
    bool FInIdList = false;
    bool FInMembers = false;
};

// ---------------------------------------------------------------------------
class TAbsBaseElement : public TAbsElement {
public:
    ~TAbsBaseElement() override;

    std::string GetQualifiedName() const override;
    bool IsAtLocation(const TLoc& loc) const override;
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;

    // Virtual slots added at this level.
    virtual TPascalType* GetBottomType() const { return nullptr; }
    virtual TPascalType* GetSteeringType() const { return FPasType; }
    virtual bool GetUsed() const;
    virtual bool GetUsedOutsideUnit() const;
    virtual void SetOwner(TAbsTypedElement* value);
    // Registers one use of the element. Kind is the caller's set; the
    // registration completes a copy of it from the parser context.
    virtual void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context);
    virtual bool AnyRefThruClassRef() const;
    virtual bool GetUsedInInterface() const;

    TAbsTypedElement* Owner() const { return FOwner; }
    TPascalType* PasType() const { return FPasType; }
    void SetPasType(TPascalType* value);
    TAbsSubprog* SubProgOwner() const { return FSubProgOwner; }
    void SetSubProgOwner(TAbsSubprog* s) { FSubProgOwner = s; }
    TAbsBaseElement* BaseGenericType() const { return FBaseGenericType; }
    void SetBaseGenericType(TAbsBaseElement* t) { FBaseGenericType = t; }
    const std::vector<TPascalType*>* GenericArgs() const { return FGenericArgs.get(); }
    const std::vector<TPascalType*>* GenericParams() const { return FGenericParams.get(); }
    int NumGenericArgs() const { return FGenericArgs ? static_cast<int>(FGenericArgs->size()) : 0; }
    uint8_t NumGenericParams() const { return FNumGenericParams; }
    void SetNumGenericParams(uint8_t value);
    TPascalType* BottomType() const { return GetBottomType(); }
    TPascalType* SteeringType() const { return GetSteeringType(); }

    TElementFlags Scope() const { return Flags().GetGroup(ScopeGroup); }
    void SetScope(TElementFlags s);
    std::string ScopeStr() const;
    TElementFlags ClassScope() const { return Flags().GetGroup(MemberScopeGroup); }
    void SetClassScope(TElementFlags s);
    std::string ClassScopeStr() const;
    TLoc ScopeBegins() const { return DeclarationBeginsLoc(); }
    TLoc ScopeEnds() const;
    bool FormRef() const { return HasFlag(efFormRef); }
    void SetFormRef(bool v) { SetFlag(efFormRef, v); }
    bool HasDotMember() const { return HasFlag(efHasDotMember); }
    void SetHasDotMember(bool v) { SetFlag(efHasDotMember, v); }

    bool OwnerIsParameter() const;
    bool IsAccessibleMember(const TAbsSubprog* caller) const;
    void AddGenericArg(TPascalType* typ);
    void AddGenericParam(TPascalType* typ);
    void ReplaceGenericParam(TPascalType* typ);
    // An instance made from a generic template keeps its arguments only.
    void ClearGenericParams() { FGenericParams.reset(); }
    std::string GetGenericTypeFullName() const;
    // The parameter list as declared ("<K,V>"), whatever constraints stand
    // in the parameters' place.
    std::string GetGenericDeclaredParams() const;
    static std::string GetGenericInstanceFullName(const TAbsBaseElement& genericTemplate,
                                                  const std::vector<TAbsBaseElement*>& types);

    // References and usage.
    TRefList& Refs();
    TRefList* RefsOrNull() const { return FRefs.get(); }
    int NumRefs() const { return FRefs ? FRefs->Count() : 0; }
    int NumReads() const { return FRefs ? FRefs->GetNumReads() : 0; }
    bool IsRead() const { return NumReads() > 0; }
    TRef FirstRead() const;
    TRef LastRef() const;
    void SetLastRef(const TRef& value);
    TLoc LastReadLoc() const;
    void DeleteLastRead();
    void ClearRefs();
    bool HasRefAtLoc(const TLoc& loc) const { return FRefs && FRefs->HasRefAtLoc(loc); }
    bool IsSetBetween(const TLoc& startLoc, const TLoc& stopLoc) const;
    bool Used() const { return GetUsed(); }
    bool UsedOutsideUnit() const { return GetUsedOutsideUnit(); }

    // Report checks.
    bool WARN1_IsExposed() const;
    bool WARN2_IsExposedMember() const;
    bool REDU1_NotUsed() const;

protected:
    explicit TAbsBaseElement(TElementClass c) : TAbsElement(c) {}
    // The registration body of AddRef: completes Kind in place and appends the reference.
    void RegisterRef(const TLoc& loc, TKindSet& kind, IParserContext* context);
    // Owner storage without the member bookkeeping of SetOwner; identifier
    // lists that index their entries by owner hear of the change.
    void StoreOwner(TAbsTypedElement* value);

private:
    bool AnyRefWith(TKindType k) const;

    TAbsBaseElement* FBaseGenericType = nullptr;
    std::unique_ptr<std::vector<TPascalType*>> FGenericArgs;
    std::unique_ptr<std::vector<TPascalType*>> FGenericParams;
    TAbsTypedElement* FOwner = nullptr;
    TPascalType* FPasType = nullptr;
    std::unique_ptr<TRefList> FRefs;
    TAbsSubprog* FSubProgOwner = nullptr;
    uint8_t FNumGenericParams = 0;
};

// ---------------------------------------------------------------------------
class TJumpLabel : public TAbsBaseElement {
public:
    TJumpLabel() : TAbsBaseElement(TElementClass::JumpLabel) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    // Where the label is placed ("L:") names it too, though it is no use.
    bool IsAtLocation(const TLoc& loc) const override;

    TLoc LabelLocation() const { return TLoc{DeclarationBeginsLoc().Module, FLabelLine}; }
    void SetLabelLocation(const TLoc& loc) { FLabelLine = loc.Line; }

private:
    TExpandedLine FLabelLine = -1;
};

// ---------------------------------------------------------------------------
// Recorded expressions of a declaration (bounds of array dimensions, values);
// made on first use so that elements without them stay small.
struct TTypedExpressions {
    std::vector<TBaseExpression*> Expressions;
    std::vector<TBaseExpression*> LowArray;
    std::vector<TBaseExpression*> HighArray;
};

class TAbsTypedElement : public TAbsBaseElement {
public:
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    TPascalType* GetBottomType() const override;
    TPascalType* GetSteeringType() const override;
    virtual void SetPasTypeKind(TPascalKindOfType value) { FPasTypeKind = value; }

    TPascalKindOfType PasTypeKind() const { return FPasTypeKind; }
    TPascalType* BaseType() const { return FBaseType; }
    void SetBaseType(TPascalType* t);
    TPascalKindOfType BaseTypeKind() const { return FBaseTypeKind; }
    void SetBaseTypeKind(TPascalKindOfType k) { FBaseTypeKind = k; }
    TPascalType* NestedOuter() const { return FNestedOuter; }
    void SetNestedOuter(TPascalType* value);
    TAbsSubprog* ProcTypeSub() const { return FProcTypeSub; }
    void SetProcTypeSub(TAbsSubprog* s) { FProcTypeSub = s; }

    const std::vector<TBaseExpression*>& Expressions() const;
    const std::vector<TBaseExpression*>& LowArray() const;
    const std::vector<TBaseExpression*>& HighArray() const;
    TTypedExpressions& MutableExpressions();
    uint32_t NumArrayDims() const { return static_cast<uint32_t>(LowArray().size()); }
    int NumExpressions() const { return static_cast<int>(Expressions().size()); }

    TPascalType* DereferencedType();
    bool IsDescendantByName(int32_t nameKey) const;
    bool IsClassOrDescendantByName(int32_t nameKey) const;
    bool AnyObjectFreed(const TIdentifierLists& allIds) const;

protected:
    explicit TAbsTypedElement(TElementClass c) : TAbsBaseElement(c) {}

private:
    TPascalType* FBaseType = nullptr;
    std::unique_ptr<TTypedExpressions> FExprs;
    TPascalType* FNestedOuter = nullptr;
    TAbsSubprog* FProcTypeSub = nullptr;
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
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    bool AnyRefThruClassRef() const override;

    TAbsBaseElement* LastSetAs() const { return FLastSetAs; }
    void SetLastSetAs(TAbsBaseElement* e) { FLastSetAs = e; }
    const std::vector<TAbsPascalVariable*>* FieldInstances() const { return FFieldInstances.get(); }
    const std::vector<TAbsPascalVariable*>* PropertyInstances() const { return FPropertyInstances.get(); }
    bool IsForLoopVar() const { return HasFlag(efIsForLoopVar); }
    void SetIsForLoopVar(bool v);
    bool IsInlineVar() const { return HasFlag(efIsInlineVar); }
    void SetIsInlineVar(bool v) { SetFlag(efIsInlineVar, v); }
    bool IsThreadVar() const { return HasFlag(efIsThreadVar); }
    void SetIsThreadVar(bool v) { SetFlag(efIsThreadVar, v); }
    TElementFlags ZeroInit() const { return Flags().GetGroup(ZeroInitGroup); }
    void SetZeroInit(TElementFlags f);

    bool IsCreated() const;
    bool IsSet() const;
    bool IsSetPure() const;
    bool IsSetWithoutCondition() const;
    bool IsReadOnce() const;
    bool IsUnkRefOnce() const;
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
    std::unique_ptr<std::vector<TAbsPascalVariable*>> FFieldInstances;
    std::unique_ptr<std::vector<TAbsPascalVariable*>> FPropertyInstances;
};

class TPascalVariable : public TAbsPascalVariable {
public:
    TPascalVariable() : TAbsPascalVariable(TElementClass::PascalVariable) {}

protected:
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

class TPascalProperty : public TPascalField {
public:
    TPascalProperty() : TPascalField(TElementClass::PascalProperty) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;

    TPascalProperty* ImplInterfaceProperty() const { return FImplInterfaceProperty; }
    void SetImplInterfaceProperty(TPascalProperty* p) { FImplInterfaceProperty = p; }
    TAbsBaseElement* ReadObj() const { return FReadObj; }
    void SetReadObj(TAbsBaseElement* e) { FReadObj = e; }
    TAbsBaseElement* WriteObj() const { return FWriteObj; }
    void SetWriteObj(TAbsBaseElement* e) { FWriteObj = e; }
    bool UsedFromOtherUnit() const { return FUsedFromOtherUnit; }
    void SetUsedFromOtherUnit(bool v) { FUsedFromOtherUnit = v; }
    bool ClassProperty() const { return HasFlag(efClassProperty); }
    void SetClassProperty(bool v) { SetFlag(efClassProperty, v); }
    bool HasReadObj() const { return FReadObj != nullptr; }
    bool HasWriteObj() const { return FWriteObj != nullptr; }

    TPascalPropertyInstance* CreatePropertyInstance(TAbsPascalVariable* strucVar);
    TAbsBaseElement* FindOverriddenProperty() const;
    void AddAccessorRefs(const TLoc& loc, TKindSet kind, IParserContext* context);

private:
    TPascalProperty* FImplInterfaceProperty = nullptr;
    TAbsBaseElement* FReadObj = nullptr;
    TAbsBaseElement* FWriteObj = nullptr;
    bool FUsedFromOtherUnit = false;
};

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
        TExpandedLine SkippedLine = -1;
    };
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

    TElementFlags ParamType() const { return Flags().GetGroup(ParamKindGroup); }
    void SetParamType(TElementFlags f);
    bool IsDefaultParam() const { return HasFlag(efDefault_Param); }
    void SetIsDefaultParam(bool v) { SetFlag(efDefault_Param, v); }
    int ParamIndex() const;
    bool IsUntyped() const;
    bool AnyVarOrOut() const;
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
    void SetNestedConstant(bool v) { SetFlag(efNestedConstant, v); }
    bool TypedConstant() const { return HasFlag(efTypedConstant); }
    void SetTypedConstant(bool v) { SetFlag(efTypedConstant, v); }

private:
    uint16_t FEnumOrdinal = 0;
    int32_t FValueKey = -1;
};

// ---------------------------------------------------------------------------
// The member list of a type: lookups run from the last entry to the first and
// continue in the same list of the ancestor.
// Renames of elements that are or were in a member list, counted so that a
// list knows whether the name keys it copied still hold.
uint64_t MemberRekeyGeneration();
void NoteMemberRekeyed();

class TMembers {
public:
    TMembers(bool isClassMembers, TPascalType* owningType)
        : FIsClassMembers(isClassMembers), FOwningType(owningType) {}

    bool AddOrReplace(int32_t nameKey, TAbsBaseElement* obj);
    bool GetMember(int32_t nameKey, TAbsBaseElement*& obj, TPascalIdKind forceKind, int forceNumCallParams,
                   bool searchAncestors) const;
    bool ExistsMember(int32_t nameKey) const;
    // Removes the first member named nameKey, if any.
    void EraseFirst(int32_t nameKey);
    // Makes the list hold the members of other.
    void AssignFrom(const TMembers& other);

    int Count() const { return static_cast<int>(FItems.size()); }
    TAbsBaseElement* operator[](int i) const { return FItems[static_cast<size_t>(i)]; }
    const std::vector<TAbsBaseElement*>& Items() const { return FItems; }
    void Clear() {
        FItems.clear();
        FKeys.clear();
        FKeyBits.clear();
    }
    bool Empty() const { return FItems.empty(); }
    bool IsClassMembers() const { return FIsClassMembers; }
    TPascalType* OwningType() const { return FOwningType; }

private:
    // The last member named nameKey that passes the filters, or null.
    TAbsBaseElement* FindOwn(int32_t nameKey, TPascalIdKind forceKind, int forceNumCallParams) const;
    static bool Accepts(const TAbsBaseElement* e, int32_t nameKey, TPascalIdKind forceKind, int forceNumCallParams);
    void RefreshKeys();
    // Lists this long rule out most names they lack by a bit per key before
    // they scan the keys (lookups walk a class's ancestors, mostly missing).
    static constexpr std::size_t kKeyBitsFrom = 16;
    void NoteKey(int32_t key);
    void RebuildKeyBits();
    bool MayHoldKey(int32_t key) const {
        if (FKeyBits.empty()) return true;
        const std::size_t bit = static_cast<uint32_t>(key) & (FKeyBits.size() * 64 - 1);
        return (FKeyBits[bit >> 6] >> (bit & 63)) & 1u;
    }

    std::vector<TAbsBaseElement*> FItems;
    // FKeys[i] is FItems[i]'s name key as of FKeysGeneration; a list whose
    // copies are older than the last member rename looks at the elements.
    std::vector<int32_t> FKeys;
    // Bit k mod (64 * size) set for every key k in FKeys (an erased member's
    // bit stays: a set bit says only that the key may be there); empty for a
    // short list.
    std::vector<uint64_t> FKeyBits;
    uint64_t FKeysGeneration = 0;
    bool FIsClassMembers;
    TPascalType* FOwningType;
};

class TPascalType : public TAbsTypedElement {
public:
    TPascalType();
    std::string GetQualifiedName() const override { return Name(); }
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    TPascalType* GetSteeringType() const override { return const_cast<TPascalType*>(this); }
    void SetOwner(TAbsTypedElement* value) override;
    void SetPasTypeKind(TPascalKindOfType kind) override;

    TMembers& Members() { return FMembers; }
    const TMembers& Members() const { return FMembers; }
    TMembers& ClassMembers() { return FClassMembers; }
    const TMembers& ClassMembers() const { return FClassMembers; }
    TPascalProperty* DefaultProperty() const { return FDefaultProperty; }
    void SetDefaultProperty(TPascalProperty* p) { FDefaultProperty = p; }
    TPascalType* Helps() const { return FHelps; }
    void SetHelps(TPascalType* t) { FHelps = t; }
    const std::vector<TPascalType*>& HelpedBy() const { return FHelpedBy; }
    const std::vector<TPascalType*>& Interfaces() const { return FInterfaces; }
    const std::vector<TPascalProperty*>& EventProperties() const { return FEventProperties; }
    bool HasInterface() const { return !FInterfaces.empty(); }
    bool HasMembers() const { return !FMembers.Empty() || !FClassMembers.Empty(); }
    bool IsHelper() const { return FHelps != nullptr; }
    int NumInterfaces() const { return static_cast<int>(FInterfaces.size()); }

    bool AbstractClass() const { return HasFlag(efAbstractClass); }
    void SetAbstractClass(bool v) { SetFlag(efAbstractClass, v); }
    bool BadClassScopeOrder() const { return HasFlag(efBadClassScopeOrder); }
    void SetBadClassScopeOrder(bool v) { SetFlag(efBadClassScopeOrder, v); }
    bool HasField() const { return HasFlag(efHasField); }
    void SetHasField(bool v) { SetFlag(efHasField, v); }
    bool HasGuid() const { return HasFlag(efHasGuid); }
    void SetHasGuid(bool v) { SetFlag(efHasGuid, v); }
    bool HasNestedConstants() const { return HasFlag(efHasNestedConstants); }
    void SetHasNestedConstants(bool v) { SetFlag(efHasNestedConstants, v); }
    bool HasNestedTypes() const { return HasFlag(efHasNestedTypes); }
    void SetHasNestedTypes(bool v) { SetFlag(efHasNestedTypes, v); }
    bool NestedType() const { return HasFlag(efNestedType); }
    void SetNestedType(bool v) { SetFlag(efNestedType, v); }
    bool SealedClass() const { return HasFlag(efSealedClass); }
    void SetSealedClass(bool v) { SetFlag(efSealedClass, v); }

    void AddMember(TAbsBaseElement* elem);
    void RemoveMember(int32_t nameKey);
    void SetMembersFromTypeAlias(const TPascalType* typ);
    void ReplaceMemberType(TPascalType* oldType, TPascalType* newType);
    void CheckManagedFields();
    void CloneMembers(TPascalType& source, IObjectHandler* objHandler);

    void AddHelpedBy(TPascalType* obj);
    void GetHelpedBy(std::vector<TPascalType*>& list) const;
    void AddInterface(TPascalType* intf);
    bool ImplementsThisInterface(const TPascalType* anInterface) const;
    // Of an interface: the types that were given it, possibly more than once
    // and including types cleared since (check ImplementsThisInterface).
    const std::vector<TPascalType*>& Implementers() const { return FImplementers; }
    bool MemberExistsInInterface(int32_t nameKey) const;

    // Of an alias (type TX = Unit.TX) also the members of the type it renames.
    TAbsBaseElement* GetTypeMember(int32_t nameKey, const TAbsSubprog* callingSub, const std::vector<TModIndex>* usesList,
                                   bool allowHelpers, int forceNumCallParams, bool steerTypeIsTypecasted) const;
    TPascalConstructor* GetConstructor(int numParams) const;
    TAbsBaseElement* GetImplementedMethod(int32_t nameKey, TPascalIdKind kind, bool forceIsClassMethod) const;
    bool HasOperator(int32_t nameKey) const;
    bool IsTypeAlias(const TAbsTypedElement* refType) const;
    bool IsClassWithFormRef() const;
    bool IsMethodOfMe(const TAbsSubprog* method) const;
    bool IsMethodOfMeOrAncestor(const TAbsSubprog* method) const;
    bool IsMethodOfMeOrDescendant(const TAbsSubprog* method) const;

private:
    // Whether a type of the ancestor chain has a helper other than this type.
    bool AnyHelperInChain() const;
    TAbsBaseElement* GetOwnTypeMember(int32_t nameKey, const TAbsSubprog* callingSub,
                                      const std::vector<TModIndex>* usesList, bool allowHelpers,
                                      int forceNumCallParams, bool steerTypeIsTypecasted) const;
    TMembers FClassMembers;
    TPascalProperty* FDefaultProperty = nullptr;
    std::vector<TPascalProperty*> FEventProperties;
    TPascalType* FHelps = nullptr;
    std::vector<TPascalType*> FHelpedBy;
    std::vector<TPascalType*> FInterfaces;
    std::vector<TPascalType*> FImplementers;
    TMembers FMembers;
};

// ---------------------------------------------------------------------------
class TAbsSubprog : public TAbsBaseElement {
public:
    TLoc GetSourceStart() const override { return FImplementationBeginsLoc; }
    TLoc GetSourceStop() const override { return FCodeEndsLoc; }
    bool IsAtLocation(const TLoc& loc) const override;
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    bool LocWithin(const TLoc& loc) const override;
    bool GetUsed() const override;
    void SetOwner(TAbsTypedElement* value) override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    virtual bool IsEqual(const TAbsSubprog* sub) const;

    uint16_t BranchCallTree() const { return FBranchCallTree; }
    void SetBranchCallTree(uint16_t v) { FBranchCallTree = v; }
    uint16_t BranchException() const { return FBranchException; }
    void SetBranchException(uint16_t v) { FBranchException = v; }
    uint16_t BranchReverseCallTree() const { return FBranchReverseCallTree; }
    void SetBranchReverseCallTree(uint16_t v) { FBranchReverseCallTree = v; }
    // The call lists are made on first read.
    std::vector<TAbsSubprog*>& CalledBy();
    std::vector<TAbsSubprog*>& Calls();
    bool HasCalledByList() const { return FCalledBy != nullptr || FCallersFrom != nullptr; }
    // The lists as they are, without making one: for readers, which must not
    // write (several threads may read at once). The callers are those read
    // from the routine this one was cloned from, then its own.
    const std::vector<TAbsSubprog*>* CallsOrNull() const { return FCalls.get(); }
    template <class F>
    bool AnyCaller(F&& Pred) const {
        if (FCallersFrom != nullptr)
            for (uint32_t i = 0; i < FCallersFromCount; ++i)
                if (Pred((*FCallersFrom->FCalledBy)[i])) return true;
        if (FCalledBy)
            for (TAbsSubprog* s : *FCalledBy)
                if (Pred(s)) return true;
        return false;
    }
    std::vector<TAbsSubprog*> CallersCopy() const {
        std::vector<TAbsSubprog*> out;
        out.reserve(static_cast<std::size_t>(NumCalledBy()));
        AnyCaller([&](TAbsSubprog* s) {
            out.push_back(s);
            return false;
        });
        return out;
    }
    int NumCalls() const { return FCalls ? static_cast<int>(FCalls->size()) : 0; }
    int NumCalledBy() const {
        return static_cast<int>(FCallersFromCount) + (FCalledBy ? static_cast<int>(FCalledBy->size()) : 0);
    }
    // Records a call edge from this routine to callee (each list keeps an entry once).
    void AddCall(TAbsSubprog* callee);

    const TLoc& CodeBeginsLoc() const { return FCodeBeginsLoc; }
    void SetCodeBeginsLoc(const TLoc& l) { FCodeBeginsLoc = l; }
    const TLoc& CodeEndsLoc() const { return FCodeEndsLoc; }
    void SetCodeEndsLoc(const TLoc& l) { FCodeEndsLoc = l; }
    const TLoc& ImplementationBeginsLoc() const { return FImplementationBeginsLoc; }
    void SetImplementationBeginsLoc(const TLoc& l) { FImplementationBeginsLoc = l; }
    uint64_t NumCodePaths() const { return FNumCodePaths; }
    void SetNumCodePaths(uint64_t n) { FNumCodePaths = n; }
    uint8_t NumLocalSubprogs() const { return FNumLocalSubprogs; }
    void SetNumLocalSubprogs(uint8_t n) { FNumLocalSubprogs = n; }
    TAbsSubprog* Overloads() const { return FOverloads; }
    void SetOverloads(TAbsSubprog* s) { FOverloads = s; }
    TAbsSubprog* OverloadedBy() const { return FOverloadedBy; }
    void SetOverloadedBy(TAbsSubprog* s) { FOverloadedBy = s; }
    uint16_t RawDecisionPoints() const { return FRawDecisionPoints; }
    void SetRawDecisionPoints(uint16_t v) { FRawDecisionPoints = v; }
    // Score of the routine during overload resolution (the parser's scratch value).
    int OverloadScore() const { return FOverloadScore; }
    void SetOverloadScore(int v) { FOverloadScore = v; }

    std::vector<TPascalParameter*>& Params();
    const std::vector<TPascalParameter*>* ParamsOrNull() const { return FParams.get(); }
    void AddParam(TPascalParameter* p) { Params().push_back(p); }
    TPascalParameter* GetParam(int index) const;
    int NumParameters() const { return FParams ? static_cast<int>(FParams->size()) : 0; }
    int NumRequiredParameters() const;
    int NumDefaultParameters() const;
    int NumNormalParameters() const;

    bool Implemented() const { return HasFlag(efImplemented); }
    void SetImplemented(bool v) { SetFlag(efImplemented, v); }
    bool GetIsProcTypeSub() const { return HasFlag(efIsProcTypeSub); }
    void SetIsProcTypeSub(bool v) { SetFlag(efIsProcTypeSub, v); }
    bool ClassMethod() const { return HasFlag(efClassMethod); }
    void SetClassMethod(bool v) { SetFlag(efClassMethod, v); }
    bool InheritedCalled() const { return HasFlag(efInheritedCalled); }
    void SetInheritedCalled(bool v) { SetFlag(efInheritedCalled, v); }

    int GetLOC() const;
    int DP() const;
    int LinesTotal() const;
    bool IsEmpty() const { return FCodeEndsLoc.Line - FCodeBeginsLoc.Line <= 1; }
    bool IsForward() const { return HasDirective(pdForward); }
    bool OnlyCalledByItself() const;
    bool IsMappedToInterfaceMethod() const;
    bool MaybeEventHandler() const;

protected:
    explicit TAbsSubprog(TElementClass c) : TAbsBaseElement(c) {}
    void SubprogAddRef(const TLoc& loc, TKindSet kind, IParserContext* context);

private:
    // A clone's callers start as the first FCallersFromCount callers of the
    // routine it was cloned from, read from there until this list is needed
    // for itself (a generic's routine gains a caller in every unit that uses
    // the generic; copying them into each instance grew with the square of
    // the project). The source only appends to its list while it lends it:
    // before handing its list out for change it gives its borrowers copies.
    void TakeOwnCallers();
    void EndCallerLoans();
    std::unique_ptr<std::vector<TAbsSubprog*>> FCalledBy;
    TAbsSubprog* FCallersFrom = nullptr;
    uint32_t FCallersFromCount = 0;
    std::unique_ptr<std::vector<TAbsSubprog*>> FCallersLentTo;
    std::unique_ptr<std::vector<TAbsSubprog*>> FCalls;
    // Set once either list was handed out for change (Calls, CalledBy):
    // until then each call of this routine is in both lists or in neither.
    bool FCallListsHandedOut = false;
    std::unique_ptr<std::vector<TPascalParameter*>> FParams;
    TLoc FCodeBeginsLoc = UndefinedLoc;
    TLoc FCodeEndsLoc = UndefinedLoc;
    TLoc FImplementationBeginsLoc = UndefinedLoc;
    uint64_t FNumCodePaths = 0;
    TAbsSubprog* FOverloads = nullptr;
    TAbsSubprog* FOverloadedBy = nullptr;
    int FOverloadScore = 0;
    uint16_t FBranchCallTree = 0;
    uint16_t FBranchException = 0;
    uint16_t FBranchReverseCallTree = 0;
    uint16_t FRawDecisionPoints = 0;
    uint8_t FNumLocalSubprogs = 0;
};

class TModuleBlock : public TAbsSubprog {
public:
    TModuleBlock() : TAbsSubprog(TElementClass::ModuleBlock) {}
    TModIndex GetModuleIndex() const override { return DeclarationBeginsLoc().Module; }
    std::string GetQualifiedName() const override;
    TElementFlags BlockType() const { return Flags().GetGroup(BlockKindGroup); }
    void SetBlockType(TElementFlags f);
};

class TPascalProcedure : public TAbsSubprog {
public:
    TPascalProcedure() : TAbsSubprog(TElementClass::PascalProcedure) {}

protected:
    explicit TPascalProcedure(TElementClass c) : TAbsSubprog(c) {}
};

class TPascalStrucProcedure : public TPascalProcedure {
public:
    TPascalStrucProcedure() : TPascalProcedure(TElementClass::PascalStrucProcedure) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    TPascalStrucProcedure* ImplInterfaceProcedure() const { return FImplInterfaceProcedure; }
    void SetImplInterfaceProcedure(TPascalStrucProcedure* p) { FImplInterfaceProcedure = p; }

private:
    TPascalStrucProcedure* FImplInterfaceProcedure = nullptr;
};

class TPascalFunction : public TAbsSubprog {
public:
    TPascalFunction();
    ~TPascalFunction() override;
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    TPascalType* GetSteeringType() const override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    bool IsEqual(const TAbsSubprog* sub) const override;

    TRefList* CalledAsProc() const { return FCalledAsProc.get(); }
    const ILocList& ResultSetLocations() const { return FResultSetLocations; }
    TPascalVariable* ResultVar() const { return FResultVar; }
    void SetResultVar(TPascalVariable* v) { FResultVar = v; }
    TPascalType* ResultType() const;
    bool NameAsResult() const { return HasFlag(efNameAsResult); }
    void SetNameAsResult(bool v) { SetFlag(efNameAsResult, v); }
    bool CalledAsFunc() const;
    void SetCalledAsFunc(bool v) { SetFlag(efCalledAsFunc, v); }
    void AddCalledAsProc(const TLoc& loc, IParserContext* context);

protected:
    explicit TPascalFunction(TElementClass c);
    void FunctionAddRef(const TLoc& loc, TKindSet kind, IParserContext* context);

private:
    void InitResultVar();

    std::unique_ptr<TRefList> FCalledAsProc;
    ILocList FResultSetLocations;
    std::unique_ptr<TPascalVariable> FOwnResultVar;
    TPascalVariable* FResultVar = nullptr;
};

class TPascalStrucFunction : public TPascalFunction {
public:
    TPascalStrucFunction() : TPascalFunction(TElementClass::PascalStrucFunction) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    TPascalStrucFunction* ImplInterfaceFunction() const { return FImplInterfaceFunction; }
    void SetImplInterfaceFunction(TPascalStrucFunction* f) { FImplInterfaceFunction = f; }

protected:
    explicit TPascalStrucFunction(TElementClass c) : TPascalFunction(c) {}

private:
    TPascalStrucFunction* FImplInterfaceFunction = nullptr;
};

class TPascalOperator : public TPascalStrucFunction {
public:
    TPascalOperator() : TPascalStrucFunction(TElementClass::PascalOperator) {}
};

class TPascalConstructor : public TPascalFunction {
public:
    TPascalConstructor() : TPascalFunction(TElementClass::PascalConstructor) {}
    bool GetUsed() const override { return true; }
};

class TPascalDestructor : public TAbsSubprog {
public:
    TPascalDestructor() : TAbsSubprog(TElementClass::PascalDestructor) {}
    bool GetUsed() const override { return true; }
};

// ---------------------------------------------------------------------------
class TModule : public TAbsElement {
public:
    TModule() : TAbsElement(TElementClass::Module) {}
    TElementFlags ModuleType() const { return Flags().GetGroup(ModuleKindGroup); }
    void SetModuleType(TElementFlags f);
};

class TDfmObject : public TAbsElement {
public:
    TDfmObject();
    void Clear() override;

    int32_t ActionKey() const { return FActionKey; }
    void SetActionKey(int32_t v) { FActionKey = v; }
    TDfmObject* AncestorForm() const { return FAncestorForm; }
    void SetAncestorForm(TDfmObject* o) { FAncestorForm = o; }
    TDelphiBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TDelphiBorderIcons v) { FBorderIcons = v; }
    TDelphiFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TDelphiFormBorderStyle v) { FBorderStyle = v; }
    int32_t CaptionKeyCS() const { return FCaptionKeyCS; }
    void SetCaptionKeyCS(int32_t v) { FCaptionKeyCS = v; }
    TPascalType* DfmType() const { return FDfmType; }
    void SetDfmType(TPascalType* t) { FDfmType = t; }
    int32_t FontNameKeyCS() const { return FFontNameKeyCS; }
    void SetFontNameKeyCS(int32_t v) { FFontNameKeyCS = v; }
    TDelphiFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TDelphiFormStyle v) { FFormStyle = v; }
    int32_t Height() const { return FHeight; }
    void SetHeight(int32_t v) { FHeight = v; }
    int32_t HelpContext() const { return FHelpContext; }
    void SetHelpContext(int32_t v) { FHelpContext = v; }
    int32_t Left() const { return FLeft; }
    void SetLeft(int32_t v) { FLeft = v; }
    uint16_t Level() const { return FLevel; }
    void SetLevel(uint16_t v) { FLevel = v; }
    TDelphiModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TDelphiModalResult v) { FModalResult = v; }
    TDfmObject* OwnerForm() const { return FOwnerForm; }
    void SetOwnerForm(TDfmObject* o) { FOwnerForm = o; }
    TDfmObject* Parent() const { return FParent; }
    void SetParent(TDfmObject* o) { FParent = o; }
    TDelphiFormPosition Position() const { return FPosition; }
    void SetPosition(TDelphiFormPosition v) { FPosition = v; }
    // The property lines of the object as read from the form file.
    TStringList& PropValues() { return FPropValues->SL(); }
    const TStringList& PropValues() const { return FPropValues->SL(); }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut v) { FShortCut = v; }
    int16_t TabOrder() const { return FTabOrder; }
    void SetTabOrder(int16_t v) { FTabOrder = v; }
    int32_t Top() const { return FTop; }
    void SetTop(int32_t v) { FTop = v; }
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t v) { FWidth = v; }
    int32_t Low() const { return FTop + FHeight; }
    int32_t Right() const { return FLeft + FWidth; }
    bool IsForm() const { return FOwnerForm == nullptr; }

    bool IsFormInherited() const { return HasFlag(efIsFormInherited); }
    void SetIsFormInherited(bool v) { SetFlag(efIsFormInherited, v); }
    bool IsParent() const { return HasFlag(efIsParent); }
    void SetIsParent(bool v) { SetFlag(efIsParent, v); }
    bool ShowAccelChar() const { return HasFlag(efShowAccelChar); }
    void SetShowAccelChar(bool v) { SetFlag(efShowAccelChar, v); }
    bool TabStop() const { return HasFlag(efTabStop); }
    void SetTabStop(bool v) { SetFlag(efTabStop, v); }
    bool HasFocusControl() const { return HasFlag(efHasFocusControl); }
    void SetHasFocusControl(bool v) { SetFlag(efHasFocusControl, v); }
    bool HasHint() const { return HasFlag(efHasHint); }
    void SetHasHint(bool v) { SetFlag(efHasHint, v); }
    bool HasOnClickEvent() const { return HasFlag(efHasOnClickEvent); }
    void SetHasOnClickEvent(bool v) { SetFlag(efHasOnClickEvent, v); }
    bool ShowHint() const { return HasFlag(efShowHint); }
    void SetShowHint(bool v) { SetFlag(efShowHint, v); }
    bool ParentShowHint() const { return HasFlag(efParentShowHint); }
    void SetParentShowHint(bool v) { SetFlag(efParentShowHint, v); }

private:
    void SetDefaults();

    TDfmObject* FAncestorForm = nullptr;
    TPascalType* FDfmType = nullptr;
    TDfmObject* FOwnerForm = nullptr;
    TDfmObject* FParent = nullptr;
    IAutoStringList FPropValues = TAutoStringList::Create();
    int32_t FActionKey = 0;
    int32_t FCaptionKeyCS = 0;
    int32_t FFontNameKeyCS = 0;
    int32_t FHeight = -32767;
    int32_t FHelpContext = 0;
    int32_t FLeft = -32767;
    TDelphiModalResult FModalResult = 0;
    int32_t FTop = -32767;
    int32_t FWidth = -32767;
    uint16_t FLevel = 0;
    TShortCut FShortCut = 0;
    int16_t FTabOrder = -1;
    TDelphiBorderIcons FBorderIcons = BorderIconsOf({bi_NotSet});
    TDelphiFormBorderStyle FBorderStyle = _bs_NotSet;
    TDelphiFormStyle FFormStyle = fs_NotSet;
    TDelphiFormPosition FPosition = po_NotSet;
};

// ---------------------------------------------------------------------------
// Checked down-casts by class tag (nullptr when the element is not of the family).
template <class T>
T* ElemCast(TAbsElement* e);
template <class T>
const T* ElemCast(const TAbsElement* e) {
    return ElemCast<T>(const_cast<TAbsElement*>(e));
}

// The class tag that roots each family, for ElemCast.
template <class T>
constexpr TElementClass FamilyOf();
#define ORL_FAMILY(T, C) \
    template <>          \
    constexpr TElementClass FamilyOf<T>() { return TElementClass::C; }
ORL_FAMILY(TAbsElement, AbsElement)
ORL_FAMILY(TDfmObject, DfmObject)
ORL_FAMILY(TModule, Module)
ORL_FAMILY(TAbsBaseElement, AbsBaseElement)
ORL_FAMILY(TJumpLabel, JumpLabel)
ORL_FAMILY(TAbsTypedElement, AbsTypedElement)
ORL_FAMILY(TPascalType, PascalType)
ORL_FAMILY(TAbsPascalVariable, AbsPascalVariable)
ORL_FAMILY(TPascalVariable, PascalVariable)
ORL_FAMILY(TPascalFieldInstance, PascalFieldInstance)
ORL_FAMILY(TPascalPropertyInstance, PascalPropertyInstance)
ORL_FAMILY(TPascalField, PascalField)
ORL_FAMILY(TPascalProperty, PascalProperty)
ORL_FAMILY(TPascalParameter, PascalParameter)
ORL_FAMILY(TPascalConstant, PascalConstant)
ORL_FAMILY(TAbsSubprog, AbsSubprog)
ORL_FAMILY(TModuleBlock, ModuleBlock)
ORL_FAMILY(TPascalProcedure, PascalProcedure)
ORL_FAMILY(TPascalStrucProcedure, PascalStrucProcedure)
ORL_FAMILY(TPascalFunction, PascalFunction)
ORL_FAMILY(TPascalStrucFunction, PascalStrucFunction)
ORL_FAMILY(TPascalOperator, PascalOperator)
ORL_FAMILY(TPascalConstructor, PascalConstructor)
ORL_FAMILY(TPascalDestructor, PascalDestructor)
#undef ORL_FAMILY

template <class T>
T* ElemCast(TAbsElement* e) {
    if (e == nullptr || !e->IsOfFamily(FamilyOf<T>())) return nullptr;
    return static_cast<T*>(e);
}

inline TPascalKindOfType TAbsElement::TypeKind() const {
    const auto* typed = ElemCast<TAbsTypedElement>(this);
    return typed != nullptr ? typed->PasTypeKind() : ktUnknown;
}

// A cast that must succeed: raises EInvalidCast otherwise (Clone of a foreign class).
template <class T>
T& ElemCastStrict(TAbsElement& e) {
    T* t = ElemCast<T>(&e);
    if (t == nullptr) throw EInvalidCast();
    return *t;
}

}  // namespace orl
