#include "model/PListOfRefListsCache.h"

#include "foundation/ObjectDeleter.h"
#include "model/PRefList.h"

namespace orl {

namespace {

uint64_t Number(const void* P) { return static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(P)); }

}  // namespace

TListOfRefLists::TListOfRefLists(bool OwnsObjects) : FLists(TVirList::Create(4)), FOwnsObjects(OwnsObjects) {}

TListOfRefLists::~TListOfRefLists() {
    if (!FOwnsObjects) return;
    for (int64_t I = FLists->Count() - 1; I >= 0; --I) delete static_cast<TRefList*>(FLists->GetListValue(I));
}

void TListOfRefLists::Add(TRefList* List) { FLists->Add(List); }

TRefList* TListOfRefLists::Get(int Index) const { return static_cast<TRefList*>(FLists->GetListValue(Index)); }

TRefListCache::TRefListCache(uint32_t NumBuckets)
    : FDictionary(true, NumBuckets, &DeleteObjectAs<TListOfRefLists>) {}

bool TRefListCache::Add(const TRefListKey& Key, std::unique_ptr<TListOfRefLists> Lists) {
    if (!Lists) return false;
    Lists->SetCached(true);
    if (!FDictionary.AddUnique(Number(Key.Obj), Number(Key.Sub), Lists.get())) return false;
    Lists.release();
    return true;
}

TListOfRefLists* TRefListCache::Find(const TRefListKey& Key) const {
    void* Data = nullptr;
    if (!FDictionary.GetData(Number(Key.Obj), Number(Key.Sub), Data)) return nullptr;
    return static_cast<TListOfRefLists*>(Data);
}

}  // namespace orl
