/*
 * Models the named things of a Pascal program as a class tree with one common root. The root holds
 * identity: an interned name, a source location, flags and directives, and a class tag that
 * replaces run-time type checks. The base element adds the links to owner, type and subprogram,
 * the generic data and the list of references. An element must be given its run before it is
 * named, since the run owns the string table. Changes of name and owner go through setters that
 * tell the identifier and member lists, so the fields must not be bypassed.
 */
#pragma once
// The roots of the element tree (TAbsElement, TAbsBaseElement), jump labels,
// modules and form objects.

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
#include "model/PCodElem_Fwd.h"

namespace orl {

// ---------------------------------------------------------------------------
class TAbsElement {
public:
    // Virtual because elements are handled through base pointers and descendants own heap data,
    // such as the reference list.
    virtual ~TAbsElement() = default;
    // Elements refer to each other by address, so a plain copy would be a second object that no
    // list knows. Clone is the way to duplicate one.
    TAbsElement(const TAbsElement&) = delete;
    TAbsElement& operator=(const TAbsElement&) = delete;

    // The tag is given in the constructor and has no setter, so an element keeps its class even
    // after Clear.
    TElementClass ElemClass() const { return FClass; }
    // True when the element is of class c or one of its descendants.
    bool IsOfFamily(TElementClass c) const { return FClass >= c && FClass <= LastOfFamily(c); }

    // Virtual slots.
    virtual std::string GetExtendedName() const { return Name(); }
    // Gives -1 for an element that is neither declared nor predefined, so callers must be ready
    // for an index that names no module.
    virtual TModIndex GetModuleIndex() const;
    virtual std::string GetQualifiedName() const { return Name(); }
    virtual TLoc GetSourceStart() const { return FDeclarationBeginsLoc; }
    virtual TLoc GetSourceStop() const { return DeclarationEndsLoc(); }
    // Virtual so that a class with more than one naming place can accept them all, as a jump label
    // does. IsDeclaredAtLocation stays the strict test for the declaration alone.
    virtual bool IsAtLocation(const TLoc& loc) const { return IsDeclaredAtLocation(loc); }
    // Returns the element to the state of a newly made empty element.
    virtual void Clear();
    // Fills this element from source and places it at loc. The source must be of a fitting class,
    // since descendants cast it to their own type.
    virtual void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context);
    // Compares the module and the lines only; a column plays no part.
    virtual bool LocWithin(const TLoc& loc) const;

    // Name: interned key plus a mask of the upper-case ASCII letters. The
    // text is made at each call, not kept: it would cost every element a
    // string, and reads of the model from several threads would write it.
    std::string Name() const;
    // Name()'s text, made in scratch (whose room is used again).
    std::string_view NameView(std::string& scratch) const;
    // Needs a run and throws without one, except for an empty name, which is ignored.
    void SetName(std::string_view name);
    int32_t NameKey() const { return FNameKey; }
    // Changes the key alone. The upper-case mask still describes the former spelling until it is
    // set too, as SetName and Clone do right afterwards.
    void SetNameKey(int32_t key);
    // Bit i stands for character i, counted from 0, and covers the first 64 characters. Two
    // elements with equal keys but different masks are spelled in different case.
    uint64_t UpperCasing() const { return FUpperCasing; }
    std::string ExtendedName() const { return GetExtendedName(); }
    std::string QualifiedName() const { return GetQualifiedName(); }

    const TLoc& DeclarationBeginsLoc() const { return FDeclarationBeginsLoc; }
    // Also moves the end line to the line of loc and sets or clears the declared state. Call
    // SetDeclarationEndsLine after it, not before, or the end is lost.
    void SetDeclarationBeginsLoc(const TLoc& loc);
    TExpandedLine DeclarationBeginsLine() const { return FDeclarationBeginsLoc.Line; }
    TExpandedLine DeclarationEndsLine() const { return FDeclarationEndsLine; }
    void SetDeclarationEndsLine(TExpandedLine line) { FDeclarationEndsLine = line; }
    // Only the end line is stored; the module is taken from the begin location, so a declaration
    // lies within one module.
    TLoc DeclarationEndsLoc() const { return TLoc{FDeclarationBeginsLoc.Module, FDeclarationEndsLine}; }
    TLoc SourceStart() const { return GetSourceStart(); }
    TLoc SourceStop() const { return GetSourceStop(); }
    TModIndex ModuleIndex() const { return GetModuleIndex(); }

