#pragma once
// Class and scope utilities: ancestor tests along owner chains, scope texts,
// compatibility of class types, interface implementations, overriding and
// the collection of same-named members above or below a class. Every chain
// walk stops on a cycle instead of running forever.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/PCodElem_Flags.h"

namespace orl {

class TAbsElement;
class TAbsBaseElement;
class TAbsTypedElement;
class TAbsSubprog;
class TPascalType;
class TIdList;
class TDescendantIndex;
struct TIdentifierLists;

std::string ClassScopeToStr(TElementFlags scope);
std::string ElementClassScopeStr(const TAbsElement* element);

bool IsAncestorOf(const TAbsTypedElement* a, const TAbsTypedElement* b);
bool DescendsFromNameKey(int32_t nameKey, const TPascalType* t);
bool SelfOrAncestorHasNameKey(const TPascalType* t, const std::vector<int32_t>& keys);
const TAbsTypedElement* FindRootAncestor(const TAbsTypedElement* t);
void CollectOwnerChain(TAbsTypedElement* t, std::vector<TAbsTypedElement*>& list);
void CollectChildClasses(const TPascalType* t, const TIdList& ids, std::vector<TPascalType*>& list);

bool ClassTypesCompatible(const TAbsTypedElement* a, const TAbsTypedElement* b);

// The method of one of classType's interfaces that method implements, from
// the run's lists Ids; nil when none.
TAbsSubprog* FindImplementedInterfaceMethod(const TIdentifierLists& Ids, const TAbsSubprog* method,
                                            const TPascalType* classType);
TAbsElement* FindInterfaceMemberByName(const TAbsElement* element, const TPascalType* classType, const TIdList& ids);
// The position in Ids of the first routine whose owner is Owner, whose name
// is Name (a plain identifier, letter case ignored) and that Accept takes,
// found through the list's index by owner and name; -1 when none.
int FirstOwnedRoutineNamed(const TIdList& Ids, const TAbsTypedElement* Owner, std::string_view Name,
                           const std::function<bool(const TAbsSubprog&)>& Accept = {});
bool FindSoleImplementingClass(const TPascalType* intf, const TIdList& ids, TPascalType*& classType);
bool FindSoleImplementingMethod(const TAbsElement* element, TAbsSubprog*& method);

bool ImplementsAbstractMethod(const TAbsSubprog* method, const TIdList& ids, TAbsSubprog*& found);
bool OverridesMethod(const TAbsSubprog* m, const TAbsSubprog* base);
// The overriding methods of method in descendants of its class, in the order
// of ids; Below, an index of ids made after the parse, finds them without
// walking every same-named method's ancestors.
bool IsOverriddenInDescendant(const TAbsSubprog* method, const TIdList& ids, const TDescendantIndex* below = nullptr);
void CollectOverridingMethods(const TAbsSubprog* method, const TIdList& ids, std::vector<TAbsSubprog*>& list,
                              const TDescendantIndex* below = nullptr);
// Above, an index of ids made after the parse, finds them among the entries
// of the name where they are fewer than the ancestors.
void CollectSameNameInAncestors(const TAbsBaseElement* member, std::vector<TAbsElement*>& list, const TIdList& ids,
                                int lastIndex, const TDescendantIndex* above = nullptr);
void CollectSameNameInDescendants(const TAbsBaseElement* member, std::vector<TAbsElement*>& list, const TIdList& ids,
                                  int firstIndex, const TDescendantIndex* below = nullptr);
TAbsBaseElement* FindSameNamedMemberInTypes(const TAbsElement* element, const std::vector<TAbsTypedElement*>& types,
                                            int startIndex, TAbsTypedElement*& foundType);

bool IsClassOrObjectVariable(const TAbsElement* element);
bool IsFormClass(const TAbsTypedElement* t);

// Tree builder of the hierarchy pages: Root and its descendants (through
// owners) in depth-first pre-order, each once, with its level.
bool BuildLevelList(std::vector<TAbsElement*>& items, std::vector<int>& levels,
                    const std::vector<TAbsElement*>& candidates, TAbsElement* root, int startLevel, int& maxLevel);

// Owner chains longer than this are cycles (no real hierarchy comes close).
inline constexpr int MaxOwnerChain = 4096;

}  // namespace orl
