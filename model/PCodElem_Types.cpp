// Types and their member lists: member lookup through ancestors, helpers and
// visibility; aliases, generic cloning, managed records.
#include "model/PCodElem.h"

#include <algorithm>
#include <atomic>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unordered_set>

#include "model/PAnalysisGlobals.h"
#include "model/PModelServices.h"
#include "model/PUtilCla.h"

namespace orl {

// ---------------------------------------------------------------------------
// TMembers

namespace {
// The generation a list without a run takes for its copies, and the one it
// is compared with: never the same.
constexpr uint64_t kNoRunCopies = ~uint64_t{0} - 1;
constexpr uint64_t kNoRunGeneration = ~uint64_t{0};
}  // namespace

uint64_t MemberRekeyGeneration(const TAnalysisGlobals* Run) {
    return Run != nullptr ? Run->MemberRekeys.load(std::memory_order_relaxed) : kNoRunGeneration;
}

void NoteMemberRekeyed(TAnalysisGlobals* Run) {
    if (Run != nullptr) Run->MemberRekeys.fetch_add(1, std::memory_order_relaxed);
}

uint64_t TMembers::Generation() const {
    return MemberRekeyGeneration(FOwningType != nullptr ? FOwningType->Run() : nullptr);
}

void TMembers::RefreshKeys() {
    if (FItems.size() < kKeysFrom) {
        FIndex.reset();
        return;
    }
    if (!FIndex) FIndex = std::make_unique<TKeyIndex>();
    const uint64_t generation = Generation();
    FIndex->Generation = generation == kNoRunGeneration ? kNoRunCopies : generation;
    std::vector<int32_t>& keys = FIndex->Keys;
    keys.resize(FItems.size());
    for (size_t i = 0; i < FItems.size(); ++i) keys[i] = FItems[i] != nullptr ? FItems[i]->NameKey() : 0;
    if (keys.size() >= kKeyBitsFrom)
        RebuildKeyBits();
    else
        FIndex->Bits.clear();
}

void TMembers::RebuildKeyBits() {
    // Sixteen bits per key when made, remade at eight: few false hits.
    const std::vector<int32_t>& keys = FIndex->Keys;
    std::size_t words = 4;
    while (words * 64 < keys.size() * 16) words *= 2;
    std::vector<uint64_t>& bits = FIndex->Bits;
    bits.assign(words, 0);
    const std::size_t mask = words * 64 - 1;
    for (const int32_t key : keys) {
        const std::size_t bit = static_cast<uint32_t>(key) & mask;
        bits[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
}

void TMembers::NoteKey(int32_t key) {
    const std::vector<int32_t>& keys = FIndex->Keys;
    if (keys.size() < kKeyBitsFrom) return;
    std::vector<uint64_t>& bits = FIndex->Bits;
    if (bits.size() * 64 < keys.size() * 8) {
        RebuildKeyBits();
        return;
    }
    const std::size_t bit = static_cast<uint32_t>(key) & (bits.size() * 64 - 1);
    bits[bit >> 6] |= uint64_t{1} << (bit & 63);
}

bool TMembers::AddOrReplace(int32_t, TAbsBaseElement* obj) {
    FItems.push_back(obj);
    if (obj != nullptr) obj->MarkInMembers();
    // The keys are made (or made again, after a rename) with the member
    // that needs them, and kept up from then on.
    if (!KeysCurrent()) {
        if (FItems.size() >= kKeysFrom) RefreshKeys();
        return false;
    }
    FIndex->Keys.push_back(obj != nullptr ? obj->NameKey() : 0);
    NoteKey(FIndex->Keys.back());
    return false;
}

void TMembers::EraseFirst(int32_t nameKey) {
    auto it = std::find_if(FItems.begin(), FItems.end(),
                           [&](const TAbsBaseElement* e) { return e != nullptr && e->NameKey() == nameKey; });
    if (it == FItems.end()) return;
    const auto at = it - FItems.begin();
    FItems.erase(it);
    if (!FIndex) return;
    if (static_cast<std::size_t>(at) < FIndex->Keys.size()) FIndex->Keys.erase(FIndex->Keys.begin() + at);
    if (FItems.size() < kKeysFrom) FIndex.reset();
}

void TMembers::AssignFrom(const TMembers& other) {
    FItems = other.FItems;
    if (other.FIndex)
        FIndex = std::make_unique<TKeyIndex>(*other.FIndex);
    else
        FIndex.reset();
}

namespace {

// Index of the last entry of keys[0, end) equal to key, or -1. Wide lists
// (classes of hundreds of members) are compared four keys at a time.
std::ptrdiff_t LastKeyAt(const int32_t* keys, std::ptrdiff_t end, int32_t key) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(key);
    while (end >= 8) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + end - 8));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + end - 4));
        const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lo, wanted))) |
                         (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(hi, wanted))) << 4);
        if (hits != 0) return end - 8 + (31 - __builtin_clz(static_cast<unsigned>(hits)));
        end -= 8;
    }