    TDirectiveSet Directives() const { return FDirectives; }
    void SetDirectives(TDirectiveSet d) { FDirectives = d; }
    void IncludeDirective(TDirective d) { FDirectives.Include(d); }
    bool HasDirective(TDirective d) const { return FDirectives.Has(d); }
    const TElementFlagsSet& Flags() const { return FFlags; }
    // Replaces the whole set at once and skips the notice that SetDeclared gives for types.
    // Callers here take a copy of the flags, change one group and write it back.
    void SetFlags(const TElementFlagsSet& f) { FFlags = f; }
    bool HasFlag(TElementFlags f) const { return FFlags.Has(f); }
    // Raw access to one flag. For efDeclared use SetDeclared, which also tells the run's
    // bookkeeping when a type stops being declared.
    void SetFlag(TElementFlags f, bool on) { FFlags.Set(f, on); }
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t t) { FTag = t; }

    bool Declared() const { return HasFlag(efDeclared); }
    // For a type that loses its declared state this also renews the wait of pointers to its name,
    // so it does more than change a flag.
    void SetDeclared(bool v);
    bool PreDefined() const { return HasFlag(efPredefined); }
    void SetPreDefined(bool v) { SetFlag(efPredefined, v); }
    bool Intrinsic() const { return HasFlag(efIntrinsic); }
    // Passing false has no effect; the flag can be set here but not taken back.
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
    // Flag n is found by adding n - 1 to efFlag1, so the nine enumerators must stay consecutive: n
    // = 3 reaches efFlag1 + 2. The number is not checked, and values outside 1..9 would touch
    // other flags.
    void SetFlagN(int n, bool v) { SetFlag(static_cast<TElementFlags>(efFlag1 + n - 1), v); }
// Makes a named pair for each number by token pasting: ORL_FLAG_N(3) defines Flag3() and
// SetFlag3(). A text search for these names finds no definition, which is why the macro is worth
// knowing.
#define ORL_FLAG_N(n)                                  \
    bool Flag##n() const { return Flag(n); }           \
    void SetFlag##n(bool v) { SetFlagN(n, v); }
    ORL_FLAG_N(1) ORL_FLAG_N(2) ORL_FLAG_N(3) ORL_FLAG_N(4) ORL_FLAG_N(5)
    ORL_FLAG_N(6) ORL_FLAG_N(7) ORL_FLAG_N(8) ORL_FLAG_N(9)
