/*
 * Answers questions about class hierarchies by following Owner links: a member's owner is its
 * class, a type's owner is its direct ancestor. Short chain walks serve the ancestor tests, while
 * many lookups by name go through the position indexes of TIdList, so that they touch the entries
 * of one name instead of the whole list. Where a TDescendantIndex is passed and can answer, it
 * replaces the walk; otherwise the same question is answered the slower way. Nothing is kept
 * between calls: results are returned or appended to the caller's vectors, which are not cleared
 * first.
 */
#include "model/PUtilCla.h"

#include "model/POverrideParameters.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PDescendantIndex.h"
#include "model/PIdList.h"
#include "model/PModelServices.h"

namespace orl {

// Matches one exact scope value, so a combination of flags without a case of its own gives an
// empty string.
std::string ClassScopeToStr(TElementFlags scope) {
    switch (scope) {
        case efPrivate_Member: return "Private";
        case efStrictPrivate_Member: return "Strict Private";
        case efProtected_Member: return "Protected";
        case efStrictProtected_Member: return "Strict Protected";
        case efPublic_Member: return "Public";
        case efPublished_Member: return "Published";
        case efAutomated_Member: return "Automated";
        case efPubOrPub_Member: return "Public/Published";
        default: return {};
    }
}

std::string ElementClassScopeStr(const TAbsElement* element) {
    return element != nullptr ? ClassScopeToStr(element->GetTheClassScope()) : std::string();
}

// A strict test: the walk starts at b's owner, so on a chain without a cycle a type is not its own
// ancestor. With TObject above TPersistent above TComponent, a = TObject and b = TComponent give
// true at the second step. A null a gives false, as the loop ends before o becomes null.
bool IsAncestorOf(const TAbsTypedElement* a, const TAbsTypedElement* b) {
    if (b == nullptr) return false;
    int guard = 0;
    for (const TAbsTypedElement* o = b->Owner(); o != nullptr && guard < MaxOwnerChain; o = o->Owner(), ++guard) {
        if (o == a) return true;
        if (o == b) return false;  // a cycle back to the start
    }
    return false;
}

// Compares by name key, not by identity, so the ancestor's own element is not needed; a null type
// descends from nothing.
bool DescendsFromNameKey(int32_t nameKey, const TPascalType* t) {
    return t != nullptr && t->IsDescendantByName(nameKey);
}

// Starts at t itself, unlike IsAncestorOf. A null t or an empty key list gives false.
bool SelfOrAncestorHasNameKey(const TPascalType* t, const std::vector<int32_t>& keys) {
    int guard = 0;
    for (const TAbsTypedElement* o = t; o != nullptr && guard < MaxOwnerChain; o = o->Owner(), ++guard) {
        for (int32_t k : keys)
            if (o->NameKey() == k) return true;
        // On the first pass o is t, so the test for a cycle can apply only from the second pass
        // on.
        if (guard > 0 && o == t) break;
    }
    return false;
}

// Finds the branch below the root class that t belongs to: with TObject as root above TPersistent,
// TComponent and TButton, a TButton gives TPersistent. ClassTypesCompatible compares two classes
// by this branch.
const TAbsTypedElement* FindRootAncestor(const TAbsTypedElement* t) {
    if (t == nullptr) return nullptr;
    const TPascalType* root = PredefinedSlotsOf(t).RootClassType;
    if (t->Owner() == root) return t;
    int guard = 0;
    for (const TAbsTypedElement* o = t->Owner(); o != nullptr && guard < MaxOwnerChain; o = o->Owner(), ++guard) {
        // Without the null test, a missing root class would match the topmost type of the chain,
        // whose owner is null too.
        if (o->Owner() == root && root != nullptr) return o;
        if (o == t) break;
    }
    // The chain never met the root class, or t is the root itself: t stands for its own branch, so
    // the result is null only for a null t.
    return t;
}

// Appends t first and then its ancestors outwards, the nearest before the farther. On a cycle each
// element is added once, as the walk stops on coming back to t.
void CollectOwnerChain(TAbsTypedElement* t, std::vector<TAbsTypedElement*>& list) {
    int guard = 0;
    for (TAbsTypedElement* o = t; o != nullptr && guard < MaxOwnerChain; o = o->Owner(), ++guard) {
        if (guard > 0 && o == t) break;
        list.push_back(o);
    }
}

// Takes direct children only, in the order of ids; grandchildren have another owner. The cast
// relies on the kind test before it, so the two must stay in this order.
void CollectChildClasses(const TPascalType* t, const TIdList& ids, std::vector<TPascalType*>& list) {
    for (TAbsElement* e : ids.Items()) {
        if (e == nullptr || !e->IsClassOrObjectType()) continue;
        auto* type = static_cast<TPascalType*>(e);
        if (type->Owner() == t && type != t) list.push_back(type);
    }
}

// A loose relation, the same in both directions: it asks whether two types could be related, not
// whether one can be assigned to the other. Two classes that are neither ancestor nor descendant
// still pass when they share a branch below the root class.
bool ClassTypesCompatible(const TAbsTypedElement* a, const TAbsTypedElement* b) {
    if (a == nullptr || b == nullptr) return false;
    const TPascalType* ta = a->GetBottomType();
    const TPascalType* tb = b->GetBottomType();
    if (ta == nullptr || tb == nullptr) return false;
    if (ta->GetBottomType() == tb->GetBottomType()) return true;
    // From here on at least one side is no class. A class and an interface go together when the
    // class implements the interface, on whichever side it stands; two different interfaces do
    // not.
    if (!(ta->IsClass() && tb->IsClass())) {
        return (ta->IsClass() && tb->IsInterface() && ta->ImplementsThisInterface(tb)) ||
               (ta->IsInterface() && tb->IsClass() && tb->ImplementsThisInterface(ta));
    }
    // The root class goes with every class. It is tested before the branches because
    // FindRootAncestor gives the root itself for the root, which would equal no other class's
    // branch.
    const TPascalType* root = PredefinedSlotsOf(ta).RootClassType;
    if ((ta->BaseType() != nullptr && ta->BaseType() == tb) || (tb->BaseType() != nullptr && tb->BaseType() == ta) ||
        ta == root || tb == root)
        return true;
    const TAbsTypedElement* ra = FindRootAncestor(ta);
    return ra != nullptr && ra == FindRootAncestor(tb);
}

// Looks for a function among functions and a procedure among procedures. A routine of another
// kind, such as a constructor, gets no list and so no result.
TAbsSubprog* FindImplementedInterfaceMethod(const TIdentifierLists& Ids, const TAbsSubprog* method,
                                            const TPascalType* classType) {
    if (method == nullptr || classType == nullptr) return nullptr;
    const TIdList* list = nullptr;
    if (method->IsExactlyStrucFunction())
        list = Ids.StrucFuncsList.get();
    else if (method->IsExactlyStrucProcedure())
        list = Ids.StrucProcsList.get();
    if (list == nullptr) return nullptr;
    // Only routines of the method's name owned by one of the interfaces can
    // be equal to it: the first interface with one wins, and within it the
    // routine listed first.
    for (const TPascalType* intf : classType->Interfaces()) {
        const TIdPositions* candidates = list->PositionsWithOwnerAndKey(intf, method->NameKey());
        if (candidates == nullptr) continue;
        for (const int i : *candidates) {
            auto* f = ElemCast<TAbsSubprog>(list->Item(i));
            if (f != nullptr && method->IsEqual(f)) return f;
        }
    }
    return nullptr;
}

// Goes by name alone, without the comparison of declarations that FindImplementedInterfaceMethod
// makes, so it also serves members that are no routines. The order of classType's interfaces
// decides between several hits.
TAbsElement* FindInterfaceMemberByName(const TAbsElement* element, const TPascalType* classType, const TIdList& ids) {
    if (element == nullptr || classType == nullptr) return nullptr;
    for (const TPascalType* intf : classType->Interfaces()) {
        const TIdPositions* candidates = ids.PositionsWithOwnerAndKey(intf, element->NameKey());
        if (candidates == nullptr) continue;
        for (const int i : *candidates)
            if (ElemCast<TAbsBaseElement>(ids.Item(i)) != nullptr) return ids.Item(i);
    }
    return nullptr;
}

int FirstOwnedRoutineNamed(const TIdList& Ids, const TAbsTypedElement* Owner, std::string_view Name,
                           const std::function<bool(const TAbsSubprog&)>& Accept) {
    // The owner's run supplies the name table, so an owner without a run cannot be searched.
    if (Owner == nullptr || Owner->Run() == nullptr) return -1;
    // The name table ignores the letter case of ASCII letters, as the
    // spelling test below does: a name of another key is never the name.
    const std::int32_t key = Owner->Run()->StringTable().GetKey(Name);
    // A negative key means that the table does not hold the name, so no entry of the list can
    // carry it.
    if (key < 0) return -1;
    const TIdPositions* positions = Ids.PositionsWithOwnerAndKey(Owner, key);
    if (positions == nullptr) return -1;
    for (const int i : *positions) {
        const auto* sub = ElemCast<TAbsSubprog>(Ids.Item(i));
        // Accept is called last, so it sees only routines that already fit by owner and name; an
        // empty Accept takes the first of them.
        if (sub != nullptr && sub->Owner() == Owner && SameTextAscii(sub->Name(), Name) && (!Accept || Accept(*sub)))
            return i;
    }
    return -1;
}

// True only when exactly one entry of ids implements the interface; classType is null on every
// false result. With one implementing class listed once the count ends at 1 and gives true; a
// second class, or a second entry of the same class, makes it 2 and gives false.
bool FindSoleImplementingClass(const TPascalType* intf, const TIdList& ids, TPascalType*& classType) {
    classType = nullptr;
    if (intf != nullptr) {
        // Only the types given the interface can implement it; count their
        // entries in the list through its name index, each type once (one
        // given the interface twice is the one found so far), until a
        // second entry tells that there are several.
        int entries = 0;
        TPascalType* found = nullptr;
        for (TPascalType* t : intf->Implementers()) {
            // Being among the implementers is not enough: ImplementsThisInterface has the last
            // word. Skipping the type already found keeps its entries from being counted again.
            if (t == found || !t->ImplementsThisInterface(intf)) continue;
            const TIdPositions* positions = ids.PositionsWithKey(t->NameKey());
            if (positions == nullptr) continue;
            for (const int i : *positions)
                if (ids.Item(i) == t) {
                    found = t;
                    // classType is still null here, since it is set only after the whole loop has
                    // passed.
                    if (++entries > 1) return false;
                }
        }
        classType = found;
        return found != nullptr;
    }
    // Reached only for a null intf, which has no implementers to ask, so the whole list is
    // scanned.
    for (TAbsElement* e : ids.Items()) {
        auto* t = ElemCast<TPascalType>(e);
        if (t == nullptr || !t->ImplementsThisInterface(intf)) continue;
        if (classType != nullptr) {
            classType = nullptr;
            return false;
        }
        classType = t;
    }
    return classType != nullptr;
}

// Goes from an interface's member to the one method that a call of it must reach. It gives no
// answer when the implementing class is not unique, as the target would then depend on the object.
bool FindSoleImplementingMethod(const TAbsElement* element, TAbsSubprog*& method) {
    method = nullptr;
    const auto* b = ElemCast<TAbsBaseElement>(element);
    // The cast of the owner below is valid only because IsExactlyType is tested here.
    if (b == nullptr || b->Owner() == nullptr || !b->Owner()->IsExactlyType() || b->Run() == nullptr) return false;
    TPascalType* cls = nullptr;
    if (!FindSoleImplementingClass(static_cast<const TPascalType*>(b->Owner()), *b->Run()->AllIds().TypesList, cls))
        return false;
    // A method the class implements through a resolution clause under
    // another name (function IPool.Create = CreateData): the call keeps the
    // interface's method, the one its name names.
    const TAbsTypedElement* t = cls;
    // The clause may stand in an ancestor of the class, so the walk climbs the owners. The depth
    // limit ends it on a cycle.
    for (int depth = 0; t != nullptr && t->IsExactlyType() && depth < 64; ++depth, t = t->Owner())
        for (TAbsBaseElement* m : static_cast<const TPascalType*>(t)->Members().Items()) {
            // A member of the same name is what the lookup below finds anyway; only a differently
            // named one can redirect the call.
            if (m == nullptr || m->NameKey() == b->NameKey()) continue;
            const auto* proc = ElemCast<TPascalStrucProcedure>(m);
            const auto* func = ElemCast<TPascalStrucFunction>(m);
            if ((proc != nullptr && proc->ImplInterfaceProcedure() == b) ||
                (func != nullptr && func->ImplInterfaceFunction() == b))
                return false;
        }
    method = ElemCast<TAbsSubprog>(cls->GetTypeMember(b->NameKey(), nullptr, nullptr, true, -1, false));
    // A constructor of the name (TObject.Create, where the clause renames
    // the interface's function Create) implements no method of an interface.
    if (method != nullptr && method->IsExactlyConstructor()) method = nullptr;
    return method != nullptr;
}

// Searches for the abstract method that this one fills in, declared in the method's own class or
// above it. The name and the number of generic parameters must agree before the parameters are
// compared.
bool ImplementsAbstractMethod(const TAbsSubprog* method, const TIdList& ids, TAbsSubprog*& found) {
    found = nullptr;
    if (method == nullptr) return false;
    const auto* ownerType = ElemCast<TPascalType>(method->Owner());
    if (ownerType == nullptr) return false;
    // The parameters as an override repeats them: renamed, or of an
    // instance of an outside generic each declaration names anew
    // (TArray<string>, IComparer<T>); of overloads the nearest.
    int nearest = -1;
    for (TAbsElement* e : ids.Items()) {
        auto* f = ElemCast<TAbsSubprog>(e);
        if (f == nullptr || f == method || f->NameKey() != method->NameKey() ||
            f->NumGenericParams() != method->NumGenericParams() || !f->IsAbstractMethod())
            continue;
        if (!ownerType->IsMethodOfMeOrAncestor(f)) continue;
        const int distance = OverrideParameterDistance(method, f);
        // A negative distance means that the parameters do not match. A tie keeps the earlier
        // entry: distances 2, 1, 1 in list order choose the second.
        if (distance < 0 || (nearest >= 0 && distance >= nearest)) continue;
        found = f;
        nearest = distance;
        // Nothing can be nearer than 0, so the rest of the list need not be read.
        if (distance == 0) break;
    }
    return found != nullptr;
}

// Looks only at the directives of the two methods. That they share a name and that one class
// descends from the other is for the caller to check, as ForEachOverriding does.
bool OverridesMethod(const TAbsSubprog* m, const TAbsSubprog* base) {
    if (m == nullptr || base == nullptr) return false;
    if ((base->IsVirtual() || base->IsOverriding()) && m->IsOverriding()) return true;
    // Borland Pascal 7 has no override directive; a method there overrides by being declared
    // virtual again.
    return m->Run() != nullptr && m->Run()->Compiler == TCompilerVersion::BP7 && m->IsVirtual();
}

namespace {
// Calls fn for each overriding method in a descendant until fn returns false. Both ways through
// the function apply the same tests of name, owner and directives. An owner that is not of kind
// ktClass yields nothing.
template <class Fn>
void ForEachOverriding(const TAbsSubprog* method, const TIdList& ids, const TDescendantIndex* below, Fn fn) {
    if (method == nullptr) return;
    const auto* ownerType = ElemCast<TPascalType>(method->Owner());
    if (ownerType == nullptr || ownerType->PasTypeKind() != ktClass) return;
    const auto overrides = [&](TAbsSubprog* m) {
        return m != nullptr && m->NameKey() == method->NameKey() && m->Owner() != method->Owner() &&
               OverridesMethod(m, method);
    };
    // The methods of the name in descendants, from the index where it holds
    // the owner's chain; a helper's methods are the owner's own, found by the
    // walk below.
    std::vector<int> positions;
    if (below != nullptr && ownerType->HelpedBy().empty() && below->Below(ownerType, method->NameKey(), positions)) {
        for (const int i : positions)
            if (auto* m = ElemCast<TAbsSubprog>(ids.Item(i)); overrides(m) && !fn(m)) return;
        // An index that answered is final, even with no position found; the walk below is for a
        // false answer of Below.
        return;
    }
    // Only the entries of the method's name are looked at, through the list's index.
    const TIdPositions* sameName = ids.PositionsWithKey(method->NameKey());
    if (sameName == nullptr) return;
    for (const int i : *sameName) {
        auto* m = ElemCast<TAbsSubprog>(ids.Item(i));
        if (m == nullptr || m->NameKey() != method->NameKey() || m->Owner() == method->Owner()) continue;
        // IsMethodOfMeOrDescendant accepts the owner's own methods as well, which is why those
        // were skipped just before.
        if (!ownerType->IsMethodOfMeOrDescendant(m) || !OverridesMethod(m, method)) continue;
        if (!fn(m)) return;
    }
}
}  // namespace

// One hit settles the question, so the callback ends the search by returning false.
bool IsOverriddenInDescendant(const TAbsSubprog* method, const TIdList& ids, const TDescendantIndex* below) {
    bool found = false;
    ForEachOverriding(method, ids, below, [&](TAbsSubprog*) {
        found = true;
        return false;
    });
    return found;
}

void CollectOverridingMethods(const TAbsSubprog* method, const TIdList& ids, std::vector<TAbsSubprog*>& list,
                              const TDescendantIndex* below) {
    // Returning true keeps the search going to its end.
    ForEachOverriding(method, ids, below, [&](TAbsSubprog* m) {
        list.push_back(m);
        return true;
    });
}

// Takes entries up to and including lastIndex, with -1 for the whole list. Results come in the
// order of ids, not from the nearest ancestor outwards.
void CollectSameNameInAncestors(const TAbsBaseElement* member, std::vector<TAbsElement*>& list, const TIdList& ids,
                                int lastIndex, const TDescendantIndex* above) {
    if (member == nullptr) return;
    // Clamped to the list: with 10 entries, both -1 and 20 give 9.
    const int last = lastIndex == -1 ? ids.NumItems() - 1 : std::min(lastIndex, ids.NumItems() - 1);
    // Only the entries of the member's name owned by an ancestor are looked
    // at: the ancestors as IsAncestorOf walks them, each once, or the
    // entries of the name, where those are fewer (a method each class of a
    // deep line adds has one entry, and as many ancestors as the line).
    const TAbsTypedElement* self = member->Owner();
    if (self == nullptr) return;
    if (std::vector<int> found; above != nullptr && above->Above(self, member->NameKey(), found)) {
        for (const int i : found) {
            // Stopping here, instead of skipping, needs the positions in ascending order.
            if (i > last) break;
            list.push_back(ids.Item(i));
        }
        return;
    }
    // A short chain is searched for a repeat; a long one goes into a set, as
    // a search would make every method's walk quadratic in its depth.
    constexpr std::size_t kSearched = 32;
    std::vector<const TAbsTypedElement*> ancestors;
    std::unordered_set<const TAbsTypedElement*> seen;
    int guard = 0;
    for (const TAbsTypedElement* o = self->Owner(); o != nullptr && guard < MaxOwnerChain; o = o->Owner(), ++guard) {
        if (ancestors.size() < kSearched) {
            if (o == self || std::find(ancestors.begin(), ancestors.end(), o) != ancestors.end()) break;
        } else {
            // Filled once, when the 33rd ancestor arrives, with the starting type and the 32
            // already searched; otherwise a cycle leading back to one of them would go unnoticed.
            if (seen.empty()) {
                seen.insert(self);
                seen.insert(ancestors.begin(), ancestors.end());
            }
            if (!seen.insert(o).second) break;
        }
        ancestors.push_back(o);
    }
    std::vector<int> positions;
    for (const TAbsTypedElement* a : ancestors)
        if (const TIdPositions* owned = ids.PositionsWithOwnerAndKey(a, member->NameKey()))
            positions.insert(positions.end(), owned->begin(), owned->end());
    // Positions were gathered ancestor by ancestor. Sorting restores the list order that the break
    // below relies on; no position occurs twice, as each ancestor is visited once.
    std::sort(positions.begin(), positions.end());
    for (const int i : positions) {
        if (i > last) break;
        list.push_back(ids.Item(i));
    }
}

// The counterpart of CollectSameNameInAncestors: firstIndex is the first position taken, and -1
// means from the start.
void CollectSameNameInDescendants(const TAbsBaseElement* member, std::vector<TAbsElement*>& list, const TIdList& ids,
                                  int firstIndex, const TDescendantIndex* below) {
    if (member == nullptr) return;
    const int first = firstIndex == -1 ? 0 : firstIndex;
    std::vector<int> positions;
    if (below != nullptr && below->Below(member->Owner(), member->NameKey(), positions)) {
        for (const int i : positions) {
            if (i < first) continue;
            const auto* e = ElemCast<TAbsBaseElement>(ids.Item(i));
            if (e != nullptr && e->NameKey() == member->NameKey()) list.push_back(ids.Item(i));
        }
        return;
    }
    const TIdPositions* sameName = ids.PositionsWithKey(member->NameKey());
    if (sameName == nullptr) return;
    for (const int i : *sameName) {
        // Entries before the start are skipped, while those after it still have to be seen.
        if (i < first) continue;
        const auto* e = ElemCast<TAbsBaseElement>(ids.Item(i));
        if (e == nullptr || e->Owner() == member->Owner()) continue;
        // Here each entry's own ancestors are walked, the cost that the index above avoids.
        if (IsAncestorOf(member->Owner(), e->Owner())) list.push_back(ids.Item(i));
    }
}

// Searches the types in the order given, from startIndex on; a negative start counts as 0, and one
// past the end finds nothing.
TAbsBaseElement* FindSameNamedMemberInTypes(const TAbsElement* element, const std::vector<TAbsTypedElement*>& types,
                                            int startIndex, TAbsTypedElement*& foundType) {
    foundType = nullptr;
    if (element == nullptr) return nullptr;
    for (size_t i = startIndex < 0 ? 0 : static_cast<size_t>(startIndex); i < types.size(); ++i) {
        // Set before the type is searched, so after a miss it holds the last entry looked at. The
        // returned member, not foundType, tells whether there was a hit.
        foundType = types[i];
        const auto* t = ElemCast<TPascalType>(types[i]);
        if (t == nullptr) continue;
        TAbsBaseElement* m = nullptr;
        if (t->Members().GetMember(element->NameKey(), m, ikUnknown, -1, true)) return m;
    }
    return nullptr;
}

bool IsClassOrObjectVariable(const TAbsElement* element) {
    return element != nullptr && element->IsAnyVariableKind() &&
           (element->TypeKind() == ktClass || element->TypeKind() == ktOldObject);
}

// A class counts as a form when one of its own fields or methods carries a form reference, or when
// it is or descends from TForm by name.
bool IsFormClass(const TAbsTypedElement* t) {
    if (t == nullptr) return false;
    if (t->IsClassType() && t->Run() != nullptr) {
        const TIdentifierLists& ids = t->Run()->AllIds();
        // Members of ancestors do not count here, as the owner must be t itself.
        for (const TIdList* list : {ids.FieldsList.get(), ids.StrucProcsList.get(), ids.StrucFuncsList.get()})
            for (TAbsElement* e : list->Items()) {
                const auto* b = ElemCast<TAbsBaseElement>(e);
                if (b != nullptr && b->Owner() == t && b->FormRef()) return true;
            }
    }
    return t->IsExactlyType() && t->IsClassOrDescendantByName(KnownNameKeysOf(t).TForm);
}

namespace {
bool LevelStep(std::vector<TAbsElement*>& items, std::vector<int>& levels, const std::vector<TAbsElement*>& candidates,
               TAbsElement* root, int startLevel, int level, int& maxLevel, int depth);

// Adds root at startLevel, then tries one level after another until a level yields nothing. It and
// LevelStep call each other: each child found becomes the root of a BuildFrom one level deeper, so
// its subtree is complete before the next child is added.
void BuildFrom(std::vector<TAbsElement*>& items, std::vector<int>& levels, const std::vector<TAbsElement*>& candidates,
               TAbsElement* root, int startLevel, int& maxLevel, int depth) {
    // Bounds the recursion, which goes one call deeper with each level of the tree.
    if (depth > MaxOwnerChain) return;
    for (int level = startLevel;; ++level)
        if (!LevelStep(items, levels, candidates, root, startLevel, level, maxLevel, depth)) break;
}

bool LevelStep(std::vector<TAbsElement*>& items, std::vector<int>& levels, const std::vector<TAbsElement*>& candidates,
               TAbsElement* root, int startLevel, int level, int& maxLevel, int depth) {
    // Raised before it is known whether the level has entries, so a root without children at level
    // 0 leaves maxLevel at 1 or more.
    if (level > maxLevel) maxLevel = level;
    if (level == startLevel) {
        // An element already listed is not added or expanded again. This keeps entries unique and
        // ends the recursion on a cycle of owners.
        if (std::find(items.begin(), items.end(), root) != items.end()) return false;
        items.push_back(root);
        levels.push_back(level);
        return true;
    }
    bool any = false;
    // The recursion appends to items, so the bound is fixed first and entries are reached by
    // index; an iterator would not survive the vector growing.
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i) {
        if (levels[i] != level - 1) continue;
        for (TAbsElement* c : candidates) {
            const auto* b = ElemCast<TAbsBaseElement>(c);
            if (b == nullptr || b->Owner() != items[i]) continue;
            BuildFrom(items, levels, candidates, c, level, maxLevel, depth + 1);
            // Set even if the child was already listed, so the caller goes on to the next level,
            // where such children may have children of their own.
            any = true;
        }
    }
    return any;
}
}  // namespace

// With B and C owned by A, and D owned by B, a start at level 0 gives A, B, D, C with levels 0, 1,
// 2, 1. The vectors should come in empty and of equal length, since entries already there take
// part in the search. maxLevel is only ever raised, so the caller sets its starting value.
bool BuildLevelList(std::vector<TAbsElement*>& items, std::vector<int>& levels,
                    const std::vector<TAbsElement*>& candidates, TAbsElement* root, int startLevel, int& maxLevel) {
    BuildFrom(items, levels, candidates, root, startLevel, maxLevel, 0);
    return false;
}

}  // namespace orl
