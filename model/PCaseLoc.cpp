/*
 * Groups case locations by element: the vector owns the entries and keeps their order, while the
 * map finds an element's entry by its pointer.
 */
#include "model/PCaseLoc.h"

#include "foundation/ListErrors.h"

namespace orl {

void TBadCaseElements::AddLocation(const std::string& ACaption, const TLoc& ALoc, void* AnObj) {
    // A reference into the map, so the assignment below also registers the new entry.
    TBadCaseElement*& entry = FByObj[AnObj];
    if (entry == nullptr) {
        FElements.push_back(std::make_unique<TBadCaseElement>(AnObj));
        entry = FElements.back().get();
    }
    entry->AddLocation(TBadCaseLocation{ALoc, ACaption});
}

void TBadCaseElements::Delete(int Index) {
    TBadCaseElement& element = GetElement(Index);
    auto it = FByObj.find(element.Obj());
    // The map lets go first, since the next line frees the element.
    if (it != FByObj.end() && it->second == &element) FByObj.erase(it);
    FElements.erase(FElements.begin() + Index);
}

TBadCaseElement& TBadCaseElements::GetElement(int Index) const {
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    return *FElements[static_cast<size_t>(Index)];
}

}  // namespace orl