#undef ORL_FLAG_N

    TPascalIdKind PascalIdKind() const;

    // An undeclared element does not match, even when its stored location equals loc.
    bool IsDeclaredAtLocation(const TLoc& loc) const { return Declared() && FDeclarationBeginsLoc == loc; }
    std::string ModuleName() const;
    std::string ModuleNameWithoutUnitScope() const;
    // Serves as an identity within the running process. It differs from run to run, so it gives no
    // stable order for output.
    uint64_t Address() const { return reinterpret_cast<uint64_t>(this); }
    TPascalKindOfType TypeKind() const;
    bool HasOwner() const;
    // False for modules and form objects as well, since only base elements have such an owner.
    bool HasSubprogOwner() const;
    // Compares the owners by pointer. Two base elements that both lack an owner are reported as
    // having the same one.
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
    // True for predefined elements too, although their location need not point into a source text.
    bool HasSource() const { return HasFlag(efDeclared) || HasFlag(efPredefined); }
    bool IsPublicOrPublishedMember() const {
        return HasFlag(efPublic_Member) || HasFlag(efPublished_Member) || HasFlag(efPubOrPub_Member);
    }
    // The family test comes first because the flag is given its form-reference meaning by the base
    // element, not by modules or form objects.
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
    // Dynamic methods count as virtual, as both are dispatched at run time and can be overridden.
    bool IsVirtual() const { return HasDirective(pdVirtual) || HasDirective(pdDynamic); }

    // Type-kind tests.
    bool IsArray() const { return TypedKindIn(ktArrayDyn, ktArrayStat); }
    // These tests look at the kind of the element's type, so they hold for a variable as well as
    // for the type itself. Use the forms ending in Type or Var when that difference matters.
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
    // The family test guards TypeKind in this group: an element that is not typed answers false
    // instead of being asked for a kind.
    bool IsManagedString() const { return IsTyped() && IsManagedStringKind(TypeKind()); }
    bool IsPointerTyp() const { return IsTyped() && IsPointerKind(TypeKind()); }
    bool IsStructure() const { return IsTyped() && IsStructureKind(TypeKind()); }
    bool IsClassObjectVar() const { return VariableKindIn(ktClass, ktOldObject); }
    bool IsClassRefVar() const { return VariableKindIn(ktClassRef); }
    bool IsIntegerVariable() const { return IsAnyVariableKind() && IsIntegerKind(TypeKind()); }
    bool IsPointerVar() const { return IsAnyVariableKind() && IsPointerKind(TypeKind()); }
    bool IsProceduralTypeVar() const { return VariableKindIn(ktProceduralType); }
    // Asks for the type element itself. A variable of a class type passes IsClass but not this
    // test.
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
        // Operators return a value and so count as functions, while constructors do not. The test
        // is on exact classes, not on a family.
        return FClass == TElementClass::PascalFunction || FClass == TElementClass::PascalStrucFunction ||
               FClass == TElementClass::PascalOperator;
    }
    // Holds for routines that belong to a structure. Plain procedures and functions fall under
    // IsSubprog but not here.
    bool IsMethod() const {
        switch (FClass) {
            case TElementClass::PascalStrucProcedure: case TElementClass::PascalStrucFunction:
            case TElementClass::PascalConstructor: case TElementClass::PascalDestructor:
            case TElementClass::PascalOperator: return true;
            default: return false;
        }
    }
    // Differs from IsMember in one class: a property instance is a member there but not here. Keep
    // this in mind before exchanging one for the other.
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
    // Depends on the kind of the owner, not on the element's own class, so a nested constant or
    // type can pass too.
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
    // The flag alone is not enough: a result variable whose location is undefined is not counted.
    bool IsResultVar() const { return HasFlag(efIsResultVar) && !FDeclarationBeginsLoc.IsUndefined(); }
    bool IsExceptionVar() const;
    bool IsEmptySub() const;
    bool IsManagedRecord() const;
    bool IsManaged() const;
    // Another name for IsManaged, for callers that care about the automatic initial value and not
    // about reference counting.
    bool IsAutoInitialized() const { return IsManaged(); }
    bool IsResultVarOrNonManaged() const { return IsResultVar() || !IsManaged(); }
    bool IsInitCustomManagedRecord() const;
    bool IsOverriding() const;
    bool IsOverriddenOverloaded(const TIdentifierLists& allIds) const;

    // Identifier-list bookkeeping: set once the element has been appended to a
    // global identifier list, so that a later rename invalidates their name index.
    bool InIdList() const { return FInIdList; }
    // From here on SetNameKey and StoreOwner report their changes to the lists. Mark the element
    // when it is appended; unmarked, it could be renamed with the lists still indexing the old
    // name. Clear takes the mark away.
    void MarkInIdList() { FInIdList = true; }
    // Set once the element has been put in a type's member list, whose name
    // keys are copied beside its pointers: a later rename makes such copies stale.
    bool InMembers() const { return FInMembers; }
    // Makes SetNameKey and Clear announce a change of key, so that member lists can renew their
    // copies.
    void MarkInMembers() { FInMembers = true; }

    // The run the element belongs to: set by the run's pool that hands it
    // out (nullptr for an element made on its own until it is given one).
    TAnalysisGlobals* Run() const { return FRun; }
    // The next identity number of a reference list of the run (0 without one).
    uint32_t NewRefListID() const;
    // Comes before SetName, which needs the run's string table, and before the first NewRefListID,
    // which would otherwise give 0. It is virtual, so a descendant can act on the change.
    virtual void SetRun(TAnalysisGlobals* run) { FRun = run; }

protected:
    // The tag must name the real class of the object. Code that finds a given tag casts with
    // static_cast, and a wrong tag would make that cast invalid.
    explicit TAbsElement(TElementClass c) : FClass(c) {}