#endif
    while (end > 0)
        if (keys[--end] == key) return end;
    return -1;
}

}  // namespace

bool TMembers::Accepts(const TAbsBaseElement* e, int32_t nameKey, TPascalIdKind forceKind, int forceNumCallParams) {
    if (e == nullptr || e->NameKey() != nameKey) return false;
    if (forceKind != ikUnknown && GetSubprogIdKind(e) != forceKind) return false;
    return !(e->IsSubprog() && forceNumCallParams != -1 &&
             !SubAcceptsNumArgs(static_cast<const TAbsSubprog*>(e), forceNumCallParams));
}

TAbsBaseElement* TMembers::FindOwn(int32_t nameKey, TPascalIdKind forceKind, int forceNumCallParams) const {
    // Later members hide earlier ones of the same name.
    if (KeysCurrent()) {
        if (!MayHoldKey(nameKey)) return nullptr;
        const std::vector<int32_t>& keys = FIndex->Keys;
        for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(keys.size());
             (i = LastKeyAt(keys.data(), i, nameKey)) >= 0;)
            if (Accepts(FItems[static_cast<size_t>(i)], nameKey, forceKind, forceNumCallParams))
                return FItems[static_cast<size_t>(i)];
        return nullptr;
    }
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (Accepts(*it, nameKey, forceKind, forceNumCallParams)) return *it;
    return nullptr;
}

bool TMembers::GetMember(int32_t nameKey, TAbsBaseElement*& obj, TPascalIdKind forceKind, int forceNumCallParams,
                         bool searchAncestors) const {
    obj = nullptr;
    const TMembers* list = this;
    // The ancestor walk stops on a cycle of owners.
    for (int guard = 0; list != nullptr && guard < MaxOwnerChain; ++guard) {
        // Most lists of an ancestor walk lack the name: those are ruled out here,
        // without a call.
        if (!list->FItems.empty() && list->MayHoldKey(nameKey)) {
            obj = list->FindOwn(nameKey, forceKind, forceNumCallParams);
            if (obj != nullptr) return true;
        }
        if (!searchAncestors || list->FOwningType == nullptr) return false;
        // A record has no ancestor.
        if (list->FOwningType->PasTypeKind() == ktRecord) return false;
        TAbsTypedElement* ancestor = list->FOwningType->Owner();
        if (ancestor == nullptr || !ancestor->IsExactlyType() || ancestor == list->FOwningType) return false;
        auto* ancestorType = static_cast<TPascalType*>(ancestor);
        list = list->FIsClassMembers ? &ancestorType->ClassMembers() : &ancestorType->Members();
        if (list == this) return false;
    }
    return false;
}

bool TMembers::ExistsMember(int32_t nameKey) const {
    TAbsBaseElement* found;
    return GetMember(nameKey, found, ikUnknown, -1, true);
}

