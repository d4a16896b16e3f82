/*
 * Wraps a pointer list so that destroying the wrapper also frees the items when it owns them.
 */
#include "foundation/Virelan.AutoList.h"

#include "foundation/Exceptions.h"

namespace orl {

TAutoList::TAutoList(bool OwnsObjects, TObjectDeleter Deleter)
    : FL(std::make_unique<TList>()), FOwnsObjects(OwnsObjects), FDeleter(Deleter) {
    if (OwnsObjects && Deleter == nullptr) throw Exception("An owning list needs a deleter for its items");
}

TAutoList::~TAutoList() {
    if (!FOwnsObjects) return;
    auto& items = FL->Items();
    // The unsigned index is tested before it is lowered: three items are visited as 2, 1, 0, and
    // an empty list not at all.
    for (auto i = items.size(); i-- > 0;)
        if (items[i] != nullptr) FDeleter(items[i]);
}

std::unique_ptr<TList> TAutoList::SetL(std::unique_ptr<TList> Value) {
    if (!Value) throw Exception("A reference-counted list needs a list to wrap");
    FL.swap(Value);
    return Value;
}

}  // namespace orl
