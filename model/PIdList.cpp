#include "model/PIdList.h"

#include <algorithm>
#include <numeric>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"

namespace orl {

uint64_t& IdListNameGeneration() {
    static uint64_t generation = 0;
    return generation;
}

TIdList::TIdList() { FItems.reserve(64); }

bool TIdList::IndexIsCurrent() const { return FIndexValid && FIndexGeneration == IdListNameGeneration(); }

void TIdList::RebuildIndex() const {
    FFirstByKey.clear();
    for (TAbsElement* e : FItems)
        if (e != nullptr) FFirstByKey.try_emplace(e->NameKey(), e);
    FIndexValid = true;
    FIndexGeneration = IdListNameGeneration();
}

void TIdList::RebuildMembers() const {
    FMembers.clear();
    for (TAbsElement* e : FItems)
        if (e != nullptr) FMembers.insert(e);
    FMembersValid = true;
}

bool TIdList::AllIndexIsCurrent() const {
    return FAllIndexValid && FAllIndexGeneration == IdListNameGeneration();
}

void TIdList::AddId(TAbsElement* id) {
    FItems.push_back(id);
    if (id == nullptr) return;
    id->MarkInIdList();
    if (IndexIsCurrent()) FFirstByKey.try_emplace(id->NameKey(), id);
    if (AllIndexIsCurrent()) FAllByKey[id->NameKey()].push_back(NumItems() - 1);
    if (FMembersValid) FMembers.insert(id);
}

const std::vector<int>* TIdList::PositionsWithKey(int32_t nameKey) const {
    if (!AllIndexIsCurrent()) {
        FAllByKey.clear();
        for (int i = 0; i < NumItems(); ++i)
            if (const TAbsElement* e = FItems[static_cast<size_t>(i)]) FAllByKey[e->NameKey()].push_back(i);
        FAllIndexValid = true;
        FAllIndexGeneration = IdListNameGeneration();
    }
    auto it = FAllByKey.find(nameKey);
    return it != FAllByKey.end() ? &it->second : nullptr;
}

void TIdList::AddFirstId(TAbsElement* id) {
    if (!FMembersValid) RebuildMembers();
    if (FMembers.count(id) != 0) return;
    AddId(id);
}

TAbsElement* TIdList::FindByKey(int32_t nameKey) const {
    if (!IndexIsCurrent()) RebuildIndex();
    auto it = FFirstByKey.find(nameKey);
    return it != FFirstByKey.end() ? it->second : nullptr;
}

TAbsElement* TIdList::FindByNameKey(std::string_view idName) const {
    if (AnalysisGlobals == nullptr) return nullptr;
    const int32_t key = AnalysisGlobals->StringTable().GetKey(idName);
    if (key == -1) return nullptr;
    return FindByKey(key);
}

void TIdList::SetItem(int index, TAbsElement* id) {
    FItems[static_cast<size_t>(index)] = id;
    if (id != nullptr) id->MarkInIdList();
    FIndexValid = false;
    FAllIndexValid = false;
    FMembersValid = false;
}

void TIdList::RemoveNilPointers() {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
    FIndexValid = false;
    FAllIndexValid = false;
    FMembersValid = false;
}

std::string TIdList::Name(int index) const { return FItems[static_cast<size_t>(index)]->Name(); }

void TIdList::Sort() {
    const size_t n = FItems.size();
    std::vector<std::string> keys(n);
    for (size_t i = 0; i < n; ++i) {
        const TAbsElement* e = FItems[i];
        std::string key = e->Name();
        const auto* base = ElemCast<TAbsBaseElement>(e);
        key += (base != nullptr && base->Owner() != nullptr) ? base->Owner()->Name() : std::string("@");
        key += GetModuleNameByIndex(e->ModuleIndex());
        keys[i] = AsciiLowerCase(key);
    }
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Equal keys end in the reverse of their previous order.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : a > b;
    });
    std::vector<TAbsElement*> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = FItems[order[i]];
    FItems.swap(sorted);
    FIndexValid = false;
    FAllIndexValid = false;
}

}  // namespace orl
