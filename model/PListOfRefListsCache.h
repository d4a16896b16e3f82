#pragma once
// Gatherings of several reference lists (the lists of one variable along
// different code paths of a routine) and the run's cache that keys them by a
// variable and a routine.

#include <cstdint>
#include <memory>

#include "foundation/Virelan.Dictionary.h"
#include "foundation/Virelan.List.h"

namespace orl {

class TAbsPascalVariable;
class TAbsSubprog;
class TRefList;

class TListOfRefLists {
public:
    // An owning gathering frees its reference lists when it is freed.
    explicit TListOfRefLists(bool OwnsObjects);
    ~TListOfRefLists();
    TListOfRefLists(const TListOfRefLists&) = delete;
    TListOfRefLists& operator=(const TListOfRefLists&) = delete;

    bool Cached() const noexcept { return FCached; }
    void SetCached(bool Value) noexcept { FCached = Value; }
    int Count() const noexcept { return static_cast<int>(FLists->Count()); }
    int GetCount() const noexcept { return Count(); }
    // Appends a list (taken over when the gathering owns its lists).
    void Add(TRefList* List);
    TRefList* Get(int Index) const;

private:
    bool FCached = false;
    IVirList FLists;
    bool FOwnsObjects;
};

struct TRefListKey {
    const TAbsPascalVariable* Obj = nullptr;
    const TAbsSubprog* Sub = nullptr;
};

class TRefListCache {
public:
    // NumBuckets is the initial size; the cache takes any number of entries.
    explicit TRefListCache(uint32_t NumBuckets);
    TRefListCache(const TRefListCache&) = delete;
    TRefListCache& operator=(const TRefListCache&) = delete;

    uint32_t NumItems() const noexcept { return FDictionary.NumItems(); }
    // Takes the gathering over and marks it cached; false (gathering freed)
    // when the key has one already.
    bool Add(const TRefListKey& Key, std::unique_ptr<TListOfRefLists> Lists);
    // The gathering of Key; nullptr when none.
    TListOfRefLists* Find(const TRefListKey& Key) const;

private:
    TVirDictionaryDualNumeric FDictionary;  // owns its gatherings
};

}  // namespace orl
