#pragma once
// The objects of a with statement of many, looked up by name. Each name in
// the statement's body (and in its header, after the objects read so far)
// is sought in the objects' types, the innermost first: with hundreds of
// objects (a generated with of every record of a unit), a search of each
// one by one for every name costs the square of the objects. The index
// holds, for each name key, the entries whose type has a member of that
// key (its own, its ancestors', its aliases' target's), and apart those
// whose members it does not know by key (a type of a unit not parsed, one
// with helpers, a generic one or an instance, one of unknown kind), which
// every name may find; the searches ask the entries it gives and no
// other, in the same order. It follows the stack lazily: the entries the
// stack changed since it was last synchronised (TWithStack::TakeUnchanged)
// are taken out and put in again. Used only for stacks of many entries;
// a few are searched one by one as before (TAnalysisGlobals::WithLookupFrom).

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace orl {

class TAbsBaseElement;
class TAbsTypedElement;
class TPascalType;
class TWithStack;

class TWithLookup {
public:

    // What the searches ask of an entry, worked out once as it is indexed.
    struct TFacts {
        // The type whose members FindWithTypeMember seeks (nullptr: none, or
        // not a type of its own), and whether it is known by its keys.
        const TPascalType* Searched = nullptr;
        // The type the object's whole expression opens (see
        // TWithStack::SetOpened), and whether it is known by its keys.
        const TPascalType* Opened = nullptr;
        // The element FindMemberThroughWith looks at: a variable (with its
        // bottom type) or a type, else nothing.
        const TAbsBaseElement* Element = nullptr;
        const TPascalType* ElementBottom = nullptr;
        bool ElementIsVariable = false;
        bool ElementIsType = false;
        // The object's type is one the run does not hold (WithEntryUnknown).
        bool Unknown = false;
    };
    using TFactsOf = std::function<TFacts(const TWithStack&, int)>;

    // Brings the index up to Stack as it is now; false when the stack has
    // fewer entries than From (the searches then go one by one).
    bool Sync(const TWithStack& Stack, int From, const TFactsOf& FactsOf);
    // Whether it holds entries or types' keys (a stack shrunk below its
    // size is then synchronised once more, which lets them go).
    bool Active() const { return FStack != nullptr || !FKeys.empty(); }

    // The entries, innermost first, whose searched (or opened) type may
    // have a member of name key Key: the others certainly have none.
    void Searched(std::int32_t Key, std::vector<int>& Out) const { Merge(FSearched, FSearchedAlways, Key, Out); }
    void Opened(std::int32_t Key, std::vector<int>& Out) const { Merge(FOpened, FOpenedAlways, Key, Out); }
    // The lowest entry with a searched type; -1 for none.
    int LowestSearched() const;
    // Whether some entry's type is one the run does not hold.
    bool AnyUnknown() const { return FUnknown > 0; }
    // The entries, outermost first, whose element is a variable of bottom
    // type Type; those whose element is a type.
    const std::vector<int>* VariablesOf(const TPascalType* Type) const;
    const std::vector<int>& TypeElements() const { return FTypeElements; }
    // The lowest entry whose element is a variable; -1 for none.
    int LowestVariable() const { return FVariables.empty() ? -1 : FVariables.front(); }
    // Whether some entry names Item.
    bool HasItem(const TAbsBaseElement* Item) const { return FItems.count(Item) != 0; }

private:
    // The keys of the members of Type that GetTypeMember finds without
    // helpers, through its aliases and ancestors; false when they are not
    // known so (see the head of this file).
    bool KeysOf(const TPascalType* Type, std::vector<std::int32_t>& Keys);
    void Add(const TWithStack& Stack, int Entry, const TFactsOf& FactsOf);
    void RemoveFrom(int Entry);
    static void Merge(const std::unordered_map<std::int32_t, std::vector<int>>& Keyed, const std::vector<int>& Always,
                      std::int32_t Key, std::vector<int>& Out);

    const TWithStack* FStack = nullptr;
    // By entry: the facts and the keys it was filed under.
    struct TIndexed {
        TFacts Facts;
        const TAbsBaseElement* Item = nullptr;
        std::vector<std::int32_t> SearchedKeys, OpenedKeys;
        bool SearchedAlways = false, OpenedAlways = false;
    };
    std::vector<TIndexed> FEntries;
    std::unordered_map<std::int32_t, std::vector<int>> FSearched, FOpened;  // entries ascending
    std::vector<int> FSearchedAlways, FOpenedAlways, FSearchedAny;
    std::unordered_map<const TPascalType*, std::vector<int>> FVariablesOf;
    std::vector<int> FVariables, FTypeElements;
    std::unordered_map<const TAbsBaseElement*, int> FItems;  // how many entries name each
    int FUnknown = 0;
    // The keys of each type met, for the entries of one type.
    std::unordered_map<const TPascalType*, std::pair<bool, std::vector<std::int32_t>>> FKeys;
};

}  // namespace orl