// ---------------------------------------------------------------------------
// TPascalType

TPascalType::TPascalType()
    : TAbsTypedElement(TElementClass::PascalType), FClassMembers(true, this), FMembers(false, this) {}

void TPascalType::Clear() {
    TAbsTypedElement::Clear();
    FMembers.Clear();
    FLinks.reset();
    FClassMembers.Clear();
    FDefaultProperty = nullptr;
    FHelps = nullptr;
}

void TPascalType::SetOwner(TAbsTypedElement* value) { StoreOwner(value); }

void TPascalType::SetPasTypeKind(TPascalKindOfType kind) {
    TAbsTypedElement::SetPasTypeKind(kind);
    const TPredefinedSlots& slots = PredefinedSlotsOf(this);
    if (kind == ktClass) {
        if (this != slots.RootClassType) SetOwner(slots.RootClassType);
    } else if (kind == ktInterface) {
        if (this != slots.RootInterfaceType) SetOwner(slots.RootInterfaceType);
    }
}

void TPascalType::AddMember(TAbsBaseElement* elem) {
    const bool classMember = elem->IsClassMethod() || elem->IsClassVar() || elem->IsClassProp() ||
                             elem->IsExactlyOperator() ||
                             (elem->IsExactlyConstant() && elem->HasFlag(efNestedConstant)) ||
                             (elem->IsExactlyType() && elem->TypeKind() == ktClass);
    (classMember ? FClassMembers : FMembers).AddOrReplace(elem->NameKey(), elem);
}

void TPascalType::RemoveMember(int32_t nameKey) {
    if (FMembers.ExistsMember(nameKey))
        FMembers.EraseFirst(nameKey);
    else if (FClassMembers.ExistsMember(nameKey))
        FClassMembers.EraseFirst(nameKey);
}

void TPascalType::SetMembersFromTypeAlias(const TPascalType* typ) {
    if (typ == this) return;
    FMembers.Clear();
    FClassMembers.Clear();
    if (typ == nullptr) return;
    FMembers.AssignFrom(typ->FMembers);
    FClassMembers.AssignFrom(typ->FClassMembers);
}

void TPascalType::ReplaceMemberType(TPascalType* oldType, TPascalType* newType) {
    for (TMembers* list : {&FMembers, &FClassMembers}) {
        for (TAbsBaseElement* m : list->Items()) {
            // A function's result is its result variable's type.
            if (auto* function = ElemCast<TPascalFunction>(m); function != nullptr && !function->IsExactlyConstructor())
                if (TPascalVariable* result = function->ResultVar(); result != nullptr && result->PasType() == oldType) {
                    result->SetPasType(newType);
                    if (newType != nullptr) result->SetPasTypeKind(newType->PasTypeKind());
                }
            auto* typed = ElemCast<TAbsTypedElement>(m);
            if (typed == nullptr) continue;
            if (typed->PasType() == oldType) typed->SetPasType(newType);
            if (typed->BaseType() == oldType) typed->SetBaseType(newType);
            if (typed->IsExactlyProperty() && FDefaultProperty != nullptr && FDefaultProperty->Name() == typed->Name())
                FDefaultProperty = static_cast<TPascalProperty*>(typed);
        }
    }
}

void TPascalType::CheckManagedFields() {
    int fields = 0;
    int managed = 0;
    for (TAbsBaseElement* m : FMembers.Items()) {
        if (m == nullptr || !m->IsOfFamily(TElementClass::PascalField)) continue;
        ++fields;
        if (!m->IsManaged()) continue;
        ++managed;
        SetFlag(efRecordWithManagedField, true);
    }
    // A record without fields holds nothing managed.
    if (fields > 0 && managed == fields) SetFlag(efManagedRecord, true);
}

