#include "model/PCaseLoc.h"

#include "foundation/ListErrors.h"

namespace orl {

void TBadCaseElements::AddLocation(const std::string& ACaption, const TLoc& ALoc, void* AnObj) {
    const TBadCaseLocation Location{ALoc, ACaption};
    for (const auto& Element : FElements)
        if (Element->Obj() == AnObj) {
            Element->AddLocation(Location);
            return;
        }
    FElements.push_back(std::make_unique<TBadCaseElement>(AnObj));
    FElements.back()->AddLocation(Location);
}

TBadCaseElement& TBadCaseElements::GetElement(int Index) const {
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    return *FElements[static_cast<size_t>(Index)];
}

}  // namespace orl