private:
    // The order matters: only after IsTyped holds is the kind asked for.
    bool TypedKindIn(TPascalKindOfType a) const { return IsTyped() && TypeKind() == a; }
    bool TypedKindIn(TPascalKindOfType a, TPascalKindOfType b) const {
        return IsTyped() && (TypeKind() == a || TypeKind() == b);
    }
    // Narrower than TypedKindIn: types, functions and other typed elements that are not variables
    // answer false.
    bool VariableKindIn(TPascalKindOfType a) const { return IsAnyVariableKind() && TypeKind() == a; }
    bool VariableKindIn(TPascalKindOfType a, TPascalKindOfType b) const {
        return IsAnyVariableKind() && (TypeKind() == a || TypeKind() == b);
    }
    bool OwnerKindIs(TPascalKindOfType k) const;
    // Name()'s text into Out.
    void BuildName(std::string& Out) const;

    // Ordered so that the run's pointer fills what was padding.
    TLoc FDeclarationBeginsLoc = UndefinedLoc;
    // Starts at -1, so a new element spans no lines until its location is set.
    TExpandedLine FDeclarationEndsLine = -1;
    int32_t FTag = 0;
    TDirectiveSet FDirectives;
    TElementFlagsSet FFlags;
    // An index into the run's string table; 0 stands for an element without a name. Equal keys
    // mean names equal apart from ASCII case, so names can be compared without their texts.
    int32_t FNameKey = 0;
    // IsOfFamily compares this value with a range, from a class to its last descendant. The
    // enumerators must therefore list each class directly before all its descendants, or the
    // family tests go wrong.
    TElementClass FClass;
    // Set by MarkInIdList and dropped by Clear. While it is set, a change of name or owner is
    // reported.
    bool FInIdList = false;
    bool FInMembers = false;
    uint64_t FUpperCasing = 0;
    // Not owned. The run must outlive its elements, as each call of Name() reads its string table.
    TAnalysisGlobals* FRun = nullptr;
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
    // Plain elements are steered by their own type; descendants may answer with another one. May
    // be null while no type is set.
    virtual TPascalType* GetSteeringType() const { return FPasType; }
    virtual bool GetUsed() const;
    virtual bool GetUsedOutsideUnit() const;
    // Links the element and also enters it in the owner's member list when the owner is a type of
    // a member-owning kind. Set the name first, because members are looked up by their name key.
    // Passing null only unlinks the owner here; the former owner's list is not touched.
    virtual void SetOwner(TAbsTypedElement* value);
    // Registers one use of the element. Kind is the caller's set; the
    // registration completes a copy of it from the parser context.
    virtual void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context);
    virtual bool AnyRefThruClassRef() const;
    virtual bool GetUsedInInterface() const;

    TAbsTypedElement* Owner() const { return FOwner; }
    TPascalType* PasType() const { return FPasType; }
    // More than a field write: a typed element takes over the kind of the type, and a type element
    // takes its members from the aliased type.
    void SetPasType(TPascalType* value);
    TAbsSubprog* SubProgOwner() const { return FSubProgOwner; }
    void SetSubProgOwner(TAbsSubprog* s) { FSubProgOwner = s; }
    TAbsBaseElement* BaseGenericType() const { return FGeneric ? FGeneric->BaseType : nullptr; }
    // Storing null in an element without generic data does nothing, which avoids making the
    // separate part just to hold a null.
    void SetBaseGenericType(TAbsBaseElement* t) {
        if (t != nullptr || FGeneric) Generic().BaseType = t;
    }
    // Null means there is no list at all, which differs from an empty list. The vector belongs to
    // the element, so the pointer is valid only until the list is reset or the element is cleared.
    const std::vector<TPascalType*>* GenericArgs() const { return FGeneric ? FGeneric->Args.get() : nullptr; }
    const std::vector<TPascalType*>* GenericParams() const { return FGeneric ? FGeneric->Params.get() : nullptr; }
    int NumGenericArgs() const { return GenericArgs() ? static_cast<int>(GenericArgs()->size()) : 0; }
    // A stored count, not the size of the parameter list: AddGenericParam does not change it. It
    // can be known before the parameters themselves, and it is what makes the "<2>" in a name
    // during parsing.
    uint8_t NumGenericParams() const { return FGeneric ? FGeneric->NumParams : 0; }
    // Renames the element for a count other than 0 and enters it again in an owning structure, so
    // the key read before the call may be out of date after it.
    void SetNumGenericParams(uint8_t value);
    TPascalType* BottomType() const { return GetBottomType(); }
    TPascalType* SteeringType() const { return GetSteeringType(); }

    // The scope is kept as one group of flags within the common set, apart from the member
    // visibility that ClassScope reads from another group.
    TElementFlags Scope() const { return Flags().GetGroup(ScopeGroup); }
    void SetScope(TElementFlags s);
    std::string ScopeStr() const;
    TElementFlags ClassScope() const { return Flags().GetGroup(MemberScopeGroup); }
    void SetClassScope(TElementFlags s);
    std::string ClassScopeStr() const;
    TLoc ScopeBegins() const { return DeclarationBeginsLoc(); }
    // Together with ScopeBegins this bounds where the name is visible. For a local element it
    // depends on the owner's code end, so it is meaningful once that end is known.
    TLoc ScopeEnds() const;
    bool FormRef() const { return HasFlag(efFormRef); }
    void SetFormRef(bool v) { SetFlag(efFormRef, v); }
    bool HasDotMember() const { return HasFlag(efHasDotMember); }
    void SetHasDotMember(bool v) { SetFlag(efHasDotMember, v); }

    bool OwnerIsParameter() const;
    // Answers whether the code of caller may use this member under the Pascal visibility rules,
    // including the rule that methods of nested types see the strict members of the enclosing
    // class.
    bool IsAccessibleMember(const TAbsSubprog* caller) const;
    // Appends in call order, which must be the order of the arguments in the source, as names are
    // built from it. The type is only referred to, not owned.
    void AddGenericArg(TPascalType* typ);
    void AddGenericParam(TPascalType* typ);
    // Overwrites the parameter added last, or adds typ when there is none yet. Earlier parameters
    // stay.
    void ReplaceGenericParam(TPascalType* typ);
    // An instance made from a generic template keeps its arguments only.
    void ClearGenericParams() {
        // The count and the arguments remain. With no parameter list, Name() stops building a
        // suffix and returns the stored text of the instance, such as "TList<Integer>".
        if (FGeneric) FGeneric->Params.reset();
    }
    std::string GetGenericTypeFullName() const;
    // The parameter list as declared ("<K,V>"), whatever constraints stand
    // in the parameters' place.
    std::string GetGenericDeclaredParams() const;
    // Static, because the name is needed to look for an instance before one exists. The types are
    // written in the given order, and a null entry appears as "?".
    static std::string GetGenericInstanceFullName(const TAbsBaseElement& genericTemplate,
                                                  const std::vector<TAbsBaseElement*>& types);

    // References and usage.
    TRefList& Refs();
    // For readers that must not create anything: null tells that no list exists yet. The list
    // stays owned by the element.
    TRefList* RefsOrNull() const { return FRefs.get(); }
    // Works without a list, which counts as no references. The counting tests beside it follow the
    // same rule.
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
    // Shared search for the checks that ask whether some reference is of one given kind.
    bool AnyRefWith(TKindType k) const;

    // What only generic templates, their instances and their members have:
    // out of line, as most elements are none of them.
    struct TGenericPart {
        // Points to the template an instance or a copy was made from; null when there is none. It
        // is not owned.
        TAbsBaseElement* BaseType = nullptr;
        // The vectors are owned but the types in them are not. A null pointer here means that the
        // list was never made or has been dropped.
        std::unique_ptr<std::vector<TPascalType*>> Args;
        std::unique_ptr<std::vector<TPascalType*>> Params;
        // Eight bits, so at most 255 parameters can be counted.
        uint8_t NumParams = 0;
    };
    // Makes the part on first use. Readers test FGeneric instead of calling this, or a mere
    // question would allocate memory for each plain element.
    TGenericPart& Generic() {
        if (!FGeneric) FGeneric = std::make_unique<TGenericPart>();
        return *FGeneric;
    }

    std::unique_ptr<TGenericPart> FGeneric;
    // Change it through StoreOwner, which tells the owner-indexed lists. Clear and the constructor
    // may write it directly, as the element is in no list then.
    TAbsTypedElement* FOwner = nullptr;
    TPascalType* FPasType = nullptr;
    // Made when first needed, since many elements have no references; a null pointer reads as an
    // empty list.
    std::unique_ptr<TRefList> FRefs;
    TAbsSubprog* FSubProgOwner = nullptr;
};