void TPascalType::CloneMembers(TPascalType& source, IObjectHandler* objHandler) {
    const bool ownerIsInterface = source.PasTypeKind() == ktInterface;
    // A type nested in a generic type is copied with each instance of it:
    // its members' copies stand for the members declared, as a generic
    // type's own do.
    bool ofGeneric = source.GenericParams() != nullptr;
    const TPascalType* outer = source.NestedOuter();
    for (int depth = 0; !ofGeneric && outer != nullptr && depth < MaxOwnerChain; ++depth, outer = outer->NestedOuter())
        ofGeneric = outer->GenericParams() != nullptr;
    auto cloneList = [&](TMembers& mine, const TMembers& theirs) {
        mine.Clear();
        const std::vector<TAbsBaseElement*> items = theirs.Items();
        for (TAbsBaseElement* q : items) {
            if (q == nullptr || objHandler == nullptr) continue;
            TAbsBaseElement* copy =
                objHandler->AddAnObject(q->ElemClass(), q->Name(), q->DeclarationBeginsLoc(), q->Scope(), ownerIsInterface);
            if (copy == nullptr) continue;
            copy->Clone(*q, objHandler, q->DeclarationBeginsLoc(), nullptr);
            copy->SetOwner(this);
            if (ofGeneric) copy->SetBaseGenericType(q);
        }
    };
    cloneList(FMembers, source.FMembers);
    cloneList(FClassMembers, source.FClassMembers);
}

void TPascalType::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) {
    TPascalType& src = ElemCastStrict<TPascalType>(source);
    TAbsTypedElement::Clone(source, objHandler, loc, context);
    CloneMembers(src, objHandler);
    FDefaultProperty = src.FDefaultProperty;
    FHelps = src.FHelps;
    for (TPascalType* h : src.HelpedBy()) Links().HelpedBy.push_back(h);
    for (TPascalType* i : src.Interfaces()) AddInterface(i);
    if (!src.AncestorGenericArgs().empty()) SetAncestorGenericArgs(src.AncestorGenericArgs());
}

void TPascalType::AddInterface(TPascalType* intf) {
    Links().Interfaces.push_back(intf);
    if (intf != nullptr) intf->Links().Implementers.push_back(this);
}

