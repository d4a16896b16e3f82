#pragma once
// Elements with the locations where a case statement over them was found
// wanting, one entry per element, locations in the order found.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

struct TBadCaseLocation {
    TLoc Location = UndefinedLoc;
    std::string Caption;
};

class TBadCaseElement {
public:
    explicit TBadCaseElement(void* Obj) : FObj(Obj) {}

    void* Obj() const noexcept { return FObj; }
    void SetObj(void* Value) noexcept { FObj = Value; }
    const std::vector<TBadCaseLocation>& BadCaseLocations() const noexcept { return FBadCaseLocations; }
    void AddLocation(const TBadCaseLocation& Location) { FBadCaseLocations.push_back(Location); }
    void DeleteLocation(int Index) { FBadCaseLocations.erase(FBadCaseLocations.begin() + Index); }

private:
    void* FObj;  // the element concerned, not owned
    std::vector<TBadCaseLocation> FBadCaseLocations;
};

class TBadCaseElements;
using IBadCaseElements = std::shared_ptr<TBadCaseElements>;

class TBadCaseElements {
public:
    static IBadCaseElements Create() { return std::make_shared<TBadCaseElements>(); }

    // Appends the location to AnObj's entry, made on first use.
    void AddLocation(const std::string& ACaption, const TLoc& ALoc, void* AnObj);
    int Count() const noexcept { return static_cast<int>(FElements.size()); }
    int GetCount() const noexcept { return Count(); }
    // An index outside the list raises EListError.
    TBadCaseElement& GetElement(int Index) const;
    void* GetObject(int Index) const { return GetElement(Index).Obj(); }
    // Frees the entry and closes the gap.
    void Delete(int Index);

private:
    std::vector<std::unique_ptr<TBadCaseElement>> FElements;
    // Element -> its entry, so that adding a location costs no walk.
    std::unordered_map<const void*, TBadCaseElement*> FByObj;
};

}  // namespace orl