// ---------------------------------------------------------------------------
class TJumpLabel : public TAbsBaseElement {
public:
    TJumpLabel() : TAbsBaseElement(TElementClass::JumpLabel) {}
    void Clear() override;
    void Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) override;
    // Overridden because a label treats its registration in its own way; calls through a base
    // pointer get this version.
    void AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) override;
    // Where the label is placed ("L:") names it too, though it is no use.
    bool IsAtLocation(const TLoc& loc) const override;

    // Joins the stored line with the module of the declaration. SetLabelLocation drops the module
    // of its argument, so label and declaration must lie in the same module.
    TLoc LabelLocation() const { return TLoc{DeclarationBeginsLoc().Module, FLabelLine}; }
    void SetLabelLocation(const TLoc& loc) { FLabelLine = loc.Line; }

private:
    // The value -1 tells that the label has been declared but not yet placed in the code.
    TExpandedLine FLabelLine = -1;
};


// ---------------------------------------------------------------------------
class TModule : public TAbsElement {
public:
    TModule() : TAbsElement(TElementClass::Module) {}
    // The module kind is one group of flags in the common set, so the class needs no field of its
    // own for it. SetFlags would replace it along with the rest.
    TElementFlags ModuleType() const { return Flags().GetGroup(ModuleKindGroup); }
    void SetModuleType(TElementFlags f);
};

