/*
 * Answers, for a name key, which entries of a with stack may have a member of that name, so that a
 * search need not visit every entry. Sync takes the stack's mark of unchanged entries, drops the
 * later ones through RemoveFrom and files them again through Add, which gets the facts from the
 * caller's callback and the member keys from KeysOf. Add appends in ascending entry order and
 * RemoveFrom takes off in descending order, so the lists stay sorted, as Merge and the
 * lowest-entry queries need. The answers describe the stack as it was at the last Sync that
 * returned true.
 */
#include "parser/PWithLookup.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "model/PCodElem.h"
#include "model/PUtilCla.h"
#include "parser/PWithStk.h"

namespace orl {

namespace {

// A type whose members GetTypeMember finds by their keys alone: of the run
// or its environment, of a known kind, helped by no helper up its chain,
// neither generic nor an instance of one (whose members a use may yet add).
bool KnownByKeys(const TPascalType& Type) {
    // One doubtful property is enough for false. That only costs speed, as the entry is then
    // offered for every name, while a wrong true would hide members from the searches.
    if (!Type.HasSource() || Type.PasTypeKind() == ktUnknown || Type.NumGenericParams() != 0 ||
        Type.NumGenericArgs() != 0 || Type.BaseGenericType() != nullptr || Type.HasGenericArgs())
        return false;
    // No helper for it or up its owners (as GetTypeMember asks).
    const TPascalType* t = &Type;
    for (int guard = 0; t != nullptr && guard < MaxOwnerChain; ++guard) {
        if (t->HasHelpers()) return false;
        const TAbsTypedElement* o = t->Owner();
        if (o == nullptr || !o->IsExactlyType() || o == &Type) break;
        t = static_cast<const TPascalType*>(o);
    }
    return true;
}

}  // namespace

// The outcome is cached for each type, a negative one too, so many entries of one record type walk
// its members once. Keys comes back empty whenever the result is false.
bool TWithLookup::KeysOf(const TPascalType* Type, std::vector<std::int32_t>& Keys) {
    auto [at, added] = FKeys.try_emplace(Type);
    if (!added) {
        Keys = at->second.second;
        return at->second.first;
    }
    bool known = true;
    std::vector<std::int32_t> keys;
    // Along the aliases as GetTypeMember follows them, and up each one's
    // ancestors as TMembers::GetMember walks them.
    const TPascalType* t = Type;
    for (int alias = 0; known && t != nullptr && alias < MaxOwnerChain; ++alias) {
        if (!KnownByKeys(*t)) {
            known = false;
            break;
        }
        // Instance and class members are separate lists, and each is followed up the ancestors on
        // its own.
        for (const TMembers* start : {&t->Members(), &t->ClassMembers()}) {
            const TMembers* list = start;
            for (int guard = 0; list != nullptr && guard < MaxOwnerChain; ++guard) {
                for (const TAbsBaseElement* m : list->Items())
                    if (m != nullptr) keys.push_back(m->NameKey());
                const TPascalType* owning = list->OwningType();
                if (owning == nullptr || owning->PasTypeKind() == ktRecord) break;
                const TAbsTypedElement* ancestor = owning->Owner();
                if (ancestor == nullptr || !ancestor->IsExactlyType() || ancestor == owning) break;
                const auto* ancestorType = static_cast<const TPascalType*>(ancestor);
                if (!KnownByKeys(*ancestorType)) {
                    known = false;
                    break;
                }
                // The walk stays in the kind of list it began with: class members lead to the
                // ancestor's class members.
                list = list->IsClassMembers() ? &ancestorType->ClassMembers() : &ancestorType->Members();
                if (list == start) break;
            }
            if (!known) break;
        }
        const TPascalType* renamed = t->PasType();
        if (renamed == nullptr || renamed == t || renamed == Type || !renamed->IsExactlyType()) break;
        t = renamed;
    }
    // A key can be met twice, as when an ancestor has a member of the same name. It must file the
    // entry once, or Merge would return that entry twice.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // The iterator still holds, as nothing was inserted into FKeys since try_emplace.
    at->second = {known, known ? std::move(keys) : std::vector<std::int32_t>()};
    Keys = at->second.second;
    return known;
}

bool TWithLookup::Sync(const TWithStack& Stack, int From, const TFactsOf& FactsOf) {
    // Reading the mark also resets it, so it is read once for each call and kept.
    const int unchanged = Stack.TakeUnchanged();
    if (Stack.Count() < From || Stack.Count() == 0) {
        // The types' keys are kept for one statement of many objects only:
        // declarations may follow it.
        if (!FEntries.empty() || !FKeys.empty()) {
            RemoveFrom(0);
            FKeys.clear();
        }
        FStack = nullptr;
        return false;
    }
    // With 300 entries indexed, two popped and two others pushed, the mark is 298: entries 299 and
    // 298 are taken out, then 298 and 299 filed anew. The mark of another stack says nothing about
    // the entries held here, so a change of stack starts from zero.
    RemoveFrom(FStack == &Stack ? std::min(unchanged, static_cast<int>(FEntries.size())) : 0);
    FStack = &Stack;
    for (int i = static_cast<int>(FEntries.size()); i < Stack.Count(); ++i) Add(Stack, i, FactsOf);
    return true;
}

// Entry must equal FEntries.size(), since an entry's number is also its place there. An entry goes
// either under its keys or into the matching Always list, not both, so Merge needs no check for
// duplicates.
void TWithLookup::Add(const TWithStack& Stack, int Entry, const TFactsOf& FactsOf) {
    TIndexed indexed;
    indexed.Facts = FactsOf(Stack, Entry);
    indexed.Item = Stack.PeekItem(Entry);
    const TFacts& f = indexed.Facts;
    if (f.Searched != nullptr) {
        FSearchedAny.push_back(Entry);
        if (KeysOf(f.Searched, indexed.SearchedKeys))
            for (const std::int32_t key : indexed.SearchedKeys) FSearched[key].push_back(Entry);
        else {
            indexed.SearchedAlways = true;
            FSearchedAlways.push_back(Entry);
        }
    }
    if (f.Opened != nullptr) {
        if (KeysOf(f.Opened, indexed.OpenedKeys))
            for (const std::int32_t key : indexed.OpenedKeys) FOpened[key].push_back(Entry);
        else {
            indexed.OpenedAlways = true;
            FOpenedAlways.push_back(Entry);
        }
    }
    if (f.ElementIsVariable) {
        FVariables.push_back(Entry);
        FVariablesOf[f.ElementBottom].push_back(Entry);
    } else if (f.ElementIsType) {
        FTypeElements.push_back(Entry);
    }
    if (f.Unknown) ++FUnknown;
    // Entries without an item are counted too, under the null pointer.
    ++FItems[indexed.Item];
    FEntries.push_back(std::move(indexed));
}

void TWithLookup::RemoveFrom(int Entry) {
    // Each entry is the last one of every list it is in.
    const auto dropBack = [](std::vector<int>& List, int E) {
        if (!List.empty() && List.back() == E) List.pop_back();
    };
    while (static_cast<int>(FEntries.size()) > Entry) {
        const int e = static_cast<int>(FEntries.size()) - 1;
        // Add is undone from the facts and keys stored with the entry, not from the stack, whose
        // entry may have changed or gone by now.
        TIndexed& indexed = FEntries.back();
        for (const std::int32_t key : indexed.SearchedKeys) {
            auto at = FSearched.find(key);
            dropBack(at->second, e);
            if (at->second.empty()) FSearched.erase(at);
        }
        for (const std::int32_t key : indexed.OpenedKeys) {
            auto at = FOpened.find(key);
            dropBack(at->second, e);
            if (at->second.empty()) FOpened.erase(at);
        }
        if (indexed.SearchedAlways) dropBack(FSearchedAlways, e);
        if (indexed.OpenedAlways) dropBack(FOpenedAlways, e);
        if (indexed.Facts.Searched != nullptr) dropBack(FSearchedAny, e);
        if (indexed.Facts.ElementIsVariable) {
            dropBack(FVariables, e);
            auto at = FVariablesOf.find(indexed.Facts.ElementBottom);
            dropBack(at->second, e);
            // With empty lists erased, VariablesOf gives nullptr once no variable of the type is
            // left.
            if (at->second.empty()) FVariablesOf.erase(at);
        } else if (indexed.Facts.ElementIsType) {
            dropBack(FTypeElements, e);
        }
        if (indexed.Facts.Unknown) --FUnknown;
        if (auto at = FItems.find(indexed.Item); at != FItems.end() && --at->second == 0) FItems.erase(at);
        FEntries.pop_back();
    }
}

void TWithLookup::Merge(const std::unordered_map<std::int32_t, std::vector<int>>& Keyed,
                        const std::vector<int>& Always, std::int32_t Key, std::vector<int>& Out) {
    Out.clear();
    const auto found = Keyed.find(Key);
    if (found == Keyed.end()) {
        Out.assign(Always.rbegin(), Always.rend());
        return;
    }
    // Both lists ascend and are read backwards to give the innermost entry first: keyed {2, 7} and
    // always {4} give 7, 4, 2.
    std::merge(found->second.rbegin(), found->second.rend(), Always.rbegin(), Always.rend(), std::back_inserter(Out),
               std::greater<>());
}

int TWithLookup::LowestSearched() const { return FSearchedAny.empty() ? -1 : FSearchedAny.front(); }

// The result points into the index, so it must not be kept across the next Sync, which may change
// or erase the list.
const std::vector<int>* TWithLookup::VariablesOf(const TPascalType* Type) const {
    const auto found = FVariablesOf.find(Type);
    return found != FVariablesOf.end() ? &found->second : nullptr;
}

}  // namespace orl
