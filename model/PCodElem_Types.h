#pragma once
// Types and their members.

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
#include "model/PCodElem_Typed.h"

namespace orl {

// ---------------------------------------------------------------------------
// The member list of a type: lookups run from the last entry to the first and
// continue in the same list of the ancestor.
// Renames of elements that are or were in a member list, counted so that a
// list knows whether the name keys it copied still hold.
class TAnalysisGlobals;

// The run's count of renames of elements held in member lists; without a
// run, a generation no list's copies are of (they look at the elements).
uint64_t MemberRekeyGeneration(const TAnalysisGlobals* Run);
void NoteMemberRekeyed(TAnalysisGlobals* Run);

class TMembers {
public:
    TMembers(bool isClassMembers, TPascalType* owningType)
        : FOwningType(owningType), FIsClassMembers(isClassMembers) {}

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
        FIndex.reset();
    }
    bool Empty() const { return FItems.empty(); }
    bool IsClassMembers() const { return FIsClassMembers; }
    TPascalType* OwningType() const { return FOwningType; }

private:
    // The last member named nameKey that passes the filters, or null.
    TAbsBaseElement* FindOwn(int32_t nameKey, TPascalIdKind forceKind, int forceNumCallParams) const;
    static bool Accepts(const TAbsBaseElement* e, int32_t nameKey, TPascalIdKind forceKind, int forceNumCallParams);
    void RefreshKeys();
    // Lists this long keep their members' name keys beside them (a lookup
    // compares the keys, not the elements); shorter ones, most types' (a
    // record of a few fields, an enumeration, an alias, a class's class
    // members), look at the elements and hold nothing more.
    static constexpr std::size_t kKeysFrom = 8;
    // Lists this long rule out most names they lack by a bit per key before
    // they scan the keys (lookups walk a class's ancestors, mostly missing).
    static constexpr std::size_t kKeyBitsFrom = 16;
    void NoteKey(int32_t key);
    void RebuildKeyBits();
    // Whether the keys are those of the members as they are named now.
    bool KeysCurrent() const { return FIndex && FIndex->Generation == Generation(); }
    // False only where the key is certainly not in the list.
    bool MayHoldKey(int32_t key) const {
        if (!KeysCurrent() || FIndex->Bits.empty()) return true;
        const std::vector<uint64_t>& bits = FIndex->Bits;
        const std::size_t bit = static_cast<uint32_t>(key) & (bits.size() * 64 - 1);
        return (bits[bit >> 6] >> (bit & 63)) & 1u;
    }

    std::vector<TAbsBaseElement*> FItems;
    struct TKeyIndex {
        // Keys[i] is FItems[i]'s name key as of Generation; a list whose
        // copies are older than the last member rename looks at the elements.
        std::vector<int32_t> Keys;
        // Bit k mod (64 * size) set for every key k in Keys (an erased
        // member's bit stays: a set bit says only that the key may be
        // there); empty for a list shorter than kKeyBitsFrom.
        std::vector<uint64_t> Bits;
        uint64_t Generation = 0;
    };
    // Null for a list shorter than kKeysFrom.
    std::unique_ptr<TKeyIndex> FIndex;
    // The owning type's run's count of renames (MemberRekeyGeneration).
    uint64_t Generation() const;
    TPascalType* FOwningType;
    bool FIsClassMembers;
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
    const std::vector<TPascalType*>& HelpedBy() const { return FLinks ? FLinks->HelpedBy : NoTypes(); }
    // Helped by a helper of its own or, known by name only, by one declared
    // for that name in another unit.
    bool HasHelpers() const;
    const std::vector<TPascalType*>& Interfaces() const { return FLinks ? FLinks->Interfaces : NoTypes(); }
    // The type arguments its ancestor list gives a generic ancestor of the run
    // (TBox<TRec> of TRecBox = class(TBox<TRec>)), as written there: the
    // ancestor itself stays the generic type.
    const std::vector<TPascalType*>& AncestorGenericArgs() const {
        return FLinks ? FLinks->AncestorArgs : NoTypes();
    }
    void SetAncestorGenericArgs(std::vector<TPascalType*> Args) { Links().AncestorArgs = std::move(Args); }
    bool HasInterface() const { return !Interfaces().empty(); }
    bool HasMembers() const { return !FMembers.Empty() || !FClassMembers.Empty(); }
    bool IsHelper() const { return FHelps != nullptr; }
    int NumInterfaces() const { return static_cast<int>(Interfaces().size()); }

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
    const std::vector<TPascalType*>& Implementers() const { return FLinks ? FLinks->Implementers : NoTypes(); }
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
    // The helpers the run holds for a type of this name known by name only;
    // nil for a type the run declares.
    const std::vector<TPascalType*>* HelpersOfItsName() const;
    TAbsBaseElement* GetOwnTypeMember(int32_t nameKey, const TAbsSubprog* callingSub,
                                      const std::vector<TModIndex>* usesList, bool allowHelpers,
                                      int forceNumCallParams, bool steerTypeIsTypecasted) const;
    TMembers FClassMembers;
    TPascalProperty* FDefaultProperty = nullptr;
    TPascalType* FHelps = nullptr;
    // The helpers, interfaces and implementers of a type, out of line: most
    // types have none of them.
    struct TTypeLinks {
        std::vector<TPascalType*> HelpedBy;
        std::vector<TPascalType*> Interfaces;
        std::vector<TPascalType*> Implementers;
        std::vector<TPascalType*> AncestorArgs;
    };
    static const std::vector<TPascalType*>& NoTypes() {
        static const std::vector<TPascalType*> none;
        return none;
    }
    TTypeLinks& Links() {
        if (!FLinks) FLinks = std::make_unique<TTypeLinks>();
        return *FLinks;
    }
    std::unique_ptr<TTypeLinks> FLinks;
    TMembers FMembers;
};

}  // namespace orl