// One object of a Delphi form file: the form itself or a component on it. The links to form,
// parent and ancestor are plain pointers that own nothing. Many values start at a marker for "not
// set", so that a property missing from the file can be told from one given there.
class TDfmObject : public TAbsElement {
public:
    TDfmObject();
    // Has to bring back the property values as well, since objects can be used again and old
    // values would look like ones read from the file.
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
    // Both forms reach the same list. It is made together with the object, so it can be used
    // without a null test.
    const TStringList& PropValues() const { return FPropValues->SL(); }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut v) { FShortCut = v; }
    int16_t TabOrder() const { return FTabOrder; }
    void SetTabOrder(int16_t v) { FTabOrder = v; }
    int32_t Top() const { return FTop; }
    void SetTop(int32_t v) { FTop = v; }
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t v) { FWidth = v; }
    // The lower edge in the coordinates of Top: a top of 10 and a height of 25 give 35. It means
    // something only when both values are set; two starting values add up to -65534.
    int32_t Low() const { return FTop + FHeight; }
    int32_t Right() const { return FLeft + FWidth; }
    // The form is the one object without an owner form. A component also passes this test until
    // SetOwnerForm has been called, so set that link before asking.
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
    // Created with the object and shared through PropValues(), which hands out a reference and so
    // depends on it being there.
    IAutoStringList FPropValues = TAutoStringList::Create();
    int32_t FActionKey = 0;
    int32_t FCaptionKeyCS = 0;
    int32_t FFontNameKeyCS = 0;
    // The starting value -32767 is far from usual sizes and is shared with FLeft, FTop and FWidth,
    // so a size that was never read stands out from a real 0.
    int32_t FHeight = -32767;
    int32_t FHelpContext = 0;
    int32_t FLeft = -32767;
    TDelphiModalResult FModalResult = 0;
    int32_t FTop = -32767;
    int32_t FWidth = -32767;
    uint16_t FLevel = 0;
    TShortCut FShortCut = 0;
    // Starts at -1 because 0 is a valid tab position, the first one.
    int16_t FTabOrder = -1;
    // The set starts with bi_NotSet as its member, so icons that were never given differ from an
    // empty set, which is a real choice. The three fields below follow the same idea with their
    // own NotSet values.
    TDelphiBorderIcons FBorderIcons = BorderIconsOf({bi_NotSet});
    TDelphiFormBorderStyle FBorderStyle = _bs_NotSet;
    TDelphiFormStyle FFormStyle = fs_NotSet;
    TDelphiFormPosition FPosition = po_NotSet;
};

}  // namespace orl
