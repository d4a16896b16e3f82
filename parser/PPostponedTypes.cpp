/*
 * Keeps waiting types in arrival order, with an index of their places by name key and a count per
 * type. Add and Take must change all three together, or Holds, Any and Take would disagree.
 */
#include "parser/PPostponedTypes.h"

#include <algorithm>

#include "model/PCodElem.h"

namespace orl {

void TPostponedTypes::Add(TPascalType* Type) {
    if (Type == nullptr) return;
    // Read before the push, so the size is the place Type gets.
    FByKey[Type->NameKey()].push_back(FOrder.size());
    FOrder.push_back(Type);
    ++FHeld[Type];
}

TPascalType* TPostponedTypes::Take(std::int32_t Key) {
    const auto it = FByKey.find(Key);
    if (it == FByKey.end()) return nullptr;
    std::vector<std::size_t>& places = it->second;
    for (auto place = places.begin(); place != places.end(); ++place) {
        TPascalType* t = FOrder[*place];
        // A type renamed since it began to wait is not that name's.
        if (t == nullptr || t->NameKey() != Key) continue;
        // Nulled, not erased: erasing would shift the later places held in FByKey.
        FOrder[*place] = nullptr;
        places.erase(place);
        if (places.empty()) FByKey.erase(it);
        if (const auto held = FHeld.find(t); held != FHeld.end() && --held->second == 0) FHeld.erase(held);
        return t;
    }
    return nullptr;
}

bool TPostponedTypes::Any(const std::function<bool(const TPascalType&)>& Test) const {
    return std::any_of(FOrder.begin(), FOrder.end(), [&](const TPascalType* t) { return t != nullptr && Test(*t); });
}

void TPostponedTypes::Clear() {
    FOrder.clear();
    FByKey.clear();
    FHeld.clear();
}

}  // namespace orl