void TPascalType::AddHelpedBy(TPascalType* obj) {
    // Each type of the subtree is visited once, so a cycle of owners cannot
    // make the walk run forever.
    std::vector<TPascalType*> pending{this};
    std::unordered_set<const TPascalType*> visited;
    while (!pending.empty()) {
        TPascalType* t = pending.back();
        pending.pop_back();
        if (!visited.insert(t).second) continue;
        if (obj == t || t->FHelps != nullptr) continue;
        t->Links().HelpedBy.push_back(obj);
        if (t->Run() == nullptr) continue;
        std::vector<TPascalType*> children;
        CollectChildClasses(t, *t->Run()->AllIds().TypesList, children);
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
}

const std::vector<TPascalType*>* TPascalType::HelpersOfItsName() const {
    // A placeholder named as an ancestor (class(TStream)) or an interface
    // is given that kind; it still stands for the outside type.
    if (HasSource() || Run() == nullptr) return nullptr;
    const auto& helpers = Run()->OutsideTypeHelpers;
    const auto found = helpers.find(NameKey());
    return found == helpers.end() ? nullptr : &found->second;
}

bool TPascalType::HasHelpers() const {
    if (!HelpedBy().empty()) return true;
    const std::vector<TPascalType*>* named = HelpersOfItsName();
    return named != nullptr && !named->empty();
}

void TPascalType::GetHelpedBy(std::vector<TPascalType*>& list) const {
    const TPascalType* t = this;
    for (int guard = 0; t != nullptr && guard < MaxOwnerChain; ++guard) {
        for (TPascalType* h : t->HelpedBy())
            if (h != this && std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
        if (const std::vector<TPascalType*>* named = t->HelpersOfItsName())
            for (TPascalType* h : *named)
                if (h != this && std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
        const TAbsTypedElement* o = t->Owner();
        if (o == nullptr || !o->IsExactlyType() || o == this) break;
        t = static_cast<const TPascalType*>(o);
    }
}

bool TPascalType::AnyHelperInChain() const {
    const TPascalType* t = this;
    for (int guard = 0; t != nullptr && guard < MaxOwnerChain; ++guard) {
        for (const TPascalType* h : t->HelpedBy())
            if (h != this) return true;
        if (const std::vector<TPascalType*>* named = t->HelpersOfItsName())
            for (const TPascalType* h : *named)
                if (h != this) return true;
        const TAbsTypedElement* o = t->Owner();
        if (o == nullptr || !o->IsExactlyType() || o == this) break;
        t = static_cast<const TPascalType*>(o);
    }
    return false;
}

bool TPascalType::ImplementsThisInterface(const TPascalType* anInterface) const {
    return std::find(Interfaces().begin(), Interfaces().end(), anInterface) != Interfaces().end();
}

bool TPascalType::MemberExistsInInterface(int32_t nameKey) const {
    for (const TPascalType* i : Interfaces())
        if (i != nullptr && i->GetTypeMember(nameKey, nullptr, nullptr, true, -1, false) != nullptr) return true;
    return false;
}

TAbsBaseElement* TPascalType::GetTypeMember(int32_t nameKey, const TAbsSubprog* callingSub,
                                            const std::vector<TModIndex>* usesList, bool allowHelpers,
                                            int forceNumCallParams, bool steerTypeIsTypecasted) const {
    // Along a chain of aliases, each type once (a cycle of them is bad code).
    // One call site, so that the own lookup is inlined here.
    const TPascalType* t = this;
    for (int guard = 0;; ++guard) {
        TAbsBaseElement* result = t->GetOwnTypeMember(nameKey, callingSub, usesList, allowHelpers, forceNumCallParams,
                                                      steerTypeIsTypecasted);
        if (result != nullptr || guard >= MaxOwnerChain) return result;
        const TPascalType* renamed = t->PasType();
        if (renamed == nullptr || renamed == t || renamed == this || !renamed->IsExactlyType()) return nullptr;
        t = renamed;
    }
}

[[gnu::always_inline]] inline TAbsBaseElement* TPascalType::GetOwnTypeMember(int32_t nameKey, const TAbsSubprog* callingSub,
                                               const std::vector<TModIndex>* usesList, bool allowHelpers,
                                               int forceNumCallParams, bool steerTypeIsTypecasted) const {
    TAbsBaseElement* result = nullptr;
    if (steerTypeIsTypecasted) FMembers.GetMember(nameKey, result, ikUnknown, forceNumCallParams, true);

    const bool visibilityApplies = callingSub != nullptr && IsStructureKind(PasTypeKind());
    auto accessible = [&](const TAbsBaseElement* m) {
        if (!visibilityApplies || m->IsAccessibleMember(callingSub)) return true;
        // A protected member is visible too in a unit that declares a class
        // between this type and the member's owner (a descendant, or a class
        // declared only to reach it).
        if (m->ClassScope() != efProtected_Member) return false;
        int depth = 0;
        for (const TAbsTypedElement* t = this; t != nullptr && t != m->Owner() && depth < 64; t = t->Owner(), ++depth)
            if (t->GetModuleIndex() == callingSub->GetModuleIndex()) return true;
        return false;
    };
    // The own members (those of the ancestors too); own is the member
    // already looked up when lookUp is false.
    auto ownMember = [&](TAbsBaseElement* own, bool lookUp) -> TAbsBaseElement* {
        if (lookUp) FMembers.GetMember(nameKey, own, ikUnknown, forceNumCallParams, true);
        // An overload the caller cannot see (a strict private one declared
        // last) leaves the others of its set that it can.
        if (own != nullptr && !accessible(own)) {
            const TAbsBaseElement* hidden = own;
            own = nullptr;
            if (hidden->IsSubprog()) {
                int guard = 0;
                for (TAbsSubprog* o = static_cast<const TAbsSubprog*>(hidden)->Overloads();
                     o != nullptr && o != hidden && guard < MaxOwnerChain; o = o->Overloads(), ++guard)
                    if (o->Owner() == hidden->Owner() && accessible(o) &&
                        (forceNumCallParams == -1 || SubAcceptsNumArgs(o, forceNumCallParams))) {
                        own = o;
                        break;
                    }
            }
        }
        // A class method declared below the class of an inherited member of
        // its name hides that one (class function Create of a type library's
        // CoClass before TObject's constructor).
        if (own == nullptr || (own->Owner() != this && own->Owner() != nullptr)) {
            TAbsBaseElement* classMember = nullptr;
            FClassMembers.GetMember(nameKey, classMember, ikUnknown, forceNumCallParams, true);
            if (classMember != nullptr && !accessible(classMember)) classMember = nullptr;
            if (own == nullptr) return classMember;
            // A class constructor or destructor is run, never called: it
            // hides no constructor or destructor a call can name.
            if (classMember != nullptr && classMember->IsClassMethod() &&
                (classMember->IsExactlyConstructor() || classMember->IsExactlyDestructor()))
                return own;
            if (classMember != nullptr && classMember->Owner() != nullptr && classMember->Owner() != own->Owner() &&
                IsAncestorOf(own->Owner(), classMember->Owner()))
                return classMember;
        }
        return own;
    };

    // Helpers come before the type's own members unless the value was typecast.
    // Few types are helped: the chain is walked once before any list is built.
    if (allowHelpers && result == nullptr && AnyHelperInChain()) {
        std::vector<TPascalType*> helpers;
        GetHelpedBy(helpers);
        std::vector<std::pair<TAbsBaseElement*, const TPascalType*>> candidates;
        for (TPascalType* h : helpers) {
            if (h == this) continue;
            // A helper of an implementation section helps in its own unit only.
            if (!h->IsInterfaced() && callingSub != nullptr && h->GetModuleIndex() != callingSub->GetModuleIndex())
                continue;
            if (TAbsBaseElement* m = h->GetTypeMember(nameKey, callingSub, usesList, false, forceNumCallParams, false))
                candidates.emplace_back(m, h);
        }
        auto qualifies = [&](const TAbsBaseElement* c) {
            return c->Owner() != nullptr && !IsAncestorOf(c->Owner(), this);
        };
        auto pick = [&](TModIndex module) -> std::pair<TAbsBaseElement*, const TPascalType*> {
            for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
                if (qualifies(it->first) && it->first->GetModuleIndex() == module) return *it;
            return {nullptr, nullptr};
        };
        // A helper of an ancestor comes first at that ancestor's level only:
        // a member of that name declared below it, in this type or a class
        // between, is found before the helper's.
        auto chosen = [&](const std::pair<TAbsBaseElement*, const TPascalType*>& c) -> TAbsBaseElement* {
            const TPascalType* helped = c.second->Helps();
            if (helped == nullptr || helped == this || !IsAncestorOf(helped, this)) return c.first;
            TAbsBaseElement* own = ownMember(nullptr, true);
            if (own == nullptr || own->Owner() == nullptr || own->Owner() == helped) return c.first;
            return own->Owner() == this || IsAncestorOf(helped, own->Owner()) ? own : c.first;
        };
        if (!candidates.empty()) {
            if (auto c = pick(GetModuleIndex()); c.first != nullptr) return chosen(c);
            if (callingSub != nullptr)
                if (auto c = pick(callingSub->GetModuleIndex()); c.first != nullptr) return chosen(c);
            if (usesList != nullptr)
                for (auto it = usesList->rbegin(); it != usesList->rend(); ++it)
                    if (auto c = pick(*it); c.first != nullptr) return chosen(c);
        }
    }

    result = ownMember(result, !steerTypeIsTypecasted);
    // A helper also exposes the members of the type it helps.
    if (allowHelpers && result == nullptr && FHelps != nullptr && FHelps != this)
        result = FHelps->GetTypeMember(nameKey, callingSub, usesList, false, forceNumCallParams, false);
    return result;
}

TPascalConstructor* TPascalType::GetConstructor(int numParams) const {
    for (TAbsBaseElement* m : FMembers.Items())
        if (m != nullptr && m->IsOfFamily(TElementClass::PascalConstructor) &&
            SubAcceptsNumArgs(static_cast<TAbsSubprog*>(m), numParams))
            return static_cast<TPascalConstructor*>(m);
    return nullptr;
}

TAbsBaseElement* TPascalType::GetImplementedMethod(int32_t nameKey, TPascalIdKind kind, bool forceIsClassMethod) const {
    TAbsBaseElement* found = nullptr;
    if (!forceIsClassMethod) FMembers.GetMember(nameKey, found, kind, -1, true);
    if (found == nullptr) FClassMembers.GetMember(nameKey, found, kind, -1, true);
    return found;
}

bool TPascalType::HasOperator(int32_t nameKey) const {
    TAbsBaseElement* found = nullptr;
    return FClassMembers.GetMember(nameKey, found, ikUnknown, -1, true) && found->IsExactlyOperator();
}

bool TPascalType::IsTypeAlias(const TAbsTypedElement* refType) const {
    if (refType == nullptr) return false;
    if (PasType() != nullptr && PasType() == refType) return true;
    if (refType->PasType() != nullptr && refType->PasType() == this) return true;
    // Two types without an aliased type are no aliases of each other.
    return PasType() != nullptr && refType->PasType() == PasType();
}

bool TPascalType::IsClassWithFormRef() const {
    if (PasTypeKind() == ktClass)
        for (const TAbsBaseElement* m : FMembers.Items())
            if (m != nullptr && m->HasFlag(efFormRef)) return true;
    const int32_t tform = KnownNameKeysOf(this).TForm;
    return NameKey() == tform || IsDescendantByName(tform);
}

bool TPascalType::IsMethodOfMe(const TAbsSubprog* method) const {
    if (method == nullptr) return false;
    const TAbsTypedElement* owner = method->Owner();
    if (owner == this) return true;
    return std::find(HelpedBy().begin(), HelpedBy().end(), owner) != HelpedBy().end();
}

bool TPascalType::IsMethodOfMeOrAncestor(const TAbsSubprog* method) const {
    if (IsMethodOfMe(method)) return true;
    if (method == nullptr) return false;
    const TAbsTypedElement* owner = method->Owner();
    int guard = 0;
    for (const TAbsTypedElement* a = Owner(); a != nullptr && a != this && guard < MaxOwnerChain;
         a = a->Owner(), ++guard) {
        if (!a->IsExactlyType()) continue;
        const auto* at = static_cast<const TPascalType*>(a);
        if (owner == at || std::find(at->HelpedBy().begin(), at->HelpedBy().end(), owner) != at->HelpedBy().end())
            return true;
    }
    return false;
}

bool TPascalType::IsMethodOfMeOrDescendant(const TAbsSubprog* method) const {
    if (IsMethodOfMe(method)) return true;
    if (method == nullptr) return false;
    // Walk the method owner's ancestors: the method belongs to a descendant
    // when this type is met on the way.
    int guard = 0;
    for (const TAbsTypedElement* t = method->Owner(); t != nullptr && guard < MaxOwnerChain; t = t->Owner(), ++guard) {
        if (t == this) return true;
        if (guard > 0 && t == method->Owner()) break;
    }
    return false;
}

}  // namespace orl
